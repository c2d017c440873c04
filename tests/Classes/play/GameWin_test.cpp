/*
 * Checks what a won run stores, uploads and shows, and how the player leaves the win screen. A
 * test seeds UserData, starts a run on the flat sketch with a score and star states, opens the
 * screen with openWin(), then inspects widgets, recorded uploads or the player data that
 * reloaded() reads back from the file. Seeds and the recording score server go in before the
 * screen opens, because opening it already stores and uploads the result. The challenge helpers
 * challengeOutcome() and challengePanels() are also tested directly, without a run. Delays are
 * checked by advancing time to just before and just after they expire.
 */
#include "EndScreenTest.h"
#include "engine/base/FileUtils.h"
#include "front/LevelMapLayer.h"
#include "play/EndScreen.h"
#include "services/SdkboxAgent.h"
#include "social/FacebookAgent.h"
#include "social/FriendScoreNode.h"
#include "social/LayerChallengeResult.h"

class GameWinTest : public EndScreenTest {};

// The stored values are what UserData holds before the run, score and stars are what the run
// earns, and the fields from best onwards are what a reload must find.
struct ResultCase {
    const char* name;
    int storedBest;
    int score;
    std::vector<std::string> stars;
    int storedHighest;
    int best;  // stored afterwards
    bool uploadMarked;
    const char* starText;
    int highest;
};

class GameWinResult : public GameWinTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(GameWinResult, IsStoredAndSaved) {
    const ResultCase& c = GetParam();
    UserData* data = UserData::share();
    data->setScore(kLevel, c.storedBest);
    data->setLevelMapComplete(c.storedHighest);
    // Saved before the run, so that a value found after the reload is either this seed or
    // something the win itself wrote to the file.
    data->save();
    int games = data->getWinNumber();
    startRun(c.score, c.stars);
    openWin();
    EXPECT_EQ(data->getWinNumber(), games + 1);

    // Reading the file again proves that the win saved its result. The object in memory would show
    // the new values even without a save.
    data = reloaded();
    EXPECT_EQ(data->getScore(kLevel), c.best);
    EXPECT_EQ(data->haveSetLevelSentToServerFail(kLevel), c.uploadMarked);
    EXPECT_EQ(data->getNumberStar(kLevel), c.starText);
    EXPECT_EQ(data->getLevelMapComplete(), c.highest);
    EXPECT_EQ(data->getWinNumber(), games + 1);
}

// Only a strictly higher score is marked for upload: 800 over 500 is, 800 over 800 is not. The
// star text follows the latest run even when the score is lower, as the 300 against 900 case shows
// with no star passed in. The highest level never drops: winning level 950 with 960 stored leaves
// 960.
INSTANTIATE_TEST_SUITE_P(
    Runs, GameWinResult,
    ::testing::Values(
        ResultCase{"NewBest",
                   500,
                   800,
                   {"enable", "disable", "disable"},
                   0,
                   800,
                   true,
                   R"(["enable","disable","disable"])",
                   950},
        ResultCase{"EqualBest",
                   800,
                   800,
                   {"enable", "enable", "enable"},
                   0,
                   800,
                   false,
                   R"(["enable","enable","enable"])",
                   950},
        ResultCase{
            "LowerScore", 900, 300, {}, 0, 900, false, R"(["disable","disable","disable"])", 950},
        ResultCase{"EarlierLevelWonAgain",
                   0,
                   100,
                   {"disable", "enable", "disable"},
                   960,
                   100,
                   true,
                   R"(["disable","enable","disable"])",
                   960}),
    [](const auto& info) { return std::string(info.param.name); });

// A win uploads its new best score, then the balance, whether or not it was a challenge.
struct UploadCase {
    const char* name;
    int rival;  // the challenge's score, or none below 0
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name when it
// describes the parameter, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const UploadCase& c, std::ostream* out) {
    *out << c.name;
}

class WinUpload : public GameWinTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(WinUpload, SendsTheNewBestAndTheBalance) {
    ChallengeMap challenge;
    // A negative rival leaves the map empty, which makes the run a plain game.
    if (GetParam().rival >= 0)
        challenge = {{"score", engine::Value(GetParam().rival)}, {"bet", engine::Value(10)}};
    RecordingScoreServer* server = recordUploads();
    UserData::share()->setScore(kLevel, 500);
    UserData::share()->setCoin(34);
    startRun(800, {}, challenge);
    openWin();
    // Comparing the whole list fixes the order, score before balance, and rules out extra writes.
    // The balance is still 34 in the ChallengeWon case, so the upload does not include the stake
    // that a won challenge pays out.
    EXPECT_EQ(server->writes,
              (std::vector<std::string>{"game dev-1 level=950 score=800", "user dev-1 coin=34"}));
    EXPECT_EQ(reloaded()->getScore(kLevel), 800);
}

INSTANTIATE_TEST_SUITE_P(Games, WinUpload,
                         ::testing::Values(UploadCase{"Plain", -1}, UploadCase{"ChallengeWon", 300},
                                           UploadCase{"ChallengeLost", 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWinTest, ShowsThePreviousBestWhileTheScoreCountsUp) {
    UserData::share()->setScore(kLevel, 500);
    startRun(800);
    GameWin* win = openWin();
    EXPECT_EQ(textOf(win->getBestScoreText()), "500");
    EXPECT_EQ(textOf(win->getScoreText()), "0");
    advance(0.5);
    int halfway = std::stoi(textOf(win->getScoreText()));
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 800);
    advance(0.6);
    EXPECT_EQ(textOf(win->getScoreText()), "800");
    // The new best of 800 is stored when the screen opens, yet this text must keep showing the 500
    // the player had to beat.
    EXPECT_EQ(textOf(win->getBestScoreText()), "500");
}

TEST_F(GameWinTest, WonStarsPopInWithTheSoundOfTheirPlace) {
    startRun(100, {"disable", "enable", "enable"});
    GameWin* win = openWin();
    const auto& stars = win->getStarNodes();
    ASSERT_EQ(stars.size(), 3u);
    // The sounds follow the star's place: 1.0 s, 0.4 s apart, then 0.03 s at the large size.
    advance(1.41);
    // The second star is due at 1.0 + 0.4 = 1.4 s and its sound at 1.43 s, so the checks at 1.41 s
    // and 1.45 s lie on either side of the sound. The third is due at 1.8 s with its sound at 1.83
    // s, checked at 1.81 s and 1.85 s.
    EXPECT_EQ(timesPlayed("map_2stars"), 0);
    EXPECT_FLOAT_EQ(stars[1]->getScale(), 3.0f);
    advance(0.04);
    EXPECT_EQ(timesPlayed("map_2stars"), 1);
    advance(0.36);
    EXPECT_EQ(timesPlayed("map_3stars"), 0);
    advance(0.04);
    EXPECT_EQ(timesPlayed("map_3stars"), 1);
    advance(0.2);
    // At 2.05 s the won stars have shrunk to normal size, while the star that was not won stays at
    // scale 0.
    EXPECT_FLOAT_EQ(stars[0]->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(stars[1]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(stars[2]->getScale(), 1.0f);
    // Two stars were won, but the first place is empty, so its sound stays silent. Choosing sounds
    // by the number of stars won would fail here.
    EXPECT_EQ(timesPlayed("map_1stars"), 0);
}

TEST_F(GameWinTest, APlainGameOpensTheLeaderboardPanelOneSecondLater) {
    startRun(100);
    GameWin* win = openWin();
    EXPECT_TRUE(win->isVisible());
    advance(0.95);
    EXPECT_FALSE(FriendScoreNode::have());
    advance(0.1);
    EXPECT_TRUE(FriendScoreNode::have());
    EXPECT_EQ(overlay("LayerChallengeResult"), nullptr);
}

TEST_F(GameWinTest, AChallengeGameHandsOverItsOutcomeInsteadOfShowing) {
    ChallengeMap challenge{{"score", engine::Value(300)},
                           {"bet", engine::Value(50)},
                           {"ava", engine::Value("av2.png")},
                           {"name", engine::Value("Lin")},
                           {"no", engine::Value(2)}};
    // The run's 300 equals the rival's 300, so this also shows that a draw opens the result popup.
    startRun(300, {}, challenge);
    GameWin* win = openWin();
    EXPECT_FALSE(win->isVisible());
    auto* result = dynamic_cast<LayerChallengeResult*>(overlay("LayerChallengeResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLevelMap(), kLevel);
    EXPECT_EQ(result->getChalenge(), challenge);
    EXPECT_EQ(result->getLocalZOrder(), 1);
    advance(1.5);
    EXPECT_FALSE(FriendScoreNode::have());
    // A second end of the same game finds the popup there and leaves it alone.
    LayerChallengeResult* first = result;
    openWin();
    EXPECT_EQ(overlay("LayerChallengeResult"), first);
    // The lookup by name returns a single node and could miss a duplicate, so the popups in the
    // scene are counted as well.
    EXPECT_EQ(countOf<LayerChallengeResult>(scene()), 1);
}

// The outcome is seen from the player's side: 1 for a win, 0 for a draw, -1 for a loss. ownPanel
// is the number of the panel that shows the player.
struct OutcomeCase {
    const char* name;
    int rival;
    int outcome;
    int ownPanel;
};

class ChallengeHandOver : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ChallengeHandOver, FillsThePlayersPanelFirst) {
    const OutcomeCase& c = GetParam();
    ChallengeMap challenge{{"score", engine::Value(c.rival)},
                           {"bet", engine::Value(50)},
                           {"ava", engine::Value("av3.png")},
                           {"name", engine::Value("Ana")},
                           {"no", engine::Value(4)}};
    EXPECT_EQ(challengeOutcome(challenge, 500), c.outcome);
    std::vector<ChallengePanel> panels = challengePanels(challenge, 500, c.outcome);
    ASSERT_EQ(panels.size(), 2u);
    const ChallengePanel& me = panels[0];
    const ChallengePanel& rival = panels[1];
    // The player comes first in the list whichever panel number he gets. The two numbers add up to
    // 3, so a player on panel 2 puts the rival on panel 1.
    EXPECT_EQ(me.panel, c.ownPanel);
    EXPECT_EQ(me.avatar, "");
    EXPECT_EQ(me.name, "Me");
    EXPECT_EQ(me.score, 500);
    // The amount has two meanings: the bet on the player's panel, and the challenge's "no" entry
    // on the rival's.
    EXPECT_EQ(me.amount, 50);
    EXPECT_EQ(rival.panel, 3 - c.ownPanel);
    EXPECT_EQ(rival.avatar, "av3.png");
    EXPECT_EQ(rival.name, "Ana");
    EXPECT_EQ(rival.score, c.rival);
    EXPECT_EQ(rival.amount, 4);
    EXPECT_EQ(me.outcome, c.outcome);
    EXPECT_EQ(rival.outcome, c.outcome);
}

// Scores of 499, 500 and 501 against the player's 500 pin both edges of the draw. A draw keeps the
// player on panel 1, and only a loss moves him to panel 2.
INSTANTIATE_TEST_SUITE_P(Rivals, ChallengeHandOver,
                         ::testing::Values(OutcomeCase{"RivalBelow", 499, 1, 1},
                                           OutcomeCase{"Equal", 500, 0, 1},
                                           OutcomeCase{"RivalAbove", 501, -1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWinTest, ChallengeScoresGivenAsTextCountAsNumbers) {
    ChallengeMap challenge{{"score", engine::Value("700")}, {"bet", engine::Value("20")}};
    EXPECT_EQ(challengeOutcome(challenge, 650), -1);
    EXPECT_EQ(challengePanels(challenge, 650, -1)[0].amount, 20);
}

// Both end screens upload and save the run's balance; coins still on their way belong to it,
// also when a won challenge pays out its stake at the same moment.
struct InFlightCase {
    const char* name;
    bool won;
    int rival;  // the challenge's score, or none below 0
    int saved;  // the balance the next start finds
};

class CoinsInFlight : public GameWinTest, public ::testing::WithParamInterface<InFlightCase> {};

TEST_P(CoinsInFlight, AreSavedOnceWithTheEndScreen) {
    const InFlightCase& c = GetParam();
    ChallengeMap challenge;
    if (c.rival >= 0) challenge = {{"score", engine::Value(c.rival)}, {"bet", engine::Value(5)}};
    RecordingScoreServer* server = recordUploads();
    UserData::share()->setLevelSentToServerFail(3);
    UserData::share()->setCoin(10);
    startRun(100, {}, challenge);
    coinsInTheAir(3);
    ASSERT_EQ(world()->getFlyingCoins().size(), 3u);
    if (c.won)
        openWin();
    else
        openLost();
    // No frame has run since the screen opened, so the coins must be settled during the opening
    // itself, in time for the upload: 10 + 3 = 13.
    EXPECT_TRUE(world()->getFlyingCoins().empty());
    ASSERT_FALSE(server->writes.empty());
    // Only the last write is compared, since score uploads, such as the one pending for level 3,
    // may come before the balance.
    EXPECT_EQ(server->writes.back(), "user dev-1 coin=13");  // the balance with them
    EXPECT_EQ(hud()->getCoinValue(), 13);
    // Long enough for a leftover coin flight to land. A coin counted both at the opening and on
    // landing would push the counter above 13.
    frames(120);
    EXPECT_EQ(hud()->getCoinValue(), 13);
    EXPECT_EQ(reloaded()->getCoin(), c.saved);
}

// With a bet of 5, beating the rival's 0 adds 5 + 5 * 5 = 30 and saves 43, while drawing at 100
// returns only the 5 and saves 18. The counter and the upload stay at 13 in both cases, so the
// payout shows only in the saved balance.
INSTANTIATE_TEST_SUITE_P(Screens, CoinsInFlight,
                         ::testing::Values(InFlightCase{"Won", true, -1, 13},
                                           InFlightCase{"Lost", false, -1, 13},
                                           // the stake back and five times it won
                                           InFlightCase{"ChallengeWon", true, 0, 13 + 30},
                                           InFlightCase{"ChallengeDrawn", true, 100, 13 + 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWinTest, NextAndReplayLeaveOnceThroughOneCurtain) {
    for (const char* button : {"next_btn", "replay_btn"}) {
        SCOPED_TRACE(button);
        startRun(100);
        GameWin* win = openWin();
        advance(0.6);  // grown in
        tapOn(win, button);
        tapOn(win, button);
        // The callbacks are also called directly, so the guard against leaving twice is tested
        // even if the curtain keeps the second tap from reaching the button.
        win->cb_next(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        win->cb_replay(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        EXPECT_EQ(countOf<TranScene>(scene()), 1);
        advance(2.0);
        // Converted to a string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(button) == "next_btn") {
            EXPECT_NE(overlay("LevelMapLayer"), nullptr);
        } else {
            ASSERT_TRUE(followNewRun());
            EXPECT_FALSE(GameWin::have());
            EXPECT_EQ(hud()->getScoreValue(), 0);
            EXPECT_TRUE(hud()->getChalenge().empty());
        }
    }
}

TEST_F(GameWinTest, ReplayAfterAChallengeWinIsAPlainGame) {
    ChallengeMap challenge{{"score", engine::Value(10)}, {"bet", engine::Value(5)}};
    startRun(100, {"enable", "disable", "disable"}, challenge);
    GameWin* win = openWin();
    // Called directly because the win screen is hidden in a challenge game.
    win->cb_replay(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    advance(2.0);
    ASSERT_TRUE(followNewRun());
    EXPECT_FALSE(GameWin::have());
    EXPECT_TRUE(hud()->getChalenge().empty());
    EXPECT_EQ(hud()->getLevelMap(), kLevel);
    // The new run starts from the stars the win stored.
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "disable"}));
}

// Counts the share requests that reach the agent: each asks whether the player is signed in.
class CountingAgent : public FacebookAgent {
public:
    bool isLoggedIn() override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST_F(GameWinTest, ShareWritesTheScorePictureAndHandsItToTheAgent) {
    startRun(100);
    GameWin* win = openWin();
    auto* agent = new CountingAgent();
    FacebookAgent::setInstanceForTest(agent);
    std::string path = writableDir() + "/fb_bramblet_image.png";
    win->cb_facebook(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path));
    // The picture is already on disk when the callback returns, but the agent hears of it only in
    // a later frame. The next test relies on that gap.
    EXPECT_EQ(agent->asked, 0);
    frames(2);
    EXPECT_EQ(agent->asked, 1);
}

TEST_F(GameWinTest, ASharePictureSavedAfterTheScreenIsGoneReachesNothing) {
    startRun(100);
    GameWin* win = openWin();
    // The frame drains the autorelease pool, which drops the reference left over from create().
    // Without it the removal below would not destroy the screen.
    frames(1);  // only the scene holds the screen now
    auto* agent = new CountingAgent();
    FacebookAgent::setInstanceForTest(agent);
    win->cb_facebook(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    // The win pointer dangles from here on, so the remaining checks use only the agent.
    win->removeFromParentAndCleanup(true);  // the last reference: the screen is destroyed
    frames(2);
    EXPECT_EQ(agent->asked, 0);
}

TEST_F(GameWinTest, TheHeroSkeletonIsHeldOnlyByItsHolder) {
    startRun(100);
    GameWin* win = openWin();
    GameOver* over = openLost(0);
    PlayContinue* offer = openOffer();
    frames(1);  // the pool lets go of what was autoreleased
    // The casts give the list one element type. Three different pointer types would leave it
    // without a type to deduce.
    for (engine::Node* screen : {static_cast<engine::Node*>(win), static_cast<engine::Node*>(over),
                                 static_cast<engine::Node*>(offer)}) {
        engine::Node* holder = find(screen, "spineNode");
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->getChildren().size(), 1u);
        // A count of 1 means the holder alone owns the skeleton, so it goes away with its screen.
        // Any further reference would keep it alive afterwards.
        EXPECT_EQ(holder->getChildren()[0]->getReferenceCount(), 1u) << screen->getName();
    }
}
