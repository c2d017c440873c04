/*
 * Checks that nodes built from one layout file each have their own timeline, that a file's content
 * is kept after the first read, and that a node put in the store is handed out again. The tests
 * get their nodes through build, which hangs them in the empty scene made in SetUp.
 */
#include "services/Factory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "support/GameTest.h"

using engine::Node;

class FactoryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = runEmptyScene();
    }
    // A null from the factory is returned without touching the scene, so the tests for missing
    // files can use this too.
    Node* build(const std::string& path) {
        Node* node = Factory::share()->getNodeCSB(path);
        if (node) scene->addChild(node);
        return node;
    }
    // Gives null when the node's user object is absent or of another type, so a caller rules that
    // out before using the result.
    static engine::Timeline* timelineOf(Node* node) {
        return dynamic_cast<engine::Timeline*>(node->getUserObject());
    }
    engine::Scene* scene = nullptr;
};

TEST_F(FactoryTest, EachNodeRunsItsOwnTimeline) {
    Node* first = build("cos/alert.csb");
    Node* second = build("cos/alert.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(timelineOf(first), nullptr);
    EXPECT_NE(timelineOf(first), timelineOf(second));
    EXPECT_GT(first->getNumberOfRunningActions(), 0u);

    timelineOf(first)->play("in", false);
    advance(0.1);
    EXPECT_GT(timelineOf(first)->getCurrentFrame(), 0);
    // The second node was not told to play; a timeline shared by both would have moved it too.
    EXPECT_EQ(timelineOf(second)->getCurrentFrame(), 0);
    EXPECT_NE(first->getChildByName("node")->getOpacity(),
              second->getChildByName("node")->getOpacity());
}

TEST_F(FactoryTest, AFileIsReadOnce) {
    std::string copy = writableDir() + "alert_copy.csb";
    std::filesystem::copy_file(resourcesDir() + "/cos/alert.csb", copy);
    ASSERT_NE(build(copy), nullptr);
    // With the file gone, the next two lookups can be answered only from what the first build
    // kept.
    std::filesystem::remove(copy);
    EXPECT_NE(build(copy), nullptr);
    EXPECT_FALSE(Factory::share()->getDataCSB(copy).empty());
}

TEST_F(FactoryTest, AMissingFileGivesNullEveryTime) {
    EXPECT_EQ(build("cos/nothing.csb"), nullptr);
    EXPECT_EQ(build("cos/nothing.csb"), nullptr);
    EXPECT_TRUE(Factory::share()->getDataCSB("cos/nothing.csb").empty());
    EXPECT_FALSE(Factory::share()->addDataCSB("cos/nothing.csb"));
}

TEST_F(FactoryTest, AParkedNodeIsHandedOutAgainVisible) {
    Node* node = build("cos/alert.csb");
    node->removeFromParent();
    Factory::share()->addToStore("cos/alert.csb", node);
    EXPECT_FALSE(node->isVisible());
    Node* again = build("cos/alert.csb");
    EXPECT_EQ(again, node);
    EXPECT_TRUE(again->isVisible());
    EXPECT_NE(build("cos/alert.csb"), node);  // the store is empty again
}
