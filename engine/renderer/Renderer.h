#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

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
//
// Scaled pictures are filtered (bilinear when enlarged), their edge pixels repeated outward. A
// layer zoomed in (a uniform scale above 1, neither turned nor skewed: the level's zoom at its
// end) is drawn at its own size into a scratch picture, and that picture scaled onto the target
// once: one filtered fill of the screen instead of one for each of its pictures. Its pixels
// differ from those of each picture drawn scaled only by filtering (its filled edges come out a
// pixel softer). A layer that lands on a whole target still waiting for its clear (the frame's
// play layer) is drawn over that clear in the scratch picture, whose enlargement then replaces
// the target's pixels outright; elsewhere an additive picture inside it adds onto the layer's
// own content only.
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
    // Clears to `color` what the drawing that follows leaves uncovered: opaque pictures copied
    // onto whole pixels, drawn first, take their rectangles out of the clear (a sky that covers
    // the screen makes it free); anything else drawn clears what is left first, and so does
    // `settleClear`. The pixels end as a clear followed by the drawing would leave them.
    void clearLater(const Color4F& color);
    void settleClear();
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

    // For drawing straight onto the target (it settles a pending clear first).
    cairo_t* context() {
        settleClear();
        return _cr;
    }
    // Makes `t` (node space to the target's pixels) the context's user space.
    void applyTransform(const AffineTransform& t);

private:
    void drawNode(Node* node, const DrawState& parent, bool cascadeOpacity, bool cascadeColor);
    // The node's clipping, its children and itself in `state`.
    void drawContent(Node* node, const DrawState& state);
    // The zoom of a layer drawn as one picture (above 1), or 1.
    static float zoomOf(const Node* node);
    // Where a zoomed layer's scratch picture lies: its top left in the target's pixels, its
    // size, and the offset at which the target's pixel centres sample it.
    struct ZoomWindow {
        double left = 0, top = 0;
        int width = 0, height = 0;
        double offsetX = 0, offsetY = 0;
    };
    // Draws a zoomed layer at its own size into a scratch picture and that picture scaled onto
    // the target; false when no scratch picture can be had.
    bool drawZoomed(Node* node, const AffineTransform& parentTransform, const DrawState& state,
                    float zoom);
    // Whether the zoomed picture is to replace every pixel of the target: all of it still waits
    // for its clear, and nothing clips it.
    bool zoomReplacesTarget(const ZoomWindow& window) const;
    // The layer over the pending clear in a scratch picture, enlarged into the target's pixels;
    // false (nothing drawn) when no scratch picture can be had.
    bool drawZoomedOverClear(Node* node, const DrawState& inner, const ZoomWindow& window,
                             float zoom);
    // The layer alone in a scratch picture, enlarged over what the target holds.
    bool drawZoomedOver(Node* node, const DrawState& inner, const ZoomWindow& window, float zoom);
    // Cairo's filtered fill of the scratch picture enlarged over the target, or in place of
    // what the target holds (`replace`).
    void paintEnlarged(cairo_surface_t* scratch, const ZoomWindow& window, float zoom,
                       bool replace);
    // Whether a picture about to be drawn with `t` (target pixels) overwrites its whole
    // rectangle; if so the rectangle leaves the pending clear.
    bool coversOpaquely(cairo_surface_t* pixels, const PictureRegion& region,
                        const AffineTransform& t, float opacity);

    cairo_surface_t* _surface;
    cairo_t* _cr;
    AffineTransform _worldToTarget;
    Renderer* _previous = nullptr;
    bool _active = false;
    bool _visiting = false;
    cairo_region_t* _uncleared = nullptr;  // what a pending clear has still to clear
    Color4F _clearColor;
    int _clipDepth = 0;  // clipping containers around the node being drawn
    static inline Renderer* s_active = nullptr;
};

}  // namespace engine
