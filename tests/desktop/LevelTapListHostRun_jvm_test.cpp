#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelplay/TapList.h"
#include "support/EngineTest.h"
#include "support/HostProcess.h"
#include "support/ShippedLevels.h"

// Every shipped level's tap list played in the host itself, with its Java part, as a player
// plays it: a list that dies after a checkpoint goes on through the continue offer's video.
class LevelTapListInTheHost : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelTapListInTheHost, ReachesTheLevelCompleteScreen) {
    const std::string level = std::to_string(GetParam());
    const std::string list = fixturesDir() + "/level/taps/lv_" + level + ".txt";
    TapList taps;
    std::string error;
    ASSERT_TRUE(TapList::load(list, taps, error)) << error;

    std::string output = runHost(
        {"--writable", writableDir(), "--level", level, "--seconds", "100", "--taps", list});
    std::vector<std::string> expected = {"scene: GameLayer"};
    for (size_t run = 1; run < taps.runs.size(); ++run)
        for (const char* line :
             {"level: continue offered", "host: continue offer: tap on watch_btn",
              "level: continue for a video", "scene: GameLayer"})
            expected.push_back(line);
    expected.push_back("level: level " + level + " complete");
    expected.push_back("screen: GameWin");
    EXPECT_TRUE(inOrder(output, expected));
    EXPECT_EQ(countOf(output, "level: continue offered"), taps.runs.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTapListInTheHost, ::testing::ValuesIn(shippedLevels()),
                         shippedLevelName);
