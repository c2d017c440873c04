/*
 * Checks the short messages that appear over a scene, both as a node used directly and through the
 * Kit helpers. A message plays its animation for 80 frames and then removes itself from the scene.
 * While one is shown, another of the same kind is dropped, not queued. The two kinds, text and
 * stars, do not block each other.
 */
#include "services/AlertNode.h"

#include <gtest/gtest.h>

#include "common/Kit.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

using engine::Node;
using engine::Vec2;

class AlertTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = runEmptyScene();
    }
    // Expects the layout's "node" directly under the message. A child that is missing or is not a
    // text gives "(none)", so a comparison fails without a crash.
    std::string textOf(Node* message, const std::string& child) {
        auto* text =
            dynamic_cast<engine::ui::Text*>(message->getChildByName("node")->getChildByName(child));
        return text ? text->getString() : "(none)";
    }
    engine::Scene* scene = nullptr;
};

TEST_F(AlertTest, ANodeMessageGrowsWithItsTextAndLeavesAfterItsAnimation) {
    AlertNode* message = AlertNode::create();
    ASSERT_NE(message, nullptr);
    scene->addChild(message);
    message->run("You received 200 Coin!");
    // A message node created directly keeps the layout one level deeper, inside its first child.
    Node* box = message->getChildren().front()->getChildByName("node");
    engine::Size text = box->getChildByName("text")->getContentSize();
    engine::Size panel = box->getChildByName("panel")->getContentSize();
    EXPECT_GT(text.width, 0);
    // The panel is sized from the text: 100 points wider and 20 points higher.
    EXPECT_FLOAT_EQ(panel.width, text.width + 100);
    EXPECT_FLOAT_EQ(panel.height, text.height + 20);

    // 1.25 s are 75 frames, just short of the end. The 0.2 s below bring it to 87, after which the
    // message pointer must not be used.
    advance(1.25);  // "in" lasts 80 frames
    EXPECT_EQ(message->getParent(), scene);
    advance(0.2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AlertTest, OneMessageAtATime) {
    Kit::alert("first", Vec2(100, 200));
    Kit::alert("second", Vec2(100, 200));
    Node* shown = scene->getChildByName("alert");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(shown->getLocalZOrder(), 1001);
    EXPECT_EQ(textOf(shown, "text"), "first");
    EXPECT_EQ(shown->getPosition(), Vec2(100, 200));

    // Once the first message is gone its name is free, so the third one can be shown.
    advance(1.4);  // 4/3 s
    EXPECT_EQ(scene->getChildByName("alert"), nullptr);
    Kit::alert("third", Vec2(100, 200));
    EXPECT_EQ(textOf(scene->getChildByName("alert"), "text"), "third");
}

TEST_F(AlertTest, AZeroCoordinatePlacesTheMessageBelowTheCentre) {
    // One zero coordinate is enough to drop the whole position: the 300 is ignored too.
    Kit::alert("", Vec2(0, 300));
    Node* shown = scene->getChildByName("alert");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPosition(), Vec2(640, 140));
    EXPECT_EQ(textOf(shown, "text"), "Message");  // the layout's own text
}

TEST_F(AlertTest, TheTwoKindsShowSideBySide) {
    Kit::alert("Require complete level 15 to unlock", Vec2::ZERO);
    Kit::alertStars(30);
    // Dropped, because the message with 30 stars is still on screen.
    Kit::alertStars(12);
    ASSERT_NE(scene->getChildByName("alert"), nullptr);
    Node* stars = scene->getChildByName("alert_stars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(textOf(stars, "lb_star"), "30");
    EXPECT_EQ(stars->getPosition(), Vec2(640, 140));
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(AlertTest, ASceneChangeTakesTheMessageAlong) {
    Kit::alert("bye", Vec2::ZERO);
    engine::Scene* next = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(next);
    // The new scene takes over during this frame. The old message is still unfinished but must not
    // block one in the new scene.
    frames(1);
    Kit::alert("hello", Vec2::ZERO);
    EXPECT_NE(next->getChildByName("alert"), nullptr);
}
