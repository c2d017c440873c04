/*
 * Checks the text form of tap lists in both directions: what `parse` reads, what `format` writes,
 * and the exact message for each kind of malformed line.
 */
#include <gtest/gtest.h>

#include "levelplay/TapList.h"

// The tap lists the level solver writes and the level runs read.
TEST(TapListTest, ReadsTapsHoldsAndContinuesAndWritesThemBack) {
    TapList list;
    std::string error;
    // The comment and the empty line give no tap. "continue" opens a second run whose frames count
    // afresh, so 40 may follow 130.
    ASSERT_TRUE(TapList::parse("# level 5\n\n100\n130 30\ncontinue\n40 6\n", list, error)) << error;
    ASSERT_EQ(list.runs.size(), 2u);
    ASSERT_EQ(list.runs[0].size(), 2u);
    EXPECT_EQ(list.runs[0][0].frame, 100);
    EXPECT_EQ(list.runs[0][0].held, TapList::kDefaultHeld);
    EXPECT_EQ(list.runs[0][1].held, 30);
    EXPECT_EQ(list.runs[1][0].frame, 40);
    EXPECT_EQ(list.tapCount(), 3u);

    TapList again;
    // A header of two lines must come out as comments on both, or "found" would be refused as a
    // frame.
    ASSERT_TRUE(TapList::parse(list.format("level 5\nfound"), again, error)) << error;
    EXPECT_EQ(again.format(""), list.format(""));
    EXPECT_EQ(list.format("a").rfind("# a\n100\n130 30\ncontinue\n40 6\n", 0), 0u);
}

TEST(TapListTest, RefusesMalformedLinesNamingThem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // With the default hold of 12, a tap at 10 ends at 22: a next tap at 22 is refused, while 23
    // is accepted below.
    for (const Case& c :
         {Case{"10\nten\n", "line 2: expected a frame number"},
          Case{"-5\n", "line 1: expected a frame number"},
          Case{"10 0\n", "line 1: expected the frames the finger stays down"},
          Case{"10 12 x\n", "line 1: unexpected text after the tap"},
          Case{"10\n22\n", "line 2: a tap must start after the previous one has ended"},
          Case{"continue now\n", "line 1: nothing may follow \"continue\""}}) {
        TapList list;
        std::string error;
        EXPECT_FALSE(TapList::parse(c.text, list, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // A tap may start right after the frame the last one let go; a new run starts afresh.
    TapList list;
    std::string error;
    EXPECT_TRUE(TapList::parse("10\n23\ncontinue\n5\n", list, error)) << error;
}
