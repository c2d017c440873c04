#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The text metric of every text: every character (UTF-8 code point) advances by half
// the font size and every line is one font size high, so the size of a text, and of a panel
// sized from it, is known exactly. Lines break only at "\n". Drawing sets each character in
// its cell of this grid (engine/renderer/TextDrawer.h), so the pixels agree with the sizes.
struct TextMetric {
    static constexpr float ADVANCE_PER_FONT_SIZE = 0.5f;

    static size_t countCharacters(const std::string& utf8);
    static size_t countLines(const std::string& utf8);  // 1 for the empty text
    static Size measure(const std::string& utf8, float fontSize, float lineHeight = 0);

    // The size and line height a bitmap font file declares ("info size=" and "common
    // lineHeight=" of its text form), read once per file; 32 and 32 when it cannot be read.
    struct BitmapFont {
        float size = 32, lineHeight = 32;
        bool loaded = false;
    };
    static BitmapFont bitmapFont(const std::string& fntFile);
};

}  // namespace engine
