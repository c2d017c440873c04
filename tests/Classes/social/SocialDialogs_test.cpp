/*
 * Tests the dialogs that change the player's name and invite friends, together with the cleaning
 * of display names. A scripted HTTP handler plays the server: it records each exchange and answers
 * from two fields that the tests set. A dialog test opens the dialog, acts on its widgets, calls
 * deliver() where requests and replies must get through, and then looks at the stored name, the
 * recorded posts or the recorded events. Closing the keyboard is what sends a typed name. The
 * cleaning rules are also tested directly, without a dialog.
 */
#include <mutex>

#include "Classes/social/SocialTest.h"
#include "KrUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "engine/ui/TextField.h"
#include "services/UserData.h"
#include "social/AskChangeName.h"
#include "social/AskInvite.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"

namespace {

// The name and invite dialogs, with a score server (and connectivity probe) that answers every
// request with `reply`, or fails it while `failing`.
class SocialDialog : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        engine::FacebookStandIn::resetForTest();
        GameAnalytics::resetForTest();
        KrUtils::setDeviceIdForTest("device_me");
        httpScript().setHandler([this](const engine::HttpTransport::Exchange& exchange) {
            // The record is shared between this handler and posts(), so both take _mutex.
            std::lock_guard<std::mutex> lock(_mutex);
            _seen.push_back(exchange);
            engine::HttpTransport::Result result;
            // completed is true in both cases: failing means an answer with status 500, not a
            // connection that broke.
            result.completed = true;
            result.status = failing ? 500 : 200;
            result.body.assign(reply.begin(), reply.end());
            return result;
        });
    }
    void TearDown() override {
        engine::FacebookStandIn::resetForTest();
        SocialTest::TearDown();
    }
    // Each round waits for the client to fall idle and then runs a frame, in which replies can be
    // handled. A reply may prompt another request, hence several rounds. A failed wait ends
    // deliver() alone; the calling test goes on.
    void deliver() {
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdleForTest());
            frames(1);
        }
    }
    // Returns copies taken under the lock. Requests of other methods are left out, so fetches and
    // probes do not disturb the counts.
    std::vector<engine::HttpTransport::Exchange> posts() {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<engine::HttpTransport::Exchange> found;
        for (const auto& exchange : _seen)
            if (exchange.method == engine::HttpTransport::Method::POST) found.push_back(exchange);
        return found;
    }

    AskChangeName* openNameDialog() {
        AskChangeName* dialog = AskChangeName::create();
        EXPECT_NE(dialog, nullptr);
        dialog->addToCurrentScene();
        // The dialog may ask the server for a name as it opens; delivering here means the box is
        // filled before the test takes over.
        deliver();
        advance(0.5);
        return dialog;
    }
    static engine::ui::TextField* box(AskChangeName* dialog) {
        return dynamic_cast<engine::ui::TextField*>(find(dialog, {"csb", "node", "textbox"}));
    }

    // Change these two while no request is under way, as the tests do: before a dialog opens or
    // after deliver().
    std::string reply = "[]";
    bool failing = false;

private:
    std::mutex _mutex;
    std::vector<engine::HttpTransport::Exchange> _seen;
};

struct InitialNameCase {
    const char* name;
    const char* stored;
    const char* serverReply;
    bool failing;
    const char* shown;
    const char* storedAfter;
};

// A stored name wins over the server's record. Without one, the record's name is cleaned and used,
// or "User" and the id when nothing is left of it, and the result is stored as well. An empty
// reply or a failed request leaves both the box and the stored name empty.
class InitialName : public SocialDialog, public ::testing::WithParamInterface<InitialNameCase> {};

TEST_P(InitialName, ComesFromTheDeviceOrTheServersRecord) {
    const InitialNameCase& c = GetParam();
    UserData::share()->setNameFacebook(c.stored);
    reply = c.serverReply;
    failing = c.failing;
    AskChangeName* dialog = openNameDialog();
    EXPECT_EQ(box(dialog)->getString(), c.shown);
    EXPECT_EQ(UserData::share()->getNameFacebook(), c.storedAfter);
}

// In LongId the limit is twenty characters: "User" takes four, so sixteen of the id's 25 digits
// remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialName,
    ::testing::Values(
        InitialNameCase{"Stored", "Kim", R"([{"id": "1", "name": "Other"}])", false, "Kim", "Kim"},
        InitialNameCase{"IdOnly", "", R"([{"id": "42", "name": ""}])", false, "User42", "User42"},
        InitialNameCase{"Named", "", R"([{"id": "42", "name": "Ann"}])", false, "Ann", "Ann"},
        InitialNameCase{"NoRows", "", "[]", false, "", ""},
        InitialNameCase{"Failed", "", R"([{"id": "42", "name": "Ann"}])", true, "", ""},
        InitialNameCase{"ControlCharacters", "", "[{\"id\": \"1\", \"name\": \"A\\u0007nn\"}]",
                        false, "Ann", "Ann"},
        // A name of invisible characters only is no name: the id's name stands in.
        InitialNameCase{"InvisibleName", "", "[{\"id\": \"7\", \"name\": \"\\u200b\\u202e\"}]",
                        false, "User7", "User7"},
        // A name made from a long id is cut like any other.
        InitialNameCase{"LongId", "", R"([{"id": "1234567890123456789012345", "name": ""}])", false,
                        "User1234567890123456", "User1234567890123456"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialDialog, ATypedNameIsStoredOnlyOnceTheServerAcceptsIt) {
    UserData::share()->setNameFacebook("Old");
    AskChangeName* dialog = openNameDialog();
    // Counted after the dialog has opened, so that the later check sees just the post made by
    // closing the keyboard.
    size_t before = posts().size();
    tapOn(find(dialog, {"csb", "node", "btn_edit"}));
    // The tab is dropped as a control character and the blanks at both ends are trimmed, which
    // leaves "NewName".
    box(dialog)->setString("  New\tName  ");
    failing = true;
    box(dialog)->detachWithIME();
    deliver();
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Old");
    auto sent = posts();
    ASSERT_EQ(sent.size(), before + 1);
    std::string body(sent.back().body.begin(), sent.back().body.end());
    EXPECT_NE(body.find("name=NewName"), std::string::npos) << body;
    // The device id may travel in the address or in the body; the check accepts either.
    EXPECT_NE((sent.back().url + body).find("device_me"), std::string::npos);

    failing = false;
    box(dialog)->attachWithIME();
    box(dialog)->setString("Newer");
    box(dialog)->detachWithIME();
    // Text put into the box after the send must not leak into storage: the name kept is the one
    // that was posted.
    box(dialog)->setString("Typed after sending");
    deliver();
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Newer");
}

// The caret shows only while the keyboard is open: hidden when the dialog opens, blinking from
// the edit button's press, hidden again when the keyboard closes.
TEST_F(SocialDialog, TheCaretShowsOnlyWhileTheKeyboardIsOpen) {
    UserData::share()->setNameFacebook("Old");
    AskChangeName* dialog = openNameDialog();
    engine::Node* caret = box(dialog)->getChildByName("lb_");
    ASSERT_NE(caret, nullptr);
    // The wait gives a caret that wrongly blinks from the start time to show itself.
    advance(1.2);
    EXPECT_FALSE(caret->isVisible()) << "before the keyboard opens";
    tapOn(find(dialog, {"csb", "node", "btn_edit"}));
    int shown = 0;
    // Eight looks a quarter of a second apart cover two seconds. A blinking caret is visible at
    // some of them and hidden at others, while a steady one would count 0 or 8.
    for (int i = 0; i < 8; ++i) {
        advance(0.25);
        shown += caret->isVisible();
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 8) << "it blinks";
    box(dialog)->detachWithIME();
    advance(1.2);
    EXPECT_FALSE(caret->isVisible());
}

TEST_F(SocialDialog, AnEmptyNameOrASignedInPlayerSendsNothing) {
    UserData::share()->setNameFacebook("Old");
    AskChangeName* dialog = openNameDialog();
    size_t before = posts().size();
    box(dialog)->attachWithIME();
    // Dropping the control character and trimming the blanks leaves nothing to send.
    box(dialog)->setString(" \x01 ");
    box(dialog)->detachWithIME();
    box(dialog)->attachWithIME();
    box(dialog)->setString("\xe2\x80\x8b \xef\xbb\xbf\xe2\x80\xae");  // U+200B, U+FEFF, U+202E
    box(dialog)->detachWithIME();
    deliver();
    EXPECT_EQ(posts().size(), before);

    FacebookAgent::setInstanceForTest(new SignedInAgent());
    AskChangeName* signedIn = openNameDialog();
    EXPECT_FALSE(enabled(signedIn, {"csb", "node", "btn_edit"}));
    EXPECT_FALSE(box(signedIn)->isEnabled());
    // Even a keyboard that opens on the box sends nothing when it closes.
    box(signedIn)->attachWithIME();
    box(signedIn)->setString("Typed");
    box(signedIn)->detachWithIME();
    deliver();
    // The count still equals the one taken before the second dialog opened, so for a signed-in
    // player opening the dialog posts nothing either.
    EXPECT_EQ(posts().size(), before);
    EXPECT_EQ(UserData::share()->getNameFacebook(), "Old");
}

TEST(DisplayName, IsCleanedBeforeItIsSentOrStored) {
    EXPECT_EQ(cleanDisplayName("  Ann  "), "Ann");
    EXPECT_EQ(cleanDisplayName("A\nn\x7fn"), "Ann");
    EXPECT_EQ(cleanDisplayName("\xc2\x85Zo\xc3\xab"), "Zo\xc3\xab");  // C1 control dropped
    EXPECT_EQ(cleanDisplayName("ab\xff\xc3"), "ab");                  // malformed bytes dropped
    // A surrogate and an overlong form are malformed too.
    EXPECT_EQ(cleanDisplayName("a\xed\xa0\x80\xe0\x80\xaf!"), "a!");
    EXPECT_EQ(cleanDisplayName(std::string(30, 'x')), std::string(MAX_DISPLAY_NAME, 'x'));
    // Twenty-one two-byte letters: cut after twenty, never inside one.
    std::string accents;
    for (int i = 0; i < 21; ++i) accents += "\xc3\xa9";
    EXPECT_EQ(cleanDisplayName(accents), accents.substr(0, 40));
}

TEST(DisplayName, DropsInvisibleFormatCharactersAndDirectionControls) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: in
    // "\xbfAnn" the A would become part of the escape.
    for (const Case& c : {
             Case{"\xe2\x80\x8b", ""},  // U+200B zero-width space alone
             Case{"\xef\xbb\xbf"
                  "Ann",
                  "Ann"},  // a leading U+FEFF
             Case{"Ann\xe2\x80\xae"
                  "nimda",
                  "Annnimda"},  // U+202E right-to-left override
             Case{"\xe2\x81\xa6"
                  "Bo\xe2\x81\xa9",
                  "Bo"},  // U+2066 and U+2069 isolates
             Case{"\xe2\x80\x8f\xe2\x80\x8e\xd8\x9c",
                  ""},  // direction marks U+200F, U+200E, U+061C
             Case{"Zo\xc2\xad"
                  "e",
                  "Zoe"},  // U+00AD soft hyphen
             Case{"\xf3\xa0\x80\x81"
                  "Kim",
                  "Kim"},                      // U+E0001 language tag
             Case{"\xe2\x80\x8b Sam", "Sam"},  // a blank after one is still leading
             Case{"Jos\xc3\xa9 \xe6\x9d\x8e", "Jos\xc3\xa9 \xe6\x9d\x8e"},  // letters stay
         })
        EXPECT_EQ(cleanDisplayName(c.in), c.out) << c.in;
    // Invisible characters take no place among the twenty.
    std::string padded;
    // Thirty pairs of a zero-width space and an x. If the spaces counted towards the limit of
    // twenty, ten x's would come out instead of twenty.
    for (int i = 0; i < 30; ++i) padded += "\xe2\x80\x8bx";
    EXPECT_EQ(cleanDisplayName(padded), std::string(MAX_DISPLAY_NAME, 'x'));
}

TEST_F(SocialDialog, EveryInvitePressRecordsTheEventAndAsksForAnInvitation) {
    FacebookAgent::setInstanceForTest(new SignedInAgent());
    AskInvite* dialog = AskInvite::create();
    ASSERT_NE(dialog, nullptr);
    dialog->addToCurrentScene();
    advance(0.5);
    engine::Node* invite = find(dialog, {"root", "node", "btn_login"});
    tapOn(invite);
    deliver();
    // The second press goes to the same button, so the dialog has to stay open after an
    // invitation.
    tapOn(invite);
    deliver();
    const auto& events = GameAnalytics::getEventsForTest();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].status, 2);
    EXPECT_EQ(events[0].parts, (std::vector<std::string>{"LayerAsk", "AskInviteFriend", "Press"}));
    EXPECT_EQ(engine::FacebookStandIn::getInstance()->getInvites().size(), 2u);
    EXPECT_TRUE(AskInvite::have());
}

TEST_F(SocialDialog, InviteDialogClosesATenthOfASecondAfterThePress) {
    AskInvite* dialog = AskInvite::create();
    dialog->addToCurrentScene();
    advance(0.5);
    tapOn(find(dialog, {"root", "node", "btn_close"}));  // the press lands on the second frame
    EXPECT_TRUE(AskInvite::have());
    advance(0.1);
    EXPECT_FALSE(AskInvite::have());
}

}  // namespace
