#include "PlayTest.h"
#include "common/VisibleRect.h"
#include "engine/tmx/TmxMap.h"

// The camera on sample level 911 (3520 x 800 points on a 1280 x 720 screen).
struct CameraCase {
    engine::Vec2 heroFromCentre;  // where the hero stands on screen, from the visible centre
    engine::Vec2 mapAt;           // the map node's position before the camera runs
    bool won;
    engine::Vec2 expectedMap;
};

class CameraMove : public PlayTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraMove, MovesTheMapAsTheTableSays) {
    const CameraCase& c = GetParam();
    startLevel(911);
    engine::TmxMap* map = world()->getMapNode();
    map->setPosition(c.mapAt);
    engine::Vec2 onScreen = VisibleRect::center() + c.heroFromCentre;
    heroNode()->setPosition(map->convertToNodeSpace(onScreen));
    world()->setWinGame(c.won);
    world()->viewPointCenter();
    EXPECT_NEAR(map->getPositionX(), c.expectedMap.x, 1e-3);
    EXPECT_NEAR(map->getPositionY(), c.expectedMap.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, CameraMove,
    ::testing::Values(
        // Right of the centre the map follows at once; left of it only after the win, 5 a frame.
        CameraCase{{40, 0}, {-1000, -40}, false, {-1040, -40}},
        CameraCase{{-40, 0}, {-1000, -40}, false, {-1000, -40}},
        CameraCase{{-40, 0}, {-1000, -40}, true, {-995, -40}},
        // Vertically: a small offset at once, a larger one a tenth a frame but at least 3.
        CameraCase{{0, 2}, {-1000, -40}, false, {-1000, -42}},
        CameraCase{{0, 50}, {-1000, -40}, false, {-1000, -45}},
        CameraCase{{0, 20}, {-1000, -40}, false, {-1000, -43}},
        CameraCase{{0, -20}, {-1000, -40}, false, {-1000, -37}},
        // Edge clamps: no gap at the left, at the right, below or above the map.
        CameraCase{{-40, 0}, {-2, -40}, true, {0, -40}},
        CameraCase{{40, 0}, {-2220, -40}, false, {-2240, -40}},
        CameraCase{{0, -50}, {-1000, -2}, false, {-1000, 0}},
        CameraCase{{0, 50}, {-1000, -78}, false, {-1000, -80}}));

TEST_F(PlayTest, TheScrollMovesTheMapBySpeedPerFrameWhateverTheFrameTook) {
    startLevel(911);
    world()->setSpeedScrollMap(3.5f);
    world()->setStartGame(true);
    world()->setIsLoadReadyGo(true);
    engine::TmxMap* map = world()->getMapNode();
    map->setPosition(-1000, 0);
    // Far left of the centre, so the camera leaves the map where the scroll puts it.
    heroNode()->setPosition(map->convertToNodeSpace(engine::Vec2(300, 100)));
    engine::Director::getInstance()->mainLoop(1.0f / 30.0f);
    EXPECT_NEAR(map->getPositionX(), -1003.5f, 1e-3);
    engine::Director::getInstance()->mainLoop(1.0f / 120.0f);
    EXPECT_NEAR(map->getPositionX(), -1007.0f, 1e-3);
}

TEST_F(PlayTest, AMapSmallerThanTheScreenStaysPinnedToItsCorner) {
    startLevel(903);  // 20 x 10 tiles: 640 x 320 points
    engine::TmxMap* map = world()->getMapNode();
    for (int frame = 0; frame < 3; ++frame) {
        heroNode()->setPosition(
            map->convertToNodeSpace(VisibleRect::center() + engine::Vec2(40, 50)));
        world()->viewPointCenter();
        EXPECT_EQ(map->getPosition(), engine::Vec2(0, 0)) << "frame " << frame;
    }
}
