/*
 * Checks the challenge bar with its two markers, the counts of score, coins and stars, and the
 * pause button. The bar's positions are tested on a lone Hud from challengeHud(), moved frame by
 * frame with steps(), so they can be worked out by hand. Tests that need a world or a hero start
 * level 911 and run the game's own frames instead.
 */
#include <cmath>

#include "PlayTest.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "play/PauseLayer.h"
#include "services/UserData.h"

class HudTest : public PlayTest {
protected:
    // A challenge run whose bar is 300 wide at x 100 (its left edge).
    Hud* challengeHud(int rivalScore, const std::string& avatar = "av1.png") {
        ChallengeMap challenge{{"score", engine::Value(rivalScore)},
                               {"ava", engine::Value(avatar)},
                               {"name", engine::Value("Rival")},
                               {"bet", engine::Value(50)}};
        Hud* h = Hud::create();
        // Holds a reference, so the raw pointer returned stays valid for the test; a second call
        // would replace it.
        _keep = h;
        h->setChalenge(challenge);
        EXPECT_NE(h->getScoreBar(), nullptr);
        // With the anchor at the left edge and scale 1 the bar spans x 100 to 400. This is set
        // before setup(), so that the markers are placed on these measures.
        h->getScoreBar()->setAnchorPoint(engine::Vec2(0, 0.5f));
        h->getScoreBar()->setContentSize(engine::Size(300, 20));
        h->getScoreBar()->setScale(1);
        h->getScoreBar()->setPositionX(100);
        h->setup();
        return h;
    }
    void steps(Hud* h, int count) {
        for (int i = 0; i < count; ++i) h->update(1 / 60.0f);
    }
    engine::RefPtr<Hud> _keep;
};

TEST_F(HudTest, TheChallengeBarPlacesTheRivalAtFiveSixthsAndCreepsThePlayer) {
    Hud* h = challengeHud(1000);
    EXPECT_TRUE(h->getChallengeNode()->isVisible());
    // 100 + 300 * 5/6 = 350: the rival's 1000 points stand at five sixths, so the whole bar is
    // worth 1200.
    EXPECT_NEAR(h->getAvatar2()->getPositionX(), 350, 1e-3);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 100, 1e-3);
    // 600 of 1200 is half the bar, 100 + 150 = 250; those 150 units need 150 frames, fewer than
    // the 201 run below.
    h->plusScore(600);  // heads for x 250, one unit a frame
    steps(h, 1);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 101, 1e-3);
    steps(h, 200);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 250, 1e-3);
    h->plusScore(900);  // 1500: beyond the end, so it stops at the bar's right edge
    steps(h, 400);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 400, 1e-3);
    h->setScoreValue(0);  // moving left is at once
    steps(h, 1);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 100, 1e-3);
}

TEST_F(HudTest, TheRivalsPlaceholderShowsInTheFirstRunAfterTheLoadingScreen) {
    // The loading screen's skeleton load empties the frame cache; the bar's sheet is not among
    // what the level loads.
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    // Makes sure the frame really is gone, as otherwise the test would pass without the Hud having
    // to load its sheet.
    ASSERT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("av5.png"), nullptr);
    engine::LogCapture log;
    Hud* h = challengeHud(1000, "av5.png");
    auto* image = dynamic_cast<engine::ui::ImageView*>(h->getAvatar2()->getChildByName("img"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureFile(), "av5.png");
    EXPECT_FALSE(log.contains("no sprite frame")) << log.text();
}

// A rival score of 0 gives the bar no scale of its own, yet the rival keeps its place at 350 and
// 10 points already take the player to the right end.
TEST_F(HudTest, ARivalScoreOfZeroKeepsTheMarkersOnTheBar) {
    Hud* h = challengeHud(0);
    EXPECT_TRUE(std::isfinite(h->getAvatar2()->getPositionX()));
    EXPECT_NEAR(h->getAvatar2()->getPositionX(), 350, 1e-3);
    steps(h, 5);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 100, 1e-3);
    h->plusScore(10);
    steps(h, 400);
    EXPECT_NEAR(h->getAvatar1()->getPositionX(), 400, 1e-3);
}

TEST_F(HudTest, APlainGameHidesTheBar) {
    startLevel(911);
    EXPECT_FALSE(hud()->getChallengeNode()->isVisible());
    engine::Vec2 before = hud()->getAvatar1()->getPosition();
    hud()->plusScore(500);
    frames(3);
    EXPECT_EQ(hud()->getAvatar1()->getPosition(), before);
}

TEST_F(HudTest, CountsScoreCoinsAndStars) {
    UserData::share()->setCoin(100);
    Hud* h = Hud::create();
    _keep = h;
    EXPECT_EQ(h->getCoinValue(), 100);
    for (int i = 0; i < 3; ++i) h->plusCoin();
    EXPECT_EQ(h->getCoinValue(), 103);
    h->updateCoin();
    // plusCoin() raised only the Hud's own count; UserData still holds 100, and updateCoin() goes
    // back to it.
    EXPECT_EQ(h->getCoinValue(), 100);
    h->plusScore(30);
    h->plusScore(200);
    EXPECT_EQ(h->getScoreValue(), 230);

    h->eatStar(1, "enable");
    h->eatStar(1, "animation");  // already lit: plays nothing
    h->eatStar(7, "animation");  // no such slot
    EXPECT_EQ(h->getStars(), (std::vector<std::string>{"disable", "enable", "disable"}));
    EXPECT_TRUE(h->haveEnableStar(1));
    EXPECT_FALSE(h->haveEnableStar(0));
    // Slots count from 0 to 2, so 3 is just past the end and reads as not enabled.
    EXPECT_FALSE(h->haveEnableStar(3));
}

TEST_F(HudTest, ThePauseButtonOpensOneOverlayOnlyDuringTheRun) {
    startLevel(911);
    auto ended = engine::ui::Widget::TouchEventType::ENDED;
    hud()->cb_pause(nullptr, ended);  // before the hero woke up
    EXPECT_FALSE(PauseLayer::have());
    world()->setStartGame(true);
    hud()->cb_pause(nullptr, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_FALSE(PauseLayer::have());
    hud()->cb_pause(nullptr, ended);
    ASSERT_TRUE(PauseLayer::have());
    EXPECT_FALSE(physics()->isAutoStep());
    hud()->cb_pause(nullptr, ended);
    // have() cannot tell one overlay from two, so the scene's children are counted by name.
    int overlays = 0;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
        overlays += child->getName() == "PauseLayer";
    EXPECT_EQ(overlays, 1);
}

TEST_F(HudTest, ATapOnThePauseButtonPausesTheRunAndDoesNotJump) {
    startLevel(911);
    advance(2.5);  // the hero is awake and running
    ASSERT_TRUE(world()->getStartGame());
    engine::Node* button = hud()->getChildByName("csb")->getChildByName("btn_pause");
    ASSERT_NE(button, nullptr);
    // A node's position is in its parent's space, so the parent converts it to the world point the
    // touch needs.
    engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    auto* director = engine::Director::getInstance();
    director->queueTouchBegan(3, at);
    frames(1);
    // The button took the touch, so the play area did not make it a jump.
    EXPECT_FALSE(world()->getIsTouch());
    EXPECT_FALSE(hero()->getIsJump());
    // The same touch id 3 as above, so this ends that touch; the pause comes with the release, not
    // the press.
    director->queueTouchEnded(3, at);
    frames(1);
    EXPECT_TRUE(PauseLayer::have());
    EXPECT_FALSE(physics()->isAutoStep());
}
