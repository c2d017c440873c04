#include "social/FacebookAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KrUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "services/SdkboxAgent.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"
#include "support/GameTest.h"

using engine::FacebookStandIn;
using Agent = FacebookAgent;

namespace {

const char* const kAppId = "4839205716283940";
const char* const kAppSecret = "3b7e1c9d24a8f6e0b1d3c5a79e2f4b68";
const char* const kProbe = "http://127.0.0.1:9/";
// Given to each account built below, so that the log test knows which text must not appear.
const char* const kUserToken = "user-token-5f2e9a";

sdkbox::FBGraphUser plugUser(const std::string& id, const std::string& name) {
    sdkbox::FBGraphUser user;
    user.setUserId(id);
    user.setName(name);
    return user;
}

// Builds the player the plugin will sign in. The picture address contains the id, so a check on it
// also shows whose picture it is.
FacebookStandIn::Account account(const std::string& id, const std::string& name) {
    FacebookStandIn::Account a;
    a.userId = id;
    a.accessToken = kUserToken;
    a.name = name;
    a.firstName = name;
    a.email = name + "@example.invalid";
    a.pictureURL = "http://127.0.0.1:9/pictures/" + id + "/picture";
    return a;
}

// Signs in player 501, Ann, with the friends 5 and 6, unless a test scripts the plugin differently
// before it calls signIn().
class FacebookAgentTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The second entry is the probe address. It must be the one scripted to answer 200 on the
        // next line, or the agent would make no plugin calls.
        SocialSettings::setForTest({"http://127.0.0.1:9/getapi/", kProbe, "http://127.0.0.1:9/p/"});
        httpScript().reply(kProbe, 200, "ok");
        plugin()->setAccount(account("501", "Ann"));
        plugin()->setFriends({plugUser("5", "Bo"), plugUser("6", "Cy")});
        agent()->init(kAppId, kAppSecret);
        // Registers the owner as open. Without this the agent would drop the callbacks, as the
        // tests that erase the owner show.
        SdkboxAgent::getInstance()->pushClassName(&owner);
    }

    static Agent* agent() { return Agent::getInstance(); }
    static FacebookStandIn* plugin() { return FacebookStandIn::getInstance(); }

    // Runs the probe replies and the plugin's events until nothing more happens.
    void settle() {
        // One round delivers just one link of the chain: an HTTP reply or plugin event handled in
        // a frame may start the next request. The rounds are fixed at 12, so a much longer chain
        // would need more.
        for (int i = 0; i < 12; ++i) {
            engine::HttpClient::getInstance()->waitForIdleForTest();
            frames(1);
        }
    }

    // Appends each callback result to a list instead of keeping the last one, so a callback that
    // runs twice is noticed.
    void signIn() {
        agent()->login(
            &owner, [this](bool ok, const std::string&) { logins.push_back(ok); },
            [this](const Agent::FBGraphUser& user) { users.push_back(user); });
        settle();
    }

    // Flattens the recorded calls to "method path tag" so that their order can be compared at
    // once. A call without a tag leaves a space at the end, which the expected texts must contain.
    std::vector<std::string> apiLine() const {
        std::vector<std::string> line;
        for (const auto& call : plugin()->getApiCalls()) {
            line.push_back(call.method + " " + call.path + " " + call.tag);
        }
        return line;
    }

    // Its address is what counts: it stands for the screen that asked. The value is not read.
    int owner = 0;
    std::vector<bool> logins;
    std::vector<Agent::FBGraphUser> users;
};

TEST_F(FacebookAgentTest, SignInChain) {
    signIn();
    EXPECT_EQ(plugin()->getLastLoginPermissions(),
              (std::vector<std::string>{"email", "user_friends"}));
    EXPECT_EQ(logins, (std::vector<bool>{true}));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].uid, "501");
    EXPECT_EQ(users[0].name, "Ann");
    EXPECT_EQ(users[0].pictureURL, "http://127.0.0.1:9/pictures/501/picture");
    // The order matters here: invitations are requested before the player's own record, and other
    // tests rely on these two being the first calls.
    EXPECT_EQ(apiLine(), (std::vector<std::string>{"GET /me/apprequests invite_play_game",
                                                   "GET /me my_info"}));
    EXPECT_EQ(
        plugin()->getApiCalls()[1].params,
        (sdkbox::FBAPIParam{{"fields", "id,name,first_name,last_name,email,picture,installed"}}));
    EXPECT_EQ(plugin()->getFetchFriendsCount(), 1);
    EXPECT_TRUE(agent()->isLoggedIn());
    EXPECT_TRUE(agent()->getIsLoadFriend());
    EXPECT_EQ(agent()->getUserID(), "501");
    Agent::FBGraphUser me = agent()->getMyUserInfo();
    EXPECT_EQ(me.uid, "501");
    EXPECT_EQ(me.email, "Ann@example.invalid");
    EXPECT_TRUE(me.isInstalled);
    // An empty list of ids means no filter, so both friends are returned.
    EXPECT_EQ(agent()->getOnlyFriendIDs({}), (std::vector<std::string>{"5", "6"}));
}

TEST_F(FacebookAgentTest, SignInWithTheOwnerClosedStillFetchesFriendsAndInvitations) {
    agent()->login(
        &owner, [this](bool ok, const std::string&) { logins.push_back(ok); },
        [this](const Agent::FBGraphUser& user) { users.push_back(user); });
    // Erased after login() but before any reply is handled, like a screen closed while the sign-in
    // is running. Its two callbacks are dropped, but the agent still does its own part of the
    // chain.
    SdkboxAgent::getInstance()->eraseClassName(&owner);
    settle();
    EXPECT_TRUE(logins.empty());
    EXPECT_TRUE(users.empty());
    EXPECT_EQ(apiLine(), (std::vector<std::string>{"GET /me/apprequests invite_play_game",
                                                   "GET /me my_info"}));
    EXPECT_EQ(plugin()->getFetchFriendsCount(), 1);
}

TEST_F(FacebookAgentTest, AFailedProbeMakesNoPluginCall) {
    const std::string down = "http://127.0.0.1:9/down";
    // Points the probe to a new address, because SetUp() has already scripted a 200 for the usual
    // one.
    SocialSettings::setForTest({"http://127.0.0.1:9/getapi/", down, "http://127.0.0.1:9/p/"});
    httpScript().reply(down, 503, "down");
    signIn();
    agent()->shareDialogPhoto(&owner, "", "/tmp/x.png",
                              [](Agent::FBShareRESULT, const std::string&) {});
    agent()->inviteFriends("app", "preview");
    settle();
    // The probe stands in front of the plugin: with a 503 the login is not even tried, and the
    // owner is not told of a result either.
    EXPECT_EQ(plugin()->getLoginCount(), 0);
    EXPECT_TRUE(logins.empty());
    EXPECT_TRUE(plugin()->getApiCalls().empty());
    EXPECT_TRUE(plugin()->getShares().empty());
    EXPECT_TRUE(plugin()->getInvites().empty());
}

TEST_F(FacebookAgentTest, InvitationsAreAnsweredAndDeletedInOrder) {
    // Must be scripted before signIn(), which is what requests the list. Just R1 and R3 qualify:
    // R2 is itself an answer, R4 and the sender of R5 have ids containing a slash, and R6 has no
    // sender.
    plugin()->setGraphReply("/me/apprequests", R"({"data":[
        {"id":"R1","from":{"id":"F1"}},
        {"id":"R2","from":{"id":"F2"},"message":"installed_game","data":"F2"},
        {"id":"R3","from":{"id":"F3"}},
        {"id":"../R4","from":{"id":"F4"}},
        {"id":"R5","from":{"id":"a/b"}},
        {"id":"R6"}]})");
    signIn();
    std::vector<std::string> line = apiLine();
    // Two calls from the sign-in, then an answer and a deletion for each of the two accepted
    // invitations.
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(line.begin() + 2, line.end()),
              (std::vector<std::string>{"POST /F1/apprequests ", "DELETE R1 delete_request",
                                        "POST /F3/apprequests ", "DELETE R3 delete_request"}));
    // Index 2 is the first call after the two of the sign-in. The answer carries the player's own
    // id as data, so the inviter learns who installed the game, and it uses the app's token
    // instead of the player's.
    const auto& post = plugin()->getApiCalls()[2];
    EXPECT_EQ(post.params,
              (sdkbox::FBAPIParam{{"message", "installed_game"},
                                  {"data", "501"},
                                  {"access_token", std::string(kAppId) + "|" + kAppSecret}}));
}

TEST_F(FacebookAgentTest, AppRequestHandlers) {
    signIn();
    std::vector<std::vector<Agent::FBRequestRESULT>> installed, gifts;
    agent()->getRequestFriendsInstalledGame(
        &owner, [&installed](const auto& list) { installed.push_back(list); });
    agent()->getRequestGifts(&owner, [&gifts](const auto& list) { gifts.push_back(list); });
    const std::string reply = R"({"data":[
        {"id":"R1","message":"installed_game","data":"F1"},
        {"id":"R2","message":"gifts","data":"coin10|F2|x"},
        {"id":"R3","message":"gifts","data":"nobar"},
        {"id":"R4","message":"installed_game","data":7},
        {"id":"R5","message":"gifts","data":"life|F5"},
        {"id":"R6"}]})";
    // The tag picks the handler, and the handler picks entries by message. The same reply can
    // therefore serve both. The handlers run inside onAPI(), as no frame passes before the checks.
    agent()->onAPI("installed_game", reply);
    agent()->onAPI("gifts", reply);
    agent()->onAPI("gifts", "not json");
    ASSERT_EQ(installed.size(), 1u);
    // R1 is left: R4 has the right message, but its data is a number and not a text.
    ASSERT_EQ(installed[0].size(), 1u);
    EXPECT_EQ(installed[0][0].senderId, "F1");
    EXPECT_EQ(installed[0][0].requestId, "R1");
    EXPECT_EQ(installed[0][0].requestType, 0);
    // Two calls, because a reply that is not JSON still reaches the handler, as an empty list.
    ASSERT_EQ(gifts.size(), 2u);
    // Gift data is split at the bars: "coin10|F2|x" gives the gift coin10 from F2 and ignores the
    // rest, and "life|F5" gives life from F5. "nobar" names no sender and is dropped.
    ASSERT_EQ(gifts[0].size(), 2u);
    EXPECT_EQ(gifts[0][0].giftText, "coin10");
    EXPECT_EQ(gifts[0][0].senderId, "F2");
    EXPECT_EQ(gifts[0][0].requestType, 1);
    EXPECT_EQ(gifts[0][1].giftText, "life");
    EXPECT_EQ(gifts[0][1].senderId, "F5");
    EXPECT_TRUE(gifts[1].empty());

    SdkboxAgent::getInstance()->eraseClassName(&owner);
    agent()->onAPI("installed_game", reply);
    agent()->onAPI("gifts", reply);
    EXPECT_EQ(installed.size(), 1u);
    EXPECT_EQ(gifts.size(), 2u);
}

// A reply updates the record member by member, and what is missing or of the wrong type leaves the
// old value in place.
TEST_F(FacebookAgentTest, OwnRecordTakesOnlyTheMembersPresent) {
    Agent::FBGraphUser before;
    before.uid = "1";
    before.name = "Old";
    before.pictureURL = "old-picture";
    struct Case {
        const char* reply;
        // The record expected after the reply, starting from id 1, name Old and old-picture.
        std::string uid, name, email, picture;
        bool installed;
    };
    // In the second case the name changes, but the picture has no url and stays, and "yes" is a
    // text, so installed stays false. In the third the url lies outside "data" and is not used. An
    // array or broken text changes nothing.
    const Case cases[] = {
        {R"({"id":"9","name":"New","email":"n@x","installed":true,
             "picture":{"data":{"url":"new-picture"}}})",
         "9", "New", "n@x", "new-picture", true},
        {R"({"name":"New","picture":{"data":{}},"installed":"yes"})", "1", "New", "", "old-picture",
         false},
        {R"({"picture":{"url":"flat"}})", "1", "Old", "", "old-picture", false},
        {R"(["id","9"])", "1", "Old", "", "old-picture", false},
        {"garbage", "1", "Old", "", "old-picture", false},
    };
    for (const Case& c : cases) {
        // Restores the starting record, since the agent would otherwise carry the members of one
        // case into the next.
        agent()->setMyUserInfo(before);
        agent()->onAPI("my_info", c.reply);
        Agent::FBGraphUser me = agent()->getMyUserInfo();
        EXPECT_EQ(me.uid, c.uid) << c.reply;
        EXPECT_EQ(me.name, c.name) << c.reply;
        EXPECT_EQ(me.email, c.email) << c.reply;
        EXPECT_EQ(me.pictureURL, c.picture) << c.reply;
        EXPECT_EQ(me.isInstalled, c.installed) << c.reply;
    }
}

TEST_F(FacebookAgentTest, SignOutThenASecondPlayer) {
    signIn();
    ASSERT_EQ(agent()->getUserID(), "501");
    agent()->logout();
    EXPECT_FALSE(agent()->isLoggedIn());
    EXPECT_EQ(agent()->getUserID(), "");
    EXPECT_EQ(agent()->getMyUserInfo().uid, "");
    EXPECT_TRUE(agent()->getOnlyFriendIDs({}).empty());
    EXPECT_FALSE(agent()->getIsLoadFriend());

    plugin()->setAccount(account("777", "Dee"));
    // No friends this time, so finding id 5 below could only mean that the first player's list had
    // survived the sign-out.
    plugin()->setFriends({});
    signIn();
    EXPECT_EQ(agent()->getUserID(), "777");
    EXPECT_EQ(agent()->getMyUserInfo().uid, "777");
    EXPECT_EQ(agent()->getFriendWithUserId("5").uid, "");
}

// The agent remembers that it is signed in and does not ask the plugin again, so signing out must
// go through the agent.
TEST_F(FacebookAgentTest, SignedInStateIsCachedUntilSignOut) {
    signIn();
    plugin()->logout();  // the plugin forgets; the agent keeps its answer
    EXPECT_TRUE(agent()->isLoggedIn());
    agent()->logout();
    EXPECT_FALSE(agent()->isLoggedIn());
}

TEST_F(FacebookAgentTest, FriendLookups) {
    // Id 5 appears twice on purpose, to pin how duplicates are treated.
    plugin()->setFriends({plugUser("5", "Bo"), plugUser("6", "Cy"), plugUser("5", "Bo2")});
    EXPECT_EQ(agent()->getFriendWithUserId("").uid, "");  // before anything arrived: the own record
    signIn();
    // Duplicates multiply: two requested ids times two friends with that id give four entries.
    EXPECT_EQ(agent()->getOnlyFriendIDs({"5", "5"}),
              (std::vector<std::string>{"5", "5", "5", "5"}));
    EXPECT_EQ(agent()->getOnlyFriendIDs({"6", "x"}), (std::vector<std::string>{"6"}));
    // A lookup returns the first friend with the id, so Bo and not Bo2.
    EXPECT_EQ(agent()->getFriendWithUserId("5").name, "Bo");
    // The player's own id is found too, though it is not in the friend list. An unknown id gives
    // an empty record.
    EXPECT_EQ(agent()->getFriendWithUserId("501").name, "Ann");
    EXPECT_EQ(agent()->getFriendWithUserId("x").uid, "");
}

TEST_F(FacebookAgentTest, Shares) {
    std::vector<std::pair<int, std::string>> results;
    // Makes a callback that puts its name in front of the message, so the results show which share
    // they belong to.
    auto record = [&results](const char* who) {
        return [&results, who](Agent::FBShareRESULT r, const std::string& m) {
            results.emplace_back(r, who + (":" + m));
        };
    };
    agent()->shareDialogPhoto(&owner, "t", "/p.png", record("early"));  // signed out: nothing
    settle();
    EXPECT_TRUE(plugin()->getShares().empty());

    signIn();
    // The outcome is set before the share and settled before it is changed, so that each share
    // meets its own.
    plugin()->setShareOutcome(FacebookStandIn::ShareOutcome::CANCEL, "");
    agent()->shareDialogPhoto(&owner, "t", "/p.png", record("photo"));
    settle();
    plugin()->setShareOutcome(FacebookStandIn::ShareOutcome::SUCCESS, "posted");
    agent()->shareLink(&owner, "t", "x", "http://l", "i", record("link"));
    settle();
    ASSERT_EQ(plugin()->getShares().size(), 2u);
    const auto& photo = plugin()->getShares()[0];
    EXPECT_TRUE(photo.throughDialog);
    EXPECT_EQ(photo.info.type, sdkbox::FBShareInfo::FB_PHOTO);
    EXPECT_EQ(photo.info.image, "/p.png");
    EXPECT_FALSE(plugin()->getShares()[1].throughDialog);
    EXPECT_EQ(plugin()->getShares()[1].info.link, "http://l");
    // The first number is the enum value: 0 for the cancelled photo and 2 for the posted link. A
    // cancel is thus reported to the caller and not swallowed.
    EXPECT_EQ(results,
              (std::vector<std::pair<int, std::string>>{{0, "photo:"}, {2, "link:posted"}}));

    agent()->shareDialogPhoto(&owner, "t", "/p.png", record("gone"));
    SdkboxAgent::getInstance()->eraseClassName(&owner);
    settle();
    // The third share ended after its owner was erased, so the two earlier results are still the
    // only ones.
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(FacebookAgentTest, ASignedOutShareLeavesTheEarlierCallbackInPlace) {
    std::vector<std::string> results;
    auto record = [&results](const char* who) {
        return [&results, who](Agent::FBShareRESULT r, const std::string& m) {
            results.push_back(who + (" " + std::to_string(r)) + " " + m);
        };
    };
    signIn();
    plugin()->setShareOutcome(FacebookStandIn::ShareOutcome::SUCCESS, "posted");
    agent()->shareDialogPhoto(&owner, "t", "/p.png", record("first"));
    settle();
    agent()->logout();
    agent()->shareDialogPhoto(&owner, "t", "/q.png", record("second"));
    settle();
    EXPECT_EQ(plugin()->getShares().size(), 1u);
    // A late result of the dialog still reaches the share that opened it.
    agent()->onSharedFailed("late");
    EXPECT_EQ(results, (std::vector<std::string>{"first 2 posted", "first 1 late"}));
}

TEST_F(FacebookAgentTest, AGraphReplyNestedTooDeeplyCountsAsOneThatDoesNotParse) {
    // An own record whose extra member nests the reply `depth` levels deep in all.
    auto reply = [](size_t depth) {
        return R"({"id":"77","name":"Deep","extra":)" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    struct Case {
        size_t depth;
        const char* uid;
    };
    for (const Case& c : {Case{16, "77"}, Case{17, "1"}, Case{200000, "1"}}) {
        Agent::FBGraphUser before;
        before.uid = "1";
        agent()->setMyUserInfo(before);
        agent()->onAPI("my_info", reply(c.depth));
        EXPECT_EQ(agent()->getMyUserInfo().uid, c.uid) << c.depth << " levels";
    }
}

TEST_F(FacebookAgentTest, NoLogLineCarriesTheSecretOrATokenOrTheKey) {
    const char* const apiKey = "score-key-7d1c";
    ProtocolUser::getInstance()->setApiKey(apiKey);
    engine::setLogLevel(engine::LogLevel::Debug);
    engine::LogCapture log;
    plugin()->setGraphReply("/me/apprequests", R"({"data":[{"id":"R1","from":{"id":"F1"}}]})");
    signIn();
    agent()->sendGift("5", "coin");
    // The score server's requests carry the key in their address.
    ProtocolUser::getInstance()->getDataUser(&owner, "dev-1",
                                             [](bool, const ProtocolUser::Rows&) {});
    ProtocolUser::getInstance()->sendDataUser(&owner, "dev-1", {{"coin", "5"}});
    settle();
    engine::setLogLevel(engine::LogLevel::Info);
    ASSERT_FALSE(log.text().empty());
    int keyed = 0;
    for (const auto& e : httpScript().exchanges())
        keyed += e.url.find(std::string("api_key=") + apiKey) != std::string::npos;
    EXPECT_EQ(keyed, 2);
    EXPECT_FALSE(log.contains(kAppSecret));
    EXPECT_FALSE(log.contains(kUserToken));
    EXPECT_FALSE(log.contains(apiKey));
}

}  // namespace
