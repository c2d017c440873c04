/*
 * Checks the free helper functions for splitting text, geometry, finding nodes, hit tests, logging
 * and routes. Most tests call a helper directly and compare its result. The path and route tests
 * first run a scene through the Director, and the route test also lets time pass.
 */
#include "common/Helpers.h"

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/GameTest.h"

using engine::Node;
using engine::Vec2;

class HelpersTest : public GameTest {};

// One trailing separator adds no piece, so "a,b," gives two, but a leading or doubled one gives an
// empty piece, so ",a,,b" gives four. An empty text gives none.
TEST_F(HelpersTest, SplitKeepsInnerEmptyPiecesButNoTrailingOne) {
    std::vector<std::string> pieces;
    split(pieces, "a,b,", ',');
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    pieces.clear();
    split(pieces, ",a,,b", ',');
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "a", "", "b"}));
    std::list<std::string> none;
    split(none, "", ',');
    EXPECT_TRUE(none.empty());
}

TEST_F(HelpersTest, AnglesAndDistances) {
    // Angles are signed degrees: a quarter turn counterclockwise, from (1, 0) to (0, 1), is
    // negative. The direction straight left is -180, not 180.
    EXPECT_FLOAT_EQ(getAngle(Vec2(1, 0), Vec2(0, 1)), -90);
    EXPECT_FLOAT_EQ(getAngle(Vec2(1, 0), Vec2(0, -1)), 90);
    EXPECT_FLOAT_EQ(getDirectionByVector(Vec2(-1, 0)), -180);
    // The first argument is the point, the other two lie on the line; below, the point comes last.
    EXPECT_FLOAT_EQ(getDistance(Vec2(3, 4), Vec2(0, 0), Vec2(10, 0)), 4);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(Vec2(0, 0), Vec2(10, 0), Vec2(5, 3)), 3);
    // The foot of the perpendicular, x = 15, lies past the segment's end at 10. The helper then
    // returns 1e37, not the distance to the nearer end, about 5.83.
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment(Vec2(0, 0), Vec2(10, 0), Vec2(15, 3)), 1e37f);
}

TEST_F(HelpersTest, PointsOnACircle) {
    std::vector<Vec2> points;
    // Radius 2, four points, starting at 90 degrees: the first is (0, 2), and the next, 360 / 4 =
    // 90 degrees further, is (-2, 0).
    computePointsByRadius(points, 2, 4, 90);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(points[0].fuzzyEquals(Vec2(0, 2), 1e-5f));
    EXPECT_TRUE(points[1].fuzzyEquals(Vec2(-2, 0), 1e-5f));
    Vec2 p = getRandPointInPlace(Vec2(10, 10), 5);
    // The point is random but lies on the circle, not inside it, so only its distance can be
    // checked.
    EXPECT_NEAR(p.distance(Vec2(10, 10)), 5, 1e-4);
}

TEST_F(HelpersTest, NodesByPathAndTags) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
    Node* panel = Node::create();
    Node* button = Node::create();
    scene->addChild(panel, 0, "panel");
    panel->addChild(button, 0, "button");
    button->setTag(7);
    panel->setTag(3);

    EXPECT_EQ(getNodeByPath(scene, "panel/button"), button);
    // ".." climbs from the button to the panel, "button" goes down again, and "." stays there.
    EXPECT_EQ(getNodeByPath(button, "../button/."), button);
    // A leading "/" starts at the running scene, wherever the given node is.
    EXPECT_EQ(getNodeByPath(button, "/panel"), panel);
    EXPECT_EQ(getNodeByPath(scene, "panel/missing/button"), nullptr);
    EXPECT_EQ(getNodeByTagsPath(scene, {3, 7}), button);
    // Each tag must match one level in turn; 8 matches nothing under the panel, so the later 7 is
    // not tried elsewhere.
    EXPECT_EQ(getNodeByTagsPath(scene, {3, 8, 7}), nullptr);
}

TEST_F(HelpersTest, PointInNodeNeedsAVisibleTreeAndTheInsideOfTheBox) {
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize(engine::Size(10, 10));
    EXPECT_TRUE(checkPointInNode(node, Vec2(5, 5)));
    EXPECT_FALSE(checkPointInNode(node, Vec2(10, 5)));  // the edge is outside
    // The node itself stays visible; hiding its parent is enough to make the test fail.
    parent->setVisible(false);
    EXPECT_FALSE(checkPointInNode(node, Vec2(5, 5)));
    EXPECT_FALSE(checkPointInNode(nullptr, Vec2(5, 5)));
}

TEST_F(HelpersTest, LogOnceWritesAMessageOnce) {
    engine::LogCapture log;
    log_once("level %d ready", 91817);
    log_once("level %d ready", 91817);
    // Same format, different number: repeats are judged by the finished message, not by the format
    // string.
    log_once("level %d ready", 91818);
    std::string text = log.text();
    EXPECT_EQ(text.find("level 91817 ready"), text.rfind("level 91817 ready"));
    EXPECT_TRUE(log.contains("level 91818 ready"));
}

TEST_F(HelpersTest, ARouteMovesAtAnEvenSpeedThroughEveryPoint) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    Node* walker = Node::create();
    scene->addChild(walker);
    // The route is 60 + 30 = 90 long at speed 60, so it takes 1.5 seconds: half a second reaches x
    // = 30 and one second reaches the corner. The tolerance of 1.5 allows for time passing in
    // frames.
    walker->runAction(createRouteAction({Vec2(0, 0), Vec2(60, 0), Vec2(60, 30)}, 60));
    advance(0.5);
    EXPECT_TRUE(walker->getPosition().fuzzyEquals(Vec2(30, 0), 1.5f))
        << walker->getPositionX() << "," << walker->getPositionY();
    advance(0.5);
    EXPECT_TRUE(walker->getPosition().fuzzyEquals(Vec2(60, 0), 1.5f));
    advance(1.0);  // well past the end
    EXPECT_EQ(walker->getPosition(), Vec2(60, 30));
}
