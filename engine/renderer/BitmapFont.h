#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Renderer;
struct DrawState;

// A bitmap font from the text form of a ".fnt" file: its pages (pictures next to the file) and
// the place of each character on them. Read once per file and kept. Characters are drawn in the
// text metric's cells (half the declared size wide, a line height high), a glyph wider than its
// cell narrowed to fit; a character the font lacks leaves its cell empty.
class BitmapFont {
public:
    struct Glyph {
        Rect rect;  // on its page, rows from the top
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    // Null (logged once) when the file cannot be read or declares no characters.
    static const BitmapFont* get(const std::string& fntFile);
    // Forgets every font read (their pages with them), for a fresh test.
    static void resetForTest();

    void draw(Renderer& renderer, const DrawState& state, const std::string& text,
              const Size& box) const;
    float getSize() const { return _size; }
    float getLineHeight() const { return _lineHeight; }
    const Glyph* glyph(uint32_t codePoint) const;

private:
    // The pages and characters of the file; the size and line height are the text metric's.
    static BitmapFont parse(const std::string& text, const std::string& directory);

    float _size = 32, _lineHeight = 32;
    std::vector<RefPtr<Texture2D>> _pages;
    std::map<uint32_t, Glyph> _glyphs;
};

}  // namespace engine
