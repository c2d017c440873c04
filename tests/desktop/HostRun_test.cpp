#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

// Runs the host on the bundled content and answers its standard output.
std::string runHost(const std::vector<std::string>& arguments) {
    std::string command = std::string(PC_HOST_PATH) + " --resources " + PC_SOURCE_DIR "/Resources";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
    return output;
}

// The position of each line in the output, in order; npos from the first one missing on.
std::vector<size_t> positions(const std::string& output, const std::vector<std::string>& lines) {
    std::vector<size_t> found;
    size_t from = 0;
    for (const std::string& line : lines) {
        from = from == std::string::npos ? from : output.find(line, from);
        found.push_back(from);
    }
    return found;
}

}  // namespace

class HostRunTest : public EngineTest {};

TEST_F(HostRunTest, ANewPlayerGoesFromTheWelcomeScreenThroughTheFirstLevelToTheLevelMap) {
    std::string output = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "35",
                                  "--script", fixturesDir() + "/host/first_run.txt", "--taps",
                                  fixturesDir() + "/level/taps/lv_1.txt"});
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
    std::vector<size_t> found = positions(output, expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(found[i], std::string::npos) << "missing or out of order: " << expected[i];
    if (HasFailure()) ADD_FAILURE() << output.substr(0, 6000);
}

TEST_F(HostRunTest, TheLevelShortcutStartsTheLevelAtOnceAndTheScriptSendsTheAppAway) {
    std::string script = writableDir() + "away.txt";
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("1.00 background\n2.00 foreground\n", file);
    std::fclose(file);
    std::string output = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "3",
                                  "--level", "2", "--script", script});
    std::vector<size_t> found =
        positions(output, {"host: level 2 started", "scene: GameLayer", "app: background",
                           "app: foreground", "host: stopped after 180 frames"});
    for (size_t at : found) EXPECT_NE(at, std::string::npos) << output.substr(0, 6000);
    EXPECT_EQ(output.find("scene: LayerWelcome"), std::string::npos);
}

TEST_F(HostRunTest, ALevelWonFromTheMapOpensTheNextAndTheMusicSwitchOutlivesARestart) {
    std::string lost = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "16",
                                "--script", fixturesDir() + "/host/lose_level_1.txt"});
    std::vector<size_t> found =
        positions(lost, {"scene: GameLayer", "screen: GameOver", "scene: LevelMapLayer",
                         "map: map 1, open levels 1 (0 stars)\n"});
    for (size_t at : found) EXPECT_NE(at, std::string::npos) << lost.substr(0, 6000);

    std::string won = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "42",
                               "--script", fixturesDir() + "/host/map_play_level_1.txt", "--taps",
                               fixturesDir() + "/level/taps/lv_1.txt"});
    found =
        positions(won, {"scene: LevelMapLayer", "map: map 1, open levels 1 (0 stars)\n",
                        "screen: LayerLevelInfo", "scene: LoadingLayer", "scene: GameLayer",
                        "the hero passed the win line", "screen: GameWin", "scene: LevelMapLayer",
                        "map: map 1, open levels 1 (3 stars), 2 (0 stars)\n",
                        "screen: LayerSetting", "audio: play sound/click.wav"});
    for (size_t at : found) EXPECT_NE(at, std::string::npos) << won.substr(0, 8000);

    std::string again = runHost({"--writable", writableDir(), "--no-jvm", "--seconds", "5",
                                 "--script", fixturesDir() + "/host/lose_level_1.txt"});
    EXPECT_NE(again.find("map: map 1, open levels 1 (3 stars), 2 (0 stars)"), std::string::npos)
        << again;
    EXPECT_NE(won.find("bg_music_menu"), std::string::npos);
    EXPECT_EQ(again.find("bg_music_menu"), std::string::npos) << again;
}
