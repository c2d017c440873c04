/*
 * Checks that ActionText counts the number shown in a text node to a target within a given time.
 * Each test puts a node into the scene made by SetUp, runs the action on it, lets time pass with
 * frames or advance, and compares the string shown.
 */
#include "common/ActionText.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

class ActionTextTest : public GameTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, before a scene is run on it.
        GameTest::SetUp();
        scene = runEmptyScene();
    }
    engine::Label* label(const std::string& text) {
        engine::Label* node = engine::Label::create();
        node->setString(text);
        scene->addChild(node);
        return node;
    }
    engine::Scene* scene = nullptr;
};

TEST_F(ActionTextTest, CountsInWholeNumbersUpToTheTarget) {
    engine::Label* score = label("0");
    score->runAction(ActionText::create(1.0f, 1234, true, "", ""));
    // Stepping one frame at a time checks every value in between for a decimal point. The seventy
    // frames must outlast the one-second action for the last check to hold.
    for (int frame = 0; frame < 70; ++frame) {
        frames(1);
        EXPECT_EQ(score->getString().find('.'), std::string::npos) << score->getString();
    }
    EXPECT_EQ(score->getString(), "1234");
}

TEST_F(ActionTextTest, CountsWithTwoDecimals) {
    engine::Label* value = label("0");
    value->runAction(ActionText::create(1.0f, 2.5f, false, "", ""));
    frames(1);
    // The first frame still shows the starting value, already written with two decimals.
    EXPECT_EQ(value->getString(), "0.00");
    advance(1.1);
    EXPECT_EQ(value->getString(), "2.50");
}

TEST_F(ActionTextTest, ATextThatBeginsWithLettersStartsFromZero) {
    engine::Label* value = label("abc");
    value->runAction(ActionText::create(1.0f, 3, true, "x", "!"));
    // "abc" has no leading number, so the count begins at 0, between the given prefix and suffix.
    frames(1);
    EXPECT_EQ(value->getString(), "x0!");
    advance(1.1);
    EXPECT_EQ(value->getString(), "x3!");
}

TEST_F(ActionTextTest, CountsOnAUiTextToo) {
    // The start of 40 lies above the target of 20, so this also covers counting down.
    engine::ui::Text* text = engine::ui::Text::create("40", "", 20);
    scene->addChild(text);
    text->runAction(ActionText::create(0.5f, 20, true, "", ""));
    advance(0.7);
    EXPECT_EQ(text->getString(), "20");
}

TEST_F(ActionTextTest, ReverseCountsBackToWhereItStarted) {
    engine::Label* value = label("10");
    // Held by RefPtr because `up` is still needed for reverse and clone after it has finished.
    engine::RefPtr<ActionText> up = ActionText::create(0.5f, 50, true, "", "");
    value->runAction(up.get());
    advance(0.7);
    // An ASSERT, since the reversed run is meant to start from 50.
    ASSERT_EQ(value->getString(), "50");
    // Taken after `up` has run from 10, the value the reversed action must return to; the clone
    // then counts up to 50 again.
    engine::RefPtr<ActionText> down = up->reverse();
    engine::RefPtr<ActionText> copy = up->clone();
    value->runAction(down.get());
    advance(0.7);
    EXPECT_EQ(value->getString(), "10");
    value->runAction(copy.get());
    advance(0.7);
    EXPECT_EQ(value->getString(), "50");
}
