/*
 * Drives the popup that ends a challenge run and checks what it pays, what it shows and where its
 * buttons lead. The first fixture opens the popup directly on an empty scene: it sets the balance,
 * then calls setUpInfo() for the player and for the rival. The second fixture goes through a lost
 * run instead, so that replay and close can be followed to a new run or to the level map.
 */
#include "social/LayerChallengeResult.h"

#include "../play/EndScreenTest.h"
#include "Classes/social/SocialTest.h"
#include "common/LayoutHelpers.h"
#include "engine/base/Director.h"
#include "services/UserData.h"

namespace {

ChallengeMap challengeOf(int bet, int rivalScore = 500) {
    return {{"score", engine::Value(rivalScore)},
            {"bet", engine::Value(bet)},
            {"ava", engine::Value("av7.png")},
            {"name", engine::Value("Rival")},
            {"no", engine::Value(2)}};
}

class ChallengeResult : public SocialTest {
protected:
    // Opens the popup as the end screens do: the player's panel first, then the rival's.
    LayerChallengeResult* open(int outcome, int bet, int coinsAfterBet, int score = 600) {
        UserData::share()->setCoin(coinsAfterBet);
        LayerChallengeResult* popup = LayerChallengeResult::create();
        EXPECT_NE(popup, nullptr);
        ChallengeMap challenge = challengeOf(bet);
        popup->setChalenge(challenge);
        popup->setLevelMap(1);
        // Panel 1 belongs to the winner, so the player moves to panel 2 on a loss and keeps panel
        // 1 on a win or a draw. 3 - own is the other panel: 3 - 2 = 1.
        int own = outcome == -1 ? 2 : 1;
        popup->setUpInfo(own, "", "Me", score, bet, outcome);
        // The fifth argument is the rival's rank here, shown as "No. 2", where the player's call
        // above passes the bet.
        popup->setUpInfo(3 - own, "av7.png", "Rival", 500, 2, outcome);
        scene->addChild(popup, 1, "LayerChallengeResult");
        frames(1);  // the coins start flying half a second after the player's call
        return popup;
    }
    static engine::Node* root(LayerChallengeResult* popup) { return popup->getChildren().front(); }
    static std::string coinLabel(LayerChallengeResult* popup) {
        return textOf(root(popup), {"coinBg", "lbCoin"});
    }
    static std::string panelText(LayerChallengeResult* popup, const char* panel, const char* text) {
        return textOf(root(popup), {"board", panel, text});
    }
};

// One row of the money table; the stake is already gone from coinsAfterBet. A win returns the
// stake and adds five times as much: a bet of 25 on 100 gives 100 + 25 + 125 = 250. A loss leaves
// the balance alone, and a draw just returns the stake, 80 + 20 = 100.
struct OutcomeCase {
    int outcome, bet, coinsAfterBet;
    const char* ownPanel;
    const char* ownCoinText;
    int balanceAfter;
    // The coin label starts from the balance with the stake put back and changes when the coins
    // have flown. On a loss of 20 it reads 80 + 20 = 100 first and 80 afterwards, while the
    // balance itself is 80 from the start.
    const char* labelAtOnce;
    const char* labelAfterCoins;
    const char* ribbon;
};

class ChallengeResultOutcome : public ChallengeResult,
                               public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ChallengeResultOutcome, PaysAndCountsAsTheOutcomeSays) {
    const OutcomeCase& c = GetParam();
    LayerChallengeResult* popup = open(c.outcome, c.bet, c.coinsAfterBet);
    // ownPanel is a bare const char*, so it becomes a std::string first; comparing two pointers
    // would not compare the text.
    const char* rivalPanel = std::string(c.ownPanel) == "Panel_1" ? "Panel_2" : "Panel_1";
    EXPECT_EQ(panelText(popup, c.ownPanel, "lb_coin"), c.ownCoinText);
    EXPECT_EQ(panelText(popup, c.ownPanel, "lb_name"), "Me");
    EXPECT_FALSE(shown(root(popup), {"board", c.ownPanel, "lb_no"}));
    EXPECT_TRUE(shown(root(popup), {"board", c.ownPanel, "img_coin"}));
    EXPECT_EQ(panelText(popup, rivalPanel, "lb_no"), "No. 2");
    EXPECT_FALSE(shown(root(popup), {"board", rivalPanel, "lb_coin"}));
    EXPECT_EQ(textOf(root(popup), {"board", "lb_ribbon"}), c.ribbon);
    // The balance is settled by the time open() returns, before the coins fly; the label is what
    // lags behind.
    EXPECT_EQ(UserData::share()->getCoin(), c.balanceAfter);
    EXPECT_EQ(coinLabel(popup), c.labelAtOnce);
    advance(1.4);  // the tenth coin is still in the air
    EXPECT_EQ(coinLabel(popup), c.labelAtOnce);
    advance(0.2);
    EXPECT_EQ(coinLabel(popup), c.labelAfterCoins);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ChallengeResultOutcome,
    ::testing::Values(OutcomeCase{1, 25, 100, "Panel_1", "+125", 250, "125", "250", "You Win"},
                      OutcomeCase{1, 15, 100, "Panel_1", "+75", 190, "115", "190", "You Win"},
                      OutcomeCase{-1, 20, 80, "Panel_2", "-20", 80, "100", "80", "You Lose"},
                      OutcomeCase{0, 20, 80, "Panel_1", "0", 100, "100", "100", "Challenge"}));

TEST_F(ChallengeResult, TheCoinIconMakesRoomForThreeDigits) {
    LayerChallengeResult* small = open(1, 15, 100);
    float smallX = find(root(small), {"board", "Panel_1", "img_coin"})->getPositionX();
    LayerChallengeResult* large = open(1, 25, 100);
    float largeX = find(root(large), {"board", "Panel_1", "img_coin"})->getPositionX();
    EXPECT_FLOAT_EQ(largeX - smallX, 20);
}

TEST_F(ChallengeResult, ADrawShowsDrawOnBothPanels) {
    LayerChallengeResult* popup = open(0, 20, 80);
    EXPECT_EQ(panelText(popup, "Panel_1", "lb_score_0"), "Draw");
    EXPECT_EQ(panelText(popup, "Panel_2", "lb_score_0"), "Draw");
}

// Without the player's call there is nothing to settle, even though the outcome passed is a loss:
// the balance stays 80 and the coin label reads 0.
TEST_F(ChallengeResult, TheRivalsCallChangesNoBalance) {
    UserData::share()->setCoin(80);
    LayerChallengeResult* popup = LayerChallengeResult::create();
    popup->setUpInfo(1, "av7.png", "Rival", 500, 2, -1);
    EXPECT_EQ(UserData::share()->getCoin(), 80);
    EXPECT_EQ(textOf(popup->getChildren().front(), {"coinBg", "lbCoin"}), "0");
}

TEST_F(ChallengeResult, ReplayWithTooFewCoinsShowsOneMessage) {
    LayerChallengeResult* popup = open(-1, 25, 10, 100);
    // Ten coins cannot cover a bet of 25, so each tap is refused, and the repeated taps must not
    // stack further messages on the first.
    for (int i = 0; i < 3; ++i) tapOn(find(root(popup), {"board", "btn_replay"}));
    int messages = 0;
    for (engine::Node* child : popup->getChildren()) messages += child->getName() == "ko_du_tien";
    EXPECT_EQ(messages, 1);
    advance(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(UserData::share()->getCoin(), 10);
}

// A replay stakes the bet again; when its level then cannot be read, the run never starts and
// the stake comes back, saved, as the level map opens.
TEST_F(ChallengeResult, AReplayWhoseLevelCannotStartGivesTheStakeBack) {
    LayerChallengeResult* popup = open(-1, 25, 30, 100);
    popup->setLevelMap(9999);  // no such level file
    auto ended = engine::ui::Widget::TouchEventType::ENDED;
    // The callback is called directly with the end of a touch. The replay takes 25 from the 30
    // coins, leaving 5, and the failed start has to bring the balance to 30 again.
    popup->replayBtnCallBack(find(root(popup), {"board", "btn_replay"}), ended);
    advance(3);
    EXPECT_NE(runningSceneChild("LevelMapLayer"), nullptr);
    EXPECT_EQ(UserData::share()->getCoin(), 30);
    // The balance is loaded afresh after the restart, so a refund made in memory alone would fail
    // the last check.
    restart();
    UserData::share()->Load();
    EXPECT_EQ(UserData::share()->getCoin(), 30);
}

// The popup at the end of a lost challenge run whose level can start again: the first press of
// replay or close decides where the player goes, and only a replay stakes the bet again.
struct LeaveCase {
    const char* name;
    std::vector<std::string> presses;  // "btn_replay" or "backBtn", in one frame
    bool replays;
};
// GoogleTest finds this by the argument's type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class ChallengeResultLeave : public EndScreenTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    const ChallengeMap challenge = challengeOf(25);
};

TEST_P(ChallengeResultLeave, TheFirstPressWins) {
    UserData::share()->setCoin(30);
    startRun(100, {}, challenge);
    openLost(0);
    auto* popup = dynamic_cast<LayerChallengeResult*>(overlay("LayerChallengeResult"));
    ASSERT_NE(popup, nullptr);
    auto ended = engine::ui::Widget::TouchEventType::ENDED;
    // No frame runs between the presses, so a second callback arrives before the first choice has
    // had a frame to take effect.
    for (const std::string& name : GetParam().presses) {
        engine::Node* button = find(popup, name);
        ASSERT_NE(button, nullptr) << name;
        if (name == "btn_replay")
            popup->replayBtnCallBack(button, ended);
        else
            popup->closeBtnCallBack(button, ended);
    }
    advance(3);
    if (GetParam().replays) {
        ASSERT_TRUE(followNewRun());
        EXPECT_EQ(hud()->getChalenge(), challenge);
        EXPECT_EQ(hud()->getScoreValue(), 0);
        EXPECT_EQ(overlay("LevelMapLayer"), nullptr);
        // 30 less a single stake of 25, also when replay was pressed twice.
        EXPECT_EQ(reloaded()->getCoin(), 5);  // the new stake is saved at once
    } else {
        EXPECT_FALSE(followNewRun());
        EXPECT_NE(overlay("LevelMapLayer"), nullptr);
        EXPECT_EQ(reloaded()->getCoin(), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ChallengeResultLeave,
    ::testing::Values(LeaveCase{"Replay", {"btn_replay"}, true},
                      LeaveCase{"ReplayTwice", {"btn_replay", "btn_replay"}, true},
                      LeaveCase{"ReplayThenClose", {"btn_replay", "backBtn"}, true},
                      LeaveCase{"Close", {"backBtn"}, false},
                      LeaveCase{"CloseThenReplay", {"backBtn", "btn_replay"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
