/*
 * Runs a layout timeline through real engine frames and checks where it stands, what it does to
 * the nodes and when it calls back. Each test builds the same popup on a running scene, picks a
 * range by name or by frame numbers, steps time by hand and then reads the playhead, node
 * positions or recorded callbacks. A frame step is 1/60 s and moves the playhead by one frame at
 * speed 1, so step counts and expected frames can be compared directly. The order matters: the
 * timeline must be running on its node before time is stepped.
 */
#include "engine/layout/Timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

// The popup fixture: "in" is frames 0..30, "out" 30..45; "node" moves from (0, 0) at frame 0 to
// (300, 60) at 30 and jumps back at 45; "panelBlack" shows from frame 10; events at 15 and 30.
class TimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/ui"});
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // A layout on the running scene with its own timeline running on it.
    Timeline* addPopup(Node** rootOut) {
        Node* root = LayoutReader::createNode("cos/popup.csb");
        Timeline* timeline = LayoutReader::createTimeline("cos/popup.csb");
        EXPECT_NE(root, nullptr);
        EXPECT_NE(timeline, nullptr);
        root->setUserObject(timeline);
        // Running the action only attaches the timeline; the playhead stays put until play or a
        // goto call. ClonesOfOneFileRunIndependently relies on this for its second popup.
        root->runAction(timeline);
        scene->addChild(root);
        *rootOut = root;
        return timeline;
    }
    Scene* scene = nullptr;
};

TEST_F(TimelineTest, PlayOnceEndsAfterItsLengthAndCallsBackOnce) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("in", false);
    // "in" is 30 frames long, so 29 steps stop one short of the end and an early callback would
    // show here.
    frames(29);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t->isPlaying());
    frames(1);  // 0.5 s: frame 30
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->getCurrentFrame(), 30);
    EXPECT_FALSE(t->isPlaying());
    // A further second shows that the finished timeline holds its last frame and does not report
    // the end again.
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->getCurrentFrame(), 30);
}

TEST_F(TimelineTest, LoopingPlayRepeatsEveryPass) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("in", true);
    // One pass takes 30 / 60 = 0.5 s, so 1.5 s ends exactly three passes.
    advance(1.5);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(t->isPlaying());
    // 90 + 10 steps are three passes and 10 frames; a wrap that lost or repeated a frame would
    // land elsewhere.
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 10);
}

TEST_F(TimelineTest, SpeedScalesTheLength) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    t->setTimeSpeed(2.0f);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("in", false);
    // At speed 2 the 30 frames need only 15 steps, which is 0.25 s.
    advance(0.25);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimelineTest, GotoFrameAndPauseHolds) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    frames(1);  // the timeline has started on its node
    t->gotoFrameAndPause(15);
    Node* node = root->getChildByName("node");
    // Frame 15 is halfway between the keys at 0 and 30, so half of (300, 60) must already be
    // applied, without waiting for another step.
    EXPECT_EQ(node->getPosition(), Vec2(150, 30));
    frames(30);
    EXPECT_EQ(t->getCurrentFrame(), 15);
    EXPECT_EQ(node->getPosition(), Vec2(150, 30));
}

TEST_F(TimelineTest, KeyframeTracksInterpolateAndHold) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    Node* node = root->getChildByName("node");
    Node* cover = root->getChildByName("panelBlack");
    // The range 0..45 spans both named animations, so the playhead crosses the key at 30 without
    // stopping.
    t->gotoFrameAndPlay(0, 45, false);
    frames(1);  // started, then one frame in
    // One frame is 1/30 of the way to (300, 60), giving (10, 2). The comparison is fuzzy because
    // the fraction is not exact in floating point.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(10, 2), 1e-3f));
    EXPECT_FALSE(cover->isVisible());
    frames(9);  // frame 10
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 20), 1e-3f));
    // Visibility switches on the key's own frame and is not blended: hidden at frame 1, shown at
    // exactly 10.
    EXPECT_TRUE(cover->isVisible());
    frames(20);  // frame 30
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(300, 60), 1e-3f));
    frames(10);  // frame 40: the key at 30 tweens towards (0, 0) at 45
    // Frame 40 is 10/15 of the way from 30 to 45, so a third of (300, 60) is left: (100, 20).
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 20), 1e-3f));
}

TEST_F(TimelineTest, AnimationInfoOfKnownAndUnknownNames) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    AnimationInfo out = t->getAnimationInfo("out");
    EXPECT_TRUE(out.exists());
    EXPECT_EQ(out.startIndex, 30);
    EXPECT_EQ(out.endIndex, 45);
    EXPECT_TRUE(t->isAnimationInfoExists("in"));
    AnimationInfo none = t->getAnimationInfo("shake");
    EXPECT_FALSE(none.exists());
    EXPECT_FALSE(t->isAnimationInfoExists("shake"));
    // An unknown name yields an empty range, so a caller that computes a duration from it gets
    // zero.
    EXPECT_EQ(none.endIndex - none.startIndex, 0);
    EXPECT_FLOAT_EQ(t->getTimeSpeed(), 1.0f);
    t->play("shake", false);  // unknown: nothing starts
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TimelineTest, FrameEventsFireOncePerPassWithTheirNode) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    std::vector<std::string> seen;
    t->setFrameEventCallFunc([&](const TimelineFrameEvent& e) {
        seen.push_back(e.event + "@" + std::to_string(e.frameIndex) + ":" + e.node->getName());
    });
    t->play("in", false);
    // Twice the length of "in": the event on the last frame, 30, must still fire, and neither
    // event may fire again after the end.
    advance(1.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"half@15:root", "opened@30:panel"}));
}

TEST_F(TimelineTest, ClonesOfOneFileRunIndependently) {
    Node* first = nullptr;
    Node* second = nullptr;
    Timeline* a = addPopup(&first);
    Timeline* b = addPopup(&second);
    a->play("in", false);
    advance(0.5);
    EXPECT_EQ(first->getChildByName("node")->getPosition(), Vec2(300, 60));
    // The second timeline is running but was never played, so its node must stay at the start key
    // even though both came from one file.
    EXPECT_EQ(second->getChildByName("node")->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(TimelineTest, CloneCopiesAnimationsButNotCallbacks) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    Timeline* copy = t->clone();
    EXPECT_EQ(copy->getAnimationInfo("out").endIndex, 45);
    Node* other = LayoutReader::createNode("cos/popup.csb");
    scene->addChild(other);
    other->runAction(copy);
    copy->play("in", false);
    // 0.6 s is past the 0.5 s length, so the copy has reached its last frame. The original was
    // never played, so only a copied callback could raise the count.
    advance(0.6);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimelineTest, LastFrameCallbackMayStartTheNextAnimation) {
    Node* root = nullptr;
    Timeline* t = addPopup(&root);
    std::vector<int> ends;
    t->setLastFrameCallFunc([&] {
        // The frame is read before play moves the playhead. The size check lets only the first end
        // start "out"; the second end, at 45, leaves the timeline stopped.
        ends.push_back(t->getCurrentFrame());
        if (ends.size() == 1) t->play("out", false);
    });
    t->play("in", false);
    // 30 frames of "in" and 15 of "out" fill these 45 steps exactly, so the hand-over may not cost
    // a frame.
    advance(0.5 + 0.25);
    EXPECT_EQ(ends, (std::vector<int>{30, 45}));
}
