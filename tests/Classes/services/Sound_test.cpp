/*
 * Checks how sound effects and music are started, switched off and on, and remembered in the user
 * settings. SetUp loads the table that turns names into files; the tests then call Sound and look
 * at the result in AudioEngine, through its call log and the state, volume and position of each
 * id. Music ids are kept in the order the tracks were started, so the last one belongs to the
 * latest track.
 */
#include "services/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/UserDefault.h"
#include "support/GameTest.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;

class SoundTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        sound()->PreloadSound("sound.json");
    }
    Sound* sound() { return Sound::share(); }
    // Counts the logged play2d calls whose line contains the fragment. Searching backwards from
    // position 0 tests the start of the line only, so other logged calls that mention the same
    // file are not counted.
    static int plays(const std::string& fragment) {
        const auto& log = AudioEngine::getCallLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind("play2d", 0) == 0 && line.find(fragment) != std::string::npos;
        }));
    }
};

TEST_F(SoundTest, EffectsPlayByNameWhileTheSwitchIsOn) {
    int id = sound()->PlaySoundEffect("click");
    EXPECT_GE(id, 0);
    EXPECT_EQ(plays("sound/click.wav"), 1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    sound()->SoundOnOff();
    EXPECT_EQ(sound()->PlaySoundEffect("click"), -1);
    // The count is still 1: with the switch off, the engine is not even asked to play.
    EXPECT_EQ(plays("sound/click.wav"), 1);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);  // what plays goes on
    // The default passed is the opposite of the expected value, so the result can only come from a
    // stored setting.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("mlksgghdfds", true));
}

TEST_F(SoundTest, MusicPlayingUnderItsNameIsNotRestarted) {
    sound()->PlayMusicF("bg_music_menu", true);
    sound()->PlayMusicF("bg_music_menu", true);
    EXPECT_EQ(plays("bg_music_menu"), 1);
    EXPECT_EQ(sound()->getMusicIds().size(), 1u);
}

TEST_F(SoundTest, MenuLevelMenuRestartsTheMenuTrack) {
    sound()->PlayMusicF("bg_music_menu", true);
    advance(0.5);
    sound()->PlayMusicF("music_level_1", true);
    sound()->PlayMusicF("bg_music_menu", true);
    const std::vector<int>& ids = sound()->getMusicIds();
    // Each start adds an id: menu, level, menu. The second menu start gets a new id because the
    // first was stopped when the level music began.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(AudioEngine::getState(ids[0]), State::STOPPED);
    EXPECT_EQ(AudioEngine::getState(ids[1]), State::STOPPED);
    EXPECT_EQ(AudioEngine::getState(ids[2]), State::PLAYING);
    // The first run had reached half a second, and the new one starts from the beginning.
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(ids[2]), 0);
    EXPECT_EQ(plays("bg_music_menu"), 2);
}

TEST_F(SoundTest, MusicNeverStartedIsNotPlayingWhateverHasIdZero) {
    // The looping effect holds id 0. A lookup that gave 0 for a name not yet started would take
    // this effect for the music and start nothing.
    ASSERT_EQ(sound()->PlaySoundEffect("click", true), 0);
    sound()->PlayMusicF("bg_music_menu", true);
    ASSERT_EQ(sound()->getMusicIds().size(), 1u);
    EXPECT_EQ(AudioEngine::getState(sound()->getMusicIds()[0]), State::PLAYING);
}

TEST_F(SoundTest, TheMusicSwitchPausesAndResumesWhereItWas) {
    sound()->PlayMusicF("bg_music_menu", true);
    int id = sound()->getMusicIds()[0];
    advance(0.5);
    sound()->MusicOnOff();
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    float where = AudioEngine::getCurrentTime(id);
    // Half a second passes while paused, so an unchanged position shows that the track stood still
    // and was not restarted.
    advance(0.5);
    sound()->MusicOnOff();
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), where);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("jkhjkh2456j", false));
}

TEST_F(SoundTest, MusicOffSurvivesBackgroundAndForeground) {
    sound()->PlayMusicF("bg_music_menu", true);
    int id = sound()->getMusicIds()[0];
    sound()->MusicOnOff();
    sound()->pauseMusic();   // to the background
    sound()->resumeMusic();  // and back
    // Coming back must respect the switch: the track was paused by the player's choice and not
    // just by going to the background.
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    sound()->PlayMusicF("music_level_1", true);  // a level starts with music off: silence
    EXPECT_EQ(sound()->getMusicIds().size(), 1u);
    sound()->MusicOnOff();
    sound()->PlayMusicF("music_level_1", true);
    EXPECT_EQ(AudioEngine::getState(sound()->getMusicIds().back()), State::PLAYING);
}

TEST_F(SoundTest, MusicVolumeReachesEveryTrack) {
    sound()->PlayMusicF("bg_music_menu", true);
    sound()->pauseMusic();
    sound()->PlayMusicF("music_level_2", true);
    sound()->setMusicVolume(0);
    // The list holds the paused menu track as well as the level track, and both must be silent.
    for (int id : sound()->getMusicIds()) EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0) << id;
    // A volume of 0 is also stored as a switch that is off.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("jkhjkh2456j2222", true));
}

TEST_F(SoundTest, NamesOutsideTheTableArePlayedAsPaths) {
    sound()->PreloadSound(fixturesDir() + "/services/sound.json");
    EXPECT_EQ(sound()->PlaySoundEffect("blank"), -1);  // an empty value is not in the table
    // The name went to the engine unchanged as a path; the attempt is logged although it failed.
    EXPECT_EQ(plays("play2d blank"), 1);
    EXPECT_GE(sound()->PlaySoundEffect("sound/go.wav"), 0);
    // A load that fails also drops the old table, so "click" is no longer turned into its file.
    sound()->PreloadSound("missing.json");
    EXPECT_EQ(sound()->PlaySoundEffect("click"), -1);  // the table is empty now
}

TEST_F(SoundTest, TheSwitchesKeepThePlayersChoiceAcrossARestart) {
    sound()->MusicOnOff();
    restart();
    EXPECT_FALSE(Sound::share()->_musicOn);
    EXPECT_TRUE(Sound::share()->_soundOn);
    // Flipping both switches lets each be seen once on and once off after a restart.
    Sound::share()->SoundOnOff();
    Sound::share()->MusicOnOff();
    restart();
    EXPECT_FALSE(Sound::share()->_soundOn);
    EXPECT_TRUE(Sound::share()->_musicOn);
}
