#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

// Sound effects and music played by short names ("click", "bg_music_menu") through a table read
// from "sound.json"; a name missing from the table is played as a file path of its own. A sound
// switch and a music switch, one volume each, and the ids of every music track started, so that
// music pauses, resumes, stops and changes volume as a whole and is not restarted while it plays.
class Sound : public engine::Ref {
public:
    static Sound* share();
    static void resetForTest();

    void PreloadSound(const std::string& file);
    // The audio id, or -1 with the sound switch off (or a file that cannot be played).
    int PlaySoundEffect(const std::string& name, bool loop = false);
    // Starts the named music unless that very music is playing; any other music stops.
    void PlayMusicF(const std::string& name, bool loop);
    void StopMusic();
    void pauseMusic();
    void resumeMusic();  // nothing while the music switch is off
    void SoundOnOff();
    void MusicOnOff();
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    void StopSoundEffect(int id);
    void stopAllSoundEffect();

    const std::vector<int>& getMusicIds() const { return musicIds; }

    bool _soundOn = true;
    bool _musicOn = true;

private:
    Sound() = default;
    const std::string& fileOf(const std::string& name);

    std::vector<int> musicIds;  // every music track started, in start order
    std::vector<int> soundIds;
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    std::map<std::string, int> musicIdByName;  // the last track started under each name

    static std::map<std::string, std::string> _datSound;
};
