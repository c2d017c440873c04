#include <gtest/gtest.h>

#include <algorithm>
#include "KrUtils.h"

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"
#include "support/GameTest.h"

namespace {

// One recorded call. The completion is kept so that the test can choose the reply and its moment,
// or give none.
struct Upload {
    std::string kind;  // "game" or "user"
    void* owner;
    std::string playerId;
    ProtocolUser::Fields fields;
    ProtocolUser::Completion completion;
};

// Takes the place of the real client: calls are only recorded, and no completion runs until a test
// calls it.
class RecordingServer : public ProtocolUser {
public:
    std::vector<Upload> uploads;
    void sendDataGame(void* owner, const std::string& id, const Fields& fields,
                      Completion done) override {
        uploads.push_back({"game", owner, id, fields, std::move(done)});
    }
    void sendDataUser(void* owner, const std::string& id, const Fields& fields,
                      Completion done) override {
        uploads.push_back({"user", owner, id, fields, std::move(done)});
    }
};

class SignedInAgent : public FacebookAgent {
public:
    bool isLoggedIn() override { return true; }
    std::string getUserID() override { return "fb-42"; }
};

}  // namespace

class UserDataUploadTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        installFakes();
    }
    // Needed again after a restart, so that the new run also talks to a recorder; server then
    // points to the new one, whose list is empty.
    void installFakes() {
        server = new RecordingServer();
        ProtocolUser::setInstanceForTest(server);
    }
    void signIn() { FacebookAgent::setInstanceForTest(new SignedInAgent()); }
    UserData* user() { return UserData::share(); }
    // A queue that was never written reads as an empty array.
    std::string queueText() {
        return engine::UserDefault::getInstance()->getStringForKey("deentTtMsnerfsgetoSveeLerFdf",
                                                                   "[]");
    }
    void setQueueText(const std::string& text) {
        engine::UserDefault::getInstance()->setStringForKey("deentTtMsnerfsgetoSveeLerFdf", text);
    }
    RecordingServer* server = nullptr;
};

TEST_F(UserDataUploadTest, AnEmptyQueueSendsNothingNotEvenTheCoins) {
    // Signed in, so that a missing player id cannot be the reason that nothing is sent.
    signIn();
    user()->saveDataGameToServer();
    EXPECT_TRUE(server->uploads.empty());
}

TEST_F(UserDataUploadTest, SendsTheOldestLevelThenTheCoins) {
    signIn();
    user()->setScore(3, 3450);
    user()->setCoin(120);
    setQueueText("[3,7]");
    user()->saveDataGameToServer();

    // Level 3 leaves the queue when its upload starts, before any reply, and 7 waits for a later
    // call.
    EXPECT_EQ(queueText(), "[7]");
    ASSERT_EQ(server->uploads.size(), 2u);
    EXPECT_EQ(server->uploads[0].kind, "game");
    EXPECT_EQ(server->uploads[0].owner, user());
    EXPECT_TRUE(SdkboxAgent::getInstance()->haveClassName(user()));  // its replies always arrive
    EXPECT_EQ(server->uploads[0].playerId, "fb-42");
    EXPECT_EQ(server->uploads[0].fields, (ProtocolUser::Fields{{"level", "3"}, {"score", "3450"}}));
    EXPECT_EQ(server->uploads[1].kind, "user");
    EXPECT_EQ(server->uploads[1].fields, (ProtocolUser::Fields{{"coin", "120"}}));
}

TEST_F(UserDataUploadTest, AFailedUploadGoesToTheEndOfTheQueue) {
    signIn();
    setQueueText("[3,7]");
    user()->saveDataGameToServer();
    server->uploads[0].completion(false);
    // Level 3 goes behind 7, so a level that keeps failing does not hold up the others.
    EXPECT_EQ(queueText(), "[7,3]");
}

TEST_F(UserDataUploadTest, ASuccessfulUploadLeavesTheQueue) {
    signIn();
    setQueueText("[3]");
    user()->saveDataGameToServer();
    server->uploads[0].completion(true);
    EXPECT_EQ(queueText(), "[]");
    // The note that level 3 was in flight must be gone as well, or the next run would queue it
    // again.
    restart();  // nothing left to send in the next run
    installFakes();
    EXPECT_EQ(queueText(), "[]");
    EXPECT_TRUE(user()->getLevelSentToServerFail().empty());
}

TEST_F(UserDataUploadTest, ALevelWhoseReplyNeverCameIsQueuedAgainInTheNextRun) {
    signIn();
    setQueueText("[3,7]");
    user()->saveDataGameToServer();
    ASSERT_EQ(queueText(), "[7]");
    restart();  // killed before the reply
    installFakes();
    // Level 3 was no longer in the stored queue, so it is found through a separate record and
    // added at the end.
    EXPECT_EQ(user()->getLevelSentToServerFail(), (std::vector<int>{7, 3}));
}

TEST_F(UserDataUploadTest, WithoutAPlayerIdNothingIsSentAndTheQueueStays) {
    // No signIn here and no device id yet, so there is nothing to send the scores under.
    setQueueText("[3,7]");
    user()->saveDataGameToServer();
    EXPECT_TRUE(server->uploads.empty());
    EXPECT_EQ(queueText(), "[3,7]");

    KrUtils::setDeviceIdForTest("device-1");  // signed out, but the device has an id
    user()->saveDataGameToServer();
    ASSERT_EQ(server->uploads.size(), 2u);
    EXPECT_EQ(server->uploads[0].playerId, "device-1");
}

TEST_F(UserDataUploadTest, QueueingKeepsEachLevelOnce) {
    user()->setLevelSentToServerFail(5);
    EXPECT_EQ(queueText(), "[5]");
    setQueueText("[3,7]");
    user()->setLevelSentToServerFail(7);
    // Level 7 is already waiting and is not added twice.
    EXPECT_EQ(queueText(), "[3,7]");
    EXPECT_TRUE(user()->haveSetLevelSentToServerFail(3));
    EXPECT_FALSE(user()->haveSetLevelSentToServerFail(5));
    user()->setLevelSentToServerFail(9);
    engine::UserDefault::dropInstanceForTest();  // every change is flushed
    EXPECT_EQ(queueText(), "[3,7,9]");
    user()->clearLevelSentToServerFail();
    engine::UserDefault::dropInstanceForTest();
    EXPECT_EQ(queueText(), "[]");
}

TEST_F(UserDataUploadTest, AQueueTextThatIsNoArrayOfLevelsReadsAsItsLevels) {
    setQueueText(R"([4,"x",2.5,9])");
    // The text and the fraction are skipped, and the whole numbers keep their order.
    EXPECT_EQ(user()->getLevelSentToServerFail(), (std::vector<int>{4, 9}));
    setQueueText("garbage");
    EXPECT_TRUE(user()->getLevelSentToServerFail().empty());
}

TEST_F(UserDataUploadTest, WithoutAServerConnectionTheUploadFailsInALaterFrame) {
    ProtocolUser::setInstanceForTest(nullptr);  // the default client
    KrUtils::setDeviceIdForTest("device-1");
    setQueueText("[3,7]");
    user()->saveDataGameToServer();
    // The failure has not been reported yet: level 3 is off the queue until a later frame runs the
    // completion.
    EXPECT_EQ(queueText(), "[7]");
    // The request has to finish first; the frame after it then delivers the result and puts level
    // 3 back.
    engine::HttpClient::getInstance()->waitForIdleForTest();
    frames(1);
    EXPECT_EQ(queueText(), "[7,3]");
}

TEST_F(UserDataUploadTest, AnUploadMovesItsLevelOutOfTheQueueInOneWrite) {
    signIn();
    setQueueText("[3,7]");
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(0, 1);  // one write reaches the disk
    user()->saveDataGameToServer();
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);
    engine::UserDefault::dropInstanceForTest();
    EXPECT_EQ(queueText(), "[7]");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(
                  "deentTtMsnerfsgetoSveeLerFdfSending", "[]"),
              "[3]");
}

// The game killed while an upload starts, after each of the settings writes it makes: every
// queued level is still there in the next run, queued or in flight.
class UserDataUploadCrash : public UserDataUploadTest, public ::testing::WithParamInterface<int> {};

TEST_P(UserDataUploadCrash, LosesNoQueuedLevel) {
    signIn();
    setQueueText("[3,7,9]");
    // The starting queue must be on disk before the crash is set up, or it would be lost itself
    // and count among the writes.
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    // The second argument is the number of writes that still succeed: with 0 the first one breaks
    // off, with 2 the third.
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(10, GetParam());
    user()->saveDataGameToServer();
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);
    engine::UserDefault::dropInstanceForTest();  // nothing unwritten survives the crash
    resetGameSingletons();
    installFakes();
    std::vector<int> levels = user()->getLevelSentToServerFail();
    // A level found in flight comes back at the end, such as 7, 9, 3, so the order is evened out.
    // A level that came back twice would still fail the comparison.
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<int>{3, 7, 9})) << "crashed after " << GetParam() << " writes";
}

// The recorder gives no reply, so even if an upload makes fewer writes than allowed, level 3 is
// still in flight and has to come back.
INSTANTIATE_TEST_SUITE_P(AfterWrites, UserDataUploadCrash, ::testing::Values(0, 1, 2, 3, 4));
