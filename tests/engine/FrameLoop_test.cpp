/*
 * Tests the order of work within one Director frame and what a scene change does to the nodes of
 * the old and the new scene. Small probe classes write to a shared journal when the engine calls
 * them, and the first test compares that journal with the full expected sequence. The others
 * advance a set number of frames and check counters and positions. At 60 frames a second a new
 * action's first step is at time 0, so a one-second move is complete after 61 frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {
using Journal = std::vector<std::string>;
}

class FrameLoopTest : public EngineTest {
protected:
    Journal journal;  // outlives the scenes, which note their exit at tear-down
};

namespace {

// A scene that notes its physics step and its entry, and a node that notes its visit.
struct JournalScene : Scene {
    Journal* journal = nullptr;
    std::string name;
    // The base version is not called, so this scene's physics step does nothing but leave its
    // note.
    void stepPhysics(float) override { journal->push_back("physics " + name); }
    void onEnter() override {
        // Noted before the base call, so the scene's line comes ahead of whatever its children do
        // on entering.
        journal->push_back("enter " + name);
        Scene::onEnter();
    }
    void onExit() override {
        journal->push_back("exit " + name);
        Scene::onExit();
    }
};

// The scene comes back autoreleased, so the caller must hand it to the director or another owner
// before the pool drains. The journal is only pointed to and must live longer than the scene.
JournalScene* journalScene(Journal& journal, const std::string& name) {
    auto* scene = createAutoreleased<JournalScene>();
    scene->journal = &journal;
    scene->name = name;
    return scene;
}

struct VisitProbe : Node {
    Journal* journal = nullptr;
    void visit(const AffineTransform& t) override {
        journal->push_back("visit");
        Node::visit(t);
    }
};

struct UpdateProbe : Node {
    Journal* journal = nullptr;
    void update(float) override { journal->push_back("update"); }
};

// Notes its destruction, to see when the pool drains.
struct DrainProbe : Ref {
    Journal* journal = nullptr;
    bool init() { return true; }
    ~DrainProbe() override { journal->push_back("drain"); }
};

}  // namespace

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    Director* d = Director::getInstance();
    JournalScene* first = journalScene(journal, "first");
    d->runWithScene(first);

    auto* node = createAutoreleased<UpdateProbe>();
    node->journal = &journal;
    first->addChild(node);
    auto* touch = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, as a began handler must if it wants the rest of that touch.
    touch->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("touch");
        return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
    // Scheduled before the update: timers still run after every per-frame update.
    node->scheduleOnce([&](float) { journal.push_back("timer"); }, 0, "once");
    node->scheduleUpdate();
    // The action replaces the scene in mid-frame. The visit probe sits in the new scene only, so a
    // "visit" in the journal proves that the new scene is drawn in the very frame of the swap.
    node->runAction(CallFunc::create([&] {
        journal.push_back("action");
        // Swapping from inside the frame: the old scene still steps its physics first.
        JournalScene* second = journalScene(journal, "second");
        auto* probe = createAutoreleased<VisitProbe>();
        probe->journal = &journal;
        second->addChild(probe);
        d->replaceScene(second);
        journal.push_back("replaced");
    }));
    // The touch and the function for the game thread are both queued before the frame starts, so
    // the journal shows where in the frame each queue is emptied.
    d->queueTouchBegan(1, Vec2(10, 10));
    d->getScheduler()->performFunctionInGameThread([&] { journal.push_back("reply"); });
    // Nothing else keeps this object, so its destructor runs when the pool lets go of it and marks
    // the end of the frame.
    createAutoreleased<DrainProbe>()->journal = &journal;
    // Drops anything written during set-up, so that the comparison covers one frame only.
    journal.clear();

    frames(1);
    // "physics first" after "replaced" shows that replaceScene only records the request: the old
    // scene finishes its step, leaves, and then the new one enters.
    EXPECT_EQ(journal, (Journal{"touch", "reply", "update", "timer", "action", "replaced",
                                "physics first", "exit first", "enter second", "visit", "drain"}));
}

TEST_F(FrameLoopTest, ReplaceSceneSwapsOnlyAtTheSwapStep) {
    Director* d = Director::getInstance();
    Scene* first = Scene::create();
    d->runWithScene(first);
    Scene* second = Scene::create();
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_FALSE(second->isRunning());
    frames(1);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
}

// `levelAtEnter` tells the cases apart: 7 means the setter ran first, 0 that the scene entered
// during replaceScene, and -1 that it never entered.
TEST_F(FrameLoopTest, SettersAfterReplaceSceneRunBeforeTheNewSceneEnters) {
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    struct Screen : Layer {
        int levelAtEnter = -1;
        int level = 0;
        void onEnter() override {
            levelAtEnter = level;
            Layer::onEnter();
        }
    };
    Scene* next = Scene::create();
    auto* screen = createAutoreleased<Screen>();
    next->addChild(screen);
    d->replaceScene(next);
    screen->level = 7;
    frames(1);
    EXPECT_EQ(screen->levelAtEnter, 7);
}

TEST_F(FrameLoopTest, TheOldSceneStopsItsActionsTimersAndListenersAtTheSwap) {
    Director* d = Director::getInstance();
    Scene* first = Scene::create();
    d->runWithScene(first);
    // Held by a RefPtr because the test still reads the node after the swap has let its scene go.
    RefPtr<Node> node = Node::create();
    first->addChild(node.get());
    int ticks = 0, keys = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))));
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    frames(2);
    d->replaceScene(Scene::create());
    frames(1);
    // Read after the swap frame, since timers run before the swap and that frame may still tick.
    // The key is queued afterwards, when the old listener must no longer hear it.
    int ticksAtSwap = ticks;
    Vec2 positionAtSwap = node->getPosition();
    d->queueKey(EventKeyboard::KeyCode::KEY_ENTER, true);
    frames(10);
    EXPECT_EQ(ticks, ticksAtSwap);
    EXPECT_EQ(node->getPosition(), positionAtSwap);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(keys, 0);
}

TEST_F(FrameLoopTest, AnActionRunBeforeItsNodeEntersStartsWhenItEnters) {
    Director* d = Director::getInstance();
    Scene* running = Scene::create();
    d->runWithScene(running);
    Node* node = Node::create();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);

    // Added to a scene that is not running yet: still waiting.
    Scene* next = Scene::create();
    next->addChild(node);
    frames(0);
    d->replaceScene(next);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    frames(1);  // the swap comes after this frame's actions
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    frames(1);  // its first step: time 0
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    // 30 frames are half of the one-second move, so x is 60 / 2 = 30; the next 30 complete it.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(FrameLoopTest, StoppedAnimationRunsNoFrame) {
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    int ticks = 0;
    d->getRunningScene()->schedule([&](float) { ++ticks; }, "tick");
    d->stopAnimation();
    frames(5);
    d->startAnimation();
    frames(2);
    // Only the two frames after the restart count; the five stopped ones are not made up for.
    EXPECT_EQ(ticks, 2);
}

TEST_F(FrameLoopTest, APausedNodeHoldsItsNewActionsUntilResumed) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->pause();
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    // 40 frames would more than finish the half-second move, so a node still at zero shows that
    // the pause held it.
    frames(40);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    node->resume();
    // One step at time 0 plus 30 steps of 1/60 s make the half second.
    frames(31);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(FrameLoopTest, ANodeTakenOutWithoutCleanupPausesItsActionsAndResumesThemWhenBack) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // One step at time 0 and 30 more bring the node halfway, to x = 30.
    frames(31);
    // Passing false keeps the actions, and the RefPtr keeps the node alive while it has no parent.
    node->removeFromParentAndCleanup(false);
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    scene->addChild(node.get());
    // 30 frames are enough here, not 31: the action carries on from where it stopped and does not
    // repeat its step at time 0.
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}
