/*
 * Draws the bundled hero and compares pixels, so a move that is timed right but cannot be seen
 * still fails. Each picture comes from drawn(), which loads a fresh skeleton, poses it and renders
 * it alone. The parameterized test counts the pixels in which two such pictures differ, while the
 * last test counts those of the blade's colour in one picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Image.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

// The bundled hero as it is drawn: its running, jumping and sword swing must be seen, not only
// timed.
class HeroPose : public EngineTest {
protected:
    // The hero wearing `skin`, `seconds` into `animation`, standing at (100, 20) of 200 x 200.
    RefPtr<Image> drawn(const std::string& animation, float seconds,
                        const std::string& skin = "sword") {
        RefPtr<SkeletonAnimation> hero(SkeletonAnimation::createWithFile(
            resourcesDir() + "/spine/gohan.json", resourcesDir() + "/spine/gohan.atlas"));
        EXPECT_NE(hero, nullptr);
        // EXPECT_NE lets the code run on, and ASSERT_NE cannot be used in a method that returns a
        // value, so null leaves here.
        if (!hero) return RefPtr<Image>(Image::create());
        hero->setSkin(skin);
        hero->setPosition(100, 20);
        // Chosen before update(), which moves it on by `seconds`; 0 gives the pose at its start.
        hero->setAnimation(0, animation, true);
        hero->update(seconds);
        RefPtr<Node> root(Node::create());
        root->addChild(hero.get());
        return pixels::draw(root.get(), 200, 200);
    }
    // How many pixels the two pictures differ in.
    static int differing(const Image* a, const Image* b) {
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (!(pixels::at(a, x, y) == pixels::at(b, x, y))) ++count;
        return count;
    }
};

struct PoseChange {
    const char* name;
    const char* animation;
    float seconds;
    const char* otherAnimation;
    float otherSeconds;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the struct's bytes.
void PrintTo(const PoseChange& c, std::ostream* os) {
    *os << c.name;
}

class HeroPoseChange : public HeroPose, public ::testing::WithParamInterface<PoseChange> {};

TEST_P(HeroPoseChange, IsPlainToSee) {
    const PoseChange& c = GetParam();
    RefPtr<Image> a = drawn(c.animation, c.seconds), b = drawn(c.otherAnimation, c.otherSeconds);
    // 400 is about 7 percent of the hero, so a few changed edge pixels are not enough.
    EXPECT_GT(differing(a.get(), b.get()), 400);  // of about 5600 pixels the hero covers
}

INSTANTIATE_TEST_SUITE_P(
    Moves, HeroPoseChange,
    ::testing::Values(PoseChange{"runStrides", "move", 0, "move", 0.25f},
                      PoseChange{"runIsNotStanding", "move", 0.1f, "idle", 0.1f},
                      PoseChange{"jumpTucksTheLegs", "jump", 0.1f, "move", 0.1f},
                      PoseChange{"airJumpSpins", "jump2", 0.1f, "jump2", 0.2f},
                      PoseChange{"swingOverTheRun", "attack_row", 0.15f, "move", 0.15f},
                      PoseChange{"fallIsNotTheJump", "fall", 0.1f, "jump", 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroPose, TheBladeShowsOnlyWhileTheSwordSwings) {
    auto bladeInk = [](const Image* image) {
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                Color4B c = pixels::at(image, x, y);
                // An exact match, so pixels in which the blade's colour is blended with another
                // are not counted.
                if (c.r == 225 && c.g == 230 && c.b == 240) ++count;
            }
        return count;
    };
    EXPECT_GT(bladeInk(drawn("attack_row", 0.1f).get()), 30);
    EXPECT_EQ(bladeInk(drawn("attack_row", 0.38f).get()), 0);
    EXPECT_EQ(bladeInk(drawn("move", 0.1f).get()), 0);
}
