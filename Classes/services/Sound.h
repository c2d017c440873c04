#pragma once
#include <string>
#include <vector>
// LOCAL STUB (not committed)
class Sound { public: static Sound* share(); int PlaySoundEffect(const std::string&, bool); void PlayMusicF(const std::string&, bool); void StopMusic(); void PreloadSound(const std::string&); std::vector<std::string> played; std::string music; };
