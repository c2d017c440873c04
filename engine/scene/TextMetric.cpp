/*
 * Works out text sizes by arithmetic alone, without looking at glyphs. measure splits the text at
 * newlines, takes the longest line for the width and the number of lines for the height.
 * bitmapFont separately supplies a size and line height from a font file and caches them by full
 * path.
 */
#include "engine/scene/TextMetric.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

size_t TextMetric::countCharacters(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;  // continuation bytes do not start a character
    return count;
}

size_t TextMetric::countLines(const std::string& utf8) {
    return 1 + static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\n'));
}

// "ab\nabcd" at size 20 has a longest line of 4 characters, so it is 4 * 20 * 0.5 = 40 wide and 2
// * 20 = 40 high.
Size TextMetric::measure(const std::string& utf8, float fontSize, float lineHeight) {
    if (utf8.empty()) return Size();
    size_t longest = 0, start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string line =
            utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        longest = std::max(longest, countCharacters(line));
        if (end == std::string::npos) break;
        // After a trailing newline start equals the text's length, which substr accepts; the last
        // line is then empty but still adds height.
        start = end + 1;
    }
    float height = lineHeight > 0 ? lineHeight : fontSize;
    return Size(float(longest) * fontSize * ADVANCE_PER_FONT_SIZE,
                float(countLines(utf8)) * height);
}

namespace {
float numberAfter(const std::string& text, const std::string& key, float fallback) {
    size_t at = text.find(key);
    if (at == std::string::npos) return fallback;
    float value = std::strtof(text.c_str() + at + key.size(), nullptr);
    return value > 0 ? value : fallback;
}
}  // namespace

TextMetric::BitmapFont TextMetric::bitmapFont(const std::string& fntFile) {
    static std::unordered_map<std::string, BitmapFont> cache;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    auto it = cache.find(full);
    if (!full.empty() && it != cache.end()) return it->second;
    BitmapFont font;
    std::string text;
    if (full.empty() || !FileUtils::getInstance()->readFile(full, text)) {
        logWarning("bitmap font: cannot read %s", fntFile.c_str());
        // A failure is not cached, so the next call tries the file again.
        return font;
    }
    // The space in front keeps the key from matching the tail of a longer attribute name.
    font.size = std::abs(numberAfter(text, " size=", 32));
    font.lineHeight = numberAfter(text, " lineHeight=", font.size);
    font.loaded = true;
    cache[full] = font;
    return font;
}

}  // namespace engine
