/*
 * Reads text ".fnt" files into glyph tables and page textures, and draws strings with them on a
 * fixed grid of cells. BitmapFont::get resolves the name, parses the file on first use and keeps
 * the outcome, failures included, in a map shared by the process. Drawing walks the UTF-8 text,
 * looks up each code point and hands its page rectangle to Renderer::drawRegion, which applies
 * tint and opacity.
 */
#include "engine/renderer/BitmapFont.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/TextMetric.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// The value of `key=` in one line of the file ("" when absent); quotes are removed.
std::string field(const std::string& line, const std::string& key) {
    // The leading space makes the key match whole: "x" finds " x=10" but not the end of " max=10".
    // In " char id=65" the match is at 5, and adding 2 + 2 gives 9, the first digit.
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    if (at < line.size() && line[at] == '"') {
        size_t end = line.find('"', at + 1);
        // Without a closing quote the value runs to the end of the line.
        return line.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    }
    size_t end = line.find_first_of(" \t\r", at);
    return line.substr(at, end == std::string::npos ? end : end - at);
}

// An absent key gives an empty string, which strtof turns into 0.
float number(const std::string& line, const std::string& key) {
    return std::strtof(field(line, key).c_str(), nullptr);
}
}  // namespace

BitmapFont BitmapFont::parse(const std::string& text, const std::string& directory) {
    BitmapFont font;
    std::istringstream in(text);
    std::string line;
    std::map<int, std::string> pageFiles;
    while (std::getline(in, line)) {
        // Lets the first word, and a key at the very start, match with a space before it. The
        // space after the tag keeps " chars count=" from passing for " char ".
        line = " " + line;
        if (line.rfind(" page ", 0) == 0) {
            pageFiles[std::atoi(field(line, "id").c_str())] = field(line, "file");
        } else if (line.rfind(" char ", 0) == 0) {
            Glyph g;
            g.rect = Rect(number(line, "x"), number(line, "y"), number(line, "width"),
                          number(line, "height"));
            g.xOffset = number(line, "xoffset");
            g.yOffset = number(line, "yoffset");
            g.xAdvance = number(line, "xadvance");
            g.page = std::atoi(field(line, "page").c_str());
            // A repeated id overwrites the earlier glyph.
            font._glyphs[uint32_t(std::strtoul(field(line, "id").c_str(), nullptr, 10))] = g;
        }
    }
    for (const auto& page : pageFiles) {
        if (page.first < 0 || page.first > 255) continue;  // a page number is a small index
        // Ids may have gaps: pages 0 and 2 give three slots with slot 1 null, which draw checks
        // for.
        if (font._pages.size() <= size_t(page.first)) font._pages.resize(size_t(page.first) + 1);
        font._pages[size_t(page.first)] =
            TextureCache::getInstance()->addImage(joinPath(directory, page.second));
    }
    return font;
}

namespace {
// Holds a null entry for a font that failed, so the file is not read again and the warning is not
// repeated.
std::map<std::string, std::unique_ptr<BitmapFont>>& fonts() {
    static std::map<std::string, std::unique_ptr<BitmapFont>> loaded;
    return loaded;
}
}  // namespace

void BitmapFont::resetForTest() {
    // Destroys the fonts, so pointers handed out earlier by get must no longer be used.
    fonts().clear();
}

const BitmapFont* BitmapFont::get(const std::string& fntFile) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
    // Names that resolve to one path share one font; an unresolved name is its own key.
    std::string key = full.empty() ? fntFile : full;
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second.get();
    std::unique_ptr<BitmapFont> font;
    std::string text;
    if (!full.empty() && FileUtils::getInstance()->readFile(full, text)) {
        font = std::make_unique<BitmapFont>(parse(text, directoryOf(full)));
        if (font->_glyphs.empty()) font.reset();
    }
    if (font) {
        // The cells are the ones the text's node was sized with.
        TextMetric::BitmapFont metric = TextMetric::bitmapFont(fntFile);
        font->_size = metric.size;
        font->_lineHeight = metric.lineHeight;
    }
    if (!font) logWarning("bitmap font: nothing to draw from %s", fntFile.c_str());
    return (fonts()[key] = std::move(font)).get();
}

const BitmapFont::Glyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

void BitmapFont::draw(Renderer& renderer, const DrawState& state, const std::string& text,
                      const Size& box) const {
    // Size 32 at half an em per character gives 16-point cells.
    float cell = _size * TextMetric::ADVANCE_PER_FONT_SIZE;
    float y = box.height;  // the top of the current line; lines stack down from the box's top
    size_t column = 0;
    for (size_t i = 0; i < text.size();) {
        // Decoding moves i past the character; the loop header does not advance it.
        char32_t cp = decodeUtf8(text, i);
        if (cp == '\n') {
            y -= _lineHeight;
            column = 0;
            continue;
        }
        const Glyph* g = glyph(cp);
        // A negative page becomes a huge size_t and fails the range test.
        if (g && size_t(g->page) < _pages.size() && _pages[size_t(g->page)]) {
            // Only the width shrinks: an advance of 40 in a 16-point cell gives 0.4, while the
            // height stays.
            float fit = g->xAdvance > cell && g->xAdvance > 0 ? cell / g->xAdvance : 1;
            PictureRegion region = PictureRegion::ofTexture(_pages[size_t(g->page)].get());
            region.rect = g->rect;
            // yOffset counts down from the line's top, but the rectangle needs its bottom edge:
            // with y 64, offset 5 and height 20 it starts at 39.
            Rect dest(cell * float(column) + g->xOffset * fit, y - g->yOffset - g->rect.size.height,
                      g->rect.size.width * fit, g->rect.size.height);
            renderer.drawRegion(state, region, dest, state.opacity);
        }
        ++column;
    }
}

}  // namespace engine
