/*
 * Runs the game's own app delegate with extra logging, and can jump past the opening screens into
 * one level. The overrides call the base version and add to it; only the first-scene hook takes
 * another path, when the start level is above 0, loading the shared data before it builds the game
 * layer. The once-a-second report keeps no pointer to the level: it searches the running scene
 * anew on each tick, so a scene change leaves nothing stale.
 */
#include "HostApplication.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/tmx/TmxMap.h"
#include "front/AppDelegate.h"
#include "play/GameLayer.h"
#include "play/Hud.h"
#include "play/Player.h"
#include "play/TmxGidData.h"
#include "play/WorldGame.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {

class HostApplication : public AppDelegate {
public:
    explicit HostApplication(int level) : _level(level) {}

    bool applicationDidFinishLaunching() override {
        bool launched = AppDelegate::applicationDidFinishLaunching();
        // Fires after 1 s, then every second, and is registered even when the launch returned
        // false. The callback holds this object's raw pointer, so the object must outlive the
        // scheduler's ticks.
        engine::Director::getInstance()->getScheduler()->schedule(
            [this](float) { logRun(); }, this, 1.0f, engine::Scheduler::REPEAT_FOREVER, 1.0f, false,
            "run");
        return launched;
    }
    void applicationDidEnterBackground() override {
        AppDelegate::applicationDidEnterBackground();
        engine::logInfo("app: background");
    }
    void applicationWillEnterForeground() override {
        AppDelegate::applicationWillEnterForeground();
        engine::logInfo("app: foreground");
    }

protected:
    void runFirstScene() override {
        if (_level <= 0) {
            AppDelegate::runFirstScene();
            return;
        }
        // The shortcut: what the welcome screen and the loading screen would have loaded, then
        // the level itself.
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        TmxGidData::share()->load("tmx_data.xml");
        Sound::share()->PreloadSound("sound.json");
        UserData::share()->Load();
        // Logged after Load and before newGame, so the line shows what was stored before this run
        // can change it.
        logStored();
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
        GameLayer* layer = GameLayer::create();
        layer->replaceScenePhysics();
        if (layer->newGame(_level, 0, {}, {}, engine::Rect::ZERO))
            engine::logInfo("host: level %d started", _level);
    }

private:
    // What the player data holds for the level, as the last run left it.
    void logStored() const {
        UserData* data = UserData::share();
        engine::logInfo("host: stored for level %d: best %d, stars %s, highest level %d, coins %d",
                        _level, data->getScore(_level), data->getNumberStar(_level).c_str(),
                        data->getLevelMapComplete(), data->getCoin());
    }

    void logRun() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        engine::Node* layer = scene ? scene->getChildByName("GameLayer") : nullptr;
        if (!layer) return;
        for (engine::Node* child : layer->getChildren()) {
            // The cast passes over children that are not the world, and a world without a player
            // is skipped before its hero is read.
            auto* world = dynamic_cast<WorldGame*>(child);
            if (!world || !world->getPlayer()) continue;
            engine::Node* hero = world->getPlayer()->getSpineNode();
            engine::logInfo("run: hero at %.0f, %.0f (%s), map at %.0f, score %d%s",
                            hero->getPositionX(), hero->getPositionY(),
                            world->getPlayer()->getAnimationState().c_str(),
                            world->getMapNode()->getPositionX(), world->getHud()->getScoreValue(),
                            world->getWinGame() ? ", past the win line" : "");
        }
    }

    int _level;
};

}  // namespace

std::unique_ptr<engine::Application> createHostApplication(const HostSettings& settings) {
    // Only the start level is used here; the host's main acts on useJvm.
    return std::make_unique<HostApplication>(settings.startLevel);
}
