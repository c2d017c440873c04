#include "HostApplication.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

// Until the game's own application object exists the host runs one empty scene.
class EmptyApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::logInfo("scene: empty scene running");
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
        engine::logInfo("app: background");
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
        engine::logInfo("app: foreground");
    }
};

}  // namespace

std::unique_ptr<engine::Application> createHostApplication(const HostSettings&) {
    return std::make_unique<EmptyApplication>();
}
