/*
 * Exercises the popup in which a player stakes coins against a rival's score. The tests open it
 * through one helper, press its buttons by touch and read back the bet, the alert line and which
 * buttons are enabled. The bet moves in steps set by the rival's rank and is bounded by a maximum
 * and by the balance. Accepting takes the coins and starts the level only when a level popup is on
 * the scene and not already starting its own run.
 */
#include "social/LayerChallenge.h"

#include "Classes/social/SocialTest.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "front/LayerLevelInfo.h"
#include "front/LoadingLayer.h"
#include "services/UserData.h"
#include "social/Avatar.h"

namespace {

class ChallengePopup : public SocialTest {
protected:
    // The rank sets the step of the bet, which fits (6 - rank) * 5 throughout these tests: 25 for
    // rank 1, 15 for rank 3, 5 for rank 5 and nothing for rank 6.
    LayerChallenge* open(int rank, int coins, const std::string& avatar = "av3.png") {
        UserData::share()->setCoin(coins);
        LayerChallenge* popup = LayerChallenge::create();
        EXPECT_NE(popup, nullptr);
        popup->setUpInfo(avatar, "Rival", rank, 7, 900);
        scene->addChild(popup, 11, "LayerChallenge");
        advance(0.4);  // past the "in" animation
        return popup;
    }
    engine::Node* layout(LayerChallenge* popup) { return popup->getChildren().front(); }
    void press(LayerChallenge* popup, const char* button) {
        tapOn(find(layout(popup), {"board", button}));
    }
    std::string bet(LayerChallenge* popup) { return textOf(layout(popup), {"board", "lb_coin"}); }
    // A hidden alert reads as "", whatever text its label still holds, so comparing with "" checks
    // that no warning is on show.
    std::string alert(LayerChallenge* popup) {
        return shown(layout(popup), {"alert"}) ? textOf(layout(popup), {"alert", "lbAlert"}) : "";
    }
    bool can(LayerChallenge* popup, const char* button) {
        return enabled(layout(popup), {"board", button});
    }
};

TEST(AvatarSource, UpToTenCharactersNamesASpriteFrameLongerAFile) {
    EXPECT_TRUE(isSpriteFrameAvatar("av7.png"));
    EXPECT_TRUE(isSpriteFrameAvatar("av1234.png"));  // ten characters
    EXPECT_FALSE(isSpriteFrameAvatar("av12345.png"));
    EXPECT_FALSE(isSpriteFrameAvatar("/data/pictures/501.png"));
}

// A popup's layout may come back from the factory's park after a scene change emptied the frame
// cache: the placeholder picture still shows.
TEST_F(ChallengePopup, APlaceholderAvatarShowsAfterTheFrameCacheWasEmptied) {
    // With the cache emptied, showAvatar() has to bring the frame back itself; the log would tell
    // of a frame it failed to find.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    engine::LogCapture log;
    showAvatar(image, "av5.png");
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("av5.png"), nullptr);
    EXPECT_FALSE(log.contains("no sprite frame")) << log.text();
}

TEST_F(ChallengePopup, RankThreeSteppingUpToTheMaximumBet) {
    LayerChallenge* popup = open(3, 100);
    EXPECT_EQ(bet(popup), "15");
    EXPECT_EQ(textOf(layout(popup), {"board", "img_result", "lb_coinwin"}), "+ 75");
    EXPECT_EQ(textOf(layout(popup), {"board", "img_result", "lb_coinlose"}), "- 15");
    EXPECT_FALSE(can(popup, "btn_sub"));
    EXPECT_TRUE(can(popup, "btn_add"));
    // From 15, four presses give 30, 45, 60 and 75. The maximum is thus five steps, and reaching
    // it disables btn_add and raises the alert.
    for (int i = 0; i < 4; ++i) press(popup, "btn_add");
    EXPECT_EQ(bet(popup), "75");
    EXPECT_FALSE(can(popup, "btn_add"));
    EXPECT_EQ(alert(popup), "This is your max bet");
    press(popup, "btn_add");  // disabled: nothing changes
    EXPECT_EQ(bet(popup), "75");
    press(popup, "btn_sub");
    EXPECT_EQ(bet(popup), "60");
    EXPECT_TRUE(can(popup, "btn_add"));
    EXPECT_EQ(alert(popup), "");
}

TEST_F(ChallengePopup, ABetAboveTheBalanceCannotBeAccepted) {
    LayerChallenge* popup = open(1, 40);
    // The bet may step past the balance, here from 25 to 50 with 40 coins, but no further: adding
    // and accepting stay disabled until it steps down again.
    press(popup, "btn_add");
    EXPECT_EQ(bet(popup), "50");
    EXPECT_FALSE(can(popup, "btn_add"));
    EXPECT_FALSE(can(popup, "btn_ok"));
    EXPECT_EQ(alert(popup), "You don't have enough coin!");
    press(popup, "btn_sub");
    EXPECT_EQ(bet(popup), "25");
    EXPECT_TRUE(can(popup, "btn_ok"));
    EXPECT_EQ(alert(popup), "");
}

TEST_F(ChallengePopup, OneStepAboveTheBalanceLeavesOnlyCloseAndRules) {
    // The first step for rank 5 is 5 coins, already more than the 3 held, and there is no lower
    // bet to step down to.
    LayerChallenge* popup = open(5, 3);
    EXPECT_EQ(bet(popup), "5");
    EXPECT_FALSE(can(popup, "btn_add"));
    EXPECT_FALSE(can(popup, "btn_sub"));
    EXPECT_FALSE(can(popup, "btn_ok"));
    EXPECT_EQ(alert(popup), "You don't have enough coin!");
}

TEST_F(ChallengePopup, ARivalBelowRankFiveCannotBeChallenged) {
    // A longer reply than the five rows asked for would give a step of zero or less.
    LayerChallenge* popup = open(6, 1000);
    EXPECT_FALSE(can(popup, "btn_add"));
    EXPECT_FALSE(can(popup, "btn_sub"));
    EXPECT_FALSE(can(popup, "btn_ok"));
    // These direct calls go past the disabled buttons: zero and negative arguments have to return
    // normally and leave the balance at 1000.
    popup->calculateBet(0);
    popup->calculateBet(-5);
    EXPECT_EQ(UserData::share()->getCoin(), 1000);
}

TEST_F(ChallengePopup, AcceptingWithoutTheLevelPopupTakesNothingAndCloses) {
    LayerChallenge* popup = open(3, 100);
    press(popup, "btn_ok");
    EXPECT_EQ(UserData::share()->getCoin(), 100);
    // The challenge counts as played although there was no level to start; the stake is what
    // depends on the level popup.
    EXPECT_TRUE(UserData::share()->isPlayedChallenge());
    advance(1.0);
    EXPECT_EQ(scene->getChildByName("LayerChallenge"), nullptr);
}

TEST_F(ChallengePopup, AcceptingTakesTheBetAndStartsTheLevelWithTheChallenge) {
    LayerLevelInfo* info = LayerLevelInfo::create();
    ASSERT_NE(info, nullptr);
    info->loadInfo(3);
    // The level popup must be on the scene before btn_ok is pressed. Level 3, which reaches the
    // loading screen, comes from it, while the bet and the rival come from the challenge popup.
    info->addToCurrentScene();
    LayerChallenge* popup = open(1, 300, "av4.png");
    press(popup, "btn_add");
    ASSERT_EQ(bet(popup), "50");
    press(popup, "btn_ok");
    EXPECT_EQ(UserData::share()->getCoin(), 250);
    advance(2);
    // The running scene has been replaced by now, so the loading layer is looked up through the
    // Director and not through the fixture's scene.
    auto* loading = dynamic_cast<LoadingLayer*>(
        engine::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(loading, nullptr);
    ChallengeMap challenge = loading->getChalenge();
    EXPECT_EQ(loading->getLevelMap(), 3);
    EXPECT_EQ(engine::valueAt(challenge, "bet").asInt(), 50);
    EXPECT_EQ(engine::valueAt(challenge, "score").asInt(), 900);
    EXPECT_EQ(engine::valueAt(challenge, "ava").asString(), "av4.png");
    EXPECT_EQ(engine::valueAt(challenge, "name").asString(), "Rival");
    EXPECT_EQ(engine::valueAt(challenge, "no").asInt(), 1);
    // The stake was written at once: quitting during the level does not give it back.
    restart();
    UserData::share()->Load();
    EXPECT_EQ(UserData::share()->getCoin(), 250);
}

TEST_F(ChallengePopup, AcceptingWhileTheLevelPopupStartsItsLevelTakesNothing) {
    LayerLevelInfo* info = LayerLevelInfo::create();
    ASSERT_NE(info, nullptr);
    info->loadInfo(3);
    info->addToCurrentScene();
    LayerChallenge* popup = open(1, 300);
    info->cb_play(nullptr, ChallengeMap());  // play was pressed: the curtain is closing
    press(popup, "btn_ok");
    EXPECT_EQ(UserData::share()->getCoin(), 300);
}

TEST_F(ChallengePopup, CoinLabelFollowsTheBalance) {
    LayerChallenge* popup = open(3, 100);
    EXPECT_EQ(textOf(layout(popup), {"coinBg", "lbCoin"}), "100");
    UserData::share()->setCoin(140);
    advance(0.6);
    EXPECT_EQ(textOf(layout(popup), {"coinBg", "lbCoin"}), "140");
}

TEST_F(ChallengePopup, RulesOpenOverThePopupAndCloseAfterHalfASecond) {
    LayerChallenge* popup = open(3, 100);
    size_t before = popup->getChildrenCount();
    press(popup, "btn_rule");
    ASSERT_EQ(popup->getChildrenCount(), before + 1);
    engine::Node* rules = popup->getChildren().back();
    advance(0.4);
    tapOn(find(rules, {"node", "btn_close"}));
    // 0.4 seconds after the tap the rules are still a child of the popup; another 0.2 takes the
    // wait past the half second, and the count drops back.
    advance(0.4);
    EXPECT_EQ(popup->getChildrenCount(), before + 1);
    advance(0.2);
    EXPECT_EQ(popup->getChildrenCount(), before);
}

}  // namespace
