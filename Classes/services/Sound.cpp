#include "services/Sound.h"
Sound* Sound::share() { static Sound* s = new Sound(); return s; }
int Sound::PlaySoundEffect(const std::string& n, bool) { played.push_back(n); return 0; }
void Sound::PlayMusicF(const std::string& n, bool) { music = n; }
void Sound::StopMusic() { music.clear(); }
void Sound::PreloadSound(const std::string&) {}
