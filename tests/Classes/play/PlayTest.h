/*
 * Base fixture for tests that need a running level. SetUp loads the tile, sound and skeleton
 * tables, startLevel then builds a play layer and remembers it in _layer, and the accessors search
 * that layer's children afresh on each call. A later startLevel therefore redirects them all to
 * the new run, and before the first one world(), hud() and hero() give null.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TmxMap.h"
#include "play/ControllGame.h"
#include "play/GameLayer.h"
#include "play/Hud.h"
#include "play/Player.h"
#include "play/TmxGidData.h"
#include "play/WorldGame.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "support/GameTest.h"

// Starts runs of a level the way every caller does, on the bundled content and the level
// fixtures (levels 900 and up).
class PlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        // This has to precede the loads below, which name their files without a directory.
        files->setSearchPaths({fixturesDir() + "/level", resourcesDir()});
        TmxGidData::share()->load("tmx_data.xml");
        Sound::share()->PreloadSound("sound.json");
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    }

    GameLayer* startLevel(int level, int score = 0, ChallengeMap challenge = {},
                          std::vector<std::string> stars = {},
                          const engine::Rect& checkpoint = engine::Rect::ZERO) {
        GameLayer* layer = GameLayer::create();
        layer->replaceScenePhysics();
        layer->newGame(level, score, challenge, stars, checkpoint);
        _layer = layer;
        frames(1);  // the scene swap
        return layer;
    }

    WorldGame* world() const { return childOf<WorldGame>(); }
    Hud* hud() const { return childOf<Hud>(); }
    Player* hero() const { return world() ? world()->getPlayer() : nullptr; }
    engine::SkeletonAnimation* heroNode() const {
        return hero() ? hero()->getSpineNode() : nullptr;
    }
    engine::PhysicsWorld* physics() const { return GameLayer::_physicsWorld; }
    // The hero's position is relative to the map node, so that node does the conversion. A level
    // with a hero must be running.
    engine::Vec2 heroOnScreen() const {
        return world()->getMapNode()->convertToWorldSpace(heroNode()->getPosition());
    }

    // Whether the audio engine was asked to play the file of a sound name, and how often.
    static int timesPlayed(const std::string& prefix) {
        // rfind with position 0 matches only at the start of the entry, and each match adds 1.
        // "jump_" thus counts every sound whose name begins that way.
        int count = 0;
        for (const std::string& call : engine::AudioEngine::getCallLog())
            count += call.rfind("play2d sound/" + prefix, 0) == 0;
        return count;
    }

    // Looks at direct children only and returns the first that casts to T.
    template <class T>
    T* childOf() const {
        if (!_layer) return nullptr;
        for (engine::Node* child : _layer->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // The finger stays down for frameCount frames, and the last frame lets the release be
    // delivered. Both events use touch id 1, which makes them one touch.
    void tap(int frameCount = 6) {
        auto* director = engine::Director::getInstance();
        director->queueTouchBegan(1, engine::Vec2(640, 300));
        frames(frameCount);
        director->queueTouchEnded(1, engine::Vec2(640, 300));
        frames(1);
    }

    GameLayer* _layer = nullptr;  // the play scene holds it
};
