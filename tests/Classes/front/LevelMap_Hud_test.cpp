/*
 * Checks the display over the level map: the star total, the map arrows, the sound and music
 * switches, the coin text and what opens one second after the map. Tests put the player's
 * progress, the clock or the music switch in place first, then open a map and take its display
 * through hud. After a tap on an arrow the map layer is looked up again, since a change of map
 * puts a new one in the scene. Music is judged by the audio engine's call log and by the state of
 * the last music id.
 */
#include <algorithm>

#include "FrontTest.h"
#include "engine/audio/AudioEngine.h"
#include "front/LayerBonus.h"
#include "front/LevelMap_Hud.h"
#include "services/SaveLoadTime.h"
#include "services/UserData.h"

namespace {

// Levels 1 to `done` completed with `stars` stars spread over them (three at most each).
void progress(int done, int stars) {
    // Stars are dealt out from level 1 on, three at a time until they run out: progress(14, 31)
    // gives three to levels 1 to 10, one to level 11 and none to 12 to 14. Stars beyond 3 * done
    // are dropped, so `stars` is the true total up to that limit.
    UserData* data = UserData::share();
    data->setLevelMapComplete(done);
    for (int level = 1; level <= done; ++level) {
        int here = std::min(3, stars);
        stars -= here;
        std::string list = "[";
        for (int k = 0; k < 3; ++k)
            list += std::string(k ? "," : "") + (k < here ? "\"enable\"" : "\"disable\"");
        data->setNumberStar(level, list + "]");
    }
}

// Counts the starts of the menu music in the call log. A paused track that is resumed adds no
// play2d line, which is how the tests tell a resume from a second start.
int musicPlays() {
    const auto& log = engine::AudioEngine::getCallLog();
    return int(std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("play2d", 0) == 0 && line.find("bg_music_menu") != std::string::npos;
    }));
}

}  // namespace

class LevelMapHudTest : public FrontTest {
protected:
    LevelMap_Hud* hud(LevelMapLayer* map) { return map->getHud(); }
};

TEST(LevelMapHudStars, TheCapGrowsByAMapOfStarsAsLevelsAreDone) {
    struct Case {
        int done, cap;
    };
    // A map holds 15 levels of three stars, so the cap moves in steps of 45. It rises one level
    // before a map is complete: 13 done gives 45, 14 done gives 90, and 29 done gives 135.
    for (const Case& c : {Case{0, 45}, Case{13, 45}, Case{14, 90}, Case{28, 90}, Case{29, 135}})
        EXPECT_EQ(LevelMap_Hud::starCap(c.done), c.cap) << c.done;
}

TEST_F(LevelMapHudTest, TheStarLabelReadsTotalOverCap) {
    EXPECT_EQ(hud(openMap(1))->getStarLabel()->getString(), "0/45");
    progress(14, 31);
    EXPECT_EQ(hud(openMap(1))->getStarLabel()->getString(), "31/90");
}

TEST_F(LevelMapHudTest, OnlyMapsOneAndTwoCanBeReached) {
    LevelMap_Hud* first = hud(openMap(1));
    EXPECT_FALSE(first->getBackMapButton()->isVisible());
    EXPECT_TRUE(first->getNextMapButton()->isVisible());
    LevelMap_Hud* second = hud(openMap(2));
    EXPECT_TRUE(second->getBackMapButton()->isVisible());
    EXPECT_FALSE(second->getNextMapButton()->isVisible());
    // Opening a map also stores its number with the player data.
    EXPECT_EQ(UserData::share()->getMapIndex(), 2);
}

TEST_F(LevelMapHudTest, TheNextMapNeedsThirtyStarsAndLevelFifteen) {
    struct Case {
        int done, stars;
        const char* alert;  // null: map 2 opens
    };
    // The first case has the level but is one star short, the second has the stars but is one
    // level short, and the third just meets both limits. The two refusals show different alerts.
    for (const Case& c :
         {Case{20, 29, "alert_stars"}, Case{14, 30, "alert"}, Case{15, 30, nullptr}}) {
        progress(c.done, c.stars);
        LevelMap_Hud* display = hud(openMap(1));
        frames(120);
        tap(display->getNextMapButton());
        // Gives the change of map time to finish before the scene is read.
        frames(60);
        auto* map = dynamic_cast<LevelMapLayer*>(sceneChild("LevelMapLayer"));
        ASSERT_NE(map, nullptr);
        if (c.alert) {
            EXPECT_NE(sceneChild(c.alert), nullptr) << c.done << "/" << c.stars;
            EXPECT_EQ(map->getMapIndex(), 1);
            // The text is compared for the level alert alone; for the star alert it is enough that
            // the node exists.
            if (std::string(c.alert) == "alert") {
                EXPECT_EQ(textOf(sceneChild("alert"), "text"),
                          "Require complete level 15 to unlock");
            }
        } else {
            EXPECT_EQ(map->getMapIndex(), 2);
            EXPECT_EQ(map->getStartLevel(), 16);
        }
    }
}

TEST_F(LevelMapHudTest, TheSwitchesShowTheirCrossWhileOff) {
    LevelMap_Hud* display = hud(openMap(1));
    frames(120);
    engine::Node* soundCross = display->getSoundButton()->getChildByName("x");
    engine::Node* musicCross = display->getMusicButton()->getChildByName("x");
    EXPECT_FALSE(soundCross->isVisible());
    tap(display->getSoundButton());
    EXPECT_FALSE(Sound::share()->_soundOn);
    EXPECT_TRUE(soundCross->isVisible());

    // Off and on again: the first tap pauses the track that started with the map, the second has
    // to bring the same one back.
    tap(display->getMusicButton());
    EXPECT_FALSE(Sound::share()->_musicOn);
    EXPECT_TRUE(musicCross->isVisible());
    tap(display->getMusicButton());
    EXPECT_FALSE(musicCross->isVisible());
    // The menu music plays again, the paused track resumed rather than a second one started.
    EXPECT_EQ(musicPlays(), 1);
    ASSERT_FALSE(Sound::share()->getMusicIds().empty());
    EXPECT_EQ(engine::AudioEngine::getState(Sound::share()->getMusicIds().back()),
              engine::AudioEngine::AudioState::PLAYING);
}

TEST_F(LevelMapHudTest, SwitchingMusicOnStartsTheMenuMusicWhenNoneWasPlaying) {
    Sound::share()->MusicOnOff();  // off before the map opens: no track is started
    LevelMap_Hud* display = hud(openMap(1));
    frames(10);
    EXPECT_TRUE(display->getMusicButton()->getChildByName("x")->isVisible());
    EXPECT_EQ(musicPlays(), 0);
    tap(display->getMusicButton());
    EXPECT_TRUE(Sound::share()->_musicOn);
    EXPECT_EQ(musicPlays(), 1);
    ASSERT_FALSE(Sound::share()->getMusicIds().empty());
    EXPECT_EQ(engine::AudioEngine::getState(Sound::share()->getMusicIds().back()),
              engine::AudioEngine::AudioState::PLAYING);
}

TEST_F(LevelMapHudTest, TheCoinTextFollowsTheBalanceWithinHalfASecond) {
    LevelMap_Hud* display = hud(openMap(1));
    // Set after the map has opened, so the text has to pick up the new balance by itself.
    UserData::share()->setCoin(345);
    advance(0.5);
    EXPECT_EQ(display->getCoinText()->getString(), "345");
}

TEST_F(LevelMapHudTest, ADueBonusOpensOneSecondAfterTheMap) {
    // The clock is set before the map opens. At 12:30 a bonus is due, while the next test uses
    // 13:00 of the same day, when none is.
    clock().setLocalTime(2026, 12, 27, 12, 30, 0);
    LevelMap_Hud* display = hud(openMap(1));
    // 0.9 s and then 0.2 s put one check on either side of the one second mark.
    advance(0.9);
    EXPECT_EQ(display->getChildByName("LayerBonus"), nullptr);
    advance(0.2);
    auto* bonus = dynamic_cast<LayerBonus*>(display->getChildByName("LayerBonus"));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getCoin(), 50);
}

TEST_F(LevelMapHudTest, WithoutABonusThePromptChooserRunsAfterOneSecond) {
    clock().setLocalTime(2026, 12, 27, 13, 0, 0);
    // The chooser sets the win count back to 0, so a count other than 0 shows when it has run.
    UserData::share()->setWinNumber(9);
    LevelMap_Hud* display = hud(openMap(1));
    advance(0.9);
    EXPECT_EQ(UserData::share()->getWinNumber(), 9);
    advance(0.2);
    EXPECT_EQ(display->getChildByName("LayerBonus"), nullptr);
    EXPECT_EQ(UserData::share()->getWinNumber(), 0);
}
