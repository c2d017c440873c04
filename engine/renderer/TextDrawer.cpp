/*
 * Lays text out on a fixed grid, one cell per character and one line height per line, and paints
 * it with Cairo. Drawing looks up a face, opened through FreeType and measured at size 1 on first
 * use, and scales it so that its advance fills a cell and its ascent plus descent fill the font
 * size. The glyphs of all lines are gathered first, then stroked for the outline and filled on
 * top. The face cache is a static map changed without a lock, so calls must not overlap across
 * threads.
 */
#include "engine/renderer/TextDrawer.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/TextMetric.h"

namespace engine {

namespace {
// A loaded face and its metrics at size 1: the cell it needs per character and per line.
struct Face {
    // Null marks a face that failed to load; the entry stays in the cache all the same.
    cairo_font_face_t* face = nullptr;
    // Fallbacks for a font that reports no positive metrics. draw divides by these values, so they
    // must never become zero.
    double ascent = 0.8, descent = 0.2, advance = 0.6;
};

// Cairo compares user data keys by address, so the contents do not matter.
const cairo_user_data_key_t kFtFaceKey{};

// Starts the library once, on first use. A failure is logged once and the null handle kept, which
// loadFace tests for.
FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) logError("text: FreeType cannot start");
        return lib;
    }();
    return library;
}

cairo_font_options_t* fontOptions() {
    // Unhinted outlines: glyphs scale smoothly into the metric's cells on every machine.
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        // Metric hinting would round advances to whole device units, and at the size 1 used by
        // loadFace an advance of 0.6 would become 1.
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return options;
}

// Opens the font file and measures it. On failure the result has a null face and the fallback
// metrics.
Face loadFace(const std::string& path) {
    Face face;
    FT_Face ft = nullptr;
    if (!freetype() || FT_New_Face(freetype(), path.c_str(), 0, &ft) != 0) return face;
    face.face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // The FreeType face lives as long as Cairo's face.
    cairo_font_face_set_user_data(face.face, &kFtFaceKey, ft,
                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    // With both matrices identity the font is one unit high, so the extents come out as fractions
    // of the font size that draw can scale.
    cairo_matrix_t unit, identity;
    cairo_matrix_init_identity(&unit);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(face.face, &unit, &identity, fontOptions());
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaled, &fe);
    cairo_text_extents_t te;
    // One digit gives the advance for the whole face, which fits fonts whose characters are
    // equally wide.
    cairo_scaled_font_text_extents(scaled, "0", &te);
    if (fe.ascent + fe.descent > 0) {
        face.ascent = fe.ascent;
        face.descent = fe.descent;
    }
    if (te.x_advance > 0) face.advance = te.x_advance;
    cairo_scaled_font_destroy(scaled);
    return face;
}

// Finds or loads the face for a font name. Only names ending in exactly .ttf or .otf are looked up
// as files; other names, and files that are not found, use the default font. The returned pointer
// stays valid because map entries do not move when others are added.
const Face* faceFor(const std::string& font) {
    static std::map<std::string, Face> faces;
    std::string path;
    bool isFile = font.size() > 4 && (font.compare(font.size() - 4, 4, ".ttf") == 0 ||
                                      font.compare(font.size() - 4, 4, ".otf") == 0);
    if (isFile) path = FileUtils::getInstance()->fullPathForFilename(font);
    if (path.empty()) path = TextDrawer::DEFAULT_FONT;
    auto it = faces.find(path);
    if (it == faces.end()) {
        // Failed loads are stored too, so a bad font is tried and warned about once, not on every
        // draw.
        it = faces.emplace(path, loadFace(path)).first;
        if (!it->second.face) logWarning("text: cannot load the font %s", path.c_str());
    }
    // The retry resolves to the default path, which this test excludes, so the recursion ends
    // after one step.
    if (!it->second.face && path != TextDrawer::DEFAULT_FONT) return faceFor("");
    return it->second.face ? &it->second : nullptr;
}

// Splits at newlines and keeps empty lines: "a\n" gives "a" and "", and an empty text gives one
// empty line. The count therefore matches the height the text takes up.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Relies on the order of the alignment enums: 0 is left or top, 1 centre, 2 right or bottom. With
// 30 points free the start is 0, 15 or 30; text larger than the box gives a negative start and
// hangs over.
double alignedStart(double free, int align) {
    return align == 0 ? 0 : align == 1 ? free / 2 : free;
}
}  // namespace

// Uses the same lookup as draw, fallback included, so true means that draw will find a face.
bool TextDrawer::hasFace(const std::string& font) {
    return faceFor(font) != nullptr;
}

// Leaves the flipped axes, font and source colour set on the context, so a caller that goes on
// using it has to save and restore around the call.
void TextDrawer::draw(cairo_t* cr, const std::string& text, const TextStyle& style, const Size& box,
                      float opacity, const Color3B& tint) {
    const Face* face = faceFor(style.font);
    if (!face || style.fontSize <= 0) return;
    double cell = style.fontSize * TextMetric::ADVANCE_PER_FONT_SIZE;
    double line = style.lineHeight > 0 ? style.lineHeight : style.fontSize;
    // Width and height scale separately: the advance is stretched to the cell, and ascent plus
    // descent to the font size.
    double emX = cell / face->advance, emY = style.fontSize / (face->ascent + face->descent);

    std::vector<std::string> lines = linesOf(text);
    double top = alignedStart(box.height - line * double(lines.size()), int(style.vAlign));
    // From here on y points down from the top of the box, as glyphs expect.
    cairo_translate(cr, 0, box.height);
    cairo_scale(cr, 1, -1);
    cairo_set_font_face(cr, face->face);
    cairo_matrix_t fm;
    cairo_matrix_init_scale(&fm, emX, emY);
    cairo_set_font_matrix(cr, &fm);
    cairo_set_font_options(cr, fontOptions());
    // Must follow the calls above, since Cairo builds this font from the face, matrix, options and
    // transform in force. The context owns it, so it is not destroyed here.
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);

    std::vector<cairo_glyph_t> glyphs;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (l.empty()) continue;
        double width = cell * double(TextMetric::countCharacters(l));
        double x0 = alignedStart(box.width - width, int(style.hAlign));
        // Centres the font size within the line height. For size 20, line height 30, ascent 0.8
        // and descent 0.2, the first baseline lies 5 + 16 = 21 below top.
        double baseline = top + line * double(k) + (line - style.fontSize) / 2 + face->ascent * emY;
        cairo_glyph_t* lineGlyphs = nullptr;
        int count = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int clusterCount = 0;
        cairo_text_cluster_flags_t flags;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, l.c_str(), int(l.size()), &lineGlyphs,
                                             &count, &clusters, &clusterCount,
                                             &flags) != CAIRO_STATUS_SUCCESS)
            continue;
        // Each character's glyphs go into its own cell of the metric's grid.
        int glyph = 0;
        size_t byte = 0, character = 0;
        for (int c = 0; c < clusterCount; ++c) {
            // Only the offsets inside a cluster are kept; the font's own advance from one cluster
            // to the next gives way to the grid.
            double origin = glyph < count ? lineGlyphs[glyph].x : 0;
            for (int g = 0; g < clusters[c].num_glyphs && glyph < count; ++g, ++glyph) {
                cairo_glyph_t placed = lineGlyphs[glyph];
                placed.x = x0 + cell * double(character) + (placed.x - origin);
                placed.y = baseline;
                glyphs.push_back(placed);
            }
            // A cluster may cover several characters, and then it uses up as many cells.
            character += TextMetric::countCharacters(l.substr(byte, size_t(clusters[c].num_bytes)));
            byte += size_t(clusters[c].num_bytes);
        }
        cairo_glyph_free(lineGlyphs);
        cairo_text_cluster_free(clusters);
    }
    if (glyphs.empty()) return;
    // Scales a colour by the tint into Cairo's 0 to 1 range: 255 with a tint of 128 gives about
    // 0.5.
    auto channel = [](uint8_t c, uint8_t t) { return (c * t) / (255.0 * 255.0); };
    if (style.outlineSize > 0) {
        const Color4B& o = style.outlineColor;
        cairo_glyph_path(cr, glyphs.data(), int(glyphs.size()));
        cairo_set_source_rgba(cr, channel(o.r, tint.r), channel(o.g, tint.g), channel(o.b, tint.b),
                              o.a / 255.0 * opacity);
        // A stroke is centred on the glyph edge, so half its width falls inside, where the fill
        // covers it. Doubling leaves outlineSize visible outside.
        cairo_set_line_width(cr, style.outlineSize * 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    const Color4B& c = style.color;
    cairo_set_source_rgba(cr, channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b),
                          c.a / 255.0 * opacity);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
}

}  // namespace engine
