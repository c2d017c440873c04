/*
 * Runs the leaderboard panel against a scripted score server and reads the result back from its
 * rows, labels, avatars and buttons. A test puts the server's answer in a shared string, opens the
 * panel for a level and lets the replies arrive, so the answer has to be set before the panel
 * loads. The fixture records the address of each request, which lets tests count what each tab
 * asked. Signed out, the panel starts on the global tab; signed in, on the friends tab. The
 * parameterized cases at the end check when a reply makes the game queue the player's best score
 * for another upload.
 */
#include "social/FriendScoreNode.h"

#include <mutex>

#include "Classes/social/SocialTest.h"
#include "KrUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "services/UserData.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"
#include "social/LayerChallenge.h"
#include "social/SocialSettings.h"

namespace {

// The player is signed out at the start and known by the device id "device_me", so a global row
// with that id is the player's own. Tests of the friends tab sign in first and are then known by
// the Facebook id "501".
class LeaderboardPanel : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        KrUtils::setDeviceIdForTest("device_me");
        // Every read of the score server is answered with `reply`; the addresses are kept.
        httpScript().setHandler([this](const engine::HttpTransport::Exchange& exchange) {
            // The list of addresses is also read by the helpers below, so both sides take the same
            // lock in case a request is answered on another thread.
            std::lock_guard<std::mutex> lock(_mutex);
            _urls.push_back(exchange.url);
            engine::HttpTransport::Result result;
            // Each request succeeds with status 200; tests vary only the body.
            result.completed = true;
            result.status = 200;
            // An address containing "/picture" gets the picture body, and all others get the
            // reply, including the requests made while signing in.
            const std::string& body =
                exchange.url.find("/picture") != std::string::npos ? picture : reply;
            result.body.assign(body.begin(), body.end());
            return result;
        });
    }

    // The challenge setting goes in before the load because rows are built when the reply arrives.
    // The reply has been delivered by the time this returns, so a test that needs to look in
    // between creates the panel itself.
    FriendScoreNode* open(int level, bool canChallenge) {
        FriendScoreNode* panel = FriendScoreNode::create();
        EXPECT_NE(panel, nullptr);
        panel->setCanChallenge(canChallenge);
        panel->addToCurrentScene();
        panel->load(level);
        deliver();
        return panel;
    }
    // Several rounds are needed because one reply can lead to more requests: the frame that builds
    // the rows also asks for missing pictures, which arrive a round later. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void deliver() {
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
            frames(1);
        }
    }
    // Counts by substring, so "level=6" also matches "level=6&number=5". Tests use this to get the
    // total for both tabs, and the longer form for the global tab alone.
    size_t requestsTo(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t count = 0;
        for (const std::string& url : _urls) count += url.find(fragment) != std::string::npos;
        return count;
    }
    // Searches from the newest request back and gives an empty string when none matches.
    std::string lastUrlWith(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _urls.rbegin(); it != _urls.rend(); ++it)
            if (it->find(fragment) != std::string::npos) return *it;
        return "";
    }
    // Takes one "fbid" in the address per player asked about.
    static size_t countIds(const std::string& url) {
        size_t count = 0;
        for (size_t at = url.find("fbid"); at != std::string::npos; at = url.find("fbid", at + 1))
            ++count;
        return count;
    }
    static engine::ui::ListView* globalList(FriendScoreNode* panel) {
        return dynamic_cast<engine::ui::ListView*>(find(panel, {"csb", "fbLogin", "listView"}));
    }
    // Falls back to scanning the row's images, leaving out "Image_1", which is the cup. A row
    // without an avatar gives an empty string, so tests that compare with a path also check that
    // the path is not empty.
    static std::string avatarOf(engine::Node* row) {
        auto* avatar = dynamic_cast<engine::ui::ImageView*>(row->getChildByName("fbAvatar"));
        if (!avatar) {
            // The avatar is renamed after the player it shows.
            for (engine::Node* child : row->getChildren())
                if (auto* image = dynamic_cast<engine::ui::ImageView*>(child))
                    if (child->getName() != "Image_1") avatar = image;
        }
        return avatar ? avatar->getTextureFile() : "";
    }

    // Signs in as "Ann" (501) with the friends "Bo" (5) and "Cy" (6).
    static sdkbox::FBGraphUser user(const std::string& id, const std::string& name) {
        sdkbox::FBGraphUser friendUser;
        friendUser.setUserId(id);
        friendUser.setName(name);
        return friendUser;
    }
    // Signs the player "501" ("Ann") in through the scripted plugin, with these friends.
    void signIn(const std::vector<sdkbox::FBGraphUser>& friends) {
        // The account and the friends have to be in place before the login, since they are what
        // the plugin answers with.
        engine::FacebookStandIn* plugin = engine::FacebookStandIn::getInstance();
        engine::FacebookStandIn::Account me;
        me.userId = "501";
        me.accessToken = "token";
        me.name = "Ann";
        plugin->setAccount(me);
        plugin->setFriends(friends);
        SocialSettings::setForTest(
            {"http://127.0.0.1:9/getapi/", "http://127.0.0.1:9/probe", "http://127.0.0.1:9/p/"});
        FacebookAgent::getInstance()->init("app", "secret");
        // The address of a plain int serves as the login's owner; the same address is registered
        // and passed to the login, and the number in it is never used.
        SdkboxAgent::getInstance()->pushClassName(&_loginOwner);
        FacebookAgent::getInstance()->login(&_loginOwner, {}, {});
        // A sign-in is a chain of steps spread over frames and requests, so it gets twelve
        // deliveries of four frames each before the state is checked.
        for (int i = 0; i < 12; ++i) deliver();
        ASSERT_TRUE(FacebookAgent::getInstance()->isLoggedIn());
    }
    void signInWithTwoFriends() { signIn({user("5", "Bo"), user("6", "Cy")}); }

    // The friends list is found by position, as the last child of the board. If the panel adds
    // another child after it, the cast gives null or the wrong list.
    static engine::ui::ListView* friendList(FriendScoreNode* panel) {
        return dynamic_cast<engine::ui::ListView*>(
            find(panel, {"csb", "fbLogin"})->getChildren().back());
    }

    // Read at the moment a request is answered, so a test changes it only between deliveries, as
    // the tests that sign in first do.
    std::string reply;
    std::string picture = "not a picture";  // what a picture address answers

private:
    std::mutex _mutex;
    std::vector<std::string> _urls;
    int _loginOwner = 0;
};

// Covers the three kinds of row at once: a rival with a name, the player's own nameless row shown
// as "Me", and a nameless rival who gets a listed name.
TEST_F(LeaderboardPanel, GlobalRowsWithTheOwnRowSecond) {
    reply = R"([{"fbid": "r1", "id": "11", "name": "Ann", "score": "900"},
                {"fbid": "device_me", "id": "12", "name": "", "score": "700"},
                {"fbid": "r3", "id": "205", "name": "", "score": "500"}])";
    FriendScoreNode* panel = open(3, true);
    // "number=5" appears in the address of the global tab's request only.
    ASSERT_EQ(requestsTo("level=3&number=5"), 1u);
    const auto& rows = globalList(panel)->getItems();
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"Ann", "Me", game_name[5].c_str()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(rows[i], {"number"}), std::to_string(i + 1));
        EXPECT_EQ(textOf(rows[i], {"name"}), names[i]);
        auto* cup = dynamic_cast<engine::ui::ImageView*>(rows[i]->getChildByName("Image_1"));
        ASSERT_NE(cup, nullptr);
        EXPECT_TRUE(cup->isVisible());
        EXPECT_EQ(cup->getTextureFile(), "cup_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(shown(rows[i], {"Panel_1"}), i == 1);
        EXPECT_EQ(shown(rows[i], {"btn_challenge"}), i != 1);
    }
    EXPECT_EQ(textOf(rows[0], {"score"}), "900");
    // Id 205 picks entry 5 for both the name and the avatar, which fits ids wrapping around at
    // 200.
    EXPECT_EQ(avatarOf(rows[2]), "av5.png");
}

// None of the ids is the player's, so rank alone decides about the button. All seven rows are
// still listed; index 4, rank 5, is the last with a button.
TEST_F(LeaderboardPanel, OnlyRivalsRankedOneToFiveCanBeChallenged) {
    // A server that lists more rows than asked for: ranks 6 and 7 take no bet.
    std::string rows;
    for (int i = 1; i <= 7; ++i)
        rows += std::string(i > 1 ? ", " : "") + R"({"fbid": "r)" + std::to_string(i) +
                R"(", "id": "1", "name": "N", "score": "100"})";
    reply = "[" + rows + "]";
    FriendScoreNode* panel = open(3, true);
    const auto& shownRows = globalList(panel)->getItems();
    ASSERT_EQ(shownRows.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(shown(shownRows[i], {"btn_challenge"}), i < 5) << i + 1;
}

TEST_F(LeaderboardPanel, StandsAtTheRightEdgeUntilOutSlidesItAway) {
    FriendScoreNode* panel = open(3, false);
    // Lets the entering movement finish before the position is read.
    advance(1);
    engine::Node* board = find(panel, {"csb", "fbLogin"});
    engine::Rect onScreen(engine::Vec2(), engine::Size(1280, 720));
    // Follows the board's own origin in world coordinates, since the panel node stays in the scene
    // and only the board inside it moves.
    engine::Vec2 corner = board->convertToWorldSpace(engine::Vec2());
    EXPECT_TRUE(onScreen.containsPoint(corner)) << corner.x << ", " << corner.y;
    panel->out();
    advance(1);
    corner = board->convertToWorldSpace(engine::Vec2());
    EXPECT_FALSE(onScreen.containsPoint(corner)) << corner.x << ", " << corner.y;
    EXPECT_TRUE(FriendScoreNode::have());  // the node stays
}

// Both rows are rivals at ranks 1 and 2, so they would carry the button if challenges were
// allowed; only the panel's setting hides it.
TEST_F(LeaderboardPanel, NoChallengeButtonsOutsideTheLevelPopup) {
    reply = R"([{"fbid": "r1", "id": "1", "name": "Ann", "score": "900"},
                {"fbid": "r2", "id": "2", "name": "Bo", "score": "800"}])";
    FriendScoreNode* panel = open(3, false);
    for (engine::Node* row : globalList(panel)->getItems())
        EXPECT_FALSE(shown(row, {"btn_challenge"}));
}

// Shows the order of choice for a name: the one sent by the server, then a listed name picked by
// the id, then "User_" and the id when that is negative. Row "d" has no id at all and is treated
// as id 0.
TEST_F(LeaderboardPanel, NamelessRowsGetAListedNameOrTheirId) {
    reply = R"([{"fbid": "a", "id": "205", "score": "1"},
                {"fbid": "b", "id": "-3", "score": "1"},
                {"fbid": "c", "id": "7", "name": "Zed", "score": "1"},
                {"fbid": "d", "score": "4"},
                {"fbid": "e", "id": "8", "score": "2"}])";
    FriendScoreNode* panel = open(2, true);
    const auto& rows = globalList(panel)->getItems();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(textOf(rows[0], {"name"}), game_name[5]);
    EXPECT_EQ(textOf(rows[1], {"name"}), "User_-3");
    EXPECT_EQ(textOf(rows[2], {"name"}), "Zed");
    EXPECT_EQ(textOf(rows[3], {"name"}), game_name[0]);
    // A negative id still picks a placeholder that exists.
    EXPECT_EQ(avatarOf(rows[1]), "av197.png");
    EXPECT_EQ(avatarOf(rows[4]), "av8.png");
    EXPECT_FALSE(shown(rows[3], {"Image_1"}));  // rank 4: no cup
}

TEST_F(LeaderboardPanel, ANamedRowShowsItsCachedPictureAndANamelessOneAPlaceholder) {
    auto* files = engine::FileUtils::getInstance();
    // This local hides the fixture's field of the same name, so the server's answer to a picture
    // request stays as it was.
    std::string picture = files->getStringFromFile(resourcesDir() + "/ui/avatar.png");
    ASSERT_FALSE(picture.empty());
    // The file is named after the row's "fbid", which is the key the cached picture is looked up
    // by.
    ASSERT_TRUE(files->writeStringToFile(picture, FacebookAgent::pictureFolder() + "r1.png"));
    std::string cached = FacebookAgent::getInstance()->getPicturePath("r1");
    ASSERT_FALSE(cached.empty());
    reply = R"([{"fbid": "r1", "id": "1", "name": "Ann", "score": "900"},
                {"fbid": "r2", "id": "2", "name": "", "score": "800"}])";
    FriendScoreNode* panel = open(2, true);
    const auto& rows = globalList(panel)->getItems();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(avatarOf(rows[0]), cached);
    EXPECT_EQ(avatarOf(rows[1]), "av2.png");
    EXPECT_EQ(requestsTo("picture"), 0u);  // nothing to download for either row
}

TEST_F(LeaderboardPanel, ANamedRowWithoutAPictureShowsAPlaceholderUntilTheDownload) {
    // The body has to be a real image here, since the downloaded file is expected to become the
    // row's avatar.
    picture =
        engine::FileUtils::getInstance()->getStringFromFile(resourcesDir() + "/ui/avatar.png");
    reply = R"([{"fbid": "r1", "id": "3", "name": "Ann", "score": "900"},
                {"fbid": "r2", "id": "4", "name": "", "score": "800"}])";
    // Built by hand because the helper would run four rounds and bring the picture in as well. One
    // wait and one frame stop at the point where the rows exist and the picture is still on its
    // way.
    FriendScoreNode* panel = FriendScoreNode::create();
    panel->addToCurrentScene();
    panel->load(2);
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
    frames(1);  // the rows arrive; the picture is asked for
    const auto& rows = globalList(panel)->getItems();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(avatarOf(rows[0]), "av3.png");
    deliver();
    EXPECT_EQ(avatarOf(rows[0]), FacebookAgent::getInstance()->getPicturePath("r1"));
    // Rules out that the comparison above held because both the avatar and the path were empty.
    EXPECT_FALSE(FacebookAgent::getInstance()->getPicturePath("r1").empty());
    EXPECT_EQ(requestsTo("r1/picture"), 1u);
    EXPECT_EQ(requestsTo("r2/picture"), 0u);  // no download for a row without a name
}

TEST_F(LeaderboardPanel, ChallengeButtonOpensOneChallengePopup) {
    reply = R"([{"fbid": "r1", "id": "4", "name": "Ann", "score": "900"},
                {"fbid": "r2", "id": "5", "name": "Bo", "score": "800"}])";
    FriendScoreNode* panel = open(3, true);
    // Looks the button up by row index each time, through the panel, and gives null if the row has
    // no button of that name.
    auto buttonOf = [panel](size_t row) {
        return dynamic_cast<engine::ui::Button*>(
            globalList(panel)->getItems().at(row)->getChildByName("btn_challenge"));
    };
    engine::ui::Button* button = buttonOf(0);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(buttonOf(1), nullptr);
    // The board slides in after opening, and the touch positions are taken from where the buttons
    // stand, so the movement has to end first.
    advance(0.5);
    // Two fingers lift from two rows' buttons in one frame, before a popup covers them.
    auto middle = [](engine::Node* node) {
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    };
    auto* director = engine::Director::getInstance();
    // Both touches begin in one frame and end in the next. Each button then gets a complete tap
    // while neither is covered, so it is the panel that has to refuse the second popup.
    director->queueTouchBegan(1, middle(button));
    director->queueTouchBegan(2, middle(buttonOf(1)));
    frames(1);
    director->queueTouchEnded(1, middle(button));
    director->queueTouchEnded(2, middle(buttonOf(1)));
    frames(1);
    // A further tap with the popup already open must not add another one either.
    tapOn(button);
    // Counts by type over all children of the scene, since a lookup by name would find one popup
    // and hide a second.
    int popups = 0;
    for (engine::Node* child : scene->getChildren())
        popups += dynamic_cast<LayerChallenge*>(child) != nullptr;
    EXPECT_EQ(popups, 1);
    auto* popup = scene->getChildByName<LayerChallenge*>("LayerChallenge");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getStep(), 25);
    // The rival of the first row, as the popup shows them.
    engine::Node* info = popup->findChildByName("img_info");
    ASSERT_NE(info, nullptr);
    // Name, rank and score come from the tapped row, and the level is the one the panel was loaded
    // for. Had the second touch won, "Bo" with rank 2 and 800 would show up here.
    EXPECT_EQ(textOf(info, {"lb_name"}), "Ann");
    EXPECT_EQ(textOf(info, {"lb_no"}), "1");
    EXPECT_EQ(textOf(info, {"lb_level"}), "3");
    EXPECT_EQ(textOf(info, {"lb_score"}), "900");
    auto* avatar = dynamic_cast<engine::ui::ImageView*>(info->getChildByName("img_avatar"));
    ASSERT_NE(avatar, nullptr);
    // The row has a name, so its picture was asked for, but the scripted answer is no image and
    // the placeholder for id 4 stays.
    EXPECT_EQ(avatar->getTextureFile(), "av4.png");
}

// The count stays at 1 through both switches: the friends tab sends nothing without a sign-in, and
// going back to the global tab uses the rows already loaded.
TEST_F(LeaderboardPanel, SignedOutFriendsTabShowsTheSignInPromptAndAsksNothing) {
    reply = "[]";
    FriendScoreNode* panel = open(2, false);
    EXPECT_EQ(requestsTo("level=2"), 1u);  // the global tab
    panel->loadFriendScore_facebook();
    deliver();
    EXPECT_TRUE(shown(panel, {"csb", "fbLogin", "fb_info"}));
    EXPECT_FALSE(panel->getLoadFB());
    panel->loadFriendScore_device();
    deliver();
    EXPECT_FALSE(shown(panel, {"csb", "fbLogin", "fb_info"}));
    EXPECT_EQ(requestsTo("level=2"), 1u);
}

TEST_F(LeaderboardPanel, FriendsTabListsFriendsAndThePlayerByTheirFacebookNames) {
    // Signing in before the panel is opened is what makes it start on the friends tab.
    signInWithTwoFriends();
    reply = R"([{"fbid": "6", "id": "1", "score": "800"},
                {"fbid": "stranger", "id": "2", "score": "700"},
                {"fbid": "501", "id": "3", "score": "600"}])";
    FriendScoreNode* panel = open(4, true);
    EXPECT_EQ(requestsTo("level=4&number=5"), 0u);
    engine::ui::ListView* friends = friendList(panel);
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(friends->isVisible());
    const auto& rows = friends->getItems();
    // The reply's middle row belongs to nobody who was asked about. It is dropped before ranks are
    // given, so the player stands at 2 and not at 3.
    ASSERT_EQ(rows.size(), 2u);  // the stranger takes no rank
    // The reply carries no names. "Cy" comes from the friend list by id "6", and "Ann" from the
    // signed-in account.
    EXPECT_EQ(textOf(rows[0], {"name"}), "Cy");
    EXPECT_EQ(textOf(rows[1], {"name"}), "Ann");
    EXPECT_EQ(textOf(rows[1], {"number"}), "2");
    EXPECT_FALSE(shown(rows[0], {"Panel_1"}));
    EXPECT_TRUE(shown(rows[1], {"Panel_1"}));
    for (engine::Node* row : rows) EXPECT_FALSE(shown(row, {"btn_challenge"}));
}

// With 300 friends and the player there are 301 candidates, more than one request may carry. The
// cut has to fall on friends, never on the player.
TEST_F(LeaderboardPanel, TheFriendsTabAsksAboutNoMorePlayersThanTheServerReads) {
    std::vector<sdkbox::FBGraphUser> friends;
    for (int i = 0; i < 300; ++i) friends.push_back(user("f" + std::to_string(i), "F"));
    signIn(friends);
    reply = "[]";
    open(4, false);
    std::string asked = lastUrlWith("level=4");
    EXPECT_EQ(countIds(asked), FriendScoreNode::MAX_ASKED_IDS);
    // None of the ids "f0" to "f299" contains "501", so a match can only come from the player's
    // own id.
    EXPECT_NE(asked.find("501"), std::string::npos);  // the player is always asked about
}

// A server that answers with far more rows than players were asked about, or with long names,
// fills neither the lists nor the labels without end.
TEST_F(LeaderboardPanel, OverlongRepliesAreCut) {
    // The first row has no name and a very long negative id, the second a name of 100 letters. The
    // loop below adds 78 short rows, which makes 80 in all.
    std::string rows = R"({"fbid": "r0", "id": "-3)" + std::string(100, '7') +
                       R"(", "score": "9"}, {"fbid": "r1", "id": "1", "name": ")" +
                       std::string(100, 'x') + R"(", "score": "9"})";
    for (int i = 2; i < 80; ++i) rows += R"(, {"fbid": "r", "id": "1", "score": "1"})";
    reply = "[" + rows + "]";
    FriendScoreNode* panel = open(2, true);
    const auto& shown = globalList(panel)->getItems();
    // The global list stops at 50 rows, however many the reply holds.
    ASSERT_EQ(shown.size(), 50u);
    // The limit counts the whole label: "User_-3" takes 7 characters, and sevens fill what is
    // left.
    EXPECT_EQ(textOf(shown[0], {"name"}), "User_-3" + std::string(MAX_DISPLAY_NAME - 7, '7'));
    EXPECT_EQ(textOf(shown[1], {"name"}), std::string(MAX_DISPLAY_NAME, 'x'));
    EXPECT_EQ(textOf(shown[49], {"number"}), "50");

    signInWithTwoFriends();
    // One row for "5" and twenty for "6" make 21 rows for only two players. Repeated ids are not
    // merged; the list is cut at the number of players asked about, which is three.
    std::string friendRows = R"({"fbid": "5", "id": "1", "score": "1"})";
    for (int i = 0; i < 20; ++i) friendRows += R"(, {"fbid": "6", "id": "2", "score": "1"})";
    reply = "[" + friendRows + "]";
    FriendScoreNode* friends = open(2, true);
    EXPECT_EQ(friendList(friends)->getItems().size(), 3u);  // Bo, Cy and the player were asked
    engine::FacebookStandIn::resetForTest();
}

TEST_F(LeaderboardPanel, EachTabAsksOnce) {
    FacebookAgent::setInstanceForTest(new SignedInAgent());
    reply = "[]";
    FriendScoreNode* panel = open(6, false);  // signed in: the friends tab first
    // Both tabs are visited three times. One request with "number=5" out of two for the level
    // leaves exactly one for the friends tab.
    for (int i = 0; i < 3; ++i) {
        panel->loadFriendScore_device();
        panel->loadFriendScore_facebook();
        deliver();
    }
    EXPECT_EQ(requestsTo("level=6&number=5"), 1u);
    EXPECT_EQ(requestsTo("level=6"), 2u);
}

// The panel is sent away before any frame runs, so the reply arrives with the panel already
// leaving. The node and its list still exist then, which is why an empty list can be checked.
TEST_F(LeaderboardPanel, RepliesAfterOutChangeNothing) {
    reply = R"([{"fbid": "r1", "id": "1", "name": "Ann", "score": "900"}])";
    FriendScoreNode* panel = FriendScoreNode::create();
    panel->addToCurrentScene();
    panel->load(3);
    panel->out();
    deliver();
    EXPECT_TRUE(globalList(panel)->getItems().empty());
}

// The re-check runs on the rows of either tab's reply, with the player's own id of that tab:
// the device id on the global tab while signed out, the Facebook id on the friends tab.
struct RecheckCase {
    // Becomes part of the test's name, so it may hold only letters and digits and has to differ
    // from case to case.
    const char* name;
    bool friendsTab;
    int best;
    // Rows go into the reply in this order, which is best score first in each case.
    std::vector<std::pair<std::string, std::string>> rows;  // fbid, score
    bool alreadyQueued;
    // Whether level 9 is expected on the upload queue after the reply was handled.
    bool queued;
};
// GoogleTest finds this through the argument's namespace and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const RecheckCase& c, std::ostream* out) {
    *out << c.name;
}

class UploadRecheck : public LeaderboardPanel, public ::testing::WithParamInterface<RecheckCase> {};

// The score and the queue mark are set before the panel opens, because the check runs as soon as
// the reply is handled.
TEST_P(UploadRecheck, QueuesTheBestScoreOnlyWhenTheServerLacksIt) {
    const RecheckCase& c = GetParam();
    if (c.friendsTab) signInWithTwoFriends();
    UserData::share()->setScore(9, c.best);
    if (c.alreadyQueued) UserData::share()->setLevelSentToServerFail(9);
    reply = "[";
    // The text already holds "[" when the loop starts, so a length above 1 means that a row came
    // before and a comma is needed.
    for (const auto& [id, score] : c.rows)
        reply += std::string(reply.size() > 1 ? ", " : "") + R"({"fbid": ")" + id +
                 R"(", "id": "1", "score": ")" + score + R"("})";
    reply += "]";
    open(9, false);
    ASSERT_EQ(requestsTo("level=9"), 1u);
    EXPECT_EQ(UserData::share()->haveSetLevelSentToServerFail(9), c.queued);
}

// With a best of 500 and rows of 900 and 400, the player should stand between them; a missing own
// row shows that the server lacks the score, and it is queued. With 900 and 800 the list may
// simply end above the player, so nothing follows from the missing row. No rows prove nothing
// either, and an own row, even with an older 300, stops the upload.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadRecheck,
    ::testing::Values(
        RecheckCase{
            "OwnRowMissingAndALowerScore", false, 500, {{"a", "900"}, {"b", "400"}}, false, true},
        RecheckCase{"OwnRowListed",
                    false,
                    500,
                    {{"a", "900"}, {"device_me", "300"}, {"b", "100"}},
                    false,
                    false},
        RecheckCase{"OnlyHigherScores", false, 500, {{"a", "900"}, {"b", "800"}}, false, false},
        RecheckCase{"NoRows", false, 500, {}, false, false},
        // The server listing the player's row takes nothing off the queue.
        RecheckCase{"AlreadyQueued", false, 500, {{"device_me", "500"}}, true, true},
        RecheckCase{"FriendsOwnRowMissingAndALowerScore",
                    true,
                    500,
                    {{"5", "900"}, {"6", "400"}},
                    false,
                    true},
        RecheckCase{"FriendsOwnRowListed",
                    true,
                    500,
                    {{"5", "900"}, {"501", "300"}, {"6", "100"}},
                    false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
