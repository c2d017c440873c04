/*
 * Opens the continue offer over a running level and follows each way out of it: paying coins,
 * closing it, or letting its time run out. A test prepares the run and its save point first, opens
 * the offer, acts by a tap or a direct callback, and then advances time, because the next screen
 * comes only after the offer's closing animation. Coins and game counts live in the shared
 * UserData, and the button flags and the KrGame answer are also shared state, so each test sets or
 * resets what it relies on.
 */
#include "EndScreenTest.h"
#include "KrGame.h"
#include "engine/ui/Button.h"
#include "front/LevelMapLayer.h"

// The offer after a death past a checkpoint at x 600, taken with 700 points and the first star.
class PlayContinueTest : public EndScreenTest {
protected:
    // The run stands at 900 points with two stars while the save point holds 700 and one, so a
    // check can tell which was used: a bought continue shows 700, the lost screen 900.
    PlayContinue* dieAfterTheCheckpoint(int coins, const ChallengeMap& challenge = {}) {
        UserData::share()->setCoin(coins);
        startRun(900, {"enable", "enable", "disable"}, challenge);
        world()->setRectSavePoint(kCheckpoint);
        world()->setScoreSavePoint(700);
        world()->setStarSavePoint({"enable", "disable", "disable"});
        PlayContinue* offer = openOffer();
        advance(0.4);  // grown in
        return offer;
    }

    static inline const engine::Rect kCheckpoint{600, 64, 64, 128};
};

struct OfferCase {
    bool canWatch;
    bool canInvite;
};

class OfferButtons : public PlayContinueTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferButtons, TheVideoAndInviteButtonsFollowTheRunsFlags) {
    startRun(10);
    // Both flags are static, so each case sets the two of them, and does so before the offer
    // opens.
    PlayContinue::_canWatch = GetParam().canWatch;
    PlayContinue::_canInvited = GetParam().canInvite;
    PlayContinue* offer = openOffer();
    auto* watch = dynamic_cast<engine::ui::Widget*>(find(offer, "watch_btn"));
    auto* invite = dynamic_cast<engine::ui::Widget*>(find(offer, "invite_btn"));
    ASSERT_NE(watch, nullptr);
    ASSERT_NE(invite, nullptr);
    EXPECT_TRUE(watch->isVisible());
    EXPECT_EQ(watch->isEnabled(), GetParam().canWatch);
    EXPECT_EQ(invite->isEnabled(), GetParam().canInvite);
    EXPECT_EQ(textOf(find(find(offer, "buy_btn"), "Text_2")), "200");
    EXPECT_TRUE(offer->isShown());
}

INSTANTIATE_TEST_SUITE_P(Flags, OfferButtons,
                         ::testing::Values(OfferCase{true, true}, OfferCase{false, true},
                                           OfferCase{false, false}));

TEST_F(PlayContinueTest, BuyingWithTwoHundredCoinsGoesOnFromTheCheckpoint) {
    ChallengeMap challenge{{"score", engine::Value(5000)}, {"bet", engine::Value(40)}};
    PlayContinue* offer = dieAfterTheCheckpoint(200, challenge);
    tapOn(offer, "buy_btn");
    EXPECT_EQ(UserData::share()->getCoin(), 0);
    EXPECT_EQ(hud()->getCoinValue(), 0);
    EXPECT_EQ(textOf(hud()->getCoinText()), "0");
    EXPECT_FALSE(offer->isShown());
    advance(0.5);  // "out", then the new scene
    ASSERT_TRUE(followNewRun());
    EXPECT_FALSE(PlayContinue::have());
    EXPECT_EQ(hud()->getScoreValue(), 700);
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "disable"}));
    EXPECT_EQ(hud()->getChalenge(), challenge);
    EXPECT_EQ(world()->getRectSavePoint(), kCheckpoint);
    // The middle of the checkpoint: 600 + 64 / 2 = 632.
    EXPECT_FLOAT_EQ(heroNode()->getPositionX(), 632);
    EXPECT_EQ(reloaded()->getCoin(), 0);
}

class BuyLook : public PlayContinueTest, public ::testing::WithParamInterface<int> {};

// Too few coins: the buy button looks disabled yet still takes the tap (which pays nothing).
TEST_P(BuyLook, FollowsTheCoinsHeld) {
    const int coins = GetParam();
    PlayContinue* offer = dieAfterTheCheckpoint(coins);
    auto* buy = dynamic_cast<engine::ui::Widget*>(find(offer, "buy_btn"));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->isBright(), coins >= 200) << coins;
    EXPECT_TRUE(buy->isEnabled()) << coins;
}

// The two values sit on either side of the price of 200.
INSTANTIATE_TEST_SUITE_P(Coins, BuyLook, ::testing::Values(199, 200));

TEST_F(PlayContinueTest, WithOneCoinTooFewNothingIsTakenAndTheOfferStays) {
    PlayContinue* offer = dieAfterTheCheckpoint(199);
    tapOn(offer, "buy_btn");
    // Longer than the half second a paid continue is given elsewhere, so one that started late
    // would still show here.
    advance(1.0);
    EXPECT_EQ(UserData::share()->getCoin(), 199);
    EXPECT_TRUE(offer->isShown());
    EXPECT_TRUE(PlayContinue::have());
    // It can still be closed.
    tapOn(offer, "btn_close");
    advance(0.5);
    EXPECT_TRUE(GameOver::have());
}

TEST_F(PlayContinueTest, ADoubleTapOnBuyPaysOnce) {
    // 450 would cover two purchases. One leaves 250, a second would leave 50; with less than 400
    // the second could fail for lack of coins and prove nothing.
    PlayContinue* offer = dieAfterTheCheckpoint(450);
    tapOn(offer, "buy_btn");
    tapOn(offer, "buy_btn");
    // Called directly, the callbacks get no help from the button's own touch handling: once paid,
    // neither may charge again or open the lost screen.
    offer->cb_buy(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    offer->cb_close(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(UserData::share()->getCoin(), 250);
    advance(0.5);
    EXPECT_FALSE(GameOver::have());
    EXPECT_TRUE(followNewRun());
}

// Closing the offer and letting its time run out open the same lost screen.
class OfferEnd : public PlayContinueTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OfferEnd, OpensTheLostScreenCountedSavedAndScored) {
    PlayContinue* offer = dieAfterTheCheckpoint(0);
    UserData* data = UserData::share();
    // Read before the offer ends, as both counts are expected to rise by exactly one.
    int losses = data->getPlayedTime(), games = data->getWinNumber();
    if (GetParam())
        tapOn(offer, "btn_close");
    else
        offer->countdownStep(6.5f);
    EXPECT_FALSE(offer->isShown());
    EXPECT_FALSE(GameOver::have());
    advance(0.3);  // the length of "out"
    auto* over = dynamic_cast<GameOver*>(overlay("GameOver"));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getWorldGame(), world());
    EXPECT_EQ(over->getLevelMap(), kLevel);
    EXPECT_TRUE(over->getChildByName("csb")->isVisible());
    advance(1.1);
    EXPECT_EQ(textOf(over->getScoreText()), "900");
    // From here the counts come from the reloaded data, not from the object read before the loss.
    data = reloaded();
    EXPECT_EQ(data->getPlayedTime(), losses + 1);
    EXPECT_EQ(data->getWinNumber(), games + 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, OfferEnd, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Close" : "TimeUp"; });

TEST_F(PlayContinueTest, TheCountdownRunsOnlyWhileShown) {
    PlayContinue* offer = dieAfterTheCheckpoint(0);
    offer->countdownStep(5.9f);
    advance(0.5);
    EXPECT_TRUE(offer->isShown());
    offer->hide();
    // 5.9 + 1.0 is past the 6.5 that ends a shown offer, so only being hidden keeps the lost
    // screen away.
    offer->countdownStep(1.0f);
    advance(0.5);
    EXPECT_FALSE(GameOver::have());
}

TEST_F(PlayContinueTest, TheRemoteConfigurationChoosesTheVideoLayout) {
    startRun(10);
    // Before any answer, the layout without the video offer ("Free" on its second button).
    auto title = [this] {
        // Opens a new offer on each call, so the second title reflects the answer handled in
        // between.
        auto* watch = dynamic_cast<engine::ui::Button*>(find(openOffer(), "watch_btn"));
        return watch ? watch->getTitleText() : std::string("none");
    };
    EXPECT_EQ(title(), "Free");
    ASSERT_TRUE(KrGame::getInstance()->handleData(R"({"customjson":{"isRewardReview":true}})"));
    EXPECT_EQ(title(), "Watch");
    // The instance is shared, so the answer would otherwise carry over into later tests.
    KrGame::resetForTest();
}
