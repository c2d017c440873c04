#include <fstream>

#include "EndScreenTest.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "front/LevelMapLayer.h"
#include "social/FriendScoreNode.h"
#include "social/LayerChallengeResult.h"

class GameOverTest : public EndScreenTest {
protected:
    // The layout cannot be read from here on: the writable directory is searched first.
    void breakLayout(const std::string& name) {
        engine::FileUtils::getInstance()->createDirectory(writableDir() + "/cos");
        std::ofstream(writableDir() + "/cos/" + name) << "{ not a layout";
    }
};

TEST_F(GameOverTest, ALossCountsTheGameAndChangesNoResult) {
    UserData* data = UserData::share();
    data->setScore(kLevel, 300);
    data->setNumberStar(kLevel, R"(["enable","disable","disable"])");
    data->setLevelMapComplete(3);
    data->save();
    int losses = data->getPlayedTime(), games = data->getWinNumber();
    // The run beats the stored result in score (900 against 300) and in stars (three against one),
    // so a loss that stored either would fail the checks after the reload.
    startRun(900, {"enable", "enable", "enable"});
    GameOver* over = openLost();
    EXPECT_EQ(textOf(over->getBestScoreText()), "300");
    EXPECT_EQ(data->getWinNumber(), games + 1);

    data = reloaded();
    // A loss raises both counters: getPlayedTime() by one for the loss, and getWinNumber() by one
    // for the finished game, as a win does too.
    EXPECT_EQ(data->getPlayedTime(), losses + 1);
    EXPECT_EQ(data->getWinNumber(), games + 1);
    EXPECT_EQ(data->getScore(kLevel), 300);
    EXPECT_EQ(data->getNumberStar(kLevel), R"(["enable","disable","disable"])");
    EXPECT_EQ(data->getLevelMapComplete(), 3);
    EXPECT_TRUE(data->getLevelSentToServerFail().empty());
}

TEST_F(GameOverTest, ALossStillSendsThePendingUploads) {
    RecordingScoreServer* server = recordUploads();
    UserData::share()->setScore(3, 120);
    UserData::share()->setLevelSentToServerFail(3);
    UserData::share()->setCoin(34);
    startRun(900);
    openLost();
    EXPECT_EQ(server->writes,
              (std::vector<std::string>{"game dev-1 level=3 score=120", "user dev-1 coin=34"}));
}

TEST_F(GameOverTest, AfterADeathTheLayoutWaitsTwoSecondsWithTheScoreInPlace) {
    startRun(450);
    GameOver* over = openLost(2.0f);
    engine::Node* layout = over->getChildByName("csb");
    ASSERT_NE(layout, nullptr);
    advance(1.9);
    EXPECT_FALSE(layout->isVisible());
    EXPECT_EQ(textOf(over->getScoreText()), "450");  // counted up while hidden
    // 1.9 + 0.15 = 2.05 s, just past the delay of 2.0 handed to openLost().
    advance(0.15);
    EXPECT_TRUE(layout->isVisible());
}

TEST_F(GameOverTest, WithoutDelayTheLayoutShowsAtOnce) {
    startRun(450);
    GameOver* over = openLost(0);
    EXPECT_TRUE(over->getChildByName("csb")->isVisible());
    EXPECT_EQ(textOf(over->getScoreText()), "0");
}

TEST_F(GameOverTest, APlainLossOpensTheLeaderboardPanelAfterTwoAndAHalfSeconds) {
    startRun(10);
    openLost();
    advance(2.4);
    EXPECT_FALSE(FriendScoreNode::have());
    advance(0.15);
    EXPECT_TRUE(FriendScoreNode::have());
}

TEST_F(GameOverTest, AChallengeIsAlwaysLostWithMeOnTheSecondPanel) {
    // The run beats the rival's score, and still counts as a loss.
    ChallengeMap challenge{{"score", engine::Value(100)},
                           {"bet", engine::Value(30)},
                           {"ava", engine::Value("av4.png")},
                           {"name", engine::Value("Lin")},
                           {"no", engine::Value(3)}};
    UserData::share()->setCoin(70);
    startRun(500, {}, challenge);
    GameOver* over = openLost();
    EXPECT_FALSE(over->isVisible());
    auto* result = dynamic_cast<LayerChallengeResult*>(overlay("LayerChallengeResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getChalenge(), challenge);
    EXPECT_EQ(result->getLevelMap(), kLevel);
    EXPECT_EQ(result->getLocalZOrder(), 1);
    // What the popup was given, as it shows it.
    engine::Node* board = find(result, "board");
    ASSERT_NE(board, nullptr);
    auto panelText = [board](const char* panel, const char* text) {
        return textOf(find(board->getChildByName(panel), text));
    };
    EXPECT_EQ(panelText("Panel_2", "lb_name"), "Me");
    EXPECT_EQ(panelText("Panel_2", "lb_score"), "500");
    EXPECT_EQ(panelText("Panel_2", "lb_coin"), "-30");
    EXPECT_EQ(panelText("Panel_1", "lb_name"), "Lin");
    EXPECT_EQ(panelText("Panel_1", "lb_score"), "100");
    EXPECT_EQ(panelText("Panel_1", "lb_no"), "No. 3");
    EXPECT_EQ(textOf(find(board, "lb_ribbon")), "You Lose");
    EXPECT_EQ(UserData::share()->getCoin(), 70);  // the stake was taken when it was accepted
    advance(3);
    EXPECT_FALSE(FriendScoreNode::have());
}

TEST_F(GameOverTest, ReplayAfterALostChallengeStartsAPlainGameFromTheStoredStars) {
    // These differ from the three lit stars of the run below, so the new run's stars show which of
    // the two sets it took.
    UserData::share()->setNumberStar(kLevel, R"(["disable","enable","disable"])");
    ChallengeMap challenge{{"score", engine::Value(100)}, {"bet", engine::Value(30)}};
    startRun(40, {"enable", "enable", "enable"}, challenge);
    GameOver* over = openLost(0);
    // The screen itself stays hidden in a challenge game; its replay is the plain one.
    over->cb_replay(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    over->cb_replay(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(countOf<TranScene>(scene()), 1);
    advance(2.0);
    ASSERT_TRUE(followNewRun());
    EXPECT_FALSE(GameOver::have());
    EXPECT_EQ(hud()->getScoreValue(), 0);
    EXPECT_TRUE(hud()->getChalenge().empty());
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"disable", "enable", "disable"}));
}

TEST_F(GameOverTest, TheMenuButtonOpensTheLevelMapOfTheStoredMapOnce) {
    UserData::share()->setMapIndex(2);
    startRun(40);
    GameOver* over = openLost(0);
    advance(0.6);
    tapOn(over, "menu_btn");
    // A different button after the first choice must not start a second transition; the map opened
    // below shows that the menu tap won.
    tapOn(over, "replay_btn");
    EXPECT_EQ(countOf<TranScene>(scene()), 1);
    advance(2.0);
    auto* map = dynamic_cast<LevelMapLayer*>(overlay("LevelMapLayer"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapIndex(), 2);
}

// An end screen whose layout cannot be read still ends the run: an offer that cannot be built
// gives way to the lost screen, and without a screen the level map opens.
struct BrokenScreenCase {
    const char* name;
    const char* layout;
    bool checkpoint;
    bool win;
    bool lostScreen;  // else the level map
};

class BrokenEndScreen : public GameOverTest,
                        public ::testing::WithParamInterface<BrokenScreenCase> {};

TEST_P(BrokenEndScreen, StillEndsTheRun) {
    const BrokenScreenCase& c = GetParam();
    breakLayout(c.layout);
    startRun(10);
    if (c.checkpoint) world()->setRectSavePoint(engine::Rect(100, 64, 64, 128));
    if (c.win) {
        world()->setWinGame(true);
        world()->setDoorPointX(0);
    } else {
        hero()->pushAttribute("dead", true);
    }
    frames(3);
    EXPECT_FALSE(GameWin::have());
    EXPECT_FALSE(PlayContinue::have());
    EXPECT_EQ(GameOver::have(), c.lostScreen);
    EXPECT_EQ(overlay("LevelMapLayer") != nullptr, !c.lostScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BrokenEndScreen,
    ::testing::Values(BrokenScreenCase{"Won", "game_win.csb", false, true, false},
                      BrokenScreenCase{"Lost", "game_over.csb", false, false, false},
                      BrokenScreenCase{"Offer", "play_continue_1.csb", true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A won level whose screen cannot be built still counts: the next start finds its best score,
// stars, highest level and every coin of the run, those still in the air included, and the new
// best score is uploaded.
TEST_F(GameOverTest, AWinWithoutItsScreenStillStoresTheResult) {
    breakLayout("game_win.csb");
    RecordingScoreServer* server = recordUploads();
    UserData::share()->setCoin(10);
    UserData::share()->save();
    startRun(940, {"enable", "disable", "enable"});
    coinsInTheAir(2);
    world()->setWinGame(true);
    world()->setDoorPointX(0);
    frames(3);
    ASSERT_NE(overlay("LevelMapLayer"), nullptr);
    EXPECT_EQ(server->writes,
              (std::vector<std::string>{"game dev-1 level=950 score=940", "user dev-1 coin=12"}));
    UserData* data = reloaded();
    EXPECT_EQ(data->getScore(kLevel), 940);
    EXPECT_EQ(data->getNumberStar(kLevel), R"(["enable","disable","enable"])");
    EXPECT_EQ(data->getLevelMapComplete(), kLevel);
    EXPECT_EQ(data->getCoin(), 12);
    EXPECT_EQ(data->getWinNumber(), 1);
}

// Closing the continue offer when the lost screen cannot be built still ends the run, as any
// run whose end screen is missing ends.
TEST_F(GameOverTest, ClosingTheOfferWithoutALostScreenOpensTheLevelMap) {
    breakLayout("game_over.csb");
    startRun(10);
    PlayContinue* offer = openOffer();
    advance(0.6);
    engine::LogCapture log;
    tapOn(offer, "btn_close");
    advance(1.0);
    EXPECT_FALSE(GameOver::have());
    EXPECT_NE(overlay("LevelMapLayer"), nullptr);
    EXPECT_TRUE(log.contains("level: the level lost screen cannot be built")) << log.text();
}
