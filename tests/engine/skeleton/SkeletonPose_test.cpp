#include "engine/skeleton/SkeletonPose.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/base/Image.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

namespace {

// A figure at (50, 50): the slot "a" shows a red 20 x 10 box on the bone "arm" (10 right of the
// root), covering x 50..70, y 50..60; the slot "b" shows a blue box on the root at x 15..35.
const char* const kFigure = R"({
 "skeleton": {"width": 80, "height": 10},
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10}],
 "slots": [{"name": "a", "bone": "arm", "attachment": "red"},
           {"name": "b", "bone": "root", "attachment": "blue"}],
 "skins": [{"name": "default", "attachments": {
   "a": {"red": {"y": 5, "width": 20, "height": 10}},
   "b": {"blue": {"x": -25, "y": 5, "width": 20, "height": 10}}}}],
 "animations": {
  "still": {"bones": {"arm": {"translate": [{"time": 0}, {"time": 1}]}}},
  "move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 20}]}}},
  "shuffled": {"bones": {"arm": {"translate": [{"time": 1, "x": 20}, {"time": 0, "x": 0}]}}},
  "turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
  "grow": {"bones": {"arm": {"scale": [{"time": 0}, {"time": 1, "x": 2, "y": 1}]}}},
  "lean": {"bones": {"arm": {"shear": [{"time": 0}, {"time": 1, "x": 0, "y": 45}]}}},
  "hide": {"slots": {"a": {"attachment": [{"time": 0.5, "name": null}]}},
           "bones": {"arm": {"translate": [{"time": 1}]}}},
  "fade": {"slots": {"b": {"color": [{"time": 0, "color": "ffffffff"},
                                     {"time": 1, "color": "ffffff00"}]}}},
  "ease": {"bones": {
   "root": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]},
   "arm": {"translate": [{"time": 0, "x": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "x": 100}],
           "scale": [{"time": 0, "x": 1, "curve": "stepped"}, {"time": 1, "x": 3}],
           "shear": [{"time": 0, "x": 0, "curve": 0.5, "c2": 0, "c3": 0.5, "c4": 1},
                     {"time": 1, "x": 100}]},
   "nobody": {"rotate": [{"time": 0, "angle": 5}]}}}
 }
})";

const Color4B RED(255, 0, 0, 255), BLUE(0, 0, 255, 255);

bool isRed(const Color4B& c) {
    return c.r > 240 && c.g < 15 && c.b < 15 && c.a > 240;
}

}  // namespace

class SkeletonPoseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::ofstream(writableDir() + "fig.atlas")
            << "\nfig.png\nsize: 40,10\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
               "red\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n  orig: 20, 10\n"
               "  offset: 0, 0\n  index: -1\n"
               "blue\n  rotate: false\n  xy: 20, 0\n  size: 20, 10\n  orig: 20, 10\n"
               "  offset: 0, 0\n  index: -1\n";
        pixels::writePicture(writableDir() + "fig.png", 40, 10,
                             [](int x, int) { return x < 20 ? RED : BLUE; });
        std::ofstream(writableDir() + "fig.json") << kFigure;
        figure = SkeletonAnimation::createWithFile(writableDir() + "fig.json",
                                                   writableDir() + "fig.atlas");
        ASSERT_NE(figure, nullptr);
        figure->setPosition(50, 50);
    }
    RefPtr<Image> drawn() {
        RefPtr<Node> root(Node::create());
        root->addChild(figure.get());
        RefPtr<Image> image = pixels::draw(root.get(), 100, 100);
        figure->removeFromParentAndCleanup(false);
        return image;
    }
    // Plays `name` from its start for `seconds`, in updates of 1/20 s.
    void play(const std::string& name, float seconds, bool loop = false) {
        ASSERT_NE(figure->setAnimation(0, name, loop), nullptr);
        advanceFigure(seconds);
    }
    void advanceFigure(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) figure->update(0.05f);
    }
    RefPtr<SkeletonAnimation> figure;
};

// Where the red box lies after a bone timeline has played: a point it must cover and one it
// must have left (both as the setup pose has them the other way round, or empty).
struct BoneCase {
    const char* animation;
    float seconds;
    Vec2 covered, left;
};

void PrintTo(const BoneCase& c, std::ostream* os) {
    *os << c.animation;
}

class BoneTimelines : public SkeletonPoseTest, public ::testing::WithParamInterface<BoneCase> {};

TEST_P(BoneTimelines, MoveTheDrawnAttachment) {
    RefPtr<Image> setup = drawn();
    ASSERT_FALSE(
        isRed(pixels::at(setup.get(), int(GetParam().covered.x), int(GetParam().covered.y))));
    play(GetParam().animation, GetParam().seconds);
    RefPtr<Image> image = drawn();
    EXPECT_PRED1(isRed,
                 pixels::at(image.get(), int(GetParam().covered.x), int(GetParam().covered.y)));
    EXPECT_FALSE(isRed(pixels::at(image.get(), int(GetParam().left.x), int(GetParam().left.y))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoneTimelines,
    ::testing::Values(
        // Half-way through: 10 to the right, x 60..80.
        BoneCase{"move", 0.5f, {75, 55}, {55, 55}},
        // The same, from keys the file lists out of time order.
        BoneCase{"shuffled", 0.5f, {75, 55}, {55, 55}},
        // A quarter turn about the arm at (60, 50): 10 wide, 20 high, x 50..60, y 40..60.
        BoneCase{"turn", 1.0f, {55, 42}, {65, 55}},
        // Twice as wide about the arm: x 40..80.
        BoneCase{"grow", 1.0f, {42, 55}, {39, 55}},
        // The y axis leans 45 degrees left: the top of the box moves left by its height.
        BoneCase{"lean", 1.0f, {45, 56}, {68, 56}}),
    [](const auto& info) { return std::string(info.param.animation); });

TEST_F(SkeletonPoseTest, AnAttachmentKeyedOffStopsDrawingAndTheFinishedPoseHolds) {
    play("hide", 0.25f);
    EXPECT_PRED1(isRed, pixels::at(drawn().get(), 65, 55));
    advanceFigure(0.5f);  // past the key at 0.5 s
    RefPtr<Image> image = drawn();
    EXPECT_EQ(pixels::inkInside(image.get(), Rect(50, 50, 20, 10)), 0);
    EXPECT_GT(pixels::inkInside(image.get(), Rect(15, 50, 20, 10)), 150);  // the other slot

    advanceFigure(1.0f);  // the entry has ended and the track is empty
    ASSERT_EQ(figure->getCurrent(0), nullptr);
    EXPECT_EQ(pixels::inkInside(drawn().get(), Rect(50, 50, 20, 10)), 0);
    figure->setSlotsToSetupPose();
    EXPECT_PRED1(isRed, pixels::at(drawn().get(), 65, 55));
}

TEST_F(SkeletonPoseTest, AClearedTrackKeepsThePoseItsEntryLeft) {
    play("move", 0.5f);  // the arm at +10: x 60..80
    figure->clearTrack(0);
    ASSERT_EQ(figure->getCurrent(0), nullptr);
    RefPtr<Image> image = drawn();
    EXPECT_PRED1(isRed, pixels::at(image.get(), 75, 55));
    EXPECT_FALSE(isRed(pixels::at(image.get(), 55, 55)));
    figure->setBonesToSetupPose();
    image = drawn();
    EXPECT_PRED1(isRed, pixels::at(image.get(), 55, 55));
    EXPECT_FALSE(isRed(pixels::at(image.get(), 75, 55)));
}

TEST_F(SkeletonPoseTest, AFadedSlotDrawsThinnerAndThenNothing) {
    play("fade", 0.5f);
    Color4B half = pixels::at(drawn().get(), 25, 55);
    EXPECT_NEAR(half.a, 128, 8);
    EXPECT_PRED1(isRed, pixels::at(drawn().get(), 65, 55));  // the other slot keeps its colour

    advanceFigure(1.0f);
    ASSERT_EQ(figure->getCurrent(0), nullptr);
    EXPECT_EQ(pixels::inkInside(drawn().get(), Rect(15, 50, 20, 10)), 0);
}

TEST_F(SkeletonPoseTest, AMixMovesFromTheReplacedPoseToTheNewOneOverItsTime) {
    figure->setMix("move", "still", 0.4f);
    play("move", 0.95f);  // the arm at +19: x 69..89
    ASSERT_PRED1(isRed, pixels::at(drawn().get(), 85, 55));
    play("still", 0.2f);  // half the mix from the last key (+20, as "move" plays on): x 60..80
    RefPtr<Image> image = drawn();
    EXPECT_PRED1(isRed, pixels::at(image.get(), 62, 55));
    EXPECT_PRED1(isRed, pixels::at(image.get(), 78, 55));
    EXPECT_FALSE(isRed(pixels::at(image.get(), 58, 55)));
    advanceFigure(0.25f);  // the mix is over: the setup place, x 50..70
    image = drawn();
    EXPECT_PRED1(isRed, pixels::at(image.get(), 52, 55));
    EXPECT_FALSE(isRed(pixels::at(image.get(), 72, 55)));

    // Attachments follow the new entry at once, whatever the mix.
    figure->setMix("hide", "still", 0.4f);
    play("hide", 0.75f);
    ASSERT_EQ(pixels::inkInside(drawn().get(), Rect(50, 50, 20, 10)), 0);
    play("still", 0.05f);
    EXPECT_PRED1(isRed, pixels::at(drawn().get(), 65, 55));
}

TEST_F(SkeletonPoseTest, AMixReplacedWithinItsTimeKeepsMixingUnderTheNextOne) {
    figure->setMix("move", "still", 0.4f);
    figure->setMix("still", "move", 0.4f);
    play("move", 0.5f);
    play("still", 0.2f);  // "move" at 0.7 (+14), half mixed out: +7
    SkeletonPose pose;
    figure->computePose(pose);
    ASSERT_EQ(pose.bones.size(), 2u);
    EXPECT_NEAR(pose.bones[1].x, 10 + 7, 0.05f);
    // "still" is now a quarter from "move" at 0.8 (+4) and is itself a quarter mixed out into
    // "move" from its start (+2): +3.5.
    play("move", 0.1f);
    figure->computePose(pose);
    EXPECT_NEAR(pose.bones[1].x, 10 + 3.5f, 0.05f);
}

TEST_F(SkeletonPoseTest, CurvesShapeTheWayBetweenKeysAndRotationsTakeTheShortWay) {
    ASSERT_NE(figure->setAnimation(0, "ease", false), nullptr);
    SkeletonPose pose;
    auto at = [&](float seconds) {
        figure->setAnimation(0, "ease", false);
        figure->update(seconds);
        figure->computePose(pose);
    };
    at(0.25f);
    EXPECT_LT(pose.bones[1].x - 10, 25 - 5);  // eased in: behind the straight line
    EXPECT_GT(pose.bones[1].x - 10, 0);
    EXPECT_FLOAT_EQ(pose.bones[1].scaleX, 1);  // stepped: held until the next key
    EXPECT_LT(pose.bones[1].shearX, 25 - 5);   // the newer form of the same curve
    EXPECT_NEAR(pose.bones[1].shearX, pose.bones[1].x - 10, 0.5f);
    at(0.5f);
    EXPECT_NEAR(pose.bones[0].rotation, 180, 0.01f);  // 170 to -170 through 180, not 0
    EXPECT_NEAR(pose.bones[1].x - 10, 50, 0.5f);
    at(1.0f);
    EXPECT_FLOAT_EQ(pose.bones[1].scaleX, 3);
    EXPECT_NEAR(pose.bones[1].x - 10, 100, 0.01f);
}

TEST_F(SkeletonPoseTest, ATurnedPartShowsNothingOfItsNeighbourOnTheAtlasPage) {
    play("turn", 0.5f);  // the red box at 45 degrees; the blue region lies next to it on the page
    RefPtr<Image> image = drawn();
    int red = 0, blue = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x) {
            const Color4B c = pixels::at(image.get(), x, y);
            red += c.r > 128;
            blue += c.b > 16;
        }
    EXPECT_GT(red, 150);
    EXPECT_EQ(blue, 0);
}
