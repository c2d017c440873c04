/*
 * Sends scripted touches and typed text to UI widgets and compares what their handlers report with
 * an expected string. The fixture starts a scene holding one layout; most tests hang their widgets
 * there, queue touch phases on the Director and let a frame run after each one so that it is
 * delivered. Handlers append words to a log as they run, so comparing the whole string checks the
 * order and the absence of events as well as their presence. A table covers one button under many
 * conditions, and separate tests cover overlap, removal, cloning, text input, lists and pages.
 */
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"

using namespace engine;
using ui::Widget;

namespace {
// Gives the word that the expected strings use for a phase. The "?" is reached only by a value
// outside the four listed ones.
const char* name(Widget::TouchEventType type) {
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            return "began";
        case Widget::TouchEventType::MOVED:
            return "moved";
        case Widget::TouchEventType::ENDED:
            return "ended";
        case Widget::TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

// The handlers copy id but hold log by reference, so the string must outlive any touch the button
// gets. Each entry ends in a space, which the expected strings need too: a tap on "b" gives
// "b.began b.ended b.click ".
ui::Button* makeButton(const std::string& id, const Vec2& at, std::string& log) {
    ui::Button* b = ui::Button::create();
    b->setName(id);
    b->ignoreContentAdaptWithSize(false);
    // The tests pick their touch points from this size: it is centred on the position, so a button
    // at 220,220 covers 170..270 on both axes.
    b->setContentSize(Size(100, 100));
    b->setPosition(at);
    b->addTouchEventListener(
        [&log, id](Ref*, Widget::TouchEventType t) { log += id + "." + name(t) + " "; });
    b->addClickEventListener([&log, id](Ref*) { log += id + ".click "; });
    return b;
}
}  // namespace

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        holder = ui::Layout::create();
        scene->addChild(holder);
    }
    // Queues one phase for finger id and runs a frame, so successive phases reach the widgets in
    // separate frames. A letter other than b, m, e or c queues nothing but still costs a frame.
    void touch(char phase, const Vec2& at, int id = 1) {
        Director* d = Director::getInstance();
        if (phase == 'b') d->queueTouchBegan(id, at);
        if (phase == 'm') d->queueTouchMoved(id, at);
        if (phase == 'e') d->queueTouchEnded(id, at);
        if (phase == 'c') d->queueTouchCancelled(id, at);
        frames(1);
    }
    Scene* scene = nullptr;
    ui::Layout* holder = nullptr;
    std::string log;
};

struct TouchCase {
    const char* label;
    // Null when a case needs no preparation. A plain function pointer accepts only lambdas without
    // captures, so everything a case may change is passed in.
    void (*prepare)(ui::Layout* holder, ui::Button* button, std::string& log);
    const char* script;  // phase letter and point index per step: "b0 m1 e1"
    const char* expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.label;
}

class WidgetTouch : public WidgetTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(WidgetTouch, ReportsTheTouchPhases) {
    const TouchCase& c = GetParam();
    // The button covers 150..250 on both axes.
    ui::Button* button = makeButton("b", Vec2(200, 200), log);
    holder->addChild(button);
    // The button is already in the holder here, so a case can change either of them before the
    // first touch.
    if (c.prepare) c.prepare(holder, button, log);
    // In order: the centre, another point inside, a point well outside, and one that is a single
    // unit inside two edges, as 249 is below 250 and 151 above 150.
    const Vec2 points[] = {Vec2(200, 200), Vec2(230, 220), Vec2(400, 400), Vec2(249, 151)};
    std::string script = c.script;
    // A step takes three characters: letter, digit, space. For "b0 m1 e1" i is 0, 3 and 6, and at
    // 9 the loop stops. The digit indexes points directly, so it must be 0 to 3.
    for (size_t i = 0; i + 1 < script.size(); i += 3) touch(script[i], points[script[i + 1] - '0']);
    EXPECT_EQ(log, c.expected);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores. In movedParent the holder shifts by 500, so the button covers 650..750 in x and the
// touch at 200,200 misses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetTouch,
    ::testing::Values(
        TouchCase{"tap", nullptr, "b0 e0", "b.began b.ended b.click "},
        TouchCase{"moveInside", nullptr, "b0 m1 e1", "b.began b.moved b.ended b.click "},
        TouchCase{"edgeOfTheRectangle", nullptr, "b3 e3", "b.began b.ended b.click "},
        TouchCase{"endedOutsideIsCancelled", nullptr, "b0 m2 e2", "b.began b.moved b.canceled "},
        TouchCase{"outAndBackIn", nullptr, "b0 m2 m1 e1",
                  "b.began b.moved b.moved b.ended b.click "},
        TouchCase{"cancelledBySystem", nullptr, "b0 c0", "b.began b.canceled "},
        TouchCase{"beganOutside", nullptr, "b2 m0 e0", ""},
        TouchCase{"disabled",
                  [](ui::Layout*, ui::Button* b, std::string&) { b->setEnabled(false); }, "b0 e0",
                  ""},
        TouchCase{"touchDisabled",
                  [](ui::Layout*, ui::Button* b, std::string&) { b->setTouchEnabled(false); },
                  "b0 e0", ""},
        TouchCase{"hiddenAncestor",
                  [](ui::Layout* h, ui::Button*, std::string&) { h->setVisible(false); }, "b0 e0",
                  ""},
        TouchCase{"hidden", [](ui::Layout*, ui::Button* b, std::string&) { b->setVisible(false); },
                  "b0 e0", ""},
        TouchCase{"movedParent",
                  [](ui::Layout* h, ui::Button*, std::string&) { h->setPosition(500, 0); }, "b0 e0",
                  ""},
        TouchCase{"disabledWhileHeld",
                  [](ui::Layout*, ui::Button* b, std::string& log) {
                      // Setting a touch listener replaces the one from makeButton; if both ran,
                      // "b.began " would appear twice. Disabling the button during BEGAN turns the
                      // coming end into a cancel, and no click follows.
                      b->addTouchEventListener([b, &log](Ref*, Widget::TouchEventType t) {
                          log += std::string("b.") + name(t) + " ";
                          if (t == Widget::TouchEventType::BEGAN) b->setEnabled(false);
                      });
                  },
                  "b0 e0", "b.began b.canceled "}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WidgetTest, FrontMostOfTwoOverlappingWidgetsWins) {
    // The back button covers 150..250 and the front one 170..270, so 230,230 lies in both while
    // 160,160 lies in the back one alone.
    ui::Button* back = makeButton("back", Vec2(200, 200), log);
    ui::Button* front = makeButton("front", Vec2(220, 220), log);
    holder->addChild(front, 2);
    holder->addChild(back, 1);  // added later, but lower in z order
    touch('b', Vec2(230, 230));
    touch('e', Vec2(230, 230));
    EXPECT_EQ(log, "front.began front.ended front.click ");
    log.clear();
    touch('b', Vec2(160, 160));  // only the back one is there
    touch('e', Vec2(160, 160));
    EXPECT_EQ(log, "back.began back.ended back.click ");
}

TEST_F(WidgetTest, WidgetHiddenWhileHeldWorksWhenShownAgain) {
    ui::Button* button = makeButton("b", Vec2(200, 200), log);
    holder->addChild(button);
    // The click listener from makeButton stays in place, so an end that did get through would add
    // both "ended " and "b.click " to the log.
    button->addTouchEventListener([&](Ref* sender, Widget::TouchEventType t) {
        log += std::string(name(t)) + " ";
        if (t == Widget::TouchEventType::BEGAN) static_cast<Node*>(sender)->setVisible(false);
    });
    touch('b', Vec2(200, 200));
    touch('e', Vec2(200, 200));  // hidden: the end is not delivered
    button->setVisible(true);
    // A different finger presses this time. The second "began" shows that the press whose end was
    // missed does not leave the button stuck.
    touch('b', Vec2(200, 200), 2);
    EXPECT_EQ(log, "began began ");
}

// The level map takes buttons out of their layout (with cleanup) and puts them on the map.
TEST_F(WidgetTest, WidgetMovedToAnotherParentKeepsTakingTouches) {
    // The RefPtr keeps the button alive between removeFromParent and the second addChild, when no
    // parent holds it.
    RefPtr<ui::Button> button = makeButton("b", Vec2(200, 200), log);
    holder->addChild(button.get());
    frames(1);
    button->removeFromParent();
    // A plain Node rather than a Layout, so the button must take touches without a widget as its
    // parent.
    Node* map = Node::create();
    scene->addChild(map);
    map->addChild(button.get());
    touch('b', Vec2(200, 200));
    touch('e', Vec2(200, 200));
    EXPECT_EQ(log, "b.began b.ended b.click ");
}

TEST_F(WidgetTest, HandlerMayRemoveItsWidget) {
    RefPtr<ui::Button> button = makeButton("b", Vec2(200, 200), log);
    holder->addChild(button.get());
    // This replaces the logging touch listener, which is why the log below holds the click alone.
    // The click still arrives although the button left its parent during ENDED, just before it.
    button->addTouchEventListener([&](Ref* sender, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    touch('b', Vec2(200, 200));
    touch('e', Vec2(200, 200));
    EXPECT_EQ(button->getParent(), nullptr);
    EXPECT_EQ(log, "b.click ");
    // Runs one more frame with the button gone, so that anything still pointing to it after the
    // touch would be used here.
    frames(1);
}

TEST_F(WidgetTest, CloneKeepsNamesAndLooksButNoHandlers) {
    ui::Layout* row = ui::Layout::create();
    row->setName("row");
    row->setContentSize(Size(200, 50));
    ui::Button* button = makeButton("btn", Vec2(30, 25), log);
    button->setTag(9);
    row->addChild(button);
    ui::Text* text = ui::Text::create("hello", "", 20);
    text->setName("name");
    row->addChild(text);
    Sprite* sprite = Sprite::create();
    sprite->setName("plain");
    text->addChild(sprite);

    // The cast checks that the copy has the runtime type of the original and is not just a base
    // widget.
    auto* copy = dynamic_cast<ui::Layout*>(row->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getContentSize(), Size(200, 50));
    auto* b = copy->getChildByName<ui::Button*>("btn");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, button);
    EXPECT_EQ(b->getTag(), 9);
    EXPECT_EQ(b->getPosition(), Vec2(30, 25));
    EXPECT_FALSE(b->hasTouchEventListener());
    EXPECT_FALSE(b->hasClickEventListener());
    auto* t = copy->getChildByName<ui::Text*>("name");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), "hello");
    // The sprite is no widget and sits one level deeper, so this shows that cloning goes down the
    // tree and copies ordinary nodes as well.
    EXPECT_NE(dynamic_cast<Sprite*>(t->getChildByName("plain")), nullptr);

    // The copy takes touches of its own and the original's handler does not hear them.
    holder->addChild(copy);
    touch('b', Vec2(30, 25));
    touch('e', Vec2(30, 25));
    EXPECT_EQ(log, "");
}

TEST_F(WidgetTest, RuntimeKindTellsWidgetsApart) {
    EXPECT_EQ(ui::Button::create()->getKind(), Widget::Kind::BUTTON);
    EXPECT_EQ(ui::Text::create()->getKind(), Widget::Kind::TEXT);
    EXPECT_EQ(ui::ImageView::create()->getKind(), Widget::Kind::IMAGE_VIEW);
    EXPECT_EQ(ui::ListView::create()->getKind(), Widget::Kind::LIST_VIEW);
    EXPECT_EQ(ui::PageView::create()->getKind(), Widget::Kind::PAGE_VIEW);
    EXPECT_EQ(ui::Layout::create()->getKind(), Widget::Kind::LAYOUT);
}

TEST_F(WidgetTest, TextFieldKeyboardHookFiresAttachInsertDeleteDetach) {
    ui::TextField* field = ui::TextField::create("name", "", 20);
    field->setPosition(Vec2(300, 300));
    holder->addChild(field);
    std::string events;
    // Any event that is not attach, detach or insert is written as "delete ".
    field->addEventListener([&](Ref*, ui::TextField::EventType t) {
        using E = ui::TextField::EventType;
        events += t == E::ATTACH_WITH_IME   ? "attach "
                  : t == E::DETACH_WITH_IME ? "detach "
                  : t == E::INSERT_TEXT     ? "insert "
                                            : "delete ";
    });
    EXPECT_FALSE(ui::TextField::typeOnKeyboard("x"));  // no keyboard yet
    // The width follows the text: four letters of "name" at font size 20 give 40, so a letter
    // counts 10. The two letters of "Zo" give 20 further down.
    EXPECT_EQ(field->getContentSize(), Size(40, 20));  // the placeholder is shown
    touch('b', Vec2(300, 300));
    touch('e', Vec2(300, 300));
    EXPECT_TRUE(field->isAttached());
    // Three letters arrive as one insert event. The last one takes two bytes in UTF-8, so the
    // delete that follows must remove a whole character to leave "Zo".
    EXPECT_TRUE(ui::TextField::typeOnKeyboard("Zoë"));
    EXPECT_TRUE(ui::TextField::deleteBackwardOnKeyboard());
    EXPECT_EQ(field->getString(), "Zo");
    EXPECT_EQ(field->getVirtualRendererSize(), Size(20, 20));
    EXPECT_TRUE(ui::TextField::closeKeyboard());
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(events, "attach insert delete detach ");
}

TEST_F(WidgetTest, TextFieldMaxLengthCountsCharacters) {
    ui::TextField* field = ui::TextField::create("", "", 20);
    field->setMaxLengthEnabled(true);
    // The text "ééé" is three characters but six bytes in UTF-8; a limit counted in bytes would
    // cut it within the second letter. The field is then full, so "abc" adds nothing.
    field->setMaxLength(3);
    holder->addChild(field);
    field->attachWithIME();
    ui::TextField::typeOnKeyboard("ééé");
    ui::TextField::typeOnKeyboard("abc");
    EXPECT_EQ(field->getString(), "ééé");
}

TEST_F(WidgetTest, DraggingAListTakesTheTouchFromTheItem) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(200, 200));
    holder->addChild(list);
    // The list places its items itself, so the position given here does not matter. Six items make
    // 600 of content in a view of 200, which leaves room to scroll.
    for (int i = 0; i < 6; ++i) {
        ui::Button* item = makeButton("i" + std::to_string(i), Vec2(), log);
        list->pushBackCustomItem(item);
    }
    // Items are 100 high, stacked from the top: item 0 spans 100..200 of the view.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 600));
    EXPECT_EQ(list->getItem(0)->convertToWorldSpaceAR(Vec2()), Vec2(100, 150));
    std::string scrolls;
    list->addEventListener([&](Ref*, ui::ScrollView::EventType t) {
        if (t == ui::ScrollView::EventType::SCROLLING_BEGAN) scrolls += "began ";
        if (t == ui::ScrollView::EventType::SCROLLING_ENDED) scrolls += "ended ";
    });
    touch('b', Vec2(100, 150));
    touch('m', Vec2(100, 153));  // under the drag threshold
    // This move passes the threshold: the list takes over and the item gets a cancel in place of a
    // second move. The content shifts by the full 40 from 150 to 190, including the first 3.
    touch('m', Vec2(100, 190));
    touch('e', Vec2(100, 190));
    EXPECT_EQ(log, "i0.began i0.moved i0.canceled ");
    EXPECT_EQ(scrolls, "began ended ");
    // The content follows the finger from where it went down.
    EXPECT_EQ(list->getItem(0)->convertToWorldSpaceAR(Vec2()), Vec2(100, 190));

    // Item 0 now spans 140..240, partly above the view: that part is clipped from touches.
    log.clear();
    touch('b', Vec2(100, 230));
    touch('e', Vec2(100, 230));
    EXPECT_EQ(log, "");
    // Item 1 now spans 40..140, so this point is inside both the item and the view.
    touch('b', Vec2(100, 100));
    touch('e', Vec2(100, 100));
    EXPECT_EQ(log, "i1.began i1.ended i1.click ");
}

TEST_F(WidgetTest, ListInsertsAtAnIndexAndForgetsRemovedItems) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(100, 100));
    // makeButton needs a string to bind to, but this test sends no touches, so nothing is written
    // to it.
    std::string unused;
    for (const char* id : {"a", "c"}) list->pushBackCustomItem(makeButton(id, Vec2(), unused));
    list->insertCustomItem(makeButton("b", Vec2(), unused), 1);
    // An index past the end appends: "abc" becomes "abcz".
    list->insertCustomItem(makeButton("z", Vec2(), unused), 99);
    std::string order;
    for (Widget* w : list->getItems()) order += w->getName();
    EXPECT_EQ(order, "abcz");
    // The item is removed through the node and not through the list, which must still close the
    // gap: b, c and z move to 0, 1 and 2, and index 3 gives null.
    list->getItem(0)->removeFromParent();
    EXPECT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItem(0)->getName(), "b");
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
    EXPECT_EQ(list->getItem(3), nullptr);
}

TEST_F(WidgetTest, PageViewTurnsOnASwipeAndReportsIt) {
    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize(Size(400, 300));
    holder->addChild(pages);
    for (int i = 0; i < 3; ++i) {
        ui::Layout* page = ui::Layout::create();
        page->setContentSize(Size(400, 300));
        pages->addPage(page);
    }
    std::vector<ssize_t> turns;
    pages->addEventListener([&](Ref* sender, ui::PageView::EventType) {
        // Reads the index inside the handler, so the page view must have updated it before it
        // reports.
        turns.push_back(static_cast<ui::PageView*>(sender)->getCurrentPageIndex());
    });
    // Moves in two steps: from 300 to 100 the finger passes 200. The distance of 200 is half the
    // page width of 400.
    auto swipe = [&](float fromX, float toX) {
        touch('b', Vec2(fromX, 150));
        touch('m', Vec2((fromX + toX) / 2, 150));
        touch('m', Vec2(toX, 150));
        touch('e', Vec2(toX, 150));
    };
    swipe(300, 100);  // left by half a page: next
    swipe(300, 100);
    swipe(300, 100);  // no page after the last
    swipe(200, 150);  // a short drag snaps back
    // Of four swipes two are reported; the one at the last page and the short one of 50 leave the
    // page unchanged and raise no event.
    EXPECT_EQ(turns, (std::vector<ssize_t>{1, 2}));
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    // Page 2 is shown by moving the content left by two widths of 400.
    EXPECT_EQ(pages->getInnerContainerPosition(), Vec2(-800, 0));
    pages->scrollToPage(0);
    // A turn made from code is reported too, and before the next frame.
    EXPECT_EQ(turns.back(), 0);
    pages->removeAllPages();
    EXPECT_TRUE(pages->getPages().empty());
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}
