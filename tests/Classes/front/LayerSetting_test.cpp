/*
 * Drives the settings popup over level map 1 with touches and a simulated keyboard, while a
 * scripted HTTP handler plays the score server. Opening the popup may read the player's name from
 * that server, and closing the keyboard may send a new one, so the tests compare three places: the
 * text box, the name in UserData and the requests kept by the script. Replies arrive while frames
 * run, so each step that can cause a request is followed by settle() before anything is checked.
 */
#include <functional>
#include <string>
#include <vector>

#include "FrontTest.h"
#include "KrUtils.h"
#include "common/LayoutHelpers.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/UrlOpener.h"
#include "front/LayerSetting.h"
#include "front/MenuLayer.h"
#include "services/UserData.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"

namespace {

using Exchange = engine::HttpTransport::Exchange;
using Result = engine::HttpTransport::Result;

// A reply that did arrive, whatever its status: with completed set, a 500 stands for a refusal by
// the server, not for a broken connection.
Result answer(long status, const std::string& body) {
    Result r;
    r.completed = true;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    return r;
}

class SignedInAgent : public FacebookAgent {
public:
    bool isLoggedIn() override { return true; }
};

}  // namespace

// The score server answers reads of the player record with `record` and writes with
// `writeStatus`; every request is kept.
class LayerSettingTest : public FrontTest {
protected:
    // An empty list: the server knows no such player, so the popup finds no name to show.
    std::string record = "[]";
    long writeStatus = 200;
    long readStatus = 200;

    void SetUp() override {
        FrontTest::SetUp();
        KrUtils::setDeviceIdForTest("dev-1");
        // The handler reads the fields at the time of each request, so a test can change the
        // answers after SetUp or between two steps.
        httpScript().setHandler([this](const Exchange& e) {
            if (e.url.find("type=get") != std::string::npos) return answer(readStatus, record);
            return answer(writeStatus, "{}");
        });
    }
    // Each call enters the map anew, which swaps the scene, so one test can open the popup several
    // times without an earlier one in the way.
    LayerSetting* open() {
        openMap(1);
        LayerSetting* popup = LayerSetting::create();
        popup->addToCurrentScene();
        settle();
        return popup;
    }
    // The frames deliver the reply that the first wait completed and let animations play. They may
    // also start another request, hence the second wait and one more frame to deliver its reply.
    void settle() {
        engine::HttpClient::getInstance()->waitForIdleForTest();
        frames(30);
        engine::HttpClient::getInstance()->waitForIdleForTest();
        frames(1);
    }
    std::vector<Exchange> writes() {
        std::vector<Exchange> out;
        for (const Exchange& e : httpScript().exchanges())
            if (e.url.find("type=update") != std::string::npos) out.push_back(e);
        return out;
    }
    static std::string body(const Exchange& e) { return std::string(e.body.begin(), e.body.end()); }
    // Types a name into the popup's text box and closes the keyboard; `beforeReply` runs before
    // the server's answer is delivered.
    void typeName(LayerSetting* popup, const std::string& name,
                  const std::function<void()>& beforeReply = {}) {
        tap(findWidget(popup, "btn_edit"));
        ASSERT_TRUE(popup->getTextBox()->isAttached());
        // Emptied first so that the box ends up with the typed text alone, not joined to the name
        // it was showing.
        popup->getTextBox()->setString("");
        engine::ui::TextField::typeOnKeyboard(name);
        engine::ui::TextField::closeKeyboard();
        if (beforeReply) beforeReply();
        settle();
    }
};

TEST_F(LayerSettingTest, WithoutAStoredNameTheServerRecordNamesThePlayer) {
    // Names end at 20 characters: "Joan" plus 16 of the 40 x, or "User" plus 16 of the 30 sevens.
    // A name that is empty after cleaning falls back to "User" and the id, while a 500 leaves the
    // name empty even though its body holds a record.
    struct Case {
        std::string record;
        long status;
        std::string shown, stored;
    };
    for (const Case& c :
         {Case{R"([{"id":"42","name":""}])", 200, "User42", "User42"},
          Case{R"([{"id":"42","name":"Ann"}])", 200, "Ann", "Ann"},
          // A name from the server is cleaned as a typed one is.
          Case{R"([{"id":"42","name":"Jo\u0001\tan)" + std::string(40, 'x') + R"("}])", 200,
               "Joan" + std::string(16, 'x'), "Joan" + std::string(16, 'x')},
          Case{R"([{"id":"42","name":"\n\r"}])", 200, "User42", "User42"},
          Case{R"([{"id":")" + std::string(30, '7') + R"("}])", 200, "User" + std::string(16, '7'),
               "User" + std::string(16, '7')},
          Case{"[]", 200, "", ""}, Case{R"([{"id":"42"}])", 500, "", ""}}) {
        // The previous case may have stored a name, and with one stored the popup would not ask
        // the server at all.
        UserData::share()->setNameFacebook("");
        record = c.record;
        readStatus = c.status;
        LayerSetting* popup = open();
        EXPECT_EQ(popup->getTextBox()->getString(), c.shown) << c.record;
        EXPECT_EQ(UserData::share()->getNameFacebook(), c.stored) << c.record;
    }
}

TEST_F(LayerSettingTest, AStoredNameIsShownWithoutAskingTheServer) {
    UserData::share()->setNameFacebook("Bo");
    LayerSetting* popup = open();
    EXPECT_EQ(popup->getTextBox()->getString(), "Bo");
    EXPECT_TRUE(httpScript().exchanges().empty());
}

TEST_F(LayerSettingTest, TheSentNameIsStoredOnlyWhenTheServerAcceptsIt) {
    UserData::share()->setNameFacebook("Old");
    LayerSetting* popup = open();
    writeStatus = 500;
    typeName(popup, "Refused");
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(body(writes()[0]), "name=Refused");
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Old");

    writeStatus = 200;
    typeName(popup, "Kim", [&] {
        // The box changes again before the reply: what is stored is what was sent.
        popup->getTextBox()->setString("Later");
    });
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Kim");
}

TEST_F(LayerSettingTest, ANameIsCleanedBeforeItIsSent) {
    UserData::share()->setNameFacebook("Old");
    LayerSetting* popup = open();
    // Lifts the box's own length limit, so that the cut to 20 characters must come from the
    // cleaning.
    popup->getTextBox()->setMaxLengthEnabled(false);
    typeName(popup, std::string("Jo\x01\tan\x7f") + std::string(40, 'x'));
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(body(writes()[0]), "name=Joan" + std::string(16, 'x'));
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Joan" + std::string(16, 'x'));

    struct Case {
        std::string in, out;
    };
    // The limit counts characters, not bytes: 19 letters and one two-byte é make 20 characters in
    // 21 bytes, and the second é is dropped whole. A lone lead byte at the end goes too.
    for (const Case& c :
         {Case{"Ann", "Ann"}, Case{"\n\r", ""},
          Case{std::string(19, 'a') + "\xc3\xa9\xc3\xa9", std::string(19, 'a') + "\xc3\xa9"},
          Case{"ab\xc3", "ab"}})
        EXPECT_EQ(cleanDisplayName(c.in), c.out) << c.in;
}

TEST_F(LayerSettingTest, NothingIsSentForAnEmptyNameOrWithoutADeviceId) {
    UserData::share()->setNameFacebook("Old");
    LayerSetting* popup = open();
    typeName(popup, "");
    typeName(popup, "\x01\x02");
    EXPECT_TRUE(writes().empty());

    KrUtils::setDeviceIdForTest("");
    typeName(popup, "Sam");
    // With no name stored, open() would normally read the record; without a device id even that
    // request is left out.
    UserData::share()->setNameFacebook("");
    open();
    EXPECT_TRUE(httpScript().exchanges().empty());
    EXPECT_EQ(UserData::share()->getNameFacebook(), "");
}

TEST_F(LayerSettingTest, APlayerLoggedInWithFacebookCannotEditTheName) {
    FacebookAgent::setInstanceForTest(new SignedInAgent());
    UserData::share()->setNameFacebook("Fb Name");
    LayerSetting* popup = open();
    EXPECT_FALSE(findWidget(popup, "btn_edit")->isEnabled());
    EXPECT_FALSE(popup->getTextBox()->isEnabled());
    // Focuses the box directly, going round the disabled edit button, to show that typed text
    // still sends nothing.
    popup->getTextBox()->attachWithIME();
    engine::ui::TextField::typeOnKeyboard("Other");
    engine::ui::TextField::closeKeyboard();
    settle();
    EXPECT_TRUE(writes().empty());
}

TEST_F(LayerSettingTest, SwitchesRateAndCloseAct) {
    LayerSetting* popup = open();
    engine::ui::Widget* music = findWidget(popup, "btn_music");
    tap(music);
    EXPECT_FALSE(Sound::share()->_musicOn);
    EXPECT_TRUE(music->getChildByName("x")->isVisible());
    tap(findWidget(popup, "btn_rate"));
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest().size(), 1u);

    engine::ui::Widget* close = findWidget(popup, "btn_close");
    // Taken before the first press, so both touches land on the same point whatever the closing
    // popup does to its button.
    engine::Vec2 at = centreOf(close);
    touch(at);
    touch(at);  // the first press disabled the button
    EXPECT_FALSE(close->isEnabled());
    frames(20);
    EXPECT_EQ(sceneChild("LayerSetting"), nullptr);
}

TEST_F(LayerSettingTest, TheMenuButtonLeadsBackToTheMainMenuBehindACurtain) {
    LayerSetting* popup = open();
    tap(findWidget(popup, "btn_menu"));
    frames(20);  // "out" has played; the curtain is closing
    EXPECT_NE(sceneChild("LevelMapLayer"), nullptr);
    frames(30);
    EXPECT_EQ(sceneChild("LevelMapLayer"), nullptr);
    // Calling front() on an empty list is undefined, so the test stops here if the new scene has
    // no children.
    ASSERT_FALSE(scene()->getChildren().empty());
    EXPECT_NE(dynamic_cast<MenuLayer*>(scene()->getChildren().front()), nullptr);
}
