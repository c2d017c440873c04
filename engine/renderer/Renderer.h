#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Node;
class SpriteFrame;
class Texture2D;

// What a node draws with: its transform from node space (points, y up) to the target's
// pixels (y down), and its displayed opacity (0 to 1) and colour after cascading.
struct DrawState {
    AffineTransform transform;
    float opacity = 1;
    Color3B color;
};

// How a text is set. Every character takes the text metric's advance (half the font size) and
// every line the line height, so the drawn text fills exactly the box that the metric gives the
// node; the glyphs are scaled to fit those cells.
struct TextStyle {
    std::string font;      // a font file through the search paths; anything else: the default
    float fontSize = 12;   // points
    float lineHeight = 0;  // 0: the font size
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Color4B color = Color4B::WHITE;
    int outlineSize = 0;
    Color4B outlineColor;
};

// A region of a picture: a whole texture, or a sprite frame of a sheet (trimmed and perhaps
// rotated). Empty (no texture) when the name is unknown.
struct PictureRegion {
    Texture2D* texture = nullptr;
    Rect rect;  // in the texture's pixels, rows from the top; the unrotated size
    bool rotated = false;
    Vec2 offset;        // of the trimmed rectangle's centre from the original's
    Size originalSize;  // before trimming

    static PictureRegion ofTexture(Texture2D* texture);
    static PictureRegion ofFrame(SpriteFrame* frame);
    // A file through the texture cache, or a frame name of the frame cache.
    static PictureRegion find(const std::string& name, bool isFrame);
    explicit operator bool() const { return texture != nullptr; }
};

// Draws the scene graph onto a Cairo image surface. A walk visits nodes as the visit pass does
// (children below z 0, the node, then the rest, each in z order then order of addition) and
// skips hidden subtrees; clipping containers clip their children.
class Renderer {
public:
    // `surface` is an ARGB32 image surface of the caller; design points map to its pixels
    // scaled by `scaleX`, `scaleY`, with y turned to point down.
    Renderer(cairo_surface_t* surface, float scaleX = 1, float scaleY = 1);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer that visits draw into (a render texture between begin and end); the last
    // one made active wins until it resigns.
    static Renderer* active() { return s_active; }
    void makeActive();
    void resignActive();
    // Marks the outermost visit into this renderer; false while one is under way.
    bool beginVisit() { return _visiting ? false : (_visiting = true); }
    void endVisit() { _visiting = false; }

    // Draws the director's running scene over the whole surface (the visible size stretched to
    // it) on opaque black; black alone when no scene runs.
    static void drawRunningScene(cairo_surface_t* surface);

    void clear(const Color4F& color);
    // Draws `root` and its subtree; `parentToWorld` places the root as the visit pass does.
    void drawTree(Node* root, const AffineTransform& parentToWorld = AffineTransform::IDENTITY);

    // Primitives in the node space of `state`.
    void fillRect(const DrawState& state, const Rect& rect, const Color4B& color);
    // Draws `region` into `dest`; a trimmed frame keeps its place inside the original size.
    void drawPicture(const DrawState& state, const PictureRegion& region, const Rect& dest);
    // Draws the region's pixels exactly over `dest` (no trimming applied).
    void drawRegion(const DrawState& state, const PictureRegion& region, const Rect& dest,
                    float opacity);
    // A picture stretched in nine parts: the corners keep their size, `capInsets` (in the
    // picture's pixels; zero: a third of each side) marks the middle.
    void drawNineSlice(const DrawState& state, const PictureRegion& region, const Rect& dest,
                       const Rect& capInsets);
    void drawText(const DrawState& state, const std::string& text, const TextStyle& style,
                  const Size& box);
    // A text in a bitmap font (".fnt" text form and its page pictures), cells as the metric.
    void drawBitmapText(const DrawState& state, const std::string& text, const std::string& fntFile,
                        const Size& box);

    // The part of the node's space (a bounding rectangle, y up) that can show on the target.
    Rect visibleRect(const DrawState& state);

    cairo_t* context() const { return _cr; }
    // Makes `t` (node space to the target's pixels) the context's user space.
    void applyTransform(const AffineTransform& t);

private:
    void drawNode(Node* node, const DrawState& parent, bool cascadeOpacity, bool cascadeColor);

    cairo_surface_t* _surface;
    cairo_t* _cr;
    AffineTransform _worldToTarget;
    Renderer* _previous = nullptr;
    bool _active = false;
    bool _visiting = false;
    static inline Renderer* s_active = nullptr;
};

}  // namespace engine
