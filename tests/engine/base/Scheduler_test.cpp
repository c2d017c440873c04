/*
 * Runs timers through frames of 1/60 s and compares the frames in which their callbacks fire with
 * the expected ones. Most tests schedule on a node of the running scene and advance the engine
 * with frames(); the last drives a Scheduler of its own and checks the order of updates within a
 * pass. Callbacks write to locals captured by reference, so no frame may run after the test's body
 * has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

struct TimerCase {
    const char* name;
    float interval;
    // Counts the firings after the first, so 2 means three in all and 0 means one.
    unsigned repeat;
    // Takes the place of the first interval and is not added to it: a delay of 1 s with an
    // interval of 0.5 s fires in frames 60, 90 and 120, not first in frame 90.
    float delay;
    std::vector<int> expectedFrames;  // within the first 200 frames, counted from 1
};

class TimerFrames : public EngineTest, public ::testing::WithParamInterface<TimerCase> {};

}  // namespace

TEST_P(TimerFrames, FiresInTheFrameItsTimeIsReached) {
    const TimerCase& c = GetParam();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int frame = 0;
    std::vector<int> fired;
    scene->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
    // The loop counts in the variable that the callback captured, so each firing records the
    // number of the frame being run.
    for (frame = 1; frame <= 200; ++frame) frames(1);
    EXPECT_EQ(fired, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(
    All, TimerFrames,
    ::testing::Values(
        TimerCase{"HalfSecond", 0.5f, Scheduler::REPEAT_FOREVER, 0, {30, 60, 90, 120, 150, 180}},
        TimerCase{"Once", 0.25f, 0, 0, {15}}, TimerCase{"OnceAfterDelay", 0, 0, 0.25f, {15}},
        TimerCase{"DelayThenEveryHalfSecondThreeTimes", 0.5f, 2, 1.0f, {60, 90, 120}},
        TimerCase{"EveryFrameThreeTimes", 0, 2, 0, {1, 2, 3}},
        // 0.3 s is not a whole number of float frame steps; the remainder must not drift.
        TimerCase{"NoDrift",
                  0.3f,
                  Scheduler::REPEAT_FOREVER,
                  0,
                  {18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 198}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, ATimerOfANodeOutsideTheSceneNeitherFiresNorAges) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<Node> node = Node::create();  // timers do not keep their node alive
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.5f, "later");
    frames(100);
    // A hundred frames are over 1.6 s, well past the delay of 0.5 s, yet none of it counts. The 30
    // frames after addChild make up the whole delay.
    EXPECT_EQ(fired, 0);
    scene->addChild(node.get());
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ATimerScheduledDuringTheUpdatesStartsAgeingNextFrame) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int frame = 0, firedAt = -1;
    scene->scheduleOnce(
        [&](float) { scene->scheduleOnce([&](float) { firedAt = frame; }, 1.0f / 60, "inner"); }, 0,
        "outer");
    for (frame = 1; frame <= 5; ++frame) frames(1);
    // The outer timer fires in frame 1. Had the inner one aged in that same pass, its single frame
    // of delay would be over at once and this would be 1.
    EXPECT_EQ(firedAt, 2);
}

TEST_F(SchedulerTest, UnscheduleFromItsOwnCallbackStopsIt) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int fired = 0;
    scene->schedule(
        [&](float) {
            if (++fired == 3) scene->unschedule("t");
        },
        0.1f, "t");
    // An interval of 0.1 s is 6 frames, so 120 frames leave room for 20 firings if the timer were
    // not stopped at the third.
    frames(120);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(scene->isScheduled("t"));
}

TEST_F(SchedulerTest, CallbacksHearTheTimeThatPassed) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<float> everyFrame, everyHalfSecond;
    scene->schedule([&](float dt) { everyFrame.push_back(dt); }, "frame");
    scene->schedule([&](float dt) { everyHalfSecond.push_back(dt); }, 0.5f, "half");
    frames(30);
    ASSERT_EQ(everyFrame.size(), 30u);
    EXPECT_FLOAT_EQ(everyFrame.back(), 1.0f / 60);
    // A timer with an interval is handed the whole time since it last ran, not the 1/60 s of the
    // current frame.
    EXPECT_EQ(everyHalfSecond, (std::vector<float>{0.5f}));
}

TEST(SchedulerOrder, UpdatesRunByPriorityAndTakeANewOneFromTheNextFrame) {
    Scheduler scheduler;
    std::string ran;
    int a = 0, b = 0, c = 0;  // stand-ins for the scheduled targets: only their addresses count
    // The name is captured by value because the parameter is gone by the time the callback runs.
    auto noting = [&](char name) { return [&ran, name](float) { ran += name; }; };
    scheduler.scheduleUpdate(&a, 1, false, noting('a'));
    scheduler.scheduleUpdate(&b, 2, false, noting('b'));
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "ab");

    // Scheduling a target again replaces its entry, so b moves ahead of a and still runs once.
    scheduler.scheduleUpdate(&b, 0, false, noting('b'));  // between frames
    ran.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "ba");

    // From inside the pass: a new update and a priority change wait for the next frame.
    scheduler.scheduleUpdate(&b, 0, false, [&](float) {
        ran += 'b';
        // c sorts before b, whose turn has already come, so it is left out of this pass and leads
        // the next one.
        scheduler.scheduleUpdate(&c, -1, false, noting('c'));
    });
    ran.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "ba");
    ran.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "cba");
    scheduler.scheduleUpdate(&b, 0, false, [&](float) {
        ran += 'b';
        // The move to -2 comes before a has had its turn. It still runs at its old place in this
        // pass, neither skipped nor run twice, and goes first from the next.
        scheduler.scheduleUpdate(&a, -2, false, noting('a'));
    });
    ran.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "cba");
    ran.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(ran, "acb");
}
