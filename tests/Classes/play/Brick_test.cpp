/*
 * Checks how a brick's look follows from the state of its tile. Each case gives a brick gid 6 and
 * a state, calls the setter for that state, and reads back the animation, the gid and the state.
 * "block" and "question" share a setter and an animation, but only "question" moves on to gid 7
 * and becomes a "block".
 */
#include "play/Brick.h"
#include "LevelSketch.h"

// A brick takes its look from its tile's state; one that turns into a block becomes the next tile.
struct BrickCase {
    const char* state;
    const char* animation;
    int gid;  // after the look is set, from gid 6
    const char* stateAfter;
};

class BrickLooks : public SketchTest, public ::testing::WithParamInterface<BrickCase> {};

TEST_P(BrickLooks, TheTileStateChoosesTheLook) {
    LevelSketch level;
    start(level.terrain("ground", {{0, 64}, {1900, 64}}).player(200, 64));
    engine::SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation("brick");
    world()->getMapNode()->addChild(node);
    Brick* brick = Brick::create(node, world());
    brick->pushAttribute("gid", 6);
    brick->pushAttribute("state", GetParam().state);
    if (std::string(GetParam().state) != "normal")
        brick->setAnimationBlock();
    else
        brick->setAnimationNormal();
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), GetParam().animation);
    EXPECT_EQ(brick->getAttribute("gid", 0), GetParam().gid);
    EXPECT_EQ(brick->getAttribute("state", ""), GetParam().stateAfter);
    EXPECT_FALSE(brick->havePhysics());
    // The brick goes first, while its node is still alive. Then the map gives up its hold on the
    // node, and the last release returns the reference obtained from the cache.
    brick->release();
    node->removeFromParent();
    node->release();
}

INSTANTIATE_TEST_SUITE_P(States, BrickLooks,
                         ::testing::Values(BrickCase{"normal", "normal", 6, "normal"},
                                           BrickCase{"block", "transform", 6, "block"},
                                           BrickCase{"question", "transform", 7, "block"}),
                         [](const auto& info) { return std::string(info.param.state); });
