// The Facebook sign-in prompt and panel, through the scripted plugin.
#include <gtest/gtest.h>

#include <string>

#include "KrUtils.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/SdkboxAgent.h"
#include "services/UserData.h"
#include "social/AskLoginFacebook.h"
#include "social/FacebookInfo.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"
#include "support/GameTest.h"

using engine::FacebookStandIn;
using Touch = engine::ui::Widget::TouchEventType;

namespace {

// The server address begins with the probe address, so a filter for score-server traffic has to
// compare against the longer one.
const char* const kProbe = "http://127.0.0.1:9/";
const char* const kServer = "http://127.0.0.1:9/getapi/";

class FacebookLoginPopupTest : public GameTest {
protected:
    // Leaves the game signed out, with the scripted plugin ready to sign in as "501" named "Ann".
    // The device id "dev-1" is what names the player's record in the update address, and one test
    // overrides it with an empty id.
    void SetUp() override {
        GameTest::SetUp();
        SocialSettings::setForTest({kServer, kProbe, "http://127.0.0.1:9/p/"});
        httpScript().reply(kProbe, 200, "ok");
        FacebookStandIn::Account player;
        player.userId = "501";
        player.name = "Ann";
        player.pictureURL = "http://127.0.0.1:9/pictures/501/picture";
        FacebookStandIn::getInstance()->setAccount(player);
        FacebookAgent::getInstance()->init("1", "s");
        ProtocolUser::getInstance()->setApiKey("K");
        KrUtils::setDeviceIdForTest("dev-1");
        runEmptyScene();
    }

    // A reply is handled in a frame, and that frame may send the next request, so one wait is not
    // enough. Twelve rounds bound the chain, where a loop that ran until nothing was left could
    // hang.
    void settle() {
        for (int i = 0; i < 12; ++i) {
            engine::HttpClient::getInstance()->waitForIdleForTest();
            frames(1);
        }
    }

    // Uses EXPECT because a fatal ASSERT can only stand in a function returning void. Callers
    // therefore check the returned pointer themselves before using it.
    template <typename Popup>
    Popup* open() {
        Popup* popup = Popup::create();
        EXPECT_NE(popup, nullptr);
        if (popup) popup->addToCurrentScene();
        return popup;
    }

    static engine::Node* frame(engine::Node* popup) {
        return popup->getChildByName("csb")->getChildByName("node");
    }
    static engine::ui::Button* button(engine::Node* popup, const char* name) {
        return frame(popup)->getChildByName<engine::ui::Button*>(name);
    }
    // The button's text stands for the sign-in state the popup believes in: "Login" while signed
    // out, "Logout" while signed in.
    static std::string label(engine::Node* popup) {
        return button(popup, "btn_login")->getChildByName<engine::ui::Text*>("text")->getString();
    }
    // Calls the handlers directly instead of sending touches, so a disabled button does not stop
    // it. Every name other than "btn_login" goes to the back handler. If the begin of a touch
    // acted too, one press would act twice.
    static void press(FacebookLoginPopup* popup, const char* name) {
        engine::ui::Button* b = button(popup, name);
        if (std::string(name) == "btn_login") {
            popup->cb_login(b, Touch::BEGAN);  // only the end of a touch acts
            popup->cb_login(b, Touch::ENDED);
        } else {
            popup->cb_back(b, Touch::BEGAN);
            popup->cb_back(b, Touch::ENDED);
        }
    }
    static bool inScene(const char* name) {
        return engine::Director::getInstance()->getRunningScene()->getChildByName(name) != nullptr;
    }
    // Updates of the device's record on the score server, as "address | body".
    std::vector<std::string> serverUpdates() {
        std::vector<std::string> updates;
        for (const auto& e : httpScript().exchanges()) {
            // A match at position 0 keeps only score-server addresses and drops the probe and the
            // picture downloads.
            if (e.url.rfind(kServer, 0) == 0) {
                updates.push_back(e.url.substr(std::string(kServer).size()) + " | " +
                                  std::string(e.body.begin(), e.body.end()));
            }
        }
        return updates;
    }
    int pictureRequests() {
        int n = 0;
        for (const auto& e : httpScript().exchanges())
            n += e.url.find("/pictures/501/") != std::string::npos;
        return n;
    }
    // Recognises the reward by its z-order, 10, among the popup's direct children. A change of
    // that order in the popup has to be repeated here.
    bool showsReward(engine::Node* popup) {
        for (engine::Node* child : popup->getChildren()) {
            if (child->getLocalZOrder() == 10) return true;
        }
        return false;
    }
};

TEST_F(FacebookLoginPopupTest, SignedInEitherPopupOffersSignOut) {
    FacebookStandIn::getInstance()->login({});
    settle();
    for (int kind = 0; kind < 2; ++kind) {
        // The two popups have unrelated pointer types as far as the conditional is concerned, so
        // one side is cast to the shared base to give the expression a type.
        FacebookLoginPopup* popup = kind == 0
                                        ? static_cast<FacebookLoginPopup*>(open<AskLoginFacebook>())
                                        : open<FacebookInfo>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(label(popup), "Logout");
        press(popup, "btn_login");
        EXPECT_EQ(label(popup), "Login");
        EXPECT_FALSE(FacebookAgent::getInstance()->isLoggedIn());
        // The press signed the player out. Removing this popup and signing in again gives the
        // second kind the same starting state as the first.
        popup->removeFromParent();
        FacebookStandIn::getInstance()->login({});
        settle();
    }
}

// Starts from 50 coins so that the reward shows as a difference: 50 + 200 = 250 after the first
// sign-in, and still 250 after a second one made through the other popup.
TEST_F(FacebookLoginPopupTest, TheFirstSignInPaysOnceWhicheverPopup) {
    UserData::share()->setCoin(50);
    EXPECT_FALSE(AskLoginFacebook::have());
    AskLoginFacebook* prompt = open<AskLoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(AskLoginFacebook::have());
    EXPECT_EQ(label(prompt), "Login");
    press(prompt, "btn_login");
    EXPECT_EQ(label(prompt), "Login");  // until the result arrives
    settle();
    EXPECT_EQ(UserData::share()->getCoin(), 250);
    EXPECT_TRUE(UserData::share()->getLoginFacebookFirst());
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Ann");
    // Nobody pressed the close button here; a sign-in sets the same flag as closing the prompt
    // does.
    EXPECT_TRUE(UserData::share()->isPressCloseWhenAskFaceBook());
    // Comparing the whole list also proves that the sign-in sends one update and not several. The
    // device id goes in the address, the Facebook id and name in the body.
    EXPECT_EQ(
        serverUpdates(),
        (std::vector<std::string>{"member/?api_key=K&type=update&fbid=dev-1 | fbid=501&name=Ann"}));
    EXPECT_EQ(pictureRequests(), 1);
    ASSERT_TRUE(inScene("AskLoginFacebook"));
    EXPECT_TRUE(showsReward(prompt));
    advance(1.0);
    EXPECT_FALSE(AskLoginFacebook::have());  // it closed by itself

    // Without this the panel would open with "Logout" and the press would sign out instead of
    // testing a second sign-in.
    FacebookAgent::getInstance()->logout();
    FacebookInfo* panel = open<FacebookInfo>();
    ASSERT_NE(panel, nullptr);
    press(panel, "btn_login");
    settle();
    EXPECT_EQ(label(panel), "Logout");
    EXPECT_EQ(UserData::share()->getCoin(), 250);
    EXPECT_FALSE(showsReward(panel));
    EXPECT_TRUE(FacebookInfo::have());  // the panel stays open
}

// The device id is the key of the record on the server, so with an empty one no update is sent.
// The sign-in itself and the locally stored name do not depend on it.
TEST_F(FacebookLoginPopupTest, WithoutADeviceIdTheSignInWritesNoPlayerRecord) {
    KrUtils::setDeviceIdForTest("");
    AskLoginFacebook* prompt = open<AskLoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    press(prompt, "btn_login");
    settle();
    EXPECT_TRUE(FacebookAgent::getInstance()->isLoggedIn());
    EXPECT_TRUE(serverUpdates().empty());
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Ann");
}

// The game killed during the first sign-in, after each of the writes its arrival makes (the
// name, the reward's flag and the coins, in whatever order): a crash may lose the reward, but
// the next start never pays it a second time.
class FirstSignInCrash : public FacebookLoginPopupTest,
                         public ::testing::WithParamInterface<int> {};

TEST_P(FirstSignInCrash, NeverPaysTheRewardTwice) {
    AskLoginFacebook* prompt = open<AskLoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    press(prompt, "btn_login");
    // Armed after the press and before the answer is delivered, so the count covers the writes
    // made when the result arrives and not those of opening the prompt.
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(0, GetParam());
    settle();
    // Disarmed before the restart, or the second sign-in could not store anything either.
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);

    // Nothing unwritten survives the crash.
    engine::UserDefault::dropInstanceForTest();
    resetGameSingletons();
    UserData::share()->Load();
    int coins = UserData::share()->getCoin();
    // The player began with no coins, so what was saved is either nothing or one reward of 200.
    EXPECT_LE(coins, 200);
    SocialSettings::setForTest({kServer, kProbe, "http://127.0.0.1:9/p/"});
    FacebookAgent::getInstance()->init("1", "s");
    // The prompt's button has to mean "sign in" on the second start; with the plugin still signed
    // in, the press would sign out.
    FacebookStandIn::getInstance()->logout();
    runEmptyScene();
    prompt = open<AskLoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    press(prompt, "btn_login");
    settle();
    // If the flag was stored, the second sign-in pays nothing and the total stays at 0 or 200. If
    // it was not, the reward is paid now, from 0 to 200. A total of 400 would mean that the coins
    // reached the disk before the flag.
    EXPECT_LE(UserData::share()->getCoin(), 200) << "crashed after " << GetParam() << " writes";
    EXPECT_TRUE(UserData::share()->getLoginFacebookFirst());
}

// With 0 the crash comes before the first write. The values equal their positions, so the number
// that ends a test's name is also its write count.
INSTANTIATE_TEST_SUITE_P(AfterWrites, FirstSignInCrash, ::testing::Values(0, 1, 2, 3, 4));

// Both presses happen with no frame between them, so the answer finds the panel already closing.
// The agent still becomes signed in, but coins, name and reward flag stay untouched, which leaves
// the first-time reward open for a later sign-in.
TEST_F(FacebookLoginPopupTest, APanelClosedBeforeTheAnswerTakesNothingFromIt) {
    FacebookInfo* panel = open<FacebookInfo>();
    ASSERT_NE(panel, nullptr);
    press(panel, "btn_login");
    press(panel, "btn_close");
    settle();
    EXPECT_TRUE(FacebookAgent::getInstance()->isLoggedIn());
    EXPECT_EQ(UserData::share()->getCoin(), 0);
    EXPECT_FALSE(UserData::share()->getLoginFacebookFirst());
    EXPECT_EQ(UserData::share()->getNameFacebook(), "");
    EXPECT_TRUE(serverUpdates().empty());
    EXPECT_EQ(pictureRequests(), 0);
    advance(1.0);
    EXPECT_FALSE(FacebookInfo::have());
}

TEST_F(FacebookLoginPopupTest, ThePromptsCloseButtonActsOnce) {
    AskLoginFacebook* prompt = open<AskLoginFacebook>();
    ASSERT_NE(prompt, nullptr);
    // The button is looked up before the press, since afterwards the prompt is on its way out of
    // the scene.
    engine::ui::Button* close = button(prompt, "btn_close");
    press(prompt, "btn_close");
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(UserData::share()->isPressCloseWhenAskFaceBook());
    EXPECT_TRUE(AskLoginFacebook::have());  // while "out" plays
    advance(1.0);
    EXPECT_FALSE(AskLoginFacebook::have());
}

TEST_F(FacebookLoginPopupTest, AFailedSignInSignsOutAgain) {
    FacebookInfo* panel = open<FacebookInfo>();
    ASSERT_NE(panel, nullptr);
    // Signs in first so that the sign-out can be seen: had the agent been signed out from the
    // start, the check after the failed result would pass without any work done. The failure is
    // then handed to the panel directly.
    FacebookStandIn::getInstance()->login({});
    settle();
    panel->loginResult(false, "declined");
    EXPECT_FALSE(FacebookAgent::getInstance()->isLoggedIn());
    EXPECT_EQ(label(panel), "Login");
}

}  // namespace
