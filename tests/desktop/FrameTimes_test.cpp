#include "FrameTimes.h"

#include <gtest/gtest.h>

// A window left open for hours: the series keeps the same few bytes and its figures stay right.
TEST(FrameTimes, HoldFixedMemoryAndExactFiguresOverAMillionFrames) {
    FrameTimes times(0.0167);
    for (int i = 0; i < 10; ++i) times.add(0.0166);
    size_t bytes = times.storageBytes();
    // Three in four frames on time, every fourth late; then one long stall.
    for (int i = 10; i < 999999; ++i) times.add(i % 4 == 0 ? 0.0172 : 0.0166);
    times.add(0.25);
    EXPECT_EQ(times.storageBytes(), bytes);
    EXPECT_EQ(times.count(), 1000000u);
    EXPECT_EQ(times.overBudget(), 249998u);  // 12, 16, ... 999996, and the stall
    EXPECT_NEAR(times.percentile(0.5), 0.0166, 1e-9);
    EXPECT_NEAR(times.percentile(0.9), 0.0172, 1e-9);
    EXPECT_EQ(times.longest(), 0.25);
}

TEST(FrameTimes, CountOnlyWhatIsStrictlyOverTheBudget) {
    FrameTimes times(0.0167);
    for (double s : {0.0167, 0.01670, 0.016700001, 0.0172}) times.add(s);
    EXPECT_EQ(times.overBudget(), 2u);
}

TEST(FrameTimes, TakeTheNearestBinButTheLongestBeyondTheBinsAndAtTheTop) {
    FrameTimes times(0.0167);
    EXPECT_EQ(times.percentile(0.5), 0);
    EXPECT_EQ(times.longest(), 0);
    for (int i = 0; i < 98; ++i) times.add(0.0166);
    times.add(0.3);
    times.add(0.5);
    EXPECT_NEAR(times.percentile(0.5), 0.0166, 1e-9);
    EXPECT_EQ(times.percentile(0.99), 0.5);  // rank 98 lies beyond the last bin
    EXPECT_EQ(times.percentile(1), 0.5);
    FrameTimes inBins(0.0167);
    inBins.add(0.016698);
    inBins.add(0.016734);
    EXPECT_NEAR(inBins.percentile(0), 0.0167, 1e-9);  // the nearest bin, as 16.70 ms prints
    EXPECT_EQ(inBins.percentile(1), 0.016734);        // exact, not its bin's 16.73 ms
}
