/*
 * Checks which prompt LayerAsk picks between games, when it asks at all, and how the rate prompt
 * behaves once it is open. The choice is tested as a plain function of a draw and three flags, so
 * no scene is needed there. The fixture tests go through the running scene instead: they set the
 * finished-game count and the flags in UserData, call ask or askRate, and look for the prompt
 * among the scene's children by name.
 */
#include <string>

#include "FrontTest.h"
#include "common/LayoutHelpers.h"
#include "engine/platform/UrlOpener.h"
#include "front/LayerAsk.h"
#include "front/LayerRate.h"
#include "services/UserData.h"

using Prompt = LayerAsk::Prompt;

TEST(LayerAskChoice, PicksThePromptFromTheDrawAndTheState) {
    struct Case {
        bool loggedIn, pressedRate, closedLogin;
        const char* byDraw;  // the prompt for r = 0 .. 10: L login, I invite, N name, R rate
    };
    // Each string is indexed by the draw. With the login prompt closed and no rate press,
    // "NNNNRRRRLLL" means 0 to 3 ask for a name, 4 to 7 for a rating and 8 to 10 for a login. A
    // recorded rate press shrinks the rating share to draw 7 alone.
    for (const Case& c :
         {Case{true, false, false, "IIIIIIRRRRR"}, Case{true, true, true, "IIIIIIIIIRR"},
          Case{false, false, false, "LLLLLLLLLLL"}, Case{false, true, false, "LLLLLLLLLLL"},
          Case{false, false, true, "NNNNRRRRLLL"}, Case{false, true, true, "NNNNNNNRLLL"}}) {
        std::string seen;
        for (int r = 0; r <= 10; ++r) {
            switch (LayerAsk::choose(r, c.loggedIn, c.pressedRate, c.closedLogin)) {
                case Prompt::LOGIN:
                    seen += 'L';
                    break;
                case Prompt::INVITE:
                    seen += 'I';
                    break;
                case Prompt::NAME:
                    seen += 'N';
                    break;
                case Prompt::RATE:
                    seen += 'R';
                    break;
                case Prompt::NONE:
                    seen += '-';
                    break;
            }
        }
        EXPECT_EQ(seen, c.byDraw) << c.loggedIn << c.pressedRate << c.closedLogin;
    }
}

class LayerAskTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        runEmptyScene();
    }
};

TEST_F(LayerAskTest, AsksOnlyAfterMoreThanEightFinishedGames) {
    UserData::share()->setWinNumber(8);
    LayerAsk::getInstance()->ask(1);
    EXPECT_EQ(UserData::share()->getWinNumber(), 8);
    EXPECT_EQ(sceneChild("AskLoginFacebook"), nullptr);

    // Nine games are enough, but the argument -1 still suppresses the prompt and leaves the count
    // as it was. The count drops to 0 in the ask(1) that follows.
    UserData::share()->setWinNumber(9);
    LayerAsk::getInstance()->ask(-1);
    EXPECT_EQ(UserData::share()->getWinNumber(), 9);

    // Never closed the login prompt and signed out: the login prompt, whatever the draw.
    LayerAsk::getInstance()->ask(1);
    EXPECT_EQ(UserData::share()->getWinNumber(), 0);
    EXPECT_NE(sceneChild("AskLoginFacebook"), nullptr);
}

TEST_F(LayerAskTest, TheNamePromptNeedsAStoredName) {
    UserData::share()->setPressCloseWhenAskFaceBook(true);
    UserData::share()->setPressedRate(true);  // draws 0 to 6 of 0 to 7 ask for the name
    // The draw is random, so one round proves little. The count falls to 0 in each round even
    // though no name prompt can appear.
    for (int round = 0; round < 20; ++round) {
        UserData::share()->setWinNumber(9);
        LayerAsk::getInstance()->ask(1);
        EXPECT_EQ(UserData::share()->getWinNumber(), 0);
    }
    EXPECT_EQ(sceneChild("AskChangeName"), nullptr);
    UserData::share()->setNameFacebook("Ann");
    // Stops at the first name prompt. If the eight draws are equally likely, twenty rounds without
    // one have a chance of (1/8)^20.
    for (int round = 0; round < 20 && !sceneChild("AskChangeName"); ++round) {
        UserData::share()->setWinNumber(9);
        LayerAsk::getInstance()->ask(1);
    }
    EXPECT_NE(sceneChild("AskChangeName"), nullptr);
}

TEST_F(LayerAskTest, OneRatePromptAtATimeAndYesRecordsThePressFirst) {
    LayerAsk::getInstance()->askRate();
    LayerAsk::getInstance()->askRate();
    int prompts = 0;
    // Counted by hand because sceneChild yields a single node and would hide a duplicate.
    for (engine::Node* child : scene()->getChildren())
        if (child->getName() == "LayerRate") ++prompts;
    EXPECT_EQ(prompts, 1);
    frames(30);

    engine::Node* prompt = sceneChild("LayerRate");
    tap(findWidget(prompt, "btn_yes"));
    EXPECT_TRUE(UserData::share()->isPressedRate());
    tap(findWidget(prompt, "btn_yes"));
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest().size(), 2u);
    EXPECT_EQ(sceneChild("LayerRate"), prompt);  // yes leaves it open

    tap(findWidget(prompt, "btn_close"));
    // At 60 frames a second nine frames are 0.15 s, and the four after them pass the 0.2 s mark.
    frames(9);
    EXPECT_EQ(sceneChild("LayerRate"), prompt);
    frames(4);  // 0.2 s after the press
    EXPECT_EQ(sceneChild("LayerRate"), nullptr);
}
