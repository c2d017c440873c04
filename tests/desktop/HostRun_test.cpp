/*
 * Starts the desktop host with scripted input and a set length of play, then judges it by the text
 * runHost returns: the expected lines must come in order, and a few must be absent. Script and tap
 * files steer a run; some are fixtures, others are written by the test just before the host
 * starts. Runs within one test are given the same writable directory, so a later start finds what
 * an earlier one saved. This makes the order of the runs part of the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "support/HostProcess.h"

// The runs that reach the level map start at ten in the morning, when no coin bonus is due, so
// no bonus popup can cover a scripted tap whatever the hour the tests run at.
const char* const kStartTime = "2026-12-28 10:00";

class HostRunTest : public EngineTest {};

TEST_F(HostRunTest, ANewPlayerGoesFromTheWelcomeScreenThroughTheFirstLevelToTheLevelMap) {
    std::string output =
        runHost({"--writable", writableDir(), "--no-jvm", "--start-time", kStartTime, "--seconds",
                 "35", "--script", fixturesDir() + "/host/first_run.txt", "--taps",
                 fixturesDir() + "/level/taps/lv_1.txt"});
    // The click is listed twice on purpose: once on the way from the menu to the loading screen,
    // once between the win screen and the map. The last line ties run length to frame count: 35
    // seconds at 60 frames a second make 2100.
    std::vector<std::string> expected = {"scene: LayerWelcome",
                                         "scene: MenuLayer",
                                         "audio: play sound/click.wav",
                                         "scene: LoadingLayer",
                                         "level: level 1 read",
                                         "scene: GameLayer",
                                         "the hero wakes",
                                         "the hero passed the win line",
                                         "screen: GameWin",
                                         "audio: play sound/click.wav",
                                         "scene: LevelMapLayer",
                                         "host: stopped after 2100 frames"};
    EXPECT_TRUE(inOrder(output, expected));
}

TEST_F(HostRunTest, TheLevelShortcutStartsTheLevelAtOnceAndTheScriptSendsTheAppAway) {
    // The file name is appended without a slash, so this counts on writableDir() ending in one.
    std::string script = writableDir() + "away.txt";
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("1.00 background\n2.00 foreground\n", file);
    // Closing flushes the script to disk, which must happen before the host is started to read it.
    std::fclose(file);
    std::string output = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "3",
                                  "--level", "2", "--script", script});
    // The second spent in the background still counts as frames: 3 seconds give the full 180.
    EXPECT_TRUE(inOrder(output, {"host: level 2 started", "scene: GameLayer", "app: background",
                                 "app: foreground", "host: stopped after 180 frames"}));
    EXPECT_EQ(output.find("scene: LayerWelcome"), std::string::npos);
}

// A minimised window sends the app to the background, where the game's clock stands still; the
// tap list must stand still with it, or on return its taps come early and the hero dies.
TEST_F(HostRunTest, ATapListWaitsWhileTheAppIsInTheBackground) {
    std::string script = writableDir() + "minimised.txt";
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Three seconds away leave 22 of the 25 for play, enough for a tap list that needs about 21.
    std::fputs("5.00 background\n8.00 foreground\n", file);
    std::fclose(file);
    std::string output =
        runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "25", "--level", "1",
                 "--script", script, "--taps", fixturesDir() + "/level/taps/lv_1.txt"});
    EXPECT_TRUE(inOrder(
        output, {"app: background", "app: foreground", "level 1 complete", "screen: GameWin"}))
        << output;
    EXPECT_EQ(output.find("the hero died"), std::string::npos) << output;
}

TEST_F(HostRunTest, ALevelWonFromTheMapOpensTheNextAndTheMusicSwitchOutlivesARestart) {
    // The first run loses, so the map must still show level 1 alone. The newline in the expected
    // text matters: without it, a list going on with ", 2 (0 stars)" would match too.
    std::string lost =
        runHost({"--writable", writableDir(), "--no-jvm", "--start-time", kStartTime, "--seconds",
                 "16", "--script", fixturesDir() + "/host/lose_level_1.txt"});
    EXPECT_TRUE(inOrder(lost, {"scene: GameLayer", "screen: GameOver", "scene: LevelMapLayer",
                               "map: map 1, open levels 1 (0 stars)\n"}));

    std::string won =
        runHost({"--writable", writableDir(), "--no-jvm", "--start-time", kStartTime, "--seconds",
                 "42", "--script", fixturesDir() + "/host/map_play_level_1.txt", "--taps",
                 fixturesDir() + "/level/taps/lv_1.txt"});
    EXPECT_TRUE(
        inOrder(won, {"scene: LevelMapLayer", "map: map 1, open levels 1 (0 stars)\n",
                      "screen: LayerLevelInfo", "scene: LoadingLayer", "scene: GameLayer",
                      "the hero passed the win line", "screen: GameWin", "scene: LevelMapLayer",
                      "map: map 1, open levels 1 (3 stars), 2 (0 stars)\n", "screen: LayerSetting",
                      "audio: play sound/click.wav"}));

    // The losing script serves again, but only for 5 of its 16 seconds: long enough to see the map
    // line with the stars won before.
    std::string again =
        runHost({"--writable", writableDir(), "--no-jvm", "--start-time", kStartTime, "--seconds",
                 "5", "--script", fixturesDir() + "/host/lose_level_1.txt"});
    EXPECT_NE(again.find("map: map 1, open levels 1 (3 stars), 2 (0 stars)"), std::string::npos)
        << again;
    // The menu music has to appear in the winning run, or its absence from the next one would
    // prove nothing about the switch.
    EXPECT_NE(won.find("bg_music_menu"), std::string::npos);
    EXPECT_EQ(again.find("bg_music_menu"), std::string::npos) << again;
}

// A writable directory given relative to where the game is started: the won level's result is
// found by every later start, and no start takes the save for unreadable.
TEST_F(HostRunTest, ARelativeWritableDirectoryKeepsAWonLevelOverThreeStarts) {
    const std::string work = writableDir() + "work";
    std::filesystem::create_directories(work);
    const std::vector<std::string> start = {"--writable", "data", "--no-jvm", "--level", "1"};
    // Puts the shared arguments before those of the one run and starts the host in the work
    // directory, so "data" means the same folder on every start.
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = start;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runHost(arguments, {}, work);
    };

    std::string won = run({"--taps", fixturesDir() + "/level/taps/lv_1.txt", "--seconds", "21"});
    const std::string complete = "level: level 1 complete, score ";
    size_t at = won.find(complete);
    ASSERT_NE(at, std::string::npos) << won;
    // atoi stops at the first character that is no digit, so "220, stars" would give 220. Without
    // digits it gives 0, which the next check turns down; a best of 0 would also look like a level
    // never won.
    int score = std::atoi(won.c_str() + at + complete.size());
    ASSERT_GT(score, 0);

    // The third start shows that the second, which only opens the level for a moment, left the
    // stored result intact.
    for (int again = 2; again <= 3; ++again) {
        SCOPED_TRACE(again);
        std::string log = run({"--seconds", "0.1"});
        EXPECT_TRUE(inOrder(log, {"host: stored for level 1: best " + std::to_string(score) +
                                  ", stars [\"enable\",\"enable\",\"enable\"], highest level 1"}));
        EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
    }
}
