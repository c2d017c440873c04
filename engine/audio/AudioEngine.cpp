/*
 * Follows sounds by counting time. play2d finds the file, works out its length and registers a
 * sound under a new id; advance, called from the director's scheduler, moves the positions on and
 * ends sounds that reach their length. An ended sound leaves the map, and its id goes to a short
 * list that getState falls back on. All of this state sits in one registry without locks, so the
 * calls belong on one thread. Calls such as play2d and stop also leave a line in a call log.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/TextForm.h"

namespace engine {

namespace {

using AudioState = AudioEngine::AudioState;

struct Sound {
    std::string path;      // as the caller named it
    std::string fullPath;  // as found
    float duration = AudioEngine::TIME_UNKNOWN;
    // Seconds played; a double, so that adding many small frame times loses little.
    double position = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    // The frame in which play2d was called; advance leaves the sound alone during that frame.
    unsigned startFrame = 0;
    AudioEngine::FinishCallback onFinish;
};

struct AudioRegistry {
    // The order by id means that sounds finishing in the same frame get their callbacks oldest
    // first.
    std::map<int, Sound> sounds;                     // playing or paused, by id
    std::deque<std::pair<int, AudioState>> ended;    // newest last
    // Also holds the unknown length of files that are not WAV, so that these are not read again on
    // each play.
    std::unordered_map<std::string, float> lengths;  // full path -> duration
    std::vector<std::string> log;
    // Only counts up until resetForTest, so an old id does not come to mean a newer sound.
    int nextId = 0;
};

AudioRegistry& registry() {
    static AudioRegistry r;
    return r;
}

// Ended sounds answer STOPPED or FINISHED for a while; older ones read as UNKNOWN.
constexpr size_t kEndedRemembered = 256;
const char* const kTimerKey = "engine.audio";
const int kTimerTarget = 0;  // its address is the scheduler target of the audio clock

void note(std::string entry) {
    registry().log.push_back(std::move(entry));
}

std::string volumeText(float volume) {
    return formatFixed(volume, 2);
}

Sound* find(int id) {
    auto it = registry().sounds.find(id);
    return it == registry().sounds.end() ? nullptr : &it->second;
}

// Destroys the Sound, so pointers from find to it are invalid afterwards. Its finish callback is
// dropped without being called; advance moves the sound out first to keep it.
void retire(int id, AudioState how) {
    AudioRegistry& r = registry();
    r.sounds.erase(id);
    r.ended.emplace_back(id, how);
    if (r.ended.size() > kEndedRemembered) r.ended.pop_front();
}

void stopEverySound() {
    // The ids are collected first because retire erases from the map being walked.
    std::vector<int> ids;
    for (const auto& [id, s] : registry().sounds) ids.push_back(id);
    for (int id : ids) retire(id, AudioState::STOPPED);
}

// Either the content or the name is enough. A RIFF file under another extension counts, and so
// does a .wav file with other content, which wavDuration then rejects.
bool looksLikeWav(const std::string& fullPath, const std::string& bytes) {
    if (bytes.compare(0, 4, "RIFF") == 0) return true;
    if (fullPath.size() < 4) return false;
    std::string ext = fullPath.substr(fullPath.size() - 4);
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

// Reads (or recalls) the length of a file. False when the file cannot be played.
bool lengthOf(const std::string& path, std::string& fullPath, float& duration) {
    fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        logWarning("audio: cannot find %s", path.c_str());
        return false;
    }
    // Looked up by full path, so different names for one file share an entry.
    auto cached = registry().lengths.find(fullPath);
    if (cached != registry().lengths.end()) {
        duration = cached->second;
        return true;
    }
    std::string bytes;
    if (!FileUtils::getInstance()->readFile(fullPath, bytes)) {
        logWarning("audio: cannot read %s", path.c_str());
        return false;
    }
    // A file of another kind counts as playable with an unknown length, but a WAV that cannot be
    // parsed is refused. Failures are not cached, so the file is tried again next time.
    duration = AudioEngine::TIME_UNKNOWN;
    if (looksLikeWav(fullPath, bytes)) {
        duration = wavDuration(bytes);
        if (duration < 0) {
            logWarning("audio: not a readable WAV file: %s", path.c_str());
            return false;
        }
    }
    registry().lengths[fullPath] = duration;
    return true;
}

// The audio clock rides on the director's scheduler; a fresh director needs it again.
void ensureClock() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The key and the target's address identify the timer, so later plays find it and leave it
    // alone.
    if (scheduler->isScheduled(kTimerKey, &kTimerTarget)) return;
    // The callback ignores the time the scheduler passes in and uses the director's frame time.
    scheduler->schedule(
        [](float) { AudioEngine::advance(Director::getInstance()->getDeltaTime()); }, &kTimerTarget,
        0, Scheduler::REPEAT_FOREVER, 0, false, kTimerKey);
}

// Starts at the last byte, the highest one, and shifts it up: bytes 44 AC 00 00 give 0xAC44, which
// is 44100. The cast keeps bytes above 0x7F from being sign-extended. The caller must make sure
// that all the bytes lie inside b.
uint32_t readLe(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

// Walks the chunks after the 12-byte header, takes the byte rate from the format chunk and divides
// the size of the samples by it. 16-bit stereo at 44100 Hz has a rate of 176400 bytes a second, so
// 352800 bytes of samples last 2 seconds.
float wavDuration(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return AudioEngine::TIME_UNKNOWN;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        uint64_t size = readLe(bytes, at + 4, 4);
        size_t body = at + 8;
        if (id == "fmt ") {
            // The byte rate lies 8 bytes into the body, so the length is checked before it is
            // read.
            if (size < 16 || body + 16 > bytes.size()) return AudioEngine::TIME_UNKNOWN;
            byteRate = readLe(bytes, body + 8, 4);
        } else if (id == "data") {
            if (byteRate == 0) return AudioEngine::TIME_UNKNOWN;  // no format before the samples
            // A cut-off file (or a streamed header with a huge size) plays what is there.
            uint64_t available = std::min<uint64_t>(size, bytes.size() - body);
            return static_cast<float>(static_cast<double>(available) / byteRate);
        }
        at = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return AudioEngine::TIME_UNKNOWN;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    std::string fullPath;
    float duration = TIME_UNKNOWN;
    // Stays invalid when the file cannot be played. The call is logged in that case too, and no
    // number is used up.
    int id = INVALID_AUDIO_ID;
    if (lengthOf(filePath, fullPath, duration)) {
        id = registry().nextId++;
        Sound sound;
        sound.path = filePath;
        sound.fullPath = fullPath;
        sound.duration = duration;
        sound.volume = volume;
        sound.loop = loop;
        sound.startFrame = Director::getInstance()->getTotalFrames();
        registry().sounds.emplace(id, std::move(sound));
        ensureClock();
        logInfo("audio: play %s -> %d", filePath.c_str(), id);
    }
    note("play2d " + filePath + " loop=" + (loop ? "1" : "0") + " vol=" + volumeText(volume) +
         " -> " + std::to_string(id));
    return id;
}

AudioEngine::AudioState AudioEngine::getState(int id) {
    // A sound in the map is either paused or playing; only ids that have left it need the search
    // through the ended list.
    if (const Sound* s = find(id)) return s->paused ? AudioState::PAUSED : AudioState::PLAYING;
    for (const auto& [endedId, how] : registry().ended)
        if (endedId == id) return how;
    return AudioState::UNKNOWN;
}

void AudioEngine::pause(int id) {
    note("pause " + std::to_string(id));
    if (Sound* s = find(id)) s->paused = true;
}

void AudioEngine::resume(int id) {
    note("resume " + std::to_string(id));
    if (Sound* s = find(id)) s->paused = false;
}

void AudioEngine::stop(int id) {
    // Logged even when the id is unknown or has already ended.
    note("stop " + std::to_string(id));
    // Stopping does not run the finish callback; only a sound that reaches its end in advance
    // does.
    if (find(id)) retire(id, AudioState::STOPPED);
}

void AudioEngine::stopAll() {
    note("stopAll");
    stopEverySound();
}

void AudioEngine::pauseAll() {
    note("pauseAll");
    for (auto& [id, s] : registry().sounds) s.paused = true;
}

void AudioEngine::resumeAll() {
    note("resumeAll");
    for (auto& [id, s] : registry().sounds) s.paused = false;
}

void AudioEngine::setVolume(int id, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    note("setVolume " + std::to_string(id) + " " + volumeText(volume));
    if (Sound* s = find(id)) s->volume = volume;
}

float AudioEngine::getVolume(int id) {
    const Sound* s = find(id);
    return s ? s->volume : 0.0f;
}

void AudioEngine::setLoop(int id, bool loop) {
    note("setLoop " + std::to_string(id) + " " + (loop ? "1" : "0"));
    if (Sound* s = find(id)) s->loop = loop;
}

bool AudioEngine::isLoop(int id) {
    const Sound* s = find(id);
    return s && s->loop;
}

float AudioEngine::getDuration(int id) {
    const Sound* s = find(id);
    return s ? s->duration : TIME_UNKNOWN;
}

float AudioEngine::getCurrentTime(int id) {
    const Sound* s = find(id);
    return s ? static_cast<float>(s->position) : 0.0f;
}

int AudioEngine::getPlayingAudioCount() {
    // Paused sounds count too, since they stay in the map until they are stopped.
    return static_cast<int>(registry().sounds.size());
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    // For an id that is no longer in the map the callback is dropped and will not be called.
    if (Sound* s = find(id)) s->onFinish = std::move(callback);
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool)> callback) {
    note("preload " + filePath);
    std::string fullPath;
    float duration = TIME_UNKNOWN;
    // The file is read within this call, so the callback runs before preload returns.
    bool ok = lengthOf(filePath, fullPath, duration);
    if (callback) callback(ok);
}

void AudioEngine::uncache(const std::string& filePath) {
    note("uncache " + filePath);
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    if (fullPath.empty()) return;
    registry().lengths.erase(fullPath);
    std::vector<int> ids;
    // Compared by full path, so sounds started under another name for the same file stop too.
    for (const auto& [id, s] : registry().sounds)
        if (s.fullPath == fullPath) ids.push_back(id);
    for (int id : ids) retire(id, AudioState::STOPPED);
}

void AudioEngine::uncacheAll() {
    note("uncacheAll");
    stopEverySound();
    registry().lengths.clear();
}

void AudioEngine::end() {
    note("end");
    // Ids, ended states and the call log are kept; resetForTest is what clears those.
    stopEverySound();
    registry().lengths.clear();
}

void AudioEngine::advance(float seconds) {
    const unsigned frame = Director::getInstance()->getTotalFrames();
    std::vector<int> finished;
    for (auto& [id, s] : registry().sounds) {
        // A sound started inside this frame (by input, a reply, a callback) began after the
        // time this frame's dt covers.
        if (s.paused || s.startFrame == frame) continue;
        s.position += seconds;
        // An unknown length counts as 0: a sound that does not loop then finishes in the first
        // frame that counts, while a looping one goes on until it is stopped.
        const double length = s.duration > 0 ? s.duration : 0;
        // The small margin absorbs rounding in the summed frame times, which could otherwise make
        // a sound last one frame longer. For a length of 2 seconds it is 0.000021.
        if (s.position < length - (1e-6 + length * 1e-5)) continue;
        // A loop keeps its overshoot: with a length of 2, position 2.03 wraps to 0.03, so no time
        // is lost between rounds.
        if (!s.loop)
            finished.push_back(id);
        else if (length > 0)
            s.position = std::fmod(s.position, length);
    }
    // Callbacks last: they may play, stop or query sounds.
    for (int id : finished) {
        auto it = registry().sounds.find(id);
        if (it == registry().sounds.end()) continue;  // an earlier callback stopped it
        // Moved out before retire destroys the entry, so the callback and the path stay valid
        // during the call. Retiring first means that getState answers FINISHED inside the
        // callback.
        Sound sound = std::move(it->second);
        retire(id, AudioState::FINISHED);
        note("finished " + std::to_string(id));
        if (sound.onFinish) sound.onFinish(id, sound.path);
    }
}

const std::vector<std::string>& AudioEngine::getCallLog() {
    // This is the live log, not a copy: later calls add to it and clearCallLog empties it.
    return registry().log;
}

void AudioEngine::clearCallLog() {
    registry().log.clear();
}

void AudioEngine::resetForTest() {
    // Ids start from 0 again. The scheduled clock is not touched; it finds no sounds until the
    // next play2d.
    registry() = AudioRegistry{};
}

}  // namespace engine
