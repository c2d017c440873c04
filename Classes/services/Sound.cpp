/*
 * Turns short names into audio files and plays them through the audio engine, effects and music
 * each under a switch and a volume. PreloadSound fills the name table, and both ways of playing
 * look the name up there first. Music ids are remembered so that a later stop, pause, resume or
 * volume change reaches tracks already started, while an effect's id goes back to the caller. The
 * switches are stored at each change and read back when the instance is made.
 */
#include "services/Sound.h"

#include <rapidjson/document.h>

#include "common/Kit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"

using engine::AudioEngine;

namespace {
// Saved choices are found by these exact texts; under another text the stored switch is not found
// and share() falls back to on.
const char* const kSoundOnKey = "mlksgghdfds";
const char* const kMusicOnKey = "jkhjkh2456j";
const char* const kSoundVolumeKey = "jkhjkh2456j33333";
const char* const kMusicVolumeKey = "jkhjkh2456j2222";

Sound* instance = nullptr;
}  // namespace

std::map<std::string, std::string> Sound::_datSound;

Sound* Sound::share() {
    if (!instance) {
        instance = new Sound();
        instance->setSoundVolume(0.5f);
        instance->setMusicVolume(0.5f);
        // The switches keep the player's last choice across restarts (on for a new player).
        instance->_soundOn = Kit::loadBool(kSoundOnKey, true);
        instance->_musicOn = Kit::loadBool(kMusicOnKey, true);
    }
    return instance;
}

void Sound::resetForTest() {
    if (instance) instance->release();
    instance = nullptr;
    // The name table is static and outlives the instance, so it is emptied separately.
    _datSound.clear();
}

// The old table goes first, so after a missing or malformed file it is empty and names play as
// paths. Entries with an empty name or path are left out; of two equal names the later wins.
void Sound::PreloadSound(const std::string& file) {
    _datSound.clear();
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(file)) return;
    std::string json = files->getStringFromFile(file);
    rapidjson::Document table;
    table.Parse(json.c_str(), json.size());
    if (table.HasParseError() || !table.IsObject()) return;
    for (auto member = table.MemberBegin(); member != table.MemberEnd(); ++member) {
        if (!member->value.IsString()) continue;
        std::string name(member->name.GetString(), member->name.GetStringLength());
        std::string path(member->value.GetString(), member->value.GetStringLength());
        if (!name.empty() && !path.empty()) _datSound[name] = path;
    }
}

// emplace keeps an existing entry and otherwise adds the name as its own path, so "a.mp3" missing
// from the table yields "a.mp3".
const std::string& Sound::fileOf(const std::string& name) {
    return _datSound.emplace(name, name).first->second;
}

int Sound::PlaySoundEffect(const std::string& name, bool loop) {
    const std::string& file = fileOf(name);
    if (!_soundOn) return AudioEngine::INVALID_AUDIO_ID;
    return AudioEngine::play2d(file, loop, soundVolume);
}

void Sound::PlayMusicF(const std::string& name, bool loop) {
    const std::string file = fileOf(name);
    // A name never started has no track: audio ids start at 0, so a default id would name
    // whatever sound happened to get id 0.
    auto started = musicIdByName.find(name);
    if (started != musicIdByName.end() &&
        AudioEngine::getState(started->second) == AudioEngine::AudioState::PLAYING) {
        return;
    }
    // Reached with the music switch off too: the old music ends although nothing new starts.
    StopMusic();
    if (!_musicOn) return;
    int id = AudioEngine::play2d(file, loop, musicVolume);
    if (id == AudioEngine::INVALID_AUDIO_ID) return;
    musicIds.push_back(id);
    musicIdByName[name] = id;
}

void Sound::StopMusic() {
    for (int id : musicIds) AudioEngine::stop(id);
}

void Sound::pauseMusic() {
    for (int id : musicIds) AudioEngine::pause(id);
}

void Sound::resumeMusic() {
    if (!_musicOn) return;  // coming back from the background must not undo the switch
    for (int id : musicIds) AudioEngine::resume(id);
}

void Sound::SoundOnOff() {
    _soundOn = !_soundOn;
    Kit::saveBool(kSoundOnKey, _soundOn);
}

void Sound::MusicOnOff() {
    if (_musicOn) {
        _musicOn = false;
        Kit::saveBool(kMusicOnKey, false);
        pauseMusic();
    } else {
        // Set before resumeMusic, which does nothing while the switch is off.
        _musicOn = true;
        Kit::saveBool(kMusicOnKey, true);
        resumeMusic();
    }
}

void Sound::setSoundVolume(float volume) {
    soundVolume = volume;
    Kit::saveBool(kSoundVolumeKey, volume != 0);
    for (int id : soundIds) AudioEngine::setVolume(id, volume);
}

// What is stored is only whether the volume differs from zero: 0.5 saves true, 0 saves false.
void Sound::setMusicVolume(float volume) {
    musicVolume = volume;
    Kit::saveBool(kMusicVolumeKey, volume != 0);
    for (int id : musicIds) AudioEngine::setVolume(id, volume);
}

void Sound::StopSoundEffect(int id) {
    AudioEngine::stop(id);
}

void Sound::stopAllSoundEffect() {
    AudioEngine::stopAll();
}
