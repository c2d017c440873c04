/*
 * Checks the audio engine through its static calls: ids, states, volumes, callbacks and the call
 * log, with time driven by frames instead of a sound device's clock. A sound started between
 * frames ends after 60 frames per second of its length, without the extra first frame that actions
 * have. The fixture makes the sound files findable and starts a scene, since the clock moves with
 * the director's frames. The last part tests the WAV length reader by itself, on headers put
 * together in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;
using State = AudioEngine::AudioState;

class AudioTest : public EngineTest {
protected:
    // The search path lets the tests name files without a directory, and those short names are
    // also what callbacks and the call log report.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->addSearchPath(fixturesDir() + "/audio");
        Director::getInstance()->runWithScene(Scene::create());
    }
    static constexpr const char* kHalfSecond = "half_second.wav";  // 0.5 s, 30 frames
};

// A failed play uses up no id, which is why the fourth call gives 1. Id 7 was never handed out and
// is answered with UNKNOWN, just like -1.
TEST_F(AudioTest, IdsCountFromZeroAndAFileThatCannotBeOpenedGivesMinusOne) {
    // Has to exist before the first play, so that the messages about the two bad files are caught.
    LogCapture log;
    EXPECT_EQ(AudioEngine::play2d(kHalfSecond), 0);
    EXPECT_EQ(AudioEngine::play2d("missing.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("broken.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(kHalfSecond, true), 1);
    EXPECT_TRUE(log.contains("missing.wav"));
    EXPECT_TRUE(log.contains("not a readable WAV file: broken.wav"));
    EXPECT_EQ(AudioEngine::getState(-1), State::UNKNOWN);
    EXPECT_EQ(AudioEngine::getState(7), State::UNKNOWN);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 2);
}

TEST_F(AudioTest, AOneShotFinishesAfterItsDurationAndCallsBackOnce) {
    std::vector<std::pair<int, std::string>> finished;
    int id = AudioEngine::play2d(kHalfSecond);
    AudioEngine::setFinishCallback(id, [&](int which, const std::string& path) {
        finished.emplace_back(which, path);
        // The new sound has no callback of its own, so the list must stay at one entry. The 60
        // frames below are enough for it to end as well.
        AudioEngine::play2d(path);  // a callback may start the next sound
    });
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    frames(29);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    frames(1);
    EXPECT_EQ(AudioEngine::getState(id), State::FINISHED);
    frames(60);
    EXPECT_EQ(finished, (std::vector<std::pair<int, std::string>>{{id, kHalfSecond}}));
    EXPECT_EQ(AudioEngine::getState(id + 1), State::FINISHED);
}

// The function runs inside the first of the 30 frames, so the sound has had just 29 frames by the
// end of them and needs one more than a sound started between frames.
TEST_F(AudioTest, ASoundStartedInsideAFrameCountsFromThatFrame) {
    int id = AudioEngine::INVALID_AUDIO_ID;
    Director::getInstance()->getScheduler()->performFunctionInGameThread(
        [&] { id = AudioEngine::play2d(kHalfSecond); });
    frames(30);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    frames(1);
    EXPECT_EQ(AudioEngine::getState(id), State::FINISHED);
}

TEST_F(AudioTest, ALoopKeepsPlayingAndWraps) {
    int id = AudioEngine::play2d("quarter_second_stereo.wav", true);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.25f);
    // 66 frames are 1.1 seconds: four full rounds of 0.25 and 0.1 into the fifth. With the loop
    // off, the remaining 0.15 seconds take 9 frames.
    frames(60 + 6);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.1f, 1e-4);
    AudioEngine::setLoop(id, false);
    frames(9);
    EXPECT_EQ(AudioEngine::getState(id), State::FINISHED);
}

// With no length to count down, the sound ends at the next frame, so code waiting for its finish
// isn't held up forever.
TEST_F(AudioTest, AFileOfUnknownLengthEndsInTheNextFrame) {
    int id = AudioEngine::play2d("jingle.mp3");
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    frames(1);
    EXPECT_EQ(AudioEngine::getState(id), State::FINISHED);
}

// Both sounds have played 10 of their 30 frames when they are paused, and each needs 20 more after
// its own resume. The first is paused twice, yet one resume is enough, so pauses don't nest.
TEST_F(AudioTest, PausedTimeDoesNotCount) {
    int one = AudioEngine::play2d(kHalfSecond);
    int two = AudioEngine::play2d(kHalfSecond);
    frames(10);
    AudioEngine::pause(one);
    AudioEngine::pauseAll();
    frames(100);
    EXPECT_EQ(AudioEngine::getState(one), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(two), State::PAUSED);
    AudioEngine::resume(one);
    frames(19);
    EXPECT_EQ(AudioEngine::getState(one), State::PLAYING);
    frames(1);
    EXPECT_EQ(AudioEngine::getState(one), State::FINISHED);
    EXPECT_EQ(AudioEngine::getState(two), State::PAUSED);
    AudioEngine::resumeAll();
    frames(20);
    EXPECT_EQ(AudioEngine::getState(two), State::FINISHED);
}

TEST_F(AudioTest, StoppedSoundsDoNotCallBack) {
    bool called = false;
    int one = AudioEngine::play2d(kHalfSecond);
    int two = AudioEngine::play2d(kHalfSecond, true);
    AudioEngine::setFinishCallback(one, [&](int, const std::string&) { called = true; });
    AudioEngine::stop(one);
    EXPECT_EQ(AudioEngine::getState(one), State::STOPPED);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(two), State::STOPPED);
    frames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

// Both sounds are due in frame 30. The first callback stops everything before the second sound is
// dealt with, so that one must end as STOPPED, without its callback.
TEST_F(AudioTest, AFinishCallbackMayStopASoundThatEndsInTheSameFrame) {
    std::vector<int> finished;
    int one = AudioEngine::play2d(kHalfSecond);
    int two = AudioEngine::play2d(kHalfSecond);
    AudioEngine::setFinishCallback(one, [&](int id, const std::string&) {
        finished.push_back(id);
        AudioEngine::stopAll();
    });
    AudioEngine::setFinishCallback(two,
                                   [&](int id, const std::string&) { finished.push_back(id); });
    frames(30);
    EXPECT_EQ(finished, std::vector<int>{one});
    EXPECT_EQ(AudioEngine::getState(two), State::STOPPED);
}

// Values outside the range are clamped, both in setVolume and in play2d: 2 and 7 become 1, and -1
// becomes 0. An unknown id also reads as 0, so a volume of 0 alone doesn't show that a sound
// exists.
TEST_F(AudioTest, VolumesAreKeptPerSoundWithinZeroToOne) {
    int id = AudioEngine::play2d(kHalfSecond, false, 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.3f);
    AudioEngine::setVolume(id, 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    AudioEngine::setVolume(id, 2);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1);
    AudioEngine::setVolume(id, -1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(99), 0);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(AudioEngine::play2d(kHalfSecond, false, 7)), 1);
}

// The whole list is compared, so an extra entry fails as much as a missing one. A failed play is
// logged with its -1, and "finished 0" comes from the frames, once the loop is off and the half
// second has passed.
TEST_F(AudioTest, TheCallLogReadsLikeTheCalls) {
    AudioEngine::preload(kHalfSecond);
    int id = AudioEngine::play2d(kHalfSecond, true, 0.5f);
    AudioEngine::play2d("missing.wav");
    AudioEngine::setVolume(id, 0.1f);
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    AudioEngine::setLoop(id, false);
    frames(40);
    AudioEngine::stopAll();
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getCallLog(),
              (std::vector<std::string>{
                  "preload half_second.wav", "play2d half_second.wav loop=1 vol=0.50 -> 0",
                  "play2d missing.wav loop=0 vol=1.00 -> -1", "setVolume 0 0.10", "pause 0",
                  "resume 0", "setLoop 0 0", "finished 0", "stopAll", "uncacheAll"}));
    AudioEngine::clearCallLog();
    EXPECT_TRUE(AudioEngine::getCallLog().empty());
}

TEST_F(AudioTest, PreloadTellsWhetherTheFileCanPlayAndUncacheStopsItsSounds) {
    std::vector<bool> answers;
    AudioEngine::preload(kHalfSecond, [&](bool ok) { answers.push_back(ok); });
    AudioEngine::preload("missing.wav", [&](bool ok) { answers.push_back(ok); });
    // No frame has run yet, so preload must have called back before it returned.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    int id = AudioEngine::play2d(kHalfSecond, true);
    int other = AudioEngine::play2d("quarter_second_stereo.wav", true);
    AudioEngine::uncache(kHalfSecond);
    EXPECT_EQ(AudioEngine::getState(id), State::STOPPED);
    EXPECT_EQ(AudioEngine::getState(other), State::PLAYING);
}

// After both resets the ids start at 0 again, and the new sound has to end on time under the new
// director, not wait on the clock of the old one.
TEST_F(AudioTest, TheClockSurvivesAFreshDirector) {
    AudioEngine::play2d(kHalfSecond);
    Director::resetForTest();
    AudioEngine::resetForTest();
    Director::getInstance()->runWithScene(Scene::create());
    int id = AudioEngine::play2d(kHalfSecond);
    EXPECT_EQ(id, 0);
    frames(30);
    EXPECT_EQ(AudioEngine::getState(id), State::FINISHED);
}

namespace {

// Writes the low byte first, as WAV files store numbers: le(1000, 4) gives the bytes e8 03 00 00.
// The count must not exceed 4, the width of v.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}
// The size field holds the length without padding, and an odd body is followed by one zero byte.
// "abc" gets size 3 but takes up 4 bytes.
std::string chunk(const std::string& id, const std::string& body) {
    std::string c = id + le(static_cast<uint32_t>(body.size()), 4) + body;
    if (body.size() % 2) c += '\0';
    return c;
}
// Describes mono sound with 8 bits a sample. One sample is then one byte, so the sample rate and
// the byte rate are the same number.
std::string fmt(uint32_t byteRate) {
    return chunk("fmt ",
                 le(1, 2) + le(1, 2) + le(byteRate, 4) + le(byteRate, 4) + le(1, 2) + le(8, 2));
}
// The size counts what follows it, which is the 4 bytes of "WAVE" plus the chunks.
std::string riff(const std::string& chunks) {
    return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

struct WavCase {
    const char* name;
    std::string bytes;
    float seconds;
};

class WavHeader : public ::testing::TestWithParam<WavCase> {};

}  // namespace

TEST_P(WavHeader, GivesTheLengthOfTheSamples) {
    EXPECT_NEAR(wavDuration(GetParam().bytes), GetParam().seconds, 1e-6);
}

// The length is the data bytes over the byte rate, so 50 / 100 = 0.5. The odd "LIST" chunk checks
// that its padding byte is skipped on the way to the data. The cut-off case claims 1000 bytes but
// holds 10, and the bytes present count: 0.1. A zero rate must not be divided by, and data that
// comes before its format gives no length.
INSTANTIATE_TEST_SUITE_P(
    All, WavHeader,
    ::testing::Values(
        WavCase{"Plain", riff(fmt(100) + chunk("data", std::string(50, 'x'))), 0.5f},
        WavCase{"OddChunkBeforeData",
                riff(fmt(100) + chunk("LIST", "abc") + chunk("data", std::string(25, 'x'))), 0.25f},
        WavCase{"CutOffData", riff(fmt(100) + "data" + le(1000, 4) + std::string(10, 'x')), 0.1f},
        WavCase{"DataBeforeFormat", riff(chunk("data", std::string(50, 'x')) + fmt(100)),
                AudioEngine::TIME_UNKNOWN},
        WavCase{"ZeroByteRate", riff(fmt(0) + chunk("data", "xx")), AudioEngine::TIME_UNKNOWN},
        WavCase{"NoData", riff(fmt(100)), AudioEngine::TIME_UNKNOWN},
        WavCase{"NotRiff", std::string("ID3") + std::string(40, '\0'), AudioEngine::TIME_UNKNOWN},
        WavCase{"Empty", "", AudioEngine::TIME_UNKNOWN}),
    [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });
