#include <algorithm>
#include <cmath>
#include <vector>

#include "FrontTest.h"
#include "engine/base/Director.h"

namespace {

using engine::Vec2;

void expectEvenlySpaced(const std::vector<Vec2>& dots, const Vec2& p0, const Vec2& p3) {
    ASSERT_FALSE(dots.empty());
    EXPECT_NEAR(dots.front().distance(p0), 18.0f, 1e-3f);
    for (size_t i = 1; i < dots.size(); ++i)
        EXPECT_NEAR(dots[i].distance(dots[i - 1]), 18.0f, 1e-3f) << "dot " << i;
    EXPECT_LE(dots.back().distance(p3), 18.0f + 1e-3f);
}

}  // namespace

TEST(LevelMapPaths, StraightPathsGetDotsEvery18FromTheStart) {
    struct Case {
        float length;
        std::vector<float> xs;
    };
    for (const Case& c : {Case{100, {18, 36, 54, 72, 90}}, Case{30, {18, 36}}, Case{18, {18}}}) {
        Vec2 p0(200, 300), p3(200 + c.length, 300);
        std::vector<Vec2> dots =
            buildPoints(p0, p0 + Vec2(c.length / 3, 0), p0 + Vec2(2 * c.length / 3, 0), p3);
        ASSERT_EQ(dots.size(), c.xs.size()) << c.length;
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_NEAR(dots[i].x, 200 + c.xs[i], 1e-3f);
            EXPECT_FLOAT_EQ(dots[i].y, 300);
        }
    }
}

TEST(LevelMapPaths, AVerticalPathStaysOnItsLine) {
    Vec2 p0(50, 100), p3(50, 300);
    std::vector<Vec2> dots = buildPoints(p0, Vec2(50, 160), Vec2(50, 240), p3);
    expectEvenlySpaced(dots, p0, p3);
    EXPECT_EQ(dots.size(), 11u);
    for (const Vec2& d : dots) EXPECT_FLOAT_EQ(d.x, 50);
}

TEST(LevelMapPaths, ACurvedPathIsEvenlyDottedAndEndsNearItsSpot) {
    Vec2 p0(0, 0), p3(400, 0);
    std::vector<Vec2> dots = buildPoints(p0, Vec2(50, 300), Vec2(350, 300), p3);
    expectEvenlySpaced(dots, p0, p3);
    // The dots follow the bend: the middle ones lie near the curve's top, not on the chord.
    float top = 0;
    for (const Vec2& d : dots) top = std::max(top, d.y);
    EXPECT_GT(top, 200.0f);
    // Nor on the chords between a few samples: no dot strays half a step from the curve.
    for (size_t i = 0; i < dots.size(); ++i) {
        float nearest = 1e9f;
        for (int k = 0; k <= 1000; ++k) {
            Vec2 on = compute_bezier(p0, Vec2(50, 300), Vec2(350, 300), p3, k / 1000.0f);
            nearest = std::min(nearest, dots[i].distance(on));
        }
        EXPECT_LT(nearest, 9.0f) << "dot " << i;
    }
    Vec2 middle = compute_bezier(p0, Vec2(50, 300), Vec2(350, 300), p3, 0.5f);
    EXPECT_NEAR(middle.x, 200, 1e-3f);
    EXPECT_NEAR(middle.y, 225, 1e-3f);
}

class LevelMapScrollTest : public FrontTest {
protected:
    LevelMapLayer* map = nullptr;
    void SetUp() override {
        FrontTest::SetUp();
        map = openMap(1);  // 3200 wide on a 1280 view
        frames(120);
    }
    float x() const { return map->getMapNode()->getPositionX(); }
};

TEST_F(LevelMapScrollTest, TheMapStaysInsideTheView) {
    LevelMapLayer::ScrollTouchInfo info;
    info.node = map->getMapNode();
    const engine::Size view(1280, 720);
    EXPECT_EQ(info.fitPosition(Vec2(40, 10), view), Vec2(0, 0));
    EXPECT_EQ(info.fitPosition(Vec2(-5000, -10), view), Vec2(-1920, 0));
    EXPECT_EQ(info.fitPosition(Vec2(-700, 0), view), Vec2(-700, 0));
    // A map narrower than the view sits at view width - map width.
    map->getMapNode()->setScale(0.25f);
    EXPECT_EQ(info.fitPosition(Vec2(0, 0), view), Vec2(480, 540));
    map->getMapNode()->setScale(1);

    drag(Vec2(600, 360), Vec2(900, 360), 5);  // right at the left end
    frames(60);
    EXPECT_EQ(x(), 0);
}

TEST_F(LevelMapScrollTest, AReleaseKeepsAFifthOfTheVelocityWhichDecaysBy095AFrame) {
    auto* d = engine::Director::getInstance();
    d->queueTouchBegan(1, Vec2(900, 360));
    frames(1);
    d->queueTouchMoved(1, Vec2(880, 360));  // the whole drag so far: -20
    frames(1);
    // One frame of dragging: 0.25 x 0 + 0.75 x -20.
    EXPECT_FLOAT_EQ(map->getVelocity().x, -15.0f);
    d->queueTouchEnded(1, Vec2(880, 360));
    frames(1);
    // Released, then the frame's own decay.
    EXPECT_FLOAT_EQ(map->getVelocity().x, -15.0f * 0.2f * 0.95f);
    float before = x();
    frames(1);
    EXPECT_FLOAT_EQ(map->getVelocity().x, -15.0f * 0.2f * 0.95f * 0.95f);
    EXPECT_FLOAT_EQ(x(), before + map->getVelocity().x);
    // It glides until the velocity is 0.01 or less, then moves no more.
    frames(200);
    float rest = x();
    EXPECT_LE(std::fabs(map->getVelocity().x), 0.01f);
    frames(10);
    EXPECT_EQ(x(), rest);
}

TEST_F(LevelMapScrollTest, AFingerThatRestsBeforeLiftingLeavesAlmostNoGlide) {
    auto* d = engine::Director::getInstance();
    d->queueTouchBegan(1, Vec2(900, 360));
    frames(1);
    d->queueTouchMoved(1, Vec2(800, 360));
    frames(1);
    frames(4);  // no move events: each frame keeps a quarter
    EXPECT_FLOAT_EQ(map->getVelocity().x, -75.0f * std::pow(0.25f, 4));
    float atRelease = x();
    d->queueTouchEnded(1, Vec2(800, 360));
    frames(120);
    EXPECT_NEAR(x(), atRelease, 1.5f);
}
