/*
 * Draws buttons, loading bars, text fields and bitmap font texts into 100 x 100 pictures and
 * checks the pixels that come out. The pictures and fonts a test needs are written into the
 * writable directory first, then a node is built from them, drawn under a throwaway root and
 * probed at chosen points, with y counted from the bottom. A node is detached after each drawing,
 * so a test can change its state and draw it again to compare.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
// Compared exactly, with no allowance for rounding, so probes belong well inside a filled area.
// NONE is a pixel nothing was drawn on.
const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255),
    WHITE(255, 255, 255, 255), NONE(0, 0, 0, 0);
}

class WidgetDrawingTest : public EngineTest {
protected:
    // The node is detached without cleanup, so it can go under a new root at the next call.
    RefPtr<Image> drawn(Node* node) {
        RefPtr<Node> root(Node::create());
        root->addChild(node);
        RefPtr<Image> image = pixels::draw(root.get(), 100, 100);
        node->removeFromParentAndCleanup(false);
        return image;
    }
    // Returns the path of a one-colour picture. The name is the file's name, so pictures used
    // together need different ones.
    std::string solid(const char* name, const Color4B& c, int w = 20, int h = 20) {
        return pixels::writeSolid(writableDir() + name, w, h, c);
    }
};

struct LookCase {
    const char* name;
    std::function<void(ui::Button*)> setup;
    // The colour expected at (50, 50), where the button is placed.
    Color4B shown;
};

class ButtonLook : public WidgetDrawingTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLook, ShowsThePictureOfItsState) {
    ui::Button* button = ui::Button::create(solid("normal.png", RED), solid("pressed.png", GREEN),
                                            solid("disabled.png", BLUE));
    button->setPosition(Vec2(50, 50));
    GetParam().setup(button);
    EXPECT_EQ(pixels::at(drawn(button).get(), 50, 50), GetParam().shown) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonLook,
    ::testing::Values(LookCase{"normal", [](ui::Button*) {}, RED},
                      LookCase{"pressed", [](ui::Button* b) { b->setHighlighted(true); }, GREEN},
                      LookCase{"disabled", [](ui::Button* b) { b->setEnabled(false); }, BLUE}));

// Without a disabled picture a disabled or dimmed button shows its normal one darker and
// faded, never as it looks when it can be pressed.
TEST_F(WidgetDrawingTest, ADimButtonWithoutADisabledPictureLooksDisabled) {
    ui::Button* button = ui::Button::create(solid("white.png", WHITE));
    button->setPosition(Vec2(50, 50));
    EXPECT_EQ(pixels::at(drawn(button).get(), 50, 50), WHITE);
    // Both ways must dim the look. Enabling the button again after the first pass means the second
    // tests setBright alone.
    for (bool viaEnabled : {true, false}) {
        if (viaEnabled)
            button->setEnabled(false);
        else
            button->setBright(false);
        Color4B shown = pixels::at(drawn(button).get(), 50, 50);
        EXPECT_LT(shown.r, 200) << (viaEnabled ? "disabled" : "dimmed");
        EXPECT_LT(shown.a, 200) << (viaEnabled ? "disabled" : "dimmed");
        button->setEnabled(true);
    }
}

TEST_F(WidgetDrawingTest, ALoadingBarShowsOnlyItsPercentFromItsSide) {
    // A quarter of 40 points is 10: filled from the left the bar covers x 0..10, so 5 shows and 15
    // does not. From the right it covers x 30..40, so 35 shows and 25 does not.
    ui::LoadingBar* bar = ui::LoadingBar::create(solid("bar.png", WHITE, 40, 10), 25);
    bar->setAnchorPoint(Vec2::ZERO);
    RefPtr<Image> image = drawn(bar);
    EXPECT_EQ(pixels::at(image.get(), 5, 5), WHITE);
    EXPECT_EQ(pixels::at(image.get(), 15, 5), NONE);
    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    image = drawn(bar);
    EXPECT_EQ(pixels::at(image.get(), 35, 5), WHITE);
    EXPECT_EQ(pixels::at(image.get(), 25, 5), NONE);
    bar->setPercent(0);
    EXPECT_EQ(pixels::inkInside(drawn(bar).get(), Rect(0, 0, 100, 100)), 0);
}

TEST_F(WidgetDrawingTest, AnEmptyTextFieldShowsItsPlaceholderInThePlaceholderColour) {
    ui::TextField* field = ui::TextField::create("name", "", 20);
    field->setPosition(Vec2(50, 50));
    auto count = [](const Image* image, const std::function<bool(const Color4B&)>& match) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (match(pixels::at(image, x, y))) ++n;
        return n;
    };
    // Only opaque pixels count, which keeps the soft, partly transparent edges of the glyphs out
    // of both tallies.
    auto grey = [](const Color4B& c) { return c.a == 255 && c.r > 100 && c.r < 160; };
    auto white = [](const Color4B& c) { return c.a == 255 && c.r > 240; };
    RefPtr<Image> image = drawn(field);
    EXPECT_GT(count(image.get(), grey), 20);
    EXPECT_EQ(count(image.get(), white), 0);
    field->setString("bob");
    image = drawn(field);
    EXPECT_EQ(count(image.get(), grey), 0);
    EXPECT_GT(count(image.get(), white), 20);
}

TEST_F(WidgetDrawingTest, BitmapFontTextsDrawEachCharacterFromItsPageInItsCell) {
    // A font of size 16 (cells 8 wide, 16 high) whose "1" is red and "2" green on one page.
    pixels::writePicture(writableDir() + "digits.png", 16, 16,
                         [](int x, int) { return x < 8 ? RED : GREEN; });
    // The stream is a temporary, closed at the end of this statement, so the font file is complete
    // before a text loads it.
    std::ofstream(writableDir() + "digits.fnt")
        << "info face=\"d\" size=16\ncommon lineHeight=16 base=12 scaleW=16 scaleH=16 pages=1\n"
           "page id=0 file=\"digits.png\"\nchars count=2\n"
           "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n"
           "char id=50 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    for (Node* text :
         {static_cast<Node*>(Label::createWithBMFont(writableDir() + "digits.fnt", "21")),
          static_cast<Node*>(ui::TextBMFont::create("21", writableDir() + "digits.fnt"))}) {
        text->setAnchorPoint(Vec2::ZERO);
        text->setPosition(Vec2(10, 10));
        // Two advances of 8 by one line of 16. The "2" comes first, so green fills x 10..18 and
        // red x 18..26, the reverse of their order on the page; 14 and 22 are the middles of the
        // cells.
        ASSERT_EQ(text->getContentSize(), Size(16, 16));
        RefPtr<Image> image = drawn(text);
        EXPECT_EQ(pixels::at(image.get(), 14, 18), GREEN);
        EXPECT_EQ(pixels::at(image.get(), 22, 18), RED);
        EXPECT_EQ(pixels::inkOutside(image.get(), Rect(10, 10, 16, 16)), 0);
    }
}

TEST_F(WidgetDrawingTest, BitmapFontLinesStepByTheLineHeightTheTextWasSizedWith) {
    // No "common" line: the line height is the declared size, 16.
    pixels::writePicture(writableDir() + "digits.png", 16, 16,
                         [](int x, int) { return x < 8 ? RED : GREEN; });
    std::ofstream(writableDir() + "plain.fnt")
        << "info face=\"d\" size=16\npage id=0 file=\"digits.png\"\n"
           "char id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n"
           "char id=50 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    Label* text = Label::createWithBMFont(writableDir() + "plain.fnt", "2\n1");
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(Vec2(10, 10));
    // One character wide and two lines of 16 high. The first line is the upper one: the "2" covers
    // y 26..42, the "1" y 10..26. A different step between lines would move a glyph off its probe
    // or outside the box.
    ASSERT_EQ(text->getContentSize(), Size(8, 32));
    RefPtr<Image> image = drawn(text);
    EXPECT_EQ(pixels::at(image.get(), 14, 34), GREEN);
    EXPECT_EQ(pixels::at(image.get(), 14, 18), RED);
    EXPECT_EQ(pixels::inkOutside(image.get(), Rect(10, 10, 8, 32)), 0);
}
