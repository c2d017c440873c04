#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"

using namespace engine;

// Records listener calls as "what:animation@time" with the node's track-0 time.
class SkeletonAnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string base = fixturesDir() + "/skeleton/hero";
        node = SkeletonAnimation::createWithFile(base + ".json", base + ".atlas");
        ASSERT_NE(node, nullptr);
        keep = node;  // frames drain the autorelease pool
    }

    void listen() {
        node->setStartListener([this](TrackEntry* e) { record("start", e); });
        node->setEndListener([this](TrackEntry* e) { record("end", e); });
        node->setCompleteListener([this](TrackEntry* e) { record("complete", e); });
        node->setEventListener(
            [this](TrackEntry* e, const SkeletonEvent& ev) { record(ev.name, e); });
    }
    void record(const std::string& what, TrackEntry* e) {
        calls.push_back(what + ":" + e->getAnimationName());
    }
    // Steps the node by `seconds` in updates of `dt`.
    void step(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) node->update(dt);
    }

    SkeletonAnimation* node = nullptr;
    RefPtr<SkeletonAnimation> keep;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(SkeletonAnimationTest, SetAnimationGivesAnEntryOrNullForAnUnknownName) {
    TrackEntry* idle = node->setAnimation(0, "idle", true);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getAnimationName(), "idle");
    EXPECT_TRUE(idle->getLoop());
    EXPECT_FLOAT_EQ(idle->getDuration(), 1.2f);
    EXPECT_EQ(node->getCurrent(0), idle);

    LogCapture log;
    EXPECT_EQ(node->setAnimation(0, "fly", false), nullptr);
    EXPECT_EQ(node->addAnimation(0, "fly", false), nullptr);
    EXPECT_TRUE(log.contains("fly"));
    EXPECT_EQ(node->getCurrent(0), idle);  // the track is untouched
    EXPECT_EQ(idle->getNext(), nullptr);
    EXPECT_EQ(node->setAnimation(-1, "idle", false), nullptr);
}

TEST_F(SkeletonAnimationTest, TrackTimeRunsWithBothTimeScales) {
    TrackEntry* idle = node->setAnimation(0, "idle", true);
    node->setTimeScale(2);
    idle->setTimeScale(0.5f);
    step(0.5f);
    EXPECT_NEAR(idle->getTrackTime(), 0.5f, 1e-4f);
    node->setTimeScale(3);
    idle->setTimeScale(1);
    step(0.5f);
    EXPECT_NEAR(idle->getTrackTime(), 2.0f, 1e-4f);
    EXPECT_NEAR(idle->getAnimationTime(), 0.8f, 1e-4f);  // within the second loop
}

TEST_F(SkeletonAnimationTest, QueuedAfterANonLoopingEntryStartsWhenItEnds) {
    node->setAnimation(0, "attack_row", false);  // 0.8 s
    TrackEntry* idle = node->addAnimation(0, "idle", true);
    step(0.75f);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "attack_row");
    node->update(0.1f);  // crosses 0.8: the left-over 0.05 s goes to the next entry
    EXPECT_EQ(node->getCurrent(0), idle);
    EXPECT_NEAR(idle->getTrackTime(), 0.05f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, QueuedAfterALoopingEntryWaitsOneLoopPlusTheDelay) {
    node->setAnimation(0, "walk", true);  // 0.6 s a loop
    TrackEntry* jump = node->addAnimation(0, "jump", false, 0.2f);
    step(0.75f);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "walk");
    step(0.1f);
    EXPECT_EQ(node->getCurrent(0), jump);

    // Queued in the middle of a later loop, it waits for the end of that loop.
    TrackEntry* walk = node->setAnimation(0, "walk", true);
    step(0.9f);
    TrackEntry* idle = node->addAnimation(0, "idle", true);
    step(0.25f);
    EXPECT_EQ(node->getCurrent(0), walk);
    step(0.1f);
    EXPECT_EQ(node->getCurrent(0), idle);
}

TEST_F(SkeletonAnimationTest, AddingToAnEmptyTrackStartsAfterTheDelay) {
    TrackEntry* idle = node->addAnimation(0, "idle", true, 0.3f);
    ASSERT_EQ(node->getCurrent(0), idle);
    step(0.25f);
    EXPECT_LT(idle->getTrackTime(), 0);
    step(0.1f);
    EXPECT_NEAR(idle->getTrackTime(), 0.05f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, EndListenersFireAsDocumented) {
    listen();
    // Replaced by setAnimation: at once, with the new entry already current.
    TrackEntry* idle = node->setAnimation(0, "idle", true);
    TrackEntry* seen = nullptr;
    idle->setEndListener([&](TrackEntry*) { seen = node->getCurrent(0); });
    TrackEntry* attack = node->setAnimation(0, "attack_row", false);
    EXPECT_EQ(seen, attack);
    EXPECT_EQ(calls, (Calls{"start:idle", "end:idle", "start:attack_row"}));

    // Its queued successor starts: in that update, after the complete, before the start.
    node->addAnimation(0, "jump", false);
    calls.clear();
    step(0.85f);
    EXPECT_EQ(calls, (Calls{"damge:attack_row", "damge:attack_row", "complete:attack_row",
                            "end:attack_row", "start:jump"}));

    // A non-looping entry finishing with nothing queued: in the update that reaches its end,
    // after its last event and its complete; the listener already sees an empty track.
    calls.clear();
    TrackEntry* jump = node->getCurrent(0);
    jump->setEndListener([&](TrackEntry*) { seen = node->getCurrent(0); });
    step(0.8f);
    EXPECT_TRUE(calls.empty());
    step(0.1f);
    EXPECT_EQ(calls, (Calls{"step:jump", "complete:jump", "end:jump"}));
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    EXPECT_TRUE(jump->isEnded());
}

TEST_F(SkeletonAnimationTest, LoopingEntriesCompleteEachLoopAndNeverEndByThemselves) {
    listen();
    node->setAnimation(0, "walk", true);
    calls.clear();
    step(1.25f);
    EXPECT_EQ(calls, (Calls{"step:walk", "step:walk", "complete:walk", "step:walk", "step:walk",
                            "complete:walk"}));
    calls.clear();
    node->clearTracks();
    EXPECT_EQ(calls, (Calls{"end:walk"}));
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, EventsArriveAtTheirTimesWithTheirPayloads) {
    struct Seen {
        std::string name;
        float time;
        int intValue;
        std::string text;
    };
    std::vector<Seen> seen;
    TrackEntry* walk = node->setAnimation(0, "walk", false);
    walk->setEventListener([&](TrackEntry* e, const SkeletonEvent& ev) {
        seen.push_back({ev.name, e->getTrackTime(), ev.intValue, ev.stringValue});
    });
    step(1.0f, 1.0f / 60);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "step");
    EXPECT_EQ(seen[0].intValue, 1);
    EXPECT_EQ(seen[0].text, "left");
    EXPECT_EQ(seen[1].intValue, 2);
    EXPECT_EQ(seen[1].text, "right");
    // Each in the frame that passes its time (sums of frame times are a hair off).
    const float frame = 1.0f / 60;
    EXPECT_NEAR(seen[0].time, 0.2f + frame / 2, frame / 2 + 1e-4f);
    EXPECT_NEAR(seen[1].time, 0.4f + frame / 2, frame / 2 + 1e-4f);
}

TEST_F(SkeletonAnimationTest, AnEventAtZeroFiresInTheFirstUpdateThatMovesTime) {
    std::vector<std::string> names;
    node->setEventListener([&](TrackEntry*, const SkeletonEvent& ev) { names.push_back(ev.name); });
    node->setAnimation(0, "win", false);
    node->update(0);
    EXPECT_TRUE(names.empty());
    node->update(0.01f);
    EXPECT_EQ(names, (std::vector<std::string>{"music"}));
}

TEST_F(SkeletonAnimationTest, MixTimesComeFromThePairOrTheDefault) {
    node->setMix("idle", "walk", 0.2f);
    node->setDefaultMix(0.1f);
    TrackEntry* idle = node->setAnimation(0, "idle", true);
    EXPECT_FLOAT_EQ(idle->getMixDuration(), 0);  // nothing to mix from
    EXPECT_EQ(idle->getMixingFrom(), nullptr);
    TrackEntry* walk = node->setAnimation(0, "walk", true);
    EXPECT_FLOAT_EQ(walk->getMixDuration(), 0.2f);
    EXPECT_EQ(walk->getMixingFrom(), idle);
    step(0.15f);
    EXPECT_EQ(walk->getMixingFrom(), idle);
    step(0.1f);
    EXPECT_EQ(walk->getMixingFrom(), nullptr);
    TrackEntry* jump = node->addAnimation(0, "jump", false);
    EXPECT_FLOAT_EQ(jump->getMixDuration(), 0.1f);
    EXPECT_FLOAT_EQ(node->getMix("walk", "idle"), 0.1f);  // pairs are one-way
}

TEST_F(SkeletonAnimationTest, SkinAndMirrorLiveOnTheSkeleton) {
    EXPECT_TRUE(node->setSkin("sword"));
    LogCapture log;
    EXPECT_FALSE(node->setSkin("golden"));
    EXPECT_TRUE(log.contains("golden"));
    EXPECT_EQ(node->getSkeleton()->getSkinName(), "sword");

    node->setPosition(100, 50);
    EXPECT_EQ(node->getBoundingBox(), Rect(70, 48, 60, 120));
    node->getSkeleton()->setFlipX(true);
    EXPECT_TRUE(node->getSkeleton()->getFlipX());
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);  // not a node scale
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(40, 46, 120, 240));
}

TEST_F(SkeletonAnimationTest, WithoutADeclaredSizeTheBoxIsZeroAtThePosition) {
    std::string base = fixturesDir() + "/skeleton/flag";
    SkeletonAnimation* flag = SkeletonAnimation::createWithFile(base + ".json", base + ".atlas");
    ASSERT_NE(flag, nullptr);
    flag->setPosition(12, 34);
    EXPECT_EQ(flag->getBoundingBox(), Rect(12, 34, 0, 0));
}

TEST_F(SkeletonAnimationTest, NodesKeepTheirDataAliveAfterTheLoaderLetsGo) {
    std::string base = fixturesDir() + "/skeleton/hero";
    SkeletonData* data = SkeletonData::create(base + ".json", base + ".atlas");
    data->retain();  // as a cache would
    RefPtr<SkeletonAnimation> a = SkeletonAnimation::createWithData(data);
    RefPtr<SkeletonAnimation> b = SkeletonAnimation::createWithData(data);
    AutoreleasePool::current().clear();
    TrackEntry* kept = a->setAnimation(0, "walk", true);
    kept->retain();
    data->release();  // the cache clears
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    a = nullptr;  // the entry outlives its node and still knows its animation
    EXPECT_EQ(kept->getAnimationName(), "walk");
    kept->release();
    ASSERT_NE(b->setAnimation(0, "idle", true), nullptr);
    EXPECT_FLOAT_EQ(b->getCurrent(0)->getDuration(), 1.2f);
}

TEST_F(SkeletonAnimationTest, TheSchedulerDrivesItOnlyInTheRunningScene) {
    TrackEntry* idle = node->setAnimation(0, "idle", true);
    frames(6);
    EXPECT_EQ(idle->getTrackTime(), 0);  // not in a scene yet
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(node);
    frames(6);
    EXPECT_NEAR(idle->getTrackTime(), 0.1f, 1e-4f);
    // A pool takes nodes off with cleanup; entering again brings the updates back.
    node->removeFromParent();
    frames(6);
    scene->addChild(node);
    frames(6);
    EXPECT_NEAR(idle->getTrackTime(), 0.2f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, ListenersMayReplaceTheAnimationOrDropTheNode) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(node);
    TrackEntry* attack = node->setAnimation(0, "attack_row", false);
    node->addAnimation(0, "jump", false);
    int damges = 0;
    attack->setEventListener([&](TrackEntry*, const SkeletonEvent&) {
        if (++damges == 1) node->setAnimation(0, "idle", true);  // the rest of attack is skipped
    });
    step(1.0f);
    EXPECT_EQ(damges, 1);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle");
    EXPECT_EQ(node->getCurrent(0)->getNext(), nullptr);  // the queued jump went with attack

    // Like a coin handed back to its pool at the end of its blink.
    TrackEntry* blink = node->setAnimation(0, "jump", false);
    blink->setEndListener([&](TrackEntry*) { node->removeFromParent(); });
    // A node that only its parent holds, taking itself off: it is destroyed in its own update.
    SkeletonAnimation* loose = SkeletonAnimation::createWithData(node->getSkeletonData());
    scene->addChild(loose);
    bool ended = false;
    loose->setEndListener([&](TrackEntry*) {
        ended = true;
        loose->removeFromParent();
    });
    loose->setAnimation(0, "jump", false);
    advance(1.0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
