/*
 * Checks the level popup that opens over the map: what it shows, how it closes, and how pressing
 * play hands the level and an optional challenge to the loading screen. Play does not switch
 * scenes at once. A curtain closes first, and the LoadingLayer appears in the running scene some
 * frames later, so the tests look for it both before and after that wait.
 */
#include "front/LayerLevelInfo.h"
#include "FrontTest.h"
#include "common/LayoutHelpers.h"
#include "front/LoadingLayer.h"
#include "front/TranScene.h"
#include "services/UserData.h"

class LayerLevelInfoTest : public FrontTest {
protected:
    LayerLevelInfo* open(int level) {
        // The popup is added to the running scene, so a map has to be there first.
        openMap(1);
        LayerLevelInfo* info = LayerLevelInfo::create();
        info->loadInfo(level);
        info->addToCurrentScene();
        frames(30);  // the popup has grown in
        return info;
    }
    engine::Node* button(LayerLevelInfo* info, const char* name) {
        return findWidget(info->getChildByName("csb"), name);
    }
    // Searches whichever scene is running now, so it gives null for as long as the map scene is
    // still shown.
    static LoadingLayer* loading() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* layer = dynamic_cast<LoadingLayer*>(child)) return layer;
        return nullptr;
    }
    // Looks at direct children only, which is where the popup puts its curtain.
    static int curtains(engine::Node* node) {
        int count = 0;
        for (engine::Node* child : node->getChildren())
            if (dynamic_cast<TranScene*>(child)) ++count;
        return count;
    }
};

TEST_F(LayerLevelInfoTest, ShowsTheLevelItsBestScoreAndItsStars) {
    UserData::share()->setScore(7, 1520);
    // The stars are stored as a JSON array with one word per star in order, so the third "disable"
    // hides the third picture.
    UserData::share()->setNumberStar(7, "[\"enable\",\"enable\",\"disable\"]");
    LayerLevelInfo* info = open(7);
    EXPECT_EQ(sceneChild("LayerLevelInfo"), info);
    EXPECT_EQ(textOf(info, "lb_number_0"), "LEVEL: 7");
    EXPECT_EQ(textOf(info, "lb_number_0_0"), "BEST: 1520");
    EXPECT_TRUE(info->findChildByName("ui_banh_bao_end_1")->isVisible());
    EXPECT_TRUE(info->findChildByName("ui_banh_bao_end_2")->isVisible());
    EXPECT_FALSE(info->findChildByName("ui_banh_bao_end_3")->isVisible());
}

TEST_F(LayerLevelInfoTest, CloseLeavesTheMapAsItWas) {
    LayerLevelInfo* info = open(1);
    engine::Node* map = sceneChild("LevelMapLayer");
    tap(button(info, "btn_close"));
    EXPECT_EQ(sceneChild("LayerLevelInfo"), nullptr);
    EXPECT_EQ(sceneChild("LevelMapLayer"), map);
}

TEST_F(LayerLevelInfoTest, PlayStartsTheLevelThroughTheLoadingScreenBehindACurtain) {
    LayerLevelInfo* info = open(3);
    tap(button(info, "btn_play"));
    EXPECT_EQ(loading(), nullptr);  // the curtain is still closing
    frames(30);
    ASSERT_NE(loading(), nullptr);
    EXPECT_EQ(loading()->getLevelMap(), 3);
    // An ordinary play carries no challenge, so the map arrives empty.
    EXPECT_TRUE(loading()->getChalenge().empty());
}

TEST_F(LayerLevelInfoTest, AChallengeReachesTheLoadingScreenIntact) {
    LayerLevelInfo* info = open(4);
    ChallengeMap challenge{{"score", engine::Value(900)},
                           {"bet", engine::Value(50)},
                           {"ava", engine::Value("av2.png")},
                           {"name", engine::Value("Ann")},
                           {"no", engine::Value(2)}};
    // Called directly because a tap on the button passes no challenge.
    info->cb_play(nullptr, challenge);
    challenge.clear();  // the popup holds its own copy
    frames(30);
    ASSERT_NE(loading(), nullptr);
    ChallengeMap passed = loading()->getChalenge();
    // The size is checked before the lookups, since operator[] on a map would add a missing key.
    EXPECT_EQ(passed.size(), 5u);
    EXPECT_EQ(passed["score"].asInt(), 900);
    EXPECT_EQ(passed["name"].asString(), "Ann");
}

TEST_F(LayerLevelInfoTest, OncePlayIsPressedNeitherCloseNorASecondPlayChangesTheStart) {
    LayerLevelInfo* info = open(5);
    tap(button(info, "btn_play"));
    tap(button(info, "btn_close"));
    tap(button(info, "btn_play"));
    // This second start carries a bet. If it replaced the first one, the loading screen would
    // receive a challenge that is not empty.
    info->cb_play(nullptr, ChallengeMap{{"bet", engine::Value(50)}});
    EXPECT_EQ(sceneChild("LayerLevelInfo"), info);
    EXPECT_EQ(curtains(info), 1);
    frames(30);
    ASSERT_NE(loading(), nullptr);
    EXPECT_EQ(loading()->getLevelMap(), 5);
    EXPECT_TRUE(loading()->getChalenge().empty());
}
