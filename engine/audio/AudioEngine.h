#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Sounds and music by id. Ids count up from 0 and are never reused while the process lives.
//
// Headless, nothing is heard: a sound is a record of its file, volume, loop flag and position.
// Positions advance with the frame loop (a timer of the engine's own, step 2 of the frame), so a
// one-shot finishes once its length of frame time has passed, and its finish callback runs then,
// on the game thread. Lengths come from WAV headers; a file of another format plays as if it
// were 0 s long (a one-shot finishes in the next frame, a loop plays until stopped). A WAV
// whose header cannot be read counts as a file that cannot be opened.
//
// Every call is kept in a readable call log for tests and the host, for example
// "play2d sound/click.wav loop=0 vol=1.00 -> 0".
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;

    // UNKNOWN: an id never handed out (or -1), or one ended long ago and forgotten.
    enum class AudioState { UNKNOWN, PLAYING, PAUSED, STOPPED, FINISHED };

    using FinishCallback = std::function<void(int id, const std::string& filePath)>;

    // The id of the new sound, or INVALID_AUDIO_ID when the file cannot be found or read.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);

    static AudioState getState(int id);
    static void pause(int id);
    static void resume(int id);
    static void stop(int id);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();

    static void setVolume(int id, float volume);  // clamped to 0..1
    static float getVolume(int id);               // 0 for an id that does not play
    static void setLoop(int id, bool loop);
    static bool isLoop(int id);
    static float getDuration(int id);     // seconds, or TIME_UNKNOWN
    static float getCurrentTime(int id);  // seconds played in the current round, or 0
    static int getPlayingAudioCount();    // playing or paused
    // Called when the sound ends by itself (not when stopped), once.
    static void setFinishCallback(int id, FinishCallback callback);

    // Reads the file's header ahead of time; `callback` (optional) learns whether it can play.
    static void preload(const std::string& filePath, std::function<void(bool)> callback = nullptr);
    // Forgets a file's header; sounds of that file stop.
    static void uncache(const std::string& filePath);
    static void uncacheAll();
    // Stops everything and forgets every cached file (the host's shutdown).
    static void end();

    // Moves every playing sound forward; the frame loop calls it through the engine's timer.
    static void advance(float seconds);

    static const std::vector<std::string>& getCallLog();
    static void clearCallLog();
    // Forgets every sound, id, cache and log entry: the next id is 0 again.
    static void resetForTest();
};

// The length in seconds of WAV file bytes (RIFF "WAVE" with "fmt " and "data" chunks), or
// AudioEngine::TIME_UNKNOWN when they are not a readable WAV.
float wavDuration(const std::string& bytes);

}  // namespace engine
