// The score-server client and the pending-upload queue against the real score server program,
// run by the test on a loopback port with its database in the writable directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KrUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/network/CurlTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"
#include "support/GameTest.h"
#include "support/ScoreServerProcess.h"

using Rows = ProtocolUser::Rows;

namespace {

// Given to the server at its start and to the client in connect(), so the two agree unless a test
// changes one side.
const char* const kKey = "8c4f2a6e9b1d7f3c5e0a2b4d6f8a1c3e";

// Runs each test against a server process over real HTTP. The order of setup matters: the picture
// folder is created before the server is given it, and the server runs before connect() asks for
// its address.
class ScoreServerIntegration : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::HttpClient::getInstance()->setTransportForTest(
            std::make_unique<engine::CurlTransport>());
        engine::HttpClient::getInstance()->setLoopbackOnly(true);
        std::filesystem::create_directory(pictures());
        ASSERT_TRUE(server.start(writableDir() + "scores.db", kKey, pictures()));
        connect();
        SdkboxAgent::getInstance()->pushClassName(&owner);
    }

    void TearDown() override {
        // The client goes first, so that no request is left running against a server being
        // stopped.
        engine::HttpClient::resetForTest();
        server.stop();
        GameTest::TearDown();
    }

    std::string pictures() const { return writableDir() + "server_pictures"; }

    // The game's settings for this server, as a start of the game sets them.
    void connect() {
        // The address and port come from the running server, so this has to follow each new start
        // of it.
        SocialSettings::setForTest(
            {server.url(), "http://127.0.0.1:" + std::to_string(server.port()) + "/",
             "http://127.0.0.1:" + std::to_string(server.port()) + "/pictures/"});
        ProtocolUser::getInstance()->setUrl(server.url());
        ProtocolUser::getInstance()->setApiKey(kKey);
        KrUtils::setDeviceIdForTest("dev-1");
    }

    void signIn(const std::string& id) {
        engine::FacebookStandIn::Account account;
        account.userId = id;
        account.name = "Ann";
        engine::FacebookStandIn::getInstance()->setAccount(account);
        engine::FacebookStandIn::getInstance()->login({});
        frames(2);
        ASSERT_TRUE(FacebookAgent::getInstance()->isLoggedIn());
    }

    // Lets the replies of everything sent so far arrive.
    void settle() {
        // Allows up to 20 seconds because a real process answers; the frame then runs the
        // callbacks.
        ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest(20));
        frames(1);
    }

    // The callback writes to local variables, so settle() has to run it before this method
    // returns. Since answered takes the callback's ok, the check fails both for a failed reply and
    // for none at all.
    Rows read(const std::string& id, const ProtocolUser::Pairs& filter) {
        Rows got;
        bool answered = false;
        ProtocolUser::getInstance()->getDataGame(&owner, id, filter,
                                                 [&](bool ok, const Rows& rows) {
                                                     answered = ok;
                                                     got = rows;
                                                 });
        settle();
        EXPECT_TRUE(answered);
        return got;
    }

    Rows readFriends(const std::vector<std::string>& ids, const ProtocolUser::Pairs& filter) {
        Rows got;
        ProtocolUser::getInstance()->getDataGame(&owner, ids, filter,
                                                 [&](bool, const Rows& rows) { got = rows; });
        settle();
        return got;
    }

    // False covers both a refused write and a callback that did not come.
    bool write(const std::string& id, const ProtocolUser::Fields& fields) {
        bool result = false;
        ProtocolUser::getInstance()->updateDataUser(&owner, id, fields,
                                                    [&](bool ok) { result = ok; });
        settle();
        return result;
    }

    ScoreServerProcess server;
    int owner = 0;
};

TEST_F(ScoreServerIntegration, ABestScoreGoesUpThroughTheQueueAndComesBack) {
    engine::LogCapture log;
    signIn("501");
    UserData* data = UserData::share();
    data->setScore(3, 3400);
    data->setCoin(75);
    // Marks level 3 as waiting for upload. The mark goes once the server has accepted the score
    // and, as the next test shows, stays if the upload fails.
    data->setLevelSentToServerFail(3);  // a win with a new best score
    data->saveDataGameToServer();
    settle();
    EXPECT_TRUE(data->getLevelSentToServerFail().empty());

    Rows global = read("all", {{"level", "3"}, {"number", "5"}});
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0]["fbid"], "501");
    EXPECT_EQ(global[0]["score"], "3400");
    EXPECT_EQ(global[0]["name"], "");
    // Id 5 has no score, so asking for two friends yields one row.
    Rows friends = readFriends({"5", "501"}, {{"level", "3"}});
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["score"], "3400");

    // The device record gets the Facebook id and then a typed name.
    ASSERT_TRUE(write("dev-1", {{"fbid", "501"}, {"name", "Ann"}}));
    EXPECT_EQ(read("all", {{"level", "3"}}).at(0)["name"], "Ann");
    // Only the name is sent this time, so the link from dev-1 to 501 made by the previous write
    // must still hold. The "&" and "=" would split the form body if they were not encoded.
    ASSERT_TRUE(write("dev-1", {{"name", "Ann & Bo = best"}}));
    EXPECT_EQ(read("all", {{"level", "3"}}).at(0)["name"], "Ann & Bo = best");

    Rows member;
    ProtocolUser::getInstance()->getDataUser(&owner, "501",
                                             [&](bool, const Rows& rows) { member = rows; });
    settle();
    ASSERT_EQ(member.size(), 1u);
    // The test never sends the coins itself: the balance set at the start got here through the
    // game's own uploads.
    EXPECT_EQ(member[0]["coin"], "75");
    // The capture has been open since the first line, so it covers the requests above, whose
    // addresses carry the key.
    EXPECT_FALSE(log.contains(kKey));
}

TEST_F(ScoreServerIntegration, AServerKilledMidRequestLosesNoLevel) {
    signIn("501");
    UserData* data = UserData::share();
    data->setScore(4, 900);
    // Written to storage now, because the restart below must find the score again.
    data->save();
    data->setLevelSentToServerFail(4);
    // A frozen server holds the request open, so the kill hits it midway; a running one could
    // answer first.
    server.freeze();
    data->saveDataGameToServer();
    // The upload is on its way and unanswered when the server dies.
    EXPECT_FALSE(engine::HttpClient::getInstance()->waitForIdleForTest(0.3));
    server.kill();
    settle();
    // The lost connection counts as a failure, so level 4 stays marked for the next attempt.
    EXPECT_EQ(data->getLevelSentToServerFail(), (std::vector<int>{4}));

    // The next start of the game, with the server back on the same database, sends it.
    engine::HttpClient::resetForTest();
    engine::HttpClient::getInstance()->setTransportForTest(
        std::make_unique<engine::CurlTransport>());
    engine::HttpClient::getInstance()->setLoopbackOnly(true);
    ASSERT_TRUE(server.start(writableDir() + "scores.db", kKey));
    restart();
    UserData::share()->Load();
    connect();
    SdkboxAgent::getInstance()->pushClassName(&owner);
    signIn("501");
    UserData::share()->saveDataGameToServer();
    settle();
    EXPECT_TRUE(UserData::share()->getLevelSentToServerFail().empty());
    // An empty queue alone could also mean that the level was lost, so the score is read back from
    // the server.
    Rows rows = read("501", {{"level", "4"}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["score"], "900");
}

TEST_F(ScoreServerIntegration, PlayersPicturesComeFromThePictureAddress) {
    engine::RefPtr<engine::Image> image(engine::Image::create());
    std::vector<uint8_t> pixels(8 * 8 * 4, 90);
    image->initWithRawData(pixels.data(), pixels.size(), 8, 8, true);
    engine::Data png = image->encodePng(true);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the picture is requested.
    std::ofstream(pictures() + "/501.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::vector<std::pair<bool, std::string>> replies;
    // Only 501 has a file on the server; 502 shows that a missing picture gives false and an empty
    // path.
    for (const char* id : {"501", "502"}) {
        FacebookAgent::getInstance()->savePictureFromUrl(
            &owner, id, SocialSettings::pictureUrlFor(id),
            [&](bool saved, const std::string& path) { replies.emplace_back(saved, path); });
    }
    settle();
    EXPECT_EQ(replies, (std::vector<std::pair<bool, std::string>>{
                           {true, FacebookAgent::pictureFolder() + "501.png"}, {false, ""}}));
}

TEST_F(ScoreServerIntegration, AWrongKeyIsAFailure) {
    ProtocolUser::getInstance()->setApiKey("0000");
    std::vector<bool> results;
    ProtocolUser::getInstance()->sendDataGame(&owner, "501", {{"level", "1"}, {"score", "5"}},
                                              [&](bool ok) { results.push_back(ok); });
    settle();
    EXPECT_EQ(results, (std::vector<bool>{false}));
    // The right key has to be back for the read, which itself expects a successful answer; its
    // empty result then shows that the refused score was not stored.
    ProtocolUser::getInstance()->setApiKey(kKey);
    EXPECT_TRUE(read("all", {{"level", "1"}}).empty());
}

}  // namespace
