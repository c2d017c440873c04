/*
 * Pins the text forms that numbers, flags, points, sizes, rectangles, colours and blend functions
 * take, and how those texts are read back. Reading is lenient: malformed input yields a default
 * such as zero, white or the disabled blend instead of an error. Point prefixes are resolved
 * against the view's design size, so their expected values hold only for the size a test runs
 * with.
 */
#include "common/StrConvert.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "support/GameTest.h"

using engine::Vec2;

class StrConvertTest : public GameTest {};

struct FlagCase {
    const char* text;
    bool expected;
};
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}
class StrToFlag : public StrConvertTest, public ::testing::WithParamInterface<FlagCase> {};

// The match is exact and case-sensitive; whatever else is given, "1" and "YES" included, reads as
// false.
TEST_P(StrToFlag, ReadsOnlyTheFourTrueWords) {
    EXPECT_EQ(strTo<bool>(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToFlag,
                         ::testing::Values(FlagCase{"yes", true}, FlagCase{"Yes", true},
                                           FlagCase{"true", true}, FlagCase{"True", true},
                                           FlagCase{"YES", false}, FlagCase{"1", false},
                                           FlagCase{"", false}, FlagCase{"no", false}));

TEST_F(StrConvertTest, NumbersAndFlagsTravelInTheirTextForms) {
    EXPECT_EQ(toStr(true), "yes");
    EXPECT_EQ(toStr(false), "no");
    EXPECT_EQ(toStr(-7), "-7");
    EXPECT_EQ(toStr(2.5f), "2.50");
    EXPECT_EQ(toStr(2.5), "2.50");
    EXPECT_EQ(toStr("text"), "text");  // a literal stays a text, never a flag
    EXPECT_EQ(strTo<int>(""), 0);
    EXPECT_EQ(strTo<int>("42abc"), 42);
    EXPECT_EQ(strTo<int>("abc"), 0);
    // Signed reading stops at the largest value, whereas a negative text read as unsigned wraps
    // around, as the next two checks show.
    EXPECT_EQ(strTo<int>("99999999999"), INT32_MAX);
    EXPECT_EQ(strTo<unsigned>("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(strTo<uint64_t>("-1"), UINT64_MAX);
    // A 64-bit value above INT32_MAX therefore doesn't survive a trip through text: 0x1FFFFFFFF
    // has all its low 32 bits set, which reads as -1.
    EXPECT_EQ(toStr(uint64_t{0x1FFFFFFFF}), "-1");  // the low 32 bits, signed
    EXPECT_FLOAT_EQ(strTo<float>("1.25"), 1.25f);
    EXPECT_FLOAT_EQ(strTo<float>(""), 0);
}

TEST_F(StrConvertTest, AHugeFloatFormatsInFull) {
    std::string text = toStr(FLT_MAX);
    EXPECT_EQ(text.size(), 42u);  // 39 digits, the point and two decimals
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
    // This form writes six decimals, not two: the sign, 39 digits, the point and 6 decimals make
    // 47.
    EXPECT_EQ(floatToStr2(-FLT_MAX).size(), 47u);
}

struct PointCase {
    const char* text;
    Vec2 expected;
};
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}
class StrToPointAt1280x720 : public StrConvertTest,
                             public ::testing::WithParamInterface<PointCase> {};

// A side prefix adds the design size to the offset: "right:-100x50" gives 1280 - 100 = 1180. The
// half prefixes put the other axis at its middle, so "halftop:0x-10" is (640, 720 - 10). "frame:"
// multiplies instead, 0.5 * 1280 = 640, and in "frame:right:0x0" it acts after the side: (0 +
// 1280) * 1280 = 1638400. Text without an "x", such as "12", gives zero on both axes.
TEST_P(StrToPointAt1280x720, ReadsPrefixesAgainstTheDesignSize) {
    Vec2 p = strToPoint(GetParam().text);
    EXPECT_FLOAT_EQ(p.x, GetParam().expected.x) << GetParam().text;
    EXPECT_FLOAT_EQ(p.y, GetParam().expected.y) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToPointAt1280x720,
    ::testing::Values(PointCase{"3.5x-2", {3.5f, -2}}, PointCase{"x5", {0, 5}},
                      PointCase{"12", {0, 0}}, PointCase{"", {0, 0}},
                      PointCase{"frame:0.5x0.5", {640, 360}},
                      PointCase{"right:-100x50", {1180, 50}}, PointCase{"top:10x-20", {10, 700}},
                      PointCase{"righttop:-1x-1", {1279, 719}},
                      PointCase{"halfbottom:5x5", {645, 5}}, PointCase{"halftop:0x-10", {640, 710}},
                      PointCase{"lefthalf:3x0", {3, 360}}, PointCase{"righthalf:0x0", {1280, 360}},
                      PointCase{"frame:right:0x0", {1638400, 0}}));

TEST_F(StrConvertTest, PointsReadZeroDesignSizeWithoutAView) {
    engine::Director::getInstance()->setOpenGLView(nullptr);
    // With both sides of the design size at zero the prefix adds nothing, so the plain offsets
    // remain.
    Vec2 p = strToPoint("righttop:5x6");
    EXPECT_EQ(p, Vec2(5, 6));
}

TEST_F(StrConvertTest, PointsSizesAndRectanglesRoundTrip) {
    // Two decimals are written, so only values in whole hundredths come back unchanged.
    EXPECT_EQ(toStr(Vec2(12.5f, -3)), "12.50x-3.00");
    EXPECT_EQ(toStr(engine::Rect(10, 20, 30, 40)), "10.00x20.00,30.00x40.00");
    EXPECT_EQ(strTo<engine::Rect>("10.00x20.00,30.00x40.00"), engine::Rect(10, 20, 30, 40));
    // A missing second half leaves the size at zero and keeps the origin.
    EXPECT_EQ(strTo<engine::Rect>("10x20"), engine::Rect(10, 20, 0, 0));
    EXPECT_EQ(strTo<engine::Size>("4x5"), engine::Size(4, 5));
}

TEST_F(StrConvertTest, ColoursReadHexPairsAndDefaultToWhite) {
    EXPECT_EQ(strToColor3B(""), engine::Color3B(255, 255, 255));
    // Each pair of digits is one channel, red first: ff is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(strToColor3B("ff8000"), engine::Color3B(255, 128, 0));
    EXPECT_EQ(strToColor4B(""), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(strToColor4B("01020380"), engine::Color4B(1, 2, 3, 128));
    EXPECT_EQ(strToColor3B("fff"), engine::Color3B(255, 255, 255));  // wrong length: white
}

TEST_F(StrConvertTest, BlendFunctionsByName) {
    // Going from name to function and back also proves that no two of these names share a
    // function, since one of them would then return the other's name.
    for (const char* name :
         {"additive", "disable", "alphapremultiplied", "alphanonpremultiplied"}) {
        EXPECT_EQ(blendFuncToStr(strToBlendFunc(name)), name);
    }
    // A pair of factors that matches no named function gives empty text, so such a blend can't be
    // restored from its text.
    EXPECT_EQ(blendFuncToStr(engine::BlendFunc{1, 1}), "");
    engine::LogCapture log;
    EXPECT_EQ(strToBlendFunc("glow"), engine::BlendFunc::DISABLE);
    EXPECT_TRUE(log.contains("Warning: strToBlendFunc not know blending by string [glow]"));
}
