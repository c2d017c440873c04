#include "engine/platform/facebook/PluginFacebook.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "support/EngineTest.h"

using engine::FacebookStandIn;
using sdkbox::FBGraphUser;
using sdkbox::FBShareInfo;
using sdkbox::PluginFacebook;

namespace {

// Writes every event as one line of text, so a test compares what arrived in one step.
class RecordingListener : public sdkbox::FacebookListener {
public:
    std::vector<std::string> events;
    FBGraphUser user;

    void onLogin(bool ok, const std::string& m) override { add("login", ok, m); }
    void onSharedSuccess(const std::string& m) override { add("shared", true, m); }
    void onSharedFailed(const std::string& m) override { add("shared", false, m); }
    void onSharedCancel() override { events.push_back("shareCancel"); }
    void onAPI(const std::string& tag, const std::string& json) override {
        events.push_back("api " + tag + " " + json);
    }
    void onPermission(bool ok, const std::string& m) override { add("permission", ok, m); }
    void onFetchFriends(bool ok, const std::string& m) override { add("friends", ok, m); }
    // Just the number of friends is written down, not who they are.
    void onRequestInvitableFriends(const std::vector<FBGraphUser>& friends) override {
        events.push_back("invitable " + std::to_string(friends.size()));
    }
    void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& m) override {
        add("inviteIds", ok, m);
    }
    void onInviteFriendsResult(bool ok, const std::string& m) override { add("invite", ok, m); }
    void onGetUserInfo(const FBGraphUser& u) override {
        // Keeps a copy, so a test can look at the details after the callback has returned.
        user = u;
        events.push_back("user " + u.getUserId());
    }

private:
    // Joins name, result and message with spaces. An empty message leaves the space at the end,
    // which is why tests expect "friends ok ".
    void add(const char* what, bool ok, const std::string& message) {
        events.push_back(std::string(what) + (ok ? " ok " : " fail ") + message);
    }
};

FBGraphUser friendOf(const std::string& id, const std::string& name) {
    FBGraphUser u;
    u.setUserId(id);
    u.setName(name);
    return u;
}

class PluginFacebookTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PluginFacebook::init();
        // The plugin gets a pointer to a member of the fixture, so it must not call the listener
        // after the test object is gone.
        PluginFacebook::setListener(&listener);
        FacebookStandIn::Account account;
        account.userId = "42";
        account.accessToken = "TOKEN42";
        account.name = "Ann Lee";
        account.firstName = "Ann";
        account.lastName = "Lee";
        account.pictureURL = "https://127.0.0.1/42.png";
        standIn()->setAccount(account);
    }

    // Asks for the instance at every use because resetForTest puts a new one in its place; a
    // stored pointer would go stale.
    static FacebookStandIn* standIn() { return FacebookStandIn::getInstance(); }

    void signIn() {
        PluginFacebook::login({"email", "user_friends"});
        // The first frame delivers the login and the second the user. Both lines are then cleared,
        // so a test that calls this sees just its own events.
        frames(2);
        listener.events.clear();
    }

    RecordingListener listener;
};

TEST_F(PluginFacebookTest, SignInReportsTheLoginThenTheUserInLaterFrames) {
    PluginFacebook::login({"email", "user_friends"});
    // Starting a login changes nothing by itself: the signed-in state, like the event, waits for
    // the next frame.
    EXPECT_FALSE(PluginFacebook::isLoggedIn());
    EXPECT_TRUE(listener.events.empty());
    frames(1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"login ok login success"});
    EXPECT_TRUE(PluginFacebook::isLoggedIn());
    EXPECT_EQ(PluginFacebook::getUserID(), "42");
    EXPECT_EQ(PluginFacebook::getAccessToken(), "TOKEN42");
    // public_profile is granted although the call did not ask for it, and it comes before the
    // requested ones.
    EXPECT_EQ(PluginFacebook::getPermissionList(),
              (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    frames(1);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[1], "user 42");
    EXPECT_EQ(listener.user.getName(), "Ann Lee");
    EXPECT_EQ(listener.user.getPictureURL(), "https://127.0.0.1/42.png");
    EXPECT_TRUE(listener.user.isAppInstalled());
    EXPECT_EQ(standIn()->getLoginCount(), 1);
}

TEST_F(PluginFacebookTest, FailedSignInStaysSignedOutAndSendsNoUser) {
    standIn()->setLoginFailure("user cancelled");
    PluginFacebook::login();
    // One frame would be enough for the failure; the others give an unwanted user event time to
    // show up.
    frames(3);
    EXPECT_EQ(listener.events, std::vector<std::string>{"login fail user cancelled"});
    EXPECT_FALSE(PluginFacebook::isLoggedIn());
    EXPECT_EQ(PluginFacebook::getUserID(), "");

    listener.events.clear();
    standIn()->setLoginFailure("");
    // With no account left the login fails for another reason, and the message says so.
    standIn()->clearAccount();
    PluginFacebook::login();
    frames(3);
    EXPECT_EQ(listener.events, std::vector<std::string>{"login fail no account configured"});
}

TEST_F(PluginFacebookTest, FriendsArriveWithTheFetchAndGoWithTheLogout) {
    standIn()->setFriends({friendOf("5", "Bo"), friendOf("8", "Cy")});
    signIn();
    PluginFacebook::fetchFriends();
    // The list fills when the reply is delivered, not when the request is made.
    EXPECT_TRUE(PluginFacebook::getFriends().empty());
    frames(1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"friends ok "});
    auto friends = PluginFacebook::getFriends();
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[1].getUserId(), "8");

    PluginFacebook::logout();
    // Unlike a login, a logout works at once: no frame runs before these checks, and the friends
    // go along with the user and the token.
    EXPECT_FALSE(PluginFacebook::isLoggedIn());
    EXPECT_EQ(PluginFacebook::getUserID(), "");
    EXPECT_EQ(PluginFacebook::getAccessToken(), "");
    EXPECT_TRUE(PluginFacebook::getFriends().empty());
    PluginFacebook::fetchFriends();
    frames(1);
    EXPECT_EQ(listener.events.back(), "friends fail not signed in");
}

TEST_F(PluginFacebookTest, GraphRepliesComeBackWithTheirTag) {
    standIn()->setGraphReply("/me/apprequests", R"({"data":[{"id":"r1"}]})");
    // The answer to this signed-out request arrives during signIn, which clears the events, so it
    // is missing from the replies counted below. The call itself is still recorded.
    PluginFacebook::api("/me/apprequests", "GET", {}, "invite_play_game");  // signed out
    signIn();
    PluginFacebook::api("/me/apprequests", "GET", {}, "invite_play_game");
    PluginFacebook::api("/5/apprequests", "POST", {{"message", "installed_game"}}, "");
    frames(1);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0], R"(api invite_play_game {"data":[{"id":"r1"}]})");
    // No reply was set for this path, so the answer is an error body that arrives through the same
    // callback as a good one.
    EXPECT_NE(listener.events[1].find(R"("error")"), std::string::npos) << "unscripted path";

    const auto& calls = standIn()->getApiCalls();
    // Three calls, counting the one made before the sign-in, so index 2 is the POST.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].path, "/5/apprequests");
    EXPECT_EQ(calls[2].method, "POST");
    EXPECT_EQ(calls[2].params.at("message"), "installed_game");
}

TEST_F(PluginFacebookTest, SignedOutGraphRequestAnswersWithAnError) {
    PluginFacebook::api("/me", "GET", {}, "my_info");
    frames(1);
    ASSERT_EQ(listener.events.size(), 1u);
    // rfind with position 0 can match just at the start, so this tests a prefix and leaves the
    // wording of the error open.
    EXPECT_EQ(listener.events[0].rfind("api my_info {\"error\"", 0), 0u) << listener.events[0];
}

TEST_F(PluginFacebookTest, MeAnswersFromTheAccount) {
    signIn();
    PluginFacebook::api("/me", "GET", {{"fields", "id,name,picture"}}, "my_info");
    frames(1);
    ASSERT_EQ(listener.events.size(), 1u);
    // Cuts off the "api my_info " that the listener put in front, which leaves plain JSON to
    // parse.
    std::string json = listener.events[0].substr(std::string("api my_info ").size());
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(json.c_str()).HasParseError()) << json;
    EXPECT_STREQ(d["id"].GetString(), "42");
    // The request asked for id, name and picture, yet the reply also carries first_name and
    // installed, so the field list does not narrow it.
    EXPECT_STREQ(d["first_name"].GetString(), "Ann");
    EXPECT_TRUE(d["installed"].GetBool());
    EXPECT_STREQ(d["picture"]["data"]["url"].GetString(), "https://127.0.0.1/42.png");
}

struct ShareCase {
    const char* name;
    bool signedIn;
    FacebookStandIn::ShareOutcome outcome;
    const char* event;
};

// GoogleTest finds this by its name and the argument type and prints the case's name with a
// failure, where it would otherwise print the raw bytes of the struct.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginFacebookShare : public PluginFacebookTest,
                            public ::testing::WithParamInterface<ShareCase> {};

TEST_P(PluginFacebookShare, ReportsTheScriptedOutcome) {
    const ShareCase& c = GetParam();
    if (c.signedIn) signIn();
    // The signed-out case scripts a success on purpose: the missing login has to win over it.
    standIn()->setShareOutcome(c.outcome, "m");
    FBShareInfo info;
    info.type = FBShareInfo::FB_PHOTO;
    info.image = "/tmp/score.png";
    PluginFacebook::dialog(info);
    frames(1);
    EXPECT_EQ(listener.events, std::vector<std::string>{c.event});
    // The share is recorded in the signed-out case as well, although it fails.
    ASSERT_EQ(standIn()->getShares().size(), 1u);
    EXPECT_TRUE(standIn()->getShares()[0].throughDialog);
    EXPECT_EQ(standIn()->getShares()[0].info.image, "/tmp/score.png");
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PluginFacebookShare,
    ::testing::Values(
        ShareCase{"success", true, FacebookStandIn::ShareOutcome::SUCCESS, "shared ok m"},
        ShareCase{"failed", true, FacebookStandIn::ShareOutcome::FAILED, "shared fail m"},
        ShareCase{"cancel", true, FacebookStandIn::ShareOutcome::CANCEL, "shareCancel"},
        ShareCase{"signedOut", false, FacebookStandIn::ShareOutcome::SUCCESS,
                  "shared fail not signed in"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginFacebookTest, InvitationsAndPermissionRequestsAreRecordedAndAnswered) {
    signIn();
    standIn()->setInviteOutcome(false, "closed");
    standIn()->setInvitableFriends({friendOf("9", "Di")});
    PluginFacebook::inviteFriends("https://127.0.0.1/app", "https://127.0.0.1/preview.png");
    PluginFacebook::requestInvitableFriends({});
    PluginFacebook::requestPublishPermissions({"publish_actions"});
    frames(1);
    // The three answers come in one frame and in the order of the requests.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"invite fail closed", "invitable 1", "permission ok "}));
    ASSERT_EQ(standIn()->getInvites().size(), 1u);
    EXPECT_EQ(standIn()->getInvites()[0].previewImageUrl, "https://127.0.0.1/preview.png");
    EXPECT_TRUE(standIn()->getPermissionRequests()[0].publish);
    // A granted permission joins the end of the list.
    EXPECT_EQ(PluginFacebook::getPermissionList().back(), "publish_actions");
}

TEST_F(PluginFacebookTest, QueuedEventsAreDroppedAfterResetOrWithoutListener) {
    PluginFacebook::login();
    FacebookStandIn::resetForTest();
    frames(3);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(PluginFacebook::isLoggedIn()) << "the new stand-in has no account";

    PluginFacebook::setListener(&listener);
    PluginFacebook::fetchFriends();
    // The listener leaves between the request and the frame that would deliver the answer, so the
    // event has nowhere to go and is dropped.
    PluginFacebook::removeListener();
    frames(1);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(PluginFacebookTest, NeverLogsParametersOrTokens) {
    engine::LogCapture log;
    FacebookStandIn::Account account;
    // The test values share the word SECRET, so one search of the log covers the user id, the
    // token, the request parameter and both links.
    account.userId = "SECRETID";
    account.accessToken = "SECRETTOKEN";
    standIn()->setAccount(account);
    PluginFacebook::login();
    frames(2);
    PluginFacebook::api("/me/apprequests", "POST", {{"access_token", "SECRETAPP"}}, "");
    PluginFacebook::inviteFriends("https://SECRETLINK", "https://SECRETIMAGE");
    frames(1);
    // An empty log would pass the next check without showing anything, so some logging must have
    // happened.
    EXPECT_FALSE(log.text().empty());
    EXPECT_FALSE(log.contains("SECRET")) << log.text();
}

TEST_F(PluginFacebookTest, DemoAccountSignsInWithFriends) {
    standIn()->useDemoAccount();
    PluginFacebook::login();
    frames(1);
    PluginFacebook::fetchFriends();
    frames(1);
    EXPECT_TRUE(PluginFacebook::isLoggedIn());
    EXPECT_FALSE(PluginFacebook::getUserID().empty());
    EXPECT_FALSE(PluginFacebook::getAccessToken().empty());
    // The demo account brings its own friends; the test sets none.
    EXPECT_EQ(PluginFacebook::getFriends().size(), 2u);
}

}  // namespace
