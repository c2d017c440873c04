#pragma once
#include <initializer_list>
#include <string>

#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "social/FacebookAgent.h"
#include "support/GameTest.h"

// A player signed in to Facebook as "fb_me", without the plugin (install it with
// FacebookAgent::setInstanceForTest).
class SignedInAgent : public FacebookAgent {
public:
    bool isLoggedIn() override { return true; }
    std::string getUserID() override { return "fb_me"; }
};

// The fixture of the social screens' tests: a running empty scene, taps on widgets as a finger
// makes them, and lookups along child-name paths.
class SocialTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = runEmptyScene();
    }

    void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Vec2 at = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        engine::Director::getInstance()->queueTouchBegan(1, at);
        frames(1);
        engine::Director::getInstance()->queueTouchEnded(1, at);
        frames(1);
    }

    static engine::Node* find(engine::Node* node, std::initializer_list<const char*> path) {
        for (const char* name : path) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
    static std::string textOf(engine::Node* node, std::initializer_list<const char*> path) {
        auto* text = dynamic_cast<engine::ui::Text*>(find(node, path));
        return text ? text->getString() : "<missing>";
    }
    static bool enabled(engine::Node* node, std::initializer_list<const char*> path) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(find(node, path));
        return widget && widget->isEnabled();
    }
    static bool shown(engine::Node* node, std::initializer_list<const char*> path) {
        engine::Node* found = find(node, path);
        return found && found->isVisible();
    }

    engine::Scene* scene = nullptr;
};
