/*
 * Pins the results of the Kit helpers: rectangle and polygon geometry, screen ratios, text
 * replacement, angles, saved settings, time texts and JSON lists. Tables of cases feed the
 * parameterised tests, while the others state their numbers inline. Helpers that depend on
 * surroundings get them set first: the view's frame size, the manual clock, the settings store or
 * a file in the writable directory.
 */
#include "common/Kit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/GLView.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/GameTest.h"

using engine::Rect;
using engine::Vec2;

class KitTest : public GameTest {
protected:
    // Resizes the director's current view, so a view must be set; ratio and visible-rectangle
    // results change with it at once.
    void setFrame(float w, float h) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(w, h);
    }
};

TEST_F(KitTest, Rectangles) {
    // Negative insets grow the rectangle on both sides: x goes from 0 to -10 and the width from
    // 100 to 100 + 2 * 10 = 120, the height from 50 to 60.
    EXPECT_EQ(Kit::rectInset(Rect(0, 0, 100, 50), -10, -5), Rect(-10, -5, 120, 60));
    EXPECT_EQ(Kit::rectIntersection(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    // With a gap between them the result is no empty rectangle but one with a negative width, so
    // callers have to test the sign and not compare with zero.
    Rect apart = Kit::rectIntersection(Rect(0, 0, 10, 10), Rect(20, 0, 10, 10));
    EXPECT_LT(apart.size.width, 0);
}

struct RatioCase {
    float frameWidth, frameHeight, expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; failures then show the frame size instead of raw bytes.
void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << c.frameWidth << "x" << c.frameHeight;
}
class KitRatio : public KitTest, public ::testing::WithParamInterface<RatioCase> {};

// EXPECT_FLOAT_EQ allows only a few units in the last place, so the truncated constants matter:
// 1280 / 720 is 1.7778 but has to come back as 1.777, and 1667 / 1000 as 1.666. A shape that
// matches no known one keeps its own quotient, as 1705 / 1000 = 1.705 does.
TEST_P(KitRatio, SnapsToTheKnownScreenShapes) {
    setFrame(GetParam().frameWidth, GetParam().frameHeight);
    EXPECT_FLOAT_EQ(Kit::getRatio(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, KitRatio,
                         ::testing::Values(RatioCase{1280, 720, 1.777f},
                                           RatioCase{1024, 768, 1.333f}, RatioCase{1000, 1000, 1},
                                           RatioCase{1500, 1000, 1.5f}, RatioCase{1600, 1000, 1.6f},
                                           RatioCase{1667, 1000, 1.666f},
                                           RatioCase{1705, 1000, 1.705f}));

TEST_F(KitTest, VisibleRectFollowsTheViewAtEveryCall) {
    EXPECT_EQ(VisibleRect::center(), Vec2(640, 360));
    EXPECT_EQ(VisibleRect::rightTop(), Vec2(1280, 720));
    setFrame(1024, 768);  // fixed width: 1280 x 960 design units
    // Nothing is refreshed between the resize and this call, so a cached rectangle would fail
    // here. The height is 768 * 1280 / 1024 = 960, which puts the centre at 480.
    EXPECT_EQ(VisibleRect::center(), Vec2(640, 480));
    EXPECT_EQ(VisibleRect::top(), Vec2(640, 960));
    EXPECT_FLOAT_EQ(VisibleRect::getVisibleHeight(), 960);
}

struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.text << " " << c.from << " to " << c.to;
}
class KitReplace : public KitTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Text formed by a replacement is searched again: "aab" becomes "ab", then "b". Where the
// replacement itself holds the search text, as with "." to "..", the inserted part is not replaced
// again, or the call would never end.
TEST_P(KitReplace, ReplacesEveryOccurrenceAndEnds) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(Kit::replaceString(c.text, c.from, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, KitReplace,
                         ::testing::Values(ReplaceCase{"a-b-c", "-", "+", "a+b+c"},
                                           ReplaceCase{"aab", "ab", "b",
                                                       "b"},  // replacements form new occurrences
                                           ReplaceCase{"abc", "", "x", "abc"},  // empty search text
                                           ReplaceCase{"a.b", ".", "..", "a..b"},
                                           ReplaceCase{"xx", "x", "yxy", "yxyyxy"},
                                           ReplaceCase{"none", "q", "z", "none"}));

TEST_F(KitTest, ReplacementsThatGrowForeverStop) {
    // Here the new text doesn't contain "ab" itself but keeps forming it: "aab", "abbaa",
    // "bbaabaa", which holds "aab" once more. Each replacement adds two characters, so the helper
    // needs a limit of its own; the test asks only that it returns, with more than 65536
    // characters.
    std::string result = Kit::replaceString("aab", "ab", "bbaa");
    EXPECT_GT(result.size(), 1u << 16);
}

TEST_F(KitTest, PolylinesBecomeAbsolutePointsWithYUp) {
    engine::ValueVector points;
    for (auto [x, y] : {std::pair{0, 0}, {10, 5}, {20, -5}}) {
        points.emplace_back(engine::ValueMap{{"x", engine::Value(x)}, {"y", engine::Value(y)}});
    }
    engine::ValueMap object{{"x", engine::Value(100)},
                            {"y", engine::Value(50)},
                            {"polylinePoints", engine::Value(points)}};
    // Points are offsets from the object's position, with y pointing down, so y is subtracted:
    // (10, 5) gives (100 + 10, 50 - 5) and (20, -5) gives (120, 55).
    EXPECT_EQ(Kit::convertPolyLine(object),
              (std::vector<Vec2>{Vec2(100, 50), Vec2(110, 45), Vec2(120, 55)}));
}

TEST_F(KitTest, PointInPolygon) {
    std::vector<Vec2> square{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    EXPECT_TRUE(Kit::pointInPolygon(Vec2(5, 5), square));
    EXPECT_FALSE(Kit::pointInPolygon(Vec2(15, 5), square));
    // The sign tells the side: seen along the line from the first point to the second, a point on
    // the left gives a positive value.
    EXPECT_GT(Kit::isPointLeft(Vec2(0, 0), Vec2(10, 0), Vec2(5, 5)), 0);
}

// The upper end belongs to the range, so 360 stays 360 and 720 becomes 360, not 0. Other values
// move by whole periods: -100 + 2 * 90 = 80 and 190 - 180 = 10.
TEST_F(KitTest, AnglesWrapIntoTheClosedPeriod) {
    EXPECT_FLOAT_EQ(Kit::fixRotate_0_360(-30), 330);
    EXPECT_FLOAT_EQ(Kit::fixRotate_0_360(720), 360);
    EXPECT_FLOAT_EQ(Kit::fixRotate_0_360(360), 360);
    EXPECT_FLOAT_EQ(Kit::fixRotate_0_90(-100), 80);
    EXPECT_FLOAT_EQ(Kit::fixRotate_0_180(190), 10);
}

TEST_F(KitTest, SettingsWrappersFlush) {
    Kit::saveBool("sound", true);
    Kit::saveInteger("count", 4);
    engine::UserDefault::dropInstanceForTest();  // a crash right after: only flushed values stay
    // The default is the opposite of what was saved, so true can only come from the store.
    EXPECT_TRUE(Kit::loadBool("sound", false));
    EXPECT_EQ(Kit::loadInteger("count"), 4);
    EXPECT_EQ(Kit::loadInteger("missing"), 0);
}

TEST_F(KitTest, TimeValueAndTimeTexts) {
    clock().setUtcOffset(3 * 3600);  // the time value is UTC whatever the zone
    clock().setMillis(engine::daysFromCivil(2027, 1, 2) * 86400000LL + 10000);
    // 2592010 is 30 * 86400 + 10: the added 10000 ms appear as 10 seconds, and the zone's 10800
    // seconds do not appear at all.
    EXPECT_EQ(Kit::getCurrentTime(), 2592010);
    EXPECT_EQ(Kit::convertSecondTo_HHMMSS(3725), "01:02:05");
    // Without an hours field the minutes run past 59: 3725 = 62 * 60 + 5.
    EXPECT_EQ(Kit::convertSecondTo_MMSS(3725), "62:05");
    EXPECT_EQ(Kit::convertSecondTo_MSS(65), "1:05");
    EXPECT_EQ(Kit::convertSecondToFormat(3725, "hhmmss"), "01:02:05");
    EXPECT_EQ(Kit::convertSecondToFormat(3725, "mmss"), "62:05");
}

struct ListCase {
    const char* text;
    std::vector<std::string> expected;
};
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}
class KitJsonList : public KitTest, public ::testing::WithParamInterface<ListCase> {};

// Elements that are neither texts nor integers are dropped, so true and 2.5 leave no gap in the
// list. Text that is not an array becomes the single entry itself, even when it is valid JSON such
// as "{}"; empty text gives an empty list.
TEST_P(KitJsonList, ReadsArraysOfTextsAndIntegers) {
    EXPECT_EQ(Kit::convertJsonArrayStrToList(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, KitJsonList,
                         ::testing::Values(ListCase{R"(["enable",3,true,2.5,"x"])",
                                                    {"enable", "3", "x"}},
                                           ListCase{"", {}}, ListCase{"abc", {"abc"}},
                                           ListCase{"{}", {"{}"}}, ListCase{"[]", {}}));

TEST_F(KitTest, LoadResourceRegistersTheListedSheets) {
    std::string index = writableDir() + "resources.json";
    // The number in the list and the extra member check that entries of another kind don't stop
    // the sheet from loading.
    std::ofstream(index) << R"({"plish": [")" << fixturesDir()
                         << R"(/ui/sheet.plist", 7], "other": 1})";
    Kit::loadResource(index);
    EXPECT_GT(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
}
