// The desktop host run headless on sketched levels and driven by its input script: the end
// screens as a player meets them, and the result they store as a new start finds it.
#include <filesystem>
#include <fstream>
#include <string>

#include "../Classes/play/LevelSketch.h"
#include "engine/base/FileUtils.h"
#include "services/UserData.h"
#include "support/GameTest.h"
#include "support/HostProcess.h"

namespace fs = std::filesystem;

class EndScreenHostRun : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        _resources = writableDir() + "/resources";
        _data = writableDir() + "/data";
        fs::create_directories(_data);
        linkBundledContent(_resources);  // the sketched levels go beside the shipped ones
    }

    // Ground with a gap the hero falls into unless it jumps; three coins and a star on the way.
    void writeLevel(int level, bool checkpoint) const {
        LevelSketch sketch;
        sketch.terrain("ground", {{0, 64}, {760, 64}})
            .terrain("ground", {{900, 64}, {2600, 64}})
            .player(200, 64)
            .tile("items", LevelSketch::COIN, 300, 100)
            .tile("items", LevelSketch::COIN, 340, 100)
            .tile("items", LevelSketch::STAR, 370, 100)
            .line("win", 1600)
            .line("door", 1900);
        if (checkpoint) sketch.area("save_point", 400, 64, 64, 128);
        sketch.write(_resources, level);
    }

    // Runs the host on the level for `seconds` with the script; its log. The sketched content
    // stands in for the bundled one.
    std::string runLevel(int level, double seconds, const std::string& script) const {
        std::string scriptFile = writableDir() + "/input.txt";
        std::ofstream(scriptFile) << script;
        return runHost({"--resources", _resources, "--no-jvm", "--level", std::to_string(level),
                        "--writable", _data + "/", "--script", scriptFile, "--seconds",
                        std::to_string(seconds)});
    }

    // Seeds the player data the host will find.
    void storeCoins(int coins) const {
        engine::FileUtils::getInstance()->setWritablePath(_data + "/");
        UserData::share()->Load();
        UserData::share()->setCoin(coins);
        UserData::share()->save();
    }

    std::string _resources;
    std::string _data;
};

// The screen's buttons, as the layouts place them on the 1280 x 720 screen.
const char* const kTapReplayOnTheLostScreen = "6.40 down 0 490 160\n6.45 up 0 490 160\n";
const char* const kTapBuyOnTheOffer = "4.50 down 0 440 210\n4.55 up 0 440 210\n";
// Over the gap, two and a half seconds after the continued run starts.
const char* const kJumpTheGap = "7.32 down 0 640 300\n7.52 up 0 640 300\n";

TEST_F(EndScreenHostRun, ADeathBeforeACheckpointEndsOnTheLostScreenAndItsReplayStartsAgain) {
    writeLevel(950, false);
    std::string log = runLevel(950, 10, kTapReplayOnTheLostScreen);
    EXPECT_TRUE(inOrder(
        log, {"host: level 950 started", "level: the hero died", "level: level 950 lost, score 220",
              "level: level 950 read", "level: the hero wakes and runs"}));
    EXPECT_EQ(log.find("continue offered"), std::string::npos);
    // A lost run stores no result.
    EXPECT_TRUE(inOrder(runLevel(950, 0.1, ""),
                        {"host: stored for level 950: best 0, stars "
                         "[\"disable\",\"disable\",\"disable\"], highest level 0"}));
}

TEST_F(EndScreenHostRun, ADeathAfterACheckpointIsBoughtOffAndTheFinishIsStored) {
    writeLevel(951, true);
    storeCoins(250);
    std::string log = runLevel(951, 13, std::string(kTapBuyOnTheOffer) + kJumpTheGap);
    EXPECT_TRUE(inOrder(log, {"level: the hero died", "level: continue offered",
                              "level: continue bought, 52 coins left", "level: level 951 read",
                              "level: the hero passed the win line",
                              "level: level 951 complete, score 220, stars "
                              "[\"enable\",\"disable\",\"disable\"]"}));
    EXPECT_EQ(log.find("level 951 lost"), std::string::npos);
    // The next start of the game finds what the level complete screen stored.
    EXPECT_TRUE(
        inOrder(runLevel(951, 0.1, ""), {"host: stored for level 951: best 220, stars "
                                         "[\"enable\",\"disable\",\"disable\"], highest level 951, "
                                         "coins 52"}));
}

// A tap list that goes on past a death the offer cannot buy off (no coins, no video without the
// Java part): the host taps the offer a few times, then says once, after the last tap has had
// its time, that the offer does not go on.
TEST_F(EndScreenHostRun, AnOfferThatDoesNotGoOnIsGivenUpAfterItsLastTap) {
    writeLevel(952, true);
    const std::string taps = writableDir() + "/taps.txt";
    std::ofstream(taps) << "continue\n0\n";
    std::string log = runHost({"--resources", _resources, "--no-jvm", "--level", "952",
                               "--writable", _data + "/", "--taps", taps, "--seconds", "20"});
    const std::string tap = "host: continue offer: tap on";
    EXPECT_EQ(countOf(log, tap), 5u) << log;
    EXPECT_EQ(countOf(log, "host: the continue offer does not go on"), 1u);
    EXPECT_LT(log.rfind(tap), log.find("host: the continue offer does not go on"));
}
