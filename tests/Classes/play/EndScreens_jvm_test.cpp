// What the end screens ask of the app's Java part: adverts, the banner, leaderboard totals and
// analytics events, and the rewarded-video continue.
#include "LevelSketch.h"
#include "engine/base/FileUtils.h"
#include "play/GameLayer.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/Hud.h"
#include "play/PlayContinue.h"
#include "play/TmxGidData.h"
#include "play/WorldGame.h"
#include "services/SdkboxAgent.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "support/GameTest.h"
#include "support/KorvaneJvmTest.h"

using engine::Value;
using engine::ValueMap;

// Plays level 950 with a Java side attached and judges the end screens by the messages recorded
// there. The button callbacks are called directly with an ENDED touch, while adverts and their
// reports need time to advance before their effect can be read.
class EndScreensJvmTest : public KorvaneJvmTest {
protected:
    static constexpr int kLevel = 950;
    const engine::Rect kCheckpoint{600, 64, 64, 128};

    void SetUp() override {
        KorvaneJvmTest::SetUp();
        // Shared objects may still hold state from an earlier test, so they are reset before
        // anything is loaded into them.
        GameTest::resetGameSingletons();
        // The search paths must be set before the loads below, which use bare file names. The
        // writable folder is listed first because the sketched level is written there.
        engine::FileUtils::getInstance()->setSearchPaths(
            {writableDir(), fixturesDir() + "/level", resourcesDir()});
        TmxGidData::share()->load("tmx_data.xml");
        Sound::share()->PreloadSound("sound.json");
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
        LevelSketch level;
        level.terrain("ground", {{0, 64}, {1920, 64}}).player(200, 64);
        level.write(writableDir(), kLevel);
    }
    void TearDown() override {
        // The reverse of the set-up order: the game's shared objects go while the Java side of the
        // base class is still there.
        GameTest::resetGameSingletons();
        KorvaneJvmTest::TearDown();
    }

    // A run as every way into a level starts it, with a score on the display.
    void startRun(int startScore = 0, int extraScore = 0, const ChallengeMap& challenge = {},
                  const std::vector<std::string>& stars = {},
                  const engine::Rect& checkpoint = engine::Rect::ZERO) {
        GameLayer* layer = GameLayer::create();
        // The layer's physics scene is put in place before newGame fills it. A frame then passes
        // before the running scene is searched for the layer, and the score can be added only once
        // that layer is found.
        layer->replaceScenePhysics();
        layer->newGame(kLevel, startScore, challenge, stars, checkpoint);
        frames(1);
        followRun();
        if (extraScore) hud()->plusScore(extraScore);
    }
    // A continue starts a new scene, so this must be called again after one; until then world()
    // and hud() would go through the old layer.
    bool followRun() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        _layer = scene ? scene->getChildByName("GameLayer") : nullptr;
        return _layer != nullptr;
    }
    // Gives the first direct child of the class, or null when there is none. The layer itself must
    // have been found already.
    template <class T>
    T* childOf() const {
        for (engine::Node* child : _layer->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    WorldGame* world() const { return childOf<WorldGame>(); }
    Hud* hud() const { return childOf<Hud>(); }

    // A death past the checkpoint, taken with `checkpointScore` points.
    PlayContinue* offerAfterCheckpoint(int checkpointScore) {
        // No death is played out. The save point is written straight to the world, and the offer
        // then reads its run from that world, so this comes before the offer's setup.
        world()->setRectSavePoint(kCheckpoint);
        world()->setScoreSavePoint(checkpointScore);
        world()->setStarSavePoint({"enable", "disable", "disable"});
        PlayContinue* offer = PlayContinue::create();
        offer->setWorldGame(world());
        offer->addToCurrentScene();
        offer->setup();
        frames(1);
        return offer;
    }
    static bool watchActive(PlayContinue* offer) {
        // The path follows the nesting of the screen's layout, and the cast relies on the button
        // being a widget; renaming or moving a node there breaks this helper.
        auto* watch = offer->getChildren()[0]->getChildByName("node")->getChildByName("watch_btn");
        return static_cast<engine::ui::Widget*>(watch)->isEnabled();
    }
    static constexpr auto ended = engine::ui::Widget::TouchEventType::ENDED;

    // Counts over the whole record, so a test that may have earlier messages of the same name
    // compares with a count taken before.
    static int count(const std::string& name) {
        int n = 0;
        for (const std::string& sent : sentNames()) n += sent == name;
        return n;
    }
    // Keeps the sending order, so comparing the list also checks which total went out first.
    static std::vector<Value> submitted() {
        std::vector<Value> scores;
        for (const Message& m : sent())
            if (m.name == "submitScore") scores.push_back(m.params);
        return scores;
    }
    static Value submit(const char* board, int score) {
        return Value(ValueMap{{"leaderBoardName", Value(board)}, {"score", Value(score)}});
    }

    engine::Node* _layer = nullptr;  // the running play scene's layer
};

TEST_F(EndScreensJvmTest, TheTotalsGoOutBeforeTheResultAndAgainFromTheLeaderboardButton) {
    UserData* data = UserData::share();
    data->setLevelMapComplete(1);
    data->setScore(1, 100);
    data->setNumberStar(1, R"(["enable","disable","disable"])");
    startRun(0, 800, {}, {"enable", "enable", "disable"});
    GameWin* win = GameWin::create();
    win->setWorldGame(world());
    win->setLevelMap(kLevel);
    win->addToCurrentScene();
    win->setup();
    // The finished run is not yet in these totals: level 1 alone gives 100 points and one enabled
    // star.
    EXPECT_EQ(submitted(), (std::vector<Value>{submit("com_pebblecrest_high_score", 100),
                                               submit("com_pebblecrest_high_dumpling", 1)}));
    win->cb_lb(nullptr, ended);
    // The button sends both totals again, now with the run included: 100 + 800 = 900 points and 1
    // + 2 = 3 stars. The first pair stays in the record, so four entries are expected.
    EXPECT_EQ(submitted(), (std::vector<Value>{submit("com_pebblecrest_high_score", 100),
                                               submit("com_pebblecrest_high_dumpling", 1),
                                               submit("com_pebblecrest_high_score", 900),
                                               submit("com_pebblecrest_high_dumpling", 3)}));
    EXPECT_EQ(lastParams("showLeaderBoard"), Value(ValueMap{{"leaderBoardName", Value("All")}}));
}

TEST_F(EndScreensJvmTest, ALostScreenOpenedAfterADeathShowsTheBannerTwoSecondsLater) {
    startRun(0, 50);
    int before = count("showAdmobBanner");
    GameOver* over = GameOver::create();
    over->setWorldGame(world());
    over->setLevelMap(kLevel);
    over->addToCurrentScene();
    over->show(2.0f);
    over->setup();
    // Stops just short of the two seconds; the next 0.1 s crosses them, at 2.05 s. This shows that
    // the banner is tied to the delay and not to the opening of the screen.
    advance(1.95);
    EXPECT_EQ(count("showAdmobBanner"), before);
    advance(0.1);
    EXPECT_EQ(count("showAdmobBanner"), before + 1);
}

// Which continues the next death offers, after a continue of each kind.
struct WatchCase {
    const char* name;
    int checkpointScore;
    bool byVideo;
    bool watchOfferedNext;
};

class WatchAcrossRuns : public EndScreensJvmTest,
                        public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchAcrossRuns, FollowsTheContinueTaken) {
    const WatchCase& c = GetParam();
    UserData::share()->setCoin(500);
    startRun();
    PlayContinue* offer = offerAfterCheckpoint(c.checkpointScore);
    ASSERT_TRUE(watchActive(offer));
    if (c.byVideo) {
        // Both hooks are set before the button is used, so that the video is ready and ends with a
        // reward when the offer asks for it.
        ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
        ASSERT_TRUE(javaHook("setRewardOutcome", "(ZI)V", true, 1));
        offer->cb_watch(nullptr, ended);
    } else {
        offer->cb_buy(nullptr, ended);
    }
    advance(0.5);
    // The continue has replaced the scene, so the display and the world of the new run are read
    // only after this.
    ASSERT_TRUE(followRun());
    EXPECT_FALSE(PlayContinue::have());
    EXPECT_EQ(hud()->getScoreValue(), c.checkpointScore);
    // Buying costs 200 coins, 500 down to 300; the video leaves the balance alone.
    EXPECT_EQ(UserData::share()->getCoin(), c.byVideo ? 500 : 300);
    EXPECT_EQ(watchActive(offerAfterCheckpoint(c.checkpointScore)), c.watchOfferedNext);
    // Opening the second offer logs nothing, so the last event is still the continue's. The level
    // number travels as text.
    EXPECT_EQ(lastParams("logEvent"),
              Value(ValueMap{{"eventName", Value("PlayContinue")},
                             {"vMap", Value(ValueMap{{"action", Value(c.byVideo ? "watch" : "buy")},
                                                     {"level", Value("950")}})},
                             {"eventDuration", Value(false)}}));
}

// A video continue uses up the watch option for the next death, but a run that begins with 0
// points offers it again even though it had a checkpoint. A bought continue does not touch it.
INSTANTIATE_TEST_SUITE_P(Continues, WatchAcrossRuns,
                         ::testing::Values(WatchCase{"VideoWithPoints", 700, true, false},
                                           WatchCase{"VideoFromNothing", 0, true, true},
                                           WatchCase{"Bought", 700, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndScreensJvmTest, AVideoClosedEarlyLeavesTheOfferOpen) {
    startRun();
    PlayContinue* offer = offerAfterCheckpoint(700);
    ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
    ASSERT_TRUE(javaHook("setRewardOutcome", "(ZI)V", false, 0));
    offer->cb_watch(nullptr, ended);
    advance(0.5);
    EXPECT_TRUE(offer->isShown());
    EXPECT_TRUE(watchActive(offer));
    // The option is spent by a rewarded video, not by pressing the button. The count below proves
    // that a video was really shown.
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_EQ(count("showAdmobReward"), 1);
}

TEST_F(EndScreensJvmTest, AVideoReportForAnOfferNoLongerThereCallsNothing) {
    for (bool reRegistered : {false, true}) {
        SCOPED_TRACE(reRegistered ? "registered anew" : "gone");
        startRun();
        PlayContinue* offer = offerAfterCheckpoint(700);
        ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
        offer->cb_watch(nullptr, ended);  // the video's report comes in a later frame
        engine::Node* layer = _layer;
        if (reRegistered) {
            // What a new node at the same address would look like to the registry.
            SdkboxAgent::getInstance()->eraseClassName(offer);
            // The address is the same but the registration is new, so a report meant for the
            // earlier one must not reach the offer.
            SdkboxAgent::getInstance()->pushClassName(offer);
        } else {
            offer->removeFromParentAndCleanup(true);  // the last reference: the offer is gone
        }
        advance(0.5);
        // The record is not emptied between the two rounds: the first round shows one video, the
        // second brings the count to two.
        EXPECT_EQ(count("showAdmobReward"), reRegistered ? 2 : 1);
        ASSERT_TRUE(followRun());
        EXPECT_EQ(_layer, layer);  // no continue started a new scene
        EXPECT_TRUE(PlayContinue::_canWatch);
    }
}

TEST_F(EndScreensJvmTest, TheBuyButtonLogsEvenWithoutTheCoins) {
    // One coin short of the price of 200.
    UserData::share()->setCoin(199);
    startRun();
    PlayContinue* offer = offerAfterCheckpoint(700);
    offer->cb_buy(nullptr, ended);
    EXPECT_EQ(UserData::share()->getCoin(), 199);
    EXPECT_EQ(count("logEvent"), 1);
    EXPECT_TRUE(offer->isShown());
}
