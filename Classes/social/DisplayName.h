#pragma once
#include <string>

// A display name as the score server stores it and other players see it: control characters,
// invisible format characters and bidirectional controls dropped, surrounding blanks trimmed, at
// most MAX_DISPLAY_NAME characters (UTF-8 sequences are never cut in half; malformed bytes are
// dropped).
constexpr size_t MAX_DISPLAY_NAME = 20;
std::string cleanDisplayName(const std::string& text);
