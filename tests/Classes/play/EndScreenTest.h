#pragma once
#include <string>
#include <vector>

#include "KrUtils.h"
#include "LevelSketch.h"
#include "common/Helpers.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "front/TranScene.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/PlayContinue.h"
#include "services/SkeletonRendererCache.h"
#include "services/UserData.h"
#include "support/RecordingScoreServer.h"

// Runs of a sketched level that end on one of the end screens, opened the way the level world
// opens them, and taps on the screens' buttons.
class EndScreenTest : public SketchTest {
protected:
    static constexpr int kLevel = 950;

    // Starts the flat sketch with the run's score and star states and lets it run.
    void startRun(int score = 0, const std::vector<std::string>& stars = {},
                  const ChallengeMap& challenge = {}) {
        flat().write(writableDir(), kLevel);
        startLevel(kLevel, 0, challenge);
        frames(1);
        run();
        if (score) hud()->plusScore(score);
        for (size_t i = 0; i < stars.size(); ++i)
            if (stars[i] == "enable") hud()->eatStar(int(i), "enable");
    }

    GameWin* openWin() {
        GameWin* win = GameWin::create();
        win->setWorldGame(world());
        win->setLevelMap(kLevel);
        win->addToCurrentScene();
        win->setup();
        return win;
    }
    GameOver* openLost(float delay = 2.0f) {
        GameOver* over = GameOver::create();
        over->setWorldGame(world());
        over->setLevelMap(kLevel);
        over->addToCurrentScene();
        over->show(delay);
        over->setup();
        return over;
    }
    PlayContinue* openOffer() {
        PlayContinue* offer = PlayContinue::create();
        offer->setWorldGame(world());
        offer->addToCurrentScene();
        offer->setup();
        return offer;
    }

    // Coins just picked up, on their way to the counter.
    void coinsInTheAir(int count) {
        for (int i = 0; i < count; ++i) {
            engine::SkeletonAnimation* coin =
                SkeletonRendererCache::share()->getSkeletonAnimation("tien");
            coin->setPosition(600, 300);
            world()->getMapNode()->addChild(coin);
            world()->addGolds("tien", coin);  // which hands the picked coin back to the pool
        }
    }

    // The play layer of the running scene, after a screen started a new run; false when the
    // running scene has none.
    bool followNewRun() {
        _layer = dynamic_cast<GameLayer*>(overlay("GameLayer"));
        return _layer != nullptr;
    }

    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    static engine::Node* overlay(const std::string& name) {
        return scene() ? scene()->getChildByName(name) : nullptr;
    }
    static engine::Node* find(engine::Node* node, const std::string& name) {
        return node ? node->findChildByName(name) : nullptr;
    }
    // Children of the node of that class.
    template <class T>
    static int countOf(engine::Node* node) {
        int count = 0;
        if (!node) return 0;
        for (engine::Node* child : node->getChildren()) count += dynamic_cast<T*>(child) != nullptr;
        return count;
    }
    static std::string textOf(engine::Node* node) {
        std::string text;
        getNodeString(node, text);
        return text;
    }

    // A finger down and up on the named widget of the screen, one frame each.
    void tapOn(engine::Node* screen, const std::string& name) {
        engine::Node* button = find(screen, name);
        ASSERT_NE(button, nullptr) << name;
        engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        auto* director = engine::Director::getInstance();
        director->queueTouchBegan(7, at);
        frames(1);
        director->queueTouchEnded(7, at);
        frames(1);
    }

    // From here on the score server only records what it is sent, from the device "dev-1".
    static RecordingScoreServer* recordUploads() {
        auto* server = new RecordingScoreServer();
        ProtocolUser::setInstanceForTest(server);
        KrUtils::setDeviceIdForTest("dev-1");
        return server;
    }

    // The player data as a new start of the game reads it from the file.
    UserData* reloaded() {
        restart();
        UserData::share()->Load();
        return UserData::share();
    }
};
