/*
 * Each test starts a run, pauses it through the HUD's own callback and then works the PauseLayer
 * overlay by tapping its buttons. What is checked afterwards is mostly state that outlives the
 * overlay: the physics auto-step switch, the music volume and the UserData singleton. Music has to
 * be playing before the pause, because the volume is read from the newest music id. Taps on the
 * overlay come after the helper has closed the picture lying on top of it.
 */
#include "play/PauseLayer.h"
#include "EndScreenTest.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "front/LevelMapLayer.h"

// The pause overlay over a running sketch with its music playing.
class PauseLayerTest : public EndScreenTest {
protected:
    // The result is null when the cast finds no PauseLayer. The close tap is then skipped, so a
    // test can report the failure with ASSERT_NE.
    PauseLayer* pauseRun(const ChallengeMap& challenge = {}) {
        startRun(120, {}, challenge);
        Sound::share()->PlayMusicF("music_level_1", true);
        hud()->cb_pause(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        auto* pause = dynamic_cast<PauseLayer*>(overlay("PauseLayer"));
        // The promotion picture grows in over the overlay and covers it until it is closed.
        advance(0.5);
        if (pause) tapOn(pause, "btn_close");
        advance(0.35);
        return pause;
    }
    static float musicVolume() {
        // With no music id the result is -1, which cannot match the 0.1 of a pause or the 0.5 of
        // normal play, so silence fails the check.
        const std::vector<int>& ids = Sound::share()->getMusicIds();
        return ids.empty() ? -1 : engine::AudioEngine::getVolume(ids.back());
    }
    std::string playerFile() const {
        return engine::FileUtils::getInstance()->getStringFromFile(writableDir() +
                                                                   "/com_zu_red.xml");
    }
};

TEST_F(PauseLayerTest, PauseAndResumeRestoreSteppingAndVolume) {
    PauseLayer* pause = pauseRun();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(physics()->isAutoStep());
    EXPECT_FLOAT_EQ(musicVolume(), 0.1f);
    float x = heroNode()->getPositionX();
    advance(0.5);
    EXPECT_FLOAT_EQ(heroNode()->getPositionX(), x);  // the level stands still
    tapOn(pause, "btn_resume");
    EXPECT_FALSE(PauseLayer::have());
    EXPECT_TRUE(physics()->isAutoStep());
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    advance(0.5);
    EXPECT_GT(heroNode()->getPositionX(), x);  // and goes on where it stopped
}

TEST_F(PauseLayerTest, RestartStartsTheLevelAgainFromNothing) {
    // pauseRun passes no stars to the run, so the three values checked after the restart have to
    // come from this stored record.
    UserData::share()->setNumberStar(kLevel, R"(["enable","disable","enable"])");
    PauseLayer* pause = pauseRun();
    tapOn(pause, "btn_restart");
    // The second tap lands while the first transition is under way and must not add another
    // TranScene.
    tapOn(pause, "btn_restart");
    EXPECT_EQ(countOf<TranScene>(pause), 1);
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    advance(2.0);
    ASSERT_TRUE(followNewRun());
    EXPECT_FALSE(PauseLayer::have());
    EXPECT_EQ(hud()->getScoreValue(), 0);
    EXPECT_EQ(hud()->getLevelMap(), kLevel);
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "enable"}));
    EXPECT_TRUE(physics()->isAutoStep());
}

TEST_F(PauseLayerTest, MenuOpensTheStoredMapAndSavesNothing) {
    UserData::share()->setMapIndex(3);
    UserData::share()->save();
    // Taken after save(), so the text already holds map index 3 and any field changed on the way
    // to the menu shows up as a difference.
    std::string before = playerFile();
    int games = UserData::share()->getWinNumber();
    PauseLayer* pause = pauseRun();
    tapOn(pause, "btn_menu");
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    advance(2.0);
    auto* map = dynamic_cast<LevelMapLayer*>(overlay("LevelMapLayer"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapIndex(), 3);
    EXPECT_EQ(playerFile(), before);
    EXPECT_EQ(UserData::share()->getWinNumber(), games);
}

TEST_F(PauseLayerTest, AChallengeGameHidesRestart) {
    ChallengeMap challenge{{"score", engine::Value(100)}, {"bet", engine::Value(30)}};
    PauseLayer* pause = pauseRun(challenge);
    EXPECT_FALSE(pause->getRestartButton()->isVisible());
    EXPECT_TRUE(find(pause, "btn_resume")->isVisible());
    EXPECT_TRUE(find(pause, "btn_menu")->isVisible());
    // A tap where the hidden button is restarts nothing.
    tapOn(pause, "btn_restart");
    EXPECT_EQ(countOf<TranScene>(pause), 0);
}

TEST_F(PauseLayerTest, TheOverlayOfAGoneSceneDoesNotTouchTheNextWorld) {
    // The RefPtr keeps the overlay alive once its scene is gone; the late cb_resume below would
    // otherwise run on a destroyed object.
    engine::RefPtr<PauseLayer> old = pauseRun();
    startRun();  // a new play scene replaces the paused one
    frames(1);
    ASSERT_EQ(old->getScene(), nullptr);  // only this test holds the old overlay now
    hud()->cb_pause(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_FALSE(physics()->isAutoStep());
    old->cb_resume(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(physics()->isAutoStep());
}
