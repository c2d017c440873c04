#pragma once
#include <string>

#include "engine/base/Geometry.h"

typedef struct _cairo cairo_t;

namespace engine {

struct TextStyle;

// Sets texts with TrueType fonts through Cairo's FreeType support. The default font is the
// monospaced face of Debian's DejaVu package, whose cells match the text metric once scaled; a
// style may name a font file of the content instead. Faces are loaded once and kept.
class TextDrawer {
public:
    static constexpr const char* DEFAULT_FONT =
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

    // Draws into `cr`, whose user space is the node's (points, y up) with `box` at the origin.
    static void draw(cairo_t* cr, const std::string& text, const TextStyle& style, const Size& box,
                     float opacity, const Color3B& tint);
    // Whether a usable face exists for `font` (the default face when `font` names none).
    static bool hasFace(const std::string& font);
};

}  // namespace engine
