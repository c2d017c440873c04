/*
 * Runs engine actions on nodes in a live scene, one frame at a time, and compares the node's
 * visible state or the recorded callback frames with values worked out by hand. The fixture starts
 * a scene and hands out nodes at (10, 20), a test attaches actions, and frames() then moves the
 * clock on by sixtieths of a second. Two parameterized suites cover end states, reversal and
 * cloning from tables of factories, while single tests pin timing, removal and stopping from
 * callbacks. An action spends its first frame at time 0, so a duration of d seconds needs 60 * d +
 * 1 frames, and the frame counts below rest on that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Positions and angles build up from many float steps of a sixtieth of a second, so they are
// compared within this tolerance instead of exactly.
constexpr float kEps = 1e-3f;

// Keeps the order of the list, which matters because the splines run from the first point to the
// last.
PointArray* points(std::initializer_list<Vec2> list) {
    PointArray* array = PointArray::create();
    for (const Vec2& p : list) array->addControlPoint(p);
    return array;
}

// What a test compares: the node's visible state after an action.
struct NodeState {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    int opacity = 255;
    Color3B color = Color3B::WHITE;
    bool visible = true;
};

// The values are matched to the members of NodeState by position, so a member added or moved there
// needs the same change here.
NodeState stateOf(const Node* n) {
    return NodeState{n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(),
                     n->getOpacity(),  n->getColor(),  n->isVisible()};
}

void expectState(const NodeState& expected, const Node* node) {
    NodeState got = stateOf(node);
    EXPECT_NEAR(got.position.x, expected.position.x, kEps);
    EXPECT_NEAR(got.position.y, expected.position.y, kEps);
    EXPECT_NEAR(got.scaleX, expected.scaleX, kEps);
    EXPECT_NEAR(got.scaleY, expected.scaleY, kEps);
    EXPECT_NEAR(got.rotation, expected.rotation, kEps);
    // Opacity, colour and visibility are discrete, so an action has to hit them exactly; no
    // tolerance applies from here on.
    EXPECT_EQ(got.opacity, expected.opacity);
    EXPECT_TRUE(got.color == expected.color);
    EXPECT_EQ(got.visible, expected.visible);
}

// Every case starts from this state.
const NodeState kStart{Vec2(10, 20)};

// Hands the change a copy of kStart, so a case names just what its action alters and expectState
// still checks that everything else stayed put. For example, setting s.scaleX alone leaves the
// expected position at (10, 20).
NodeState with(std::function<void(NodeState&)> change) {
    NodeState s = kStart;
    change(s);
    return s;
}

}  // namespace

class ActionTest : public EngineTest {
protected:
    // The base class sets up first, because the scene and the director used here belong to the
    // engine it prepares.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Node* addNode() {
        Node* node = Node::create();
        // Position is the one value set here. The rest of kStart comes from the defaults in
        // NodeState, which therefore have to agree with those of a freshly created node.
        node->setPosition(kStart.position);
        scene->addChild(node);
        return node;
    }
    // Callbacks subtract a starting value from this count, which gives frame numbers that don't
    // depend on how many frames ran before the test.
    unsigned frame() const { return Director::getInstance()->getTotalFrames(); }

    Scene* scene = nullptr;
};

// ---- End states

struct EndCase {
    const char* name;
    // A factory instead of a finished action, so that the action is created inside the test body,
    // after SetUp, and each run gets its own.
    std::function<FiniteTimeAction*()> make;
    NodeState expected;
};

// Adds just the parameter interface, since ActionTest already brings in the test base class and
// TestWithParam would bring in a second one.
class ActionEndState : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

// The frame count is rounded to the nearest whole number, because a float product may fall just
// short and the cast would drop a frame. A duration of 0.5 gives 1 + 30 = 31 frames, and an
// instant such as Hide gives 1 + 0 = 1.
TEST_P(ActionEndState, ReachesItsEndAfterItsDuration) {
    const EndCase& c = GetParam();
    Node* node = addNode();
    FiniteTimeAction* action = c.make();
    node->runAction(action);
    // The first frame is the action's time 0; it ends once its duration has passed after that.
    frames(1 + static_cast<int>(action->getDuration() * 60 + 0.5f));
    expectState(c.expected, node);
    // A finished action has to be taken off the node without any call from outside.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Expected values follow from the start at (10, 20): relative actions add to it, absolute ones
// land on their argument. Repeat gives 10 + 3 * 10 = 40 for x, and a rotation of 450 is expected
// as 450, not wrapped to 90. Jumps and eases change the path but not the end. The last lambda
// turns the case name into part of the test name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    All, ActionEndState,
    ::testing::Values(
        EndCase{"MoveBy", [] { return MoveBy::create(1, Vec2(100, 50)); },
                with([](NodeState& s) { s.position = Vec2(110, 70); })},
        EndCase{"MoveTo", [] { return MoveTo::create(0.5f, Vec2(300, 400)); },
                with([](NodeState& s) { s.position = Vec2(300, 400); })},
        EndCase{"JumpBy", [] { return JumpBy::create(1, Vec2(100, 0), 50, 3); },
                with([](NodeState& s) { s.position = Vec2(110, 20); })},
        EndCase{"JumpTo", [] { return JumpTo::create(1, Vec2(0, 0), 30, 2); },
                with([](NodeState& s) { s.position = Vec2(0, 0); })},
        EndCase{"BezierBy",
                [] {
                    // The third point is the end and the first two merely bend the path. All are
                    // offsets from the start, so the node ends at (10 + 100, 20 + 0).
                    return BezierBy::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)});
                },
                with([](NodeState& s) { s.position = Vec2(110, 20); })},
        EndCase{"BezierTo",
                [] {
                    // Here the points are absolute, so the last one is the end itself and the
                    // start position drops out.
                    return BezierTo::create(1, {Vec2(0, 500), Vec2(500, 0), Vec2(500, 500)});
                },
                with([](NodeState& s) { s.position = Vec2(500, 500); })},
        EndCase{"ScaleBy", [] { return ScaleBy::create(1, 2, 3); },
                with([](NodeState& s) { s.scaleX = 2, s.scaleY = 3; })},
        EndCase{"ScaleTo", [] { return ScaleTo::create(1, 0.5f); },
                with([](NodeState& s) { s.scaleX = s.scaleY = 0.5f; })},
        EndCase{"RotateBy", [] { return RotateBy::create(1, 450); },
                with([](NodeState& s) { s.rotation = 450; })},
        EndCase{"RotateTo", [] { return RotateTo::create(1, 270); },
                with([](NodeState& s) { s.rotation = 270; })},
        EndCase{"FadeOut", [] { return FadeOut::create(1); },
                with([](NodeState& s) { s.opacity = 0; })},
        EndCase{"FadeTo", [] { return FadeTo::create(1, 128); },
                with([](NodeState& s) { s.opacity = 128; })},
        EndCase{"FadeOutThenIn",
                [] { return Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f)); },
                kStart},
        EndCase{"TintTo", [] { return TintTo::create(1, 10, 20, 30); },
                with([](NodeState& s) { s.color = Color3B(10, 20, 30); })},
        EndCase{"BlinkRestoresVisibility", [] { return Blink::create(1, 3); }, kStart},
        EndCase{"Hide", [] { return Hide::create(); },
                with([](NodeState& s) { s.visible = false; })},
        EndCase{"HideThenShow", [] { return Sequence::create(Hide::create(), Show::create()); },
                kStart},
        EndCase{"ToggleVisibility", [] { return ToggleVisibility::create(); },
                with([](NodeState& s) { s.visible = false; })},
        EndCase{"CardinalSplineTo",
                [] {
                    // The path is absolute and ends on its last point, whatever the tension.
                    return CardinalSplineTo::create(
                        1, points({Vec2(0, 0), Vec2(50, 80), Vec2(200, 10)}), 0.5f);
                },
                with([](NodeState& s) { s.position = Vec2(200, 10); })},
        EndCase{"CatmullRomBy",
                [] {
                    // The last point is an offset of (60, 0), which takes the node from (10, 20)
                    // to (70, 20).
                    return CatmullRomBy::create(1, points({Vec2(0, 0), Vec2(30, 30), Vec2(60, 0)}));
                },
                with([](NodeState& s) { s.position = Vec2(70, 20); })},
        EndCase{"SequenceOfMoves",
                [] {
                    // Mixes relative and absolute moves: (10, 20) goes to (20, 20), then (0, 0),
                    // then (0, 5). The last move has to start from where the node is at that
                    // moment, not from where it was when the sequence began.
                    return Sequence::createWithVector(
                        {MoveBy::create(0.5f, Vec2(10, 0)), MoveTo::create(0.5f, Vec2(0, 0)),
                         MoveBy::create(0.5f, Vec2(0, 5))});
                },
                with([](NodeState& s) { s.position = Vec2(0, 5); })},
        EndCase{"SpawnMovesAndTurns",
                [] { return Spawn::create(MoveBy::create(1, Vec2(5, 5)), RotateBy::create(0.5f, 30)); },
                with([](NodeState& s) {
                    // The turn is over after half the time and has to hold its 30 degrees while
                    // the move goes on.
                    s.position = Vec2(15, 25);
                    s.rotation = 30;
                })},
        EndCase{"RepeatAddsUp", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 3); },
                with([](NodeState& s) { s.position = Vec2(40, 20); })},
        EndCase{"EaseIn", [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 3); },
                with([](NodeState& s) { s.position = Vec2(110, 20); })},
        EndCase{"EaseInOut", [] { return EaseInOut::create(ScaleTo::create(1, 4)); },
                with([](NodeState& s) { s.scaleX = s.scaleY = 4; })},
        EndCase{"EaseSineOut", [] { return EaseSineOut::create(RotateBy::create(1, 90)); },
                with([](NodeState& s) { s.rotation = 90; })},
        EndCase{"EaseExponentialInOut",
                [] { return EaseExponentialInOut::create(MoveTo::create(1, Vec2(0, 0))); },
                with([](NodeState& s) { s.position = Vec2(0, 0); })},
        EndCase{"EaseBackOut", [] { return EaseBackOut::create(MoveBy::create(1, Vec2(0, 100))); },
                with([](NodeState& s) { s.position = Vec2(10, 120); })},
        EndCase{"EaseBounceIn", [] { return EaseBounceIn::create(FadeTo::create(1, 10)); },
                with([](NodeState& s) { s.opacity = 10; })},
        EndCase{"EaseElasticOut",
                [] { return EaseElasticOut::create(MoveBy::create(1, Vec2(50, 0)), 0.4f); },
                with([](NodeState& s) { s.position = Vec2(60, 20); })},
        EndCase{"EaseOverSequence",
                [] {
                    // The ease bends the time of the sequence as a whole, and both moves must
                    // still be carried out in full: 10 + 10 + 10 = 30.
                    return EaseSineInOut::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                                  MoveBy::create(0.5f, Vec2(10, 0))));
                },
                with([](NodeState& s) { s.position = Vec2(30, 20); })}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// ---- Reverse and clone

struct ReverseCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
};

class ActionReverse : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

// The reverse is built before the action has run, so it can't rely on anything the action learns
// from its node. At 0.5 seconds the count is 2 + 60 = 62 frames, one more than the pair needs; for
// Hide it is 2.
TEST_P(ActionReverse, ReverseUndoesTheAction) {
    Node* node = addNode();
    FiniteTimeAction* action = GetParam().make();
    node->runAction(Sequence::create(action, action->reverse()));
    frames(2 + static_cast<int>(2 * action->getDuration() * 60 + 0.5f));
    expectState(kStart, node);
}

// Three nodes start alike: one runs the action, one a clone of it taken after 10 frames, and one a
// separately made action whose end serves as the expected state. That way the table needs no
// expected values.
TEST_P(ActionReverse, CloneRunsIndependently) {
    Node* original = addNode();
    Node* copy = addNode();
    Node* reference = addNode();
    // Hide is done after the first frame, yet clone() is called on it after ten. Without this
    // reference the action could be gone by then.
    RefPtr<FiniteTimeAction> action = GetParam().make();  // outlives its run
    original->runAction(action.get());
    reference->runAction(GetParam().make());
    frames(10);
    // A clone taken mid-run starts from scratch on its own node; the original is undisturbed.
    copy->runAction(action->clone());
    // The clone starts last and sets the count: at 0.5 seconds it needs 31 frames and gets 42.
    frames(12 + static_cast<int>(action->getDuration() * 60 + 0.5f));
    NodeState end = stateOf(reference);
    expectState(end, original);
    expectState(end, copy);
}

// Each action here has a reverse that leads back to kStart. FadeOut qualifies because the nodes
// start at full opacity, and Hide because they start visible.
INSTANTIATE_TEST_SUITE_P(
    All, ActionReverse,
    ::testing::Values(
        ReverseCase{"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30, -40)); }},
        ReverseCase{"JumpBy", [] { return JumpBy::create(0.5f, Vec2(30, 10), 20, 2); }},
        ReverseCase{"BezierBy",
                    [] {
                        // The end (60, 5) differs from both control points, so the reverse has to
                        // work out its points relative to that end to come back exactly.
                        return BezierBy::create(0.5f, {Vec2(0, 50), Vec2(50, 50), Vec2(60, 5)});
                    }},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 0.5f); }},
        ReverseCase{"RotateBy", [] { return RotateBy::create(0.5f, -135); }},
        ReverseCase{"FadeOut", [] { return FadeOut::create(0.5f); }},
        ReverseCase{"Hide", [] { return Hide::create(); }},
        ReverseCase{"CardinalSplineBy",
                    [] {
                        return CardinalSplineBy::create(
                            0.5f, points({Vec2(0, 0), Vec2(20, 40), Vec2(70, 10)}), 0.2f);
                    }},
        ReverseCase{"CatmullRomBy",
                    [] {
                        // Two points make a single segment, the shortest path with any length.
                        return CatmullRomBy::create(0.5f, points({Vec2(0, 0), Vec2(5, 90)}));
                    }},
        ReverseCase{"Sequence",
                    [] {
                        // The reverse must turn the order around as well as each part, and has to
                        // show the node again.
                        return Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                                RotateBy::create(0.25f, 45), Hide::create());
                    }},
        ReverseCase{"Spawn",
                    [] {
                        // The parts last 0.25 and 0.5 seconds, so this also covers reversing a
                        // spawn whose shorter part ends early.
                        return Spawn::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                             ScaleBy::create(0.5f, 3));
                    }},
        ReverseCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(0, 7)), 3); }},
        ReverseCase{"EaseBackIn",
                    [] { return EaseBackIn::create(MoveBy::create(0.5f, Vec2(100, 0))); }},
        ReverseCase{"EaseBounceOut",
                    [] { return EaseBounceOut::create(RotateBy::create(0.5f, 60)); }},
        ReverseCase{"EaseElasticInOut",
                    [] { return EaseElasticInOut::create(MoveBy::create(0.5f, Vec2(0, 40))); }}),
    [](const ::testing::TestParamInfo<ReverseCase>& info) { return std::string(info.param.name); });

// An eased action ends where its inner action does only if the curve gives 0 at 0 and 1 at 1. The
// curves are plain functions of time, so no scene is needed.
TEST(EaseCurves, StartAtZeroAndEndAtOne) {
    // The curves that take a rate or a period are wrapped, which gives all of them the same
    // signature for the loop below.
    std::vector<std::pair<const char*, std::function<float(float)>>> curves = {
        {"in", [](float t) { return tween::easeIn(t, 2.5f); }},
        {"out", [](float t) { return tween::easeOut(t, 2.5f); }},
        {"inOut", [](float t) { return tween::easeInOut(t, 2.5f); }},
        {"sineIn", tween::sineIn},
        {"sineOut", tween::sineOut},
        {"sineInOut", tween::sineInOut},
        {"expIn", tween::exponentialIn},
        {"expOut", tween::exponentialOut},
        {"expInOut", tween::exponentialInOut},
        {"backIn", tween::backIn},
        {"backOut", tween::backOut},
        {"backInOut", tween::backInOut},
        {"bounceIn", tween::bounceIn},
        {"bounceOut", tween::bounceOut},
        {"bounceInOut", tween::bounceInOut},
        {"elasticIn", [](float t) { return tween::elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return tween::elasticOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return tween::elasticInOut(t, 0.3f); }},
    };
    for (auto& [name, curve] : curves) {
        EXPECT_NEAR(curve(0), 0, kEps) << name;
        EXPECT_NEAR(curve(1), 1, kEps) << name;
    }
    // An ease-in lags behind linear time early on, while an ease-out runs ahead of it. This
    // catches the two being swapped, which the end points can't show.
    EXPECT_LT(tween::sineIn(0.25f), 0.25f);
    EXPECT_GT(tween::sineOut(0.25f), 0.25f);
    EXPECT_LT(tween::backIn(0.2f), 0);   // pulls back before it goes
    EXPECT_GT(tween::backOut(0.8f), 1);  // overshoots before it settles
}

// Four points make three segments of equal time, so point i is reached at i / 3, for every tension
// tried.
TEST_F(ActionTest, SplinePathPassesThroughEveryControlPoint) {
    PointArray* path = points({Vec2(0, 0), Vec2(100, 50), Vec2(150, -20), Vec2(300, 0)});
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        for (int i = 0; i < 4; ++i) {
            Vec2 p = cardinalSplineAt(*path, tension, static_cast<float>(i) / 3);
            EXPECT_TRUE(p.fuzzyEquals(path->getControlPointAtIndex(i), kEps))
                << tension << " " << i;
        }
    }
    // Tension 1 draws straight lines: the middle of the first segment lies on its chord.
    Vec2 mid = cardinalSplineAt(*path, 1.0f, 1.0f / 6);
    // A time of 1/6 is halfway through the first third, and halfway from (0, 0) to (100, 50) is
    // (50, 25).
    EXPECT_TRUE(mid.fuzzyEquals(Vec2(50, 25), kEps));
}

// ---- Timing

TEST_F(ActionTest, FirstFrameIsTimeZeroAndTheLastLandsOnTheEnd) {
    Node* node = addNode();
    // Sixty units in sixty frames make one unit a frame, so the positions below can be read as
    // frame counts.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 11, kEps);
    // Sixty frames have now run but only 59/60 of a second has passed for the action, so it must
    // still be running.
    frames(58);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    // Compared more tightly than the step above, because the last update has to land on the end
    // itself and not on a sum of rounded steps.
    EXPECT_FLOAT_EQ(node->getPositionX(), 70);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The delays end 0.5 and 0.75 seconds after time 0, which is frames 30 and 45.
TEST_F(ActionTest, SequenceCallsAtTheFrameItsDelayEnds) {
    Node* node = addNode();
    // The next frame to run is the action's time 0, so it is the one that counts as frame 0.
    unsigned start = frame() + 1;
    std::vector<unsigned> calls;
    // The clone below shares this lambda and writes to the same vector, while the sequence gets a
    // separate action for each place. The list there ends in nullptr, which create accepts but
    // doesn't need, as the other tests show.
    auto record = CallFunc::create([&] { calls.push_back(frame() - start); });
    node->runAction(Sequence::create(DelayTime::create(0.5f), record, DelayTime::create(0.25f),
                                     record->clone(), nullptr));
    frames(60);
    EXPECT_EQ(calls, (std::vector<unsigned>{30, 45}));
}

// A delay of zero must not push the rest into a later frame. A "?" in the result would mean the
// callback got the wrong node, and a "!" that Hide had not taken effect before the next callback
// ran.
TEST_F(ActionTest, InstantsDueTogetherRunInOrderInOneFrame) {
    Node* node = addNode();
    std::string order;
    node->runAction(Sequence::create(
        CallFunc::create([&] { order += "a"; }),
        CallFuncN::create([&](Node* n) { order += n == node ? "b" : "?"; }), DelayTime::create(0),
        Hide::create(), CallFunc::create([&] { order += node->isVisible() ? "!" : "c"; })));
    frames(1);
    EXPECT_EQ(order, "abc");
}

// After 31 frames half a second has passed: the delay is over, but the move is at 10 + 30 = 40 and
// keeps the spawn alive until frame 61.
TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    Node* node = addNode();
    node->runAction(Spawn::create(DelayTime::create(0.5f), MoveBy::create(1, Vec2(60, 0))));
    frames(31);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getPositionX(), 40, kEps);
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each round has to begin in the frame in which the last one ended. If a restart cost a frame of
// its own, the calls would drift to 15, 31, 47 instead of 15, 30, 45.
TEST_F(ActionTest, RepeatAndRepeatForeverKeepTheirPeriod) {
    Node* node = addNode();
    unsigned start = frame() + 1;
    std::vector<unsigned> repeated, forever;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] {
                                                        repeated.push_back(frame() - start);
                                                    })),
                                   3));
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([&] { forever.push_back(frame() - start); }))));
    frames(600);
    EXPECT_EQ(repeated, (std::vector<unsigned>{15, 30, 45}));
    // In 600 frames the action's time runs from 0 to 599 sixtieths. The 19th call falls at 570 and
    // the 20th would need 600. A wrong size ends the test here, before the loop compares entries.
    ASSERT_EQ(forever.size(), 19u);
    for (size_t i = 0; i < forever.size(); ++i) EXPECT_EQ(forever[i], 30 * (i + 1)) << i;
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RemoveSelfInASequenceTakesTheNodeOutAndStopsItsActions) {
    // The scene gives up its hold when the node is removed, and this reference keeps the node
    // alive for the checks that follow.
    RefPtr<Node> node = addNode();
    bool laterCall = false;
    // Would run for two seconds, well past the removal, so a rotation that stays put shows that
    // the node's other actions stopped too.
    node->runAction(RotateBy::create(2, 120));
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                     DelayTime::create(0.5f),
                                     CallFunc::create([&] { laterCall = true; })));
    // The action has reached 29/60 of a second, one frame short of the removal.
    frames(30);
    EXPECT_EQ(node->getParent(), scene);
    frames(1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    float rotation = node->getRotation();
    frames(60);
    EXPECT_FALSE(laterCall);
    EXPECT_FLOAT_EQ(node->getRotation(), rotation);
}

// No RefPtr is held here, so taking the node out of the scene has to free it, even though its own
// action is what removes it. A delay of 0.1 seconds takes 6 frames after the first, hence 7.
TEST_F(ActionTest, RemoveSelfLastInASequenceFreesTheNode) {
    bool destroyed = false;
    struct Probe : Node {
        bool* flag = nullptr;
        ~Probe() override { *flag = true; }
    };
    auto* probe = createAutoreleased<Probe>();
    // Must be set before the probe can go, because its destructor writes through the pointer
    // without checking it.
    probe->flag = &destroyed;
    scene->addChild(probe);
    probe->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    frames(7);
    EXPECT_TRUE(destroyed);
}

// The callback stops the very sequence it runs in, along with an action on another node, and then
// starts a new one, all while the actions are being updated.
TEST_F(ActionTest, StoppingActionsFromACallbackStopsThemAtOnce) {
    Node* node = addNode();
    Node* other = addNode();
    other->runAction(MoveBy::create(2, Vec2(100, 0)));
    node->runAction(RotateBy::create(2, 90));
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                         node->stopAllActions();
                                         other->stopAllActions();
                                         node->runAction(ScaleTo::create(0, 3));
                                     }),
                                     MoveBy::create(1, Vec2(0, 100))));
    frames(31);
    NodeState stopped = stateOf(node);
    // Taken from the node instead of computed, because whether the other node had already moved in
    // this frame depends on the update order.
    Vec2 otherStopped = other->getPosition();
    frames(60);
    EXPECT_FLOAT_EQ(node->getRotation(), stopped.rotation);
    // Still at its starting height, so the move that follows the callback in the stopped sequence
    // never began.
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    EXPECT_EQ(other->getPosition(), otherStopped);
    // The action started from the callback runs from the next frame on.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The loop must not begin another round once its own callback has stopped it. Left alone, it would
// make about 19 calls in 120 frames.
TEST_F(ActionTest, StoppingTheRunningActionByTagFromItsOwnCallback) {
    Node* node = addNode();
    int calls = 0;
    Action* loop =
        RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                   if (++calls == 2) node->stopActionByTag(7);
                                               })));
    loop->setTag(7);
    node->runAction(loop);
    frames(120);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

// Each MoveBy has to add its step to the current position. If it set start plus progress, the two
// moves would overwrite each other and the shift by 1000 would be lost. Here x goes 10, 40, 1040,
// 1070 and y goes 20, 35, 50.
TEST_F(ActionTest, MoveByAddsToWhatElseMovesTheNode) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 30)));
    frames(31);
    node->setPositionX(node->getPositionX() + 1000);
    frames(30);
    expectState(with([](NodeState& s) { s.position = Vec2(1070, 50); }), node);
}
