/*
 * Checks the menu in two ways. MenuLayerTest replaces the Facebook agent and the score server with
 * small doubles and covers the board, the play, settings and Facebook buttons, the key focus and
 * the player record. MenuSignInTest keeps the real agent and server class and scripts the plugin
 * and the network beneath them, so a sign-in runs from the tap to the request that reaches the
 * server. In both, doubles and settings must be in place before the menu is opened, because it
 * reads the login state and sends pending uploads as it opens.
 */
#include <string>
#include <vector>

#include "KrUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "front/LevelMapLayer.h"
#include "front/LoadingLayer.h"
#include "front/MenuLayer.h"
#include "play/ControllTivi.h"
#include "services/AlertNode.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"
#include "support/GameTest.h"

namespace {

// The test sets the login state by hand, and the user id follows it. Nothing in here changes
// loggedIn, so it keeps its value through a login or logout made by the menu.
class SwitchableAgent : public FacebookAgent {
public:
    bool loggedIn = false;
    bool isLoggedIn() override { return loggedIn; }
    std::string getUserID() override { return loggedIn ? "fb-42" : ""; }
};

class RecordingServer : public ProtocolUser {
public:
    std::vector<std::string> games;  // the levels of the score uploads
    // Notes the level and drops the completion, so an upload is neither confirmed nor refused.
    // Fields without "level" would make at() throw.
    void sendDataGame(void*, const std::string&, const Fields& fields, Completion) override {
        games.push_back(fields.at("level"));
    }
    void sendDataUser(void*, const std::string&, const Fields&, Completion) override {}
};

}  // namespace

class MenuLayerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        agent = new SwitchableAgent();
        FacebookAgent::setInstanceForTest(agent);
        server = new RecordingServer();
        ProtocolUser::setInstanceForTest(server);
        // The menu starts its music as it opens and needs the sound table for that. These tests
        // enter at the menu, without the welcome screen that loads the table in the game.
        Sound::share()->PreloadSound("sound.json");
    }

    MenuLayer* openMenu() {
        MenuLayer* menu = MenuLayer::create();
        menu->replaceScene();
        frames(1);
        return menu;
    }
    // A touch that goes down and ends in the middle of the named widget of the menu's layout.
    void tap(MenuLayer* menu, const char* name) {
        // The touch lands on the widget's position, which is its middle when the anchor is
        // centred. Began and ended are both queued before a single frame, so the finger does not
        // move between them. The assertion leaves this helper alone, and the calling test goes on.
        engine::Node* widget = menu->findChildByName(name);
        ASSERT_NE(widget, nullptr) << name;
        engine::Vec2 at = widget->getParent()->convertToWorldSpace(widget->getPosition());
        engine::Director::getInstance()->queueTouchBegan(1, at);
        engine::Director::getInstance()->queueTouchEnded(1, at);
        frames(1);
    }
    std::string facebookLabel(MenuLayer* menu) {
        return textOf(menu->findChildByName("facebook_btn")->getChildByName("text"));
    }
    static std::string textOf(engine::Node* node) {
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        // A missing node or one of another type gives "(none)", so a wrong layout shows up as a
        // text mismatch rather than a crash.
        return text ? text->getString() : "(none)";
    }
    // Looks at the scene's first child, and gives null for an empty scene or a layer of another
    // type. That makes it usable both for the screen expected and for one that should not have
    // come yet.
    template <class T>
    T* runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene->getChildren().empty() ? nullptr
                                            : dynamic_cast<T*>(scene->getChildren().front());
    }

    SwitchableAgent* agent = nullptr;
    RecordingServer* server = nullptr;
};

TEST_F(MenuLayerTest, BuildsTheBoardWithItsFiguresAndRetriesPendingUploads) {
    agent->loggedIn = true;
    // The stored list names level 4 as still to be uploaded. It has to be there before the menu
    // opens, as the retry is part of opening, and the login state is set first for the same
    // reason.
    engine::UserDefault::getInstance()->setStringForKey("deentTtMsnerfsgetoSveeLerFdf", "[4]");
    MenuLayer* menu = openMenu();
    EXPECT_EQ(server->games, (std::vector<std::string>{"4"}));
    // The menu registers itself with the agent; the sign-in tests check that it is gone from there
    // once released.
    EXPECT_TRUE(SdkboxAgent::getInstance()->haveClassName(menu));

    engine::Node* holder = menu->findChildByName("spineNode");
    ASSERT_NE(holder, nullptr);
    std::vector<std::string> playing;
    for (engine::Node* child : holder->getChildren()) {
        auto* figure = dynamic_cast<engine::SkeletonAnimation*>(child);
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->getCurrent(0), nullptr);
        EXPECT_TRUE(figure->getCurrent(0)->getLoop());
        playing.push_back(figure->getCurrent(0)->getAnimationName());
        // The holder alone keeps a figure: no reference is left over from the cache per visit.
        EXPECT_EQ(figure->getReferenceCount(), 1u);
    }
    // The figures are compared in child order, so this fixes their number and their order as well
    // as the animations.
    EXPECT_EQ(playing, (std::vector<std::string>{"stand", "stand", "animation"}));
    EXPECT_EQ(Sound::share()->getMusicIds().size(), 1u);
}

TEST_F(MenuLayerTest, PlayTakesANewPlayerStraightIntoTheFirstLevel) {
    MenuLayer* menu = openMenu();
    // Makes sure the player counts as new, since this flag decides between the first level and the
    // level map.
    ASSERT_FALSE(UserData::share()->getLoadTut());
    tap(menu, "play_btn");
    EXPECT_NE(runningLayer<MenuLayer>(), nullptr);  // the curtain closes first
    // Long enough for the curtain to close and the next scene to take over.
    advance(0.4);
    LoadingLayer* loading = runningLayer<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLevelMap(), 1);
}

TEST_F(MenuLayerTest, PlayOpensTheStoredLevelMapForAReturningPlayer) {
    // With this flag set the play button leads to the map, and the stored index selects which one.
    UserData::share()->setLoadTut(true);
    UserData::share()->setMapIndex(2);
    tap(openMenu(), "play_btn");
    advance(0.4);
    LevelMapLayer* map = runningLayer<LevelMapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapIndex(), 2);
}

TEST_F(MenuLayerTest, TheFacebookButtonFollowsTheLoginState) {
    agent->loggedIn = true;
    MenuLayer* menu = openMenu();
    EXPECT_EQ(facebookLabel(menu), "Logout");
    // The agent still reports a signed-in user after this tap, so the label follows the logout
    // itself and not a new question to the agent.
    tap(menu, "facebook_btn");
    EXPECT_EQ(facebookLabel(menu), "Login");

    agent->loggedIn = false;
    // A successful result is enough for "Logout", even while the agent reports nobody.
    menu->loginResult(true, "");
    EXPECT_EQ(facebookLabel(menu), "Logout");
    // A failed login leaves "Login" only when the agent agrees nobody is signed in.
    agent->loggedIn = true;
    // Puts the label at "Login" first; the failed result after it leaves it there although the
    // agent reports a user. The second half runs the mirror case, with the label at "Logout" and
    // nobody signed in.
    menu->fbLogoutSuccess();
    menu->loginResult(false, "cancelled");
    EXPECT_EQ(facebookLabel(menu), "Login");
    agent->loggedIn = false;
    menu->fbLoginSuccess();
    menu->loginResult(false, "cancelled");
    EXPECT_EQ(facebookLabel(menu), "Logout");
}

TEST_F(MenuLayerTest, TheSettingsButtonOnlyShowsAShortMessage) {
    MenuLayer* menu = openMenu();
    // The count taken here shows that the first two buttons add nothing to the menu and that the
    // settings button adds one node, which is then the last child.
    size_t children = menu->getChildren().size();
    tap(menu, "askChangeName_btn");
    tap(menu, "askLoginFacebook_btn");
    EXPECT_EQ(menu->getChildren().size(), children);
    tap(menu, "setting_btn");
    ASSERT_EQ(menu->getChildren().size(), children + 1);
    auto* alert = dynamic_cast<AlertNode*>(menu->getChildren().back());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getLocalZOrder(), 100);
    EXPECT_EQ(textOf(alert->findChildByName("text")), "test thoi ma [banana_in_btn.png] sad");
    EXPECT_NE(runningLayer<MenuLayer>(), nullptr);
}

TEST_F(MenuLayerTest, TheArrivingUserUpdatesThePlayerRecordOnlyUnderADeviceId) {
    MenuLayer* menu = openMenu();
    agent->loggedIn = true;
    // RecordingServer overrides just the two uploads. The update of the player record still goes
    // through ProtocolUser's own HTTP code, so it needs an address and shows up in the HTTP
    // script.
    ProtocolUser::getInstance()->setUrl("http://127.0.0.1:9/");
    FacebookAgent::FBGraphUser user;
    user.uid = "fb-42";
    user.name = "Ann";

    engine::LogCapture log;
    // Without a device id the name is still stored on the device, but no request is sent and a log
    // line says so.
    KrUtils::setDeviceIdForTest("");
    menu->userInfoReuslt(user);
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Ann");
    // Requests are finished before the exchanges are read; otherwise one still on its way could be
    // missed and the empty list would prove nothing.
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
    EXPECT_TRUE(httpScript().exchanges().empty());
    EXPECT_TRUE(log.contains("menu: no device id, the player record is not updated"));

    KrUtils::setDeviceIdForTest("device-7");
    menu->userInfoReuslt(user);
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
    auto seen = httpScript().exchanges();
    ASSERT_EQ(seen.size(), 1u);
    // The two ids go to different places: the device id names the record in the url, and the
    // Facebook id travels in the body as its new value.
    EXPECT_NE(seen[0].url.find("type=update&fbid=device-7"), std::string::npos);
    EXPECT_EQ(std::string(seen[0].body.begin(), seen[0].body.end()), "fbid=fb-42&name=Ann");
}

TEST_F(MenuLayerTest, TheArrowsAndEnterGoToTheKeyFocusWithThePlayButtonCurrent) {
    openMenu();
    ControllTivi* keys = ControllTivi::share();
    EXPECT_EQ(keys->getCurrentGroup(), 1);
    // While recording, the shared object notes what it is asked for, which the test reads back
    // below.
    keys->setRecordingForTest(true);
    auto* director = engine::Director::getInstance();
    for (auto key :
         {engine::EventKeyboard::KeyCode::KEY_UP_ARROW, engine::EventKeyboard::KeyCode::KEY_BACK,
          engine::EventKeyboard::KeyCode::KEY_ENTER})
        director->queueKey(key, true);
    frames(1);
    // Up becomes "top" and enter becomes "press". The back key queued between them leaves no
    // entry, so it does not reach the key focus.
    EXPECT_EQ(keys->getAskedForTest(), (std::vector<std::string>{"top", "press"}));
    // The object is shared by the whole process, so recording is switched off again for the tests
    // that follow.
    keys->setRecordingForTest(false);
}

// Sign-ins from the menu through the scripted plugin and the real agent.
class MenuSignInTest : public GameTest {
protected:
    // The probe address is the beginning of the server address. Requests are therefore matched
    // against the longer one, which keeps probes out of the list of writes.
    static constexpr const char* kProbe = "http://127.0.0.1:9/";
    static constexpr const char* kServer = "http://127.0.0.1:9/getapi/";

    void SetUp() override {
        GameTest::SetUp();
        SocialSettings::setForTest({kServer, kProbe, "http://127.0.0.1:9/p/"});
        // The reply, the account and the agent's setup are all in place before the menu exists, so
        // a tap finds everything ready to answer.
        httpScript().reply(kProbe, 200, "ok");
        engine::FacebookStandIn::Account player;
        player.userId = "501";
        player.name = "Ann";
        engine::FacebookStandIn::getInstance()->setAccount(player);
        FacebookAgent::getInstance()->init("1", "s");
        ProtocolUser::getInstance()->setApiKey("K");
        KrUtils::setDeviceIdForTest("dev-1");
        Sound::share()->PreloadSound("sound.json");
        menu = MenuLayer::create();
        menu->replaceScene();
        frames(1);
    }
    // Every reply of the network and of the plugin delivered.
    void settle() {
        // One round is not enough, because a reply delivered in a frame can set off the next
        // request. Each round waits for the network and then runs a frame to hand the replies on;
        // twelve rounds cover the whole chain of a sign-in.
        for (int i = 0; i < 12; ++i) {
            engine::HttpClient::getInstance()->waitForIdleForTest();
            frames(1);
        }
    }
    void tapFacebook() {
        engine::Node* button = menu->findChildByName("facebook_btn");
        ASSERT_NE(button, nullptr);
        engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        engine::Director::getInstance()->queueTouchBegan(1, at);
        engine::Director::getInstance()->queueTouchEnded(1, at);
        frames(1);
    }
    std::vector<std::string> serverWrites() {
        std::vector<std::string> writes;
        // Keeps the requests whose url starts with the server address, cuts that address off and
        // joins the rest to the body with " | ", so one string shows both.
        for (const auto& e : httpScript().exchanges())
            if (e.url.rfind(kServer, 0) == 0)
                writes.push_back(e.url.substr(std::string(kServer).size()) + " | " +
                                 std::string(e.body.begin(), e.body.end()));
        return writes;
    }

    MenuLayer* menu = nullptr;
};

TEST_F(MenuSignInTest, TheFacebookButtonSignsInAndTellsTheServerWhoArrived) {
    tapFacebook();
    settle();
    // One tap leads to one login, and the label, the stored name and the server's record all
    // follow from it.
    EXPECT_EQ(engine::FacebookStandIn::getInstance()->getLoginCount(), 1);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(
                  menu->findChildByName("facebook_btn")->getChildByName("text"))
                  ->getString(),
              "Logout");
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Ann");
    EXPECT_EQ(
        serverWrites(),
        (std::vector<std::string>{"member/?api_key=K&type=update&fbid=dev-1 | fbid=501&name=Ann"}));
    // The menu's sign-in pays no first sign-in reward.
    EXPECT_EQ(UserData::share()->getCoin(), 0);
    // The flag stays unset along with the coins, so the first sign-in reward has not been used up.
    EXPECT_FALSE(UserData::share()->getLoginFacebookFirst());
}

TEST_F(MenuSignInTest, RepliesThatArriveAfterTheMenuIsGoneReachNothing) {
    // Kept as a plain address to look up in the agent's list. The menu is released below, so the
    // pointer must not be followed after that.
    const void* gone = menu;
    tapFacebook();
    runEmptyScene();  // the menu is released before the plugin answers
    // A released menu has to be off the list before the replies arrive, or they would be delivered
    // to freed memory.
    EXPECT_FALSE(SdkboxAgent::getInstance()->haveClassName(gone));
    settle();
    EXPECT_EQ(engine::FacebookStandIn::getInstance()->getLoginCount(), 1);
    // The sign-in itself still completes in the plugin and the agent. What is missing is the
    // menu's part: no name is stored and no player record is sent.
    EXPECT_TRUE(FacebookAgent::getInstance()->isLoggedIn());
    EXPECT_EQ(UserData::share()->getNameFacebook(), "");
    EXPECT_TRUE(serverWrites().empty());
}
