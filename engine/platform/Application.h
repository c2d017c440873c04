#pragma once
#include <string>

namespace engine {

// The application object: the host creates one and calls its hooks.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();  // the one alive, or null

    virtual bool applicationDidFinishLaunching() = 0;  // the launch hook
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Called before the rendering context is made, so the application can ask for its buffers.
    virtual void initGLContextAttrs() {}
    virtual std::string getVersion() { return ""; }

private:
    static Application* s_instance;
};

}  // namespace engine
