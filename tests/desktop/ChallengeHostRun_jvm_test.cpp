#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "scoreserver/ScoreServer.h"
#include "services/UserData.h"
#include "support/GameTest.h"
#include "support/HostProcess.h"

namespace {

const char* const kKey = "host-run-key";
const char* const kStartTime = "2026-12-28 10:00";  // no coin bonus is due at ten
constexpr int kBet = 5;                             // one step against the rank 5 rival

// The host as a player runs it (with its Java part, which gives the device its id), against a
// score server of the test's own on loopback; the host's writable folder is the test's.
class ChallengeHostRun : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(server.start({writableDir() + "scores.db", "", kKey}, 0, error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }
    void TearDown() override {
        client.reset();
        server.stop();
        GameTest::TearDown();
    }

    void addPlayer(const std::string& id, const std::string& name, int levelOneScore) {
        std::string query = std::string("?api_key=") + kKey + "&fbid=" + id;
        auto game = client->Post(("/getapi/complete/" + query + "&type=append").c_str(),
                                 "level=1&score=" + std::to_string(levelOneScore),
                                 "application/x-www-form-urlencoded");
        auto member = client->Post(("/getapi/member/" + query + "&type=update").c_str(),
                                   "name=" + name + "&fbid=" + id + "&coin=0",
                                   "application/x-www-form-urlencoded");
        ASSERT_TRUE(game && game->status == 200 && member && member->status == 200);
    }
    std::string levelOneList() {
        auto reply = client->Get((std::string("/getapi/complete/?api_key=") + kKey +
                                  "&type=get&fbid=all&level=1&number=5")
                                     .c_str());
        return reply && reply->status == 200 ? reply->body : "";
    }

    std::string host(double seconds, const std::string& script, bool taps) {
        std::vector<std::string> arguments = {"--writable",   writableDir(),
                                              "--seconds",    std::to_string(seconds),
                                              "--start-time", kStartTime};
        if (!script.empty()) {
            arguments.push_back("--script");
            arguments.push_back(fixturesDir() + "/host/" + script);
        }
        if (taps) {
            arguments.push_back("--taps");
            arguments.push_back(fixturesDir() + "/level/taps/lv_1.txt");
        }
        return runHost(arguments, {std::string("PEBBLECREST_SCORE_API_KEY=") + kKey,
                                   "PEBBLECREST_SCORE_SERVER_URL=http://127.0.0.1:" +
                                       std::to_string(server.port()) + "/getapi/"});
    }

    scoreserver::ScoreServer server;
    std::unique_ptr<httplib::Client> client;
};

// The score of the first "level N complete" line, or -1.
int completedScore(const std::string& log) {
    const std::string marker = "level: level 1 complete, score ";
    size_t at = log.find(marker);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + marker.size());
}

TEST_F(ChallengeHostRun, AWonChallengePaysOutAndTheBalanceSurvivesARestart) {
    // A new player wins level 1; its best score goes to the server and lists there.
    std::string first = host(90, "first_run.txt", true);
    EXPECT_TRUE(inOrder(first, {"scene: GameLayer", "level: level 1 complete",
                                "screen: FriendScoreNode", "scene: LevelMapLayer"}));
    int score = completedScore(first);
    ASSERT_GT(score, 0);
    std::string deviceId =
        engine::FileUtils::getInstance()->getStringFromFile(writableDir() + "device_id.txt");
    ASSERT_FALSE(deviceId.empty());
    std::string list = levelOneList();
    EXPECT_NE(list.find("\"fbid\":\"" + deviceId + "\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"score\":\"" + std::to_string(score) + "\""), std::string::npos) << list;
    size_t firstCoins = countOf(first, "play sound/coin_collect.wav");
    ASSERT_GE(firstCoins, static_cast<size_t>(kBet));

    // Three players above the player and a rival below, fifth in the list.
    addPlayer("pa", "Ana", score + 300);
    addPlayer("pb", "Bea", score + 200);
    addPlayer("pc", "Cid", score + 100);
    addPlayer("rival_rex", "Rex", score / 2);

    // Back in the game: the level map, level 1's popup with its leaderboard, the rival's
    // challenge, the level won again and the payout, which the level-complete screen saves.
    std::string second = host(120, "challenge_rival.txt", true);
    EXPECT_TRUE(
        inOrder(second, {"scene: LevelMapLayer", "screen: LayerLevelInfo", "screen: LayerChallenge",
                         "scene: LoadingLayer", "scene: GameLayer",
                         "level: level 1 complete, score " + std::to_string(score),
                         "audio: play sound/success.wav", "screen: LayerChallengeResult"}));
    EXPECT_EQ(countOf(second, "play sound/sounds_pay_coin.wav"), 10u);
    size_t secondCoins = countOf(second, "play sound/coin_collect.wav");

    // A third start finds the balance the two runs recorded: both runs' coins, the bet taken
    // and six times the bet paid back.
    host(1, "", false);
    restart();
    UserData::share()->Load();
    EXPECT_EQ(UserData::share()->getCoin(),
              static_cast<int>(firstCoins + secondCoins) - kBet + 6 * kBet);
}

}  // namespace
