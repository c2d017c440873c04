#pragma once
#include <string>

#include "common/BuildSettings.h"
#include "engine/platform/Application.h"

// The application object the engine drives: it asks for the rendering context's buffers,
// configures the services and the view when the context is ready and opens the welcome screen,
// and stops and restarts the frame loop and the music when the app leaves and comes back.
class AppDelegate : public engine::Application {
public:
    static constexpr float DESIGN_WIDTH = 1280;
    static constexpr float DESIGN_HEIGHT = 720;

    AppDelegate();
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    // Runs once: later calls do nothing and answer true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    std::string getVersion() override { return ""; }

protected:
    // The launch without its first scene, with the build settings of this build.
    void configure(const BuildSettings& settings);
    // The scene the launch opens.
    virtual void runFirstScene();

private:
    bool _launched = false;
};
