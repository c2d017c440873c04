#include "engine/renderer/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/renderer/BitmapFont.h"
#include "engine/renderer/Enlarge.h"
#include "engine/renderer/TextDrawer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// A node scaled to nothing has no inverse: Cairo would refuse the matrix for good.
bool isDrawable(const AffineTransform& t) {
    // The determinant is the factor by which area grows: scaling both axes by 0.00001 gives 1e-10
    // and counts as nothing.
    return std::fabs(t.a * t.d - t.b * t.c) > 1e-9f;
}

uint8_t scaled(uint8_t channel, uint8_t by) {
    return static_cast<uint8_t>((channel * by + 127) / 255);
}

// The pixels of a zoomed layer's scratch picture, kept from one frame to the next: a fresh
// picture's first touch of each of its pages costs as much as drawing the layer into it. A
// layer zoomed inside another finds them taken and has its own.
class ScratchPixels {
public:
    ScratchPixels() : _pixels(std::move(kept())) {}
    ~ScratchPixels() {
        if (_pixels.capacity() > kept().capacity()) kept() = std::move(_pixels);
    }
    ScratchPixels(const ScratchPixels&) = delete;
    ScratchPixels& operator=(const ScratchPixels&) = delete;

    // An ARGB32 surface of `width` x `height` over these pixels (whatever they held), for the
    // caller to destroy before this goes.
    cairo_surface_t* surface(int width, int height) {
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        size_t words = size_t(stride / 4) * size_t(height);
        if (_pixels.size() < words) _pixels.resize(words);
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(_pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, stride);
    }

private:
    static std::vector<uint32_t>& kept() {
        thread_local std::vector<uint32_t> pixels;
        return pixels;
    }
    std::vector<uint32_t> _pixels;
};

PixelRows rowsOf(cairo_surface_t* surface) {
    return {cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
}
}  // namespace

PictureRegion PictureRegion::ofTexture(Texture2D* texture) {
    PictureRegion region;
    if (!texture) return region;
    region.texture = texture;
    region.rect = Rect(Vec2::ZERO, texture->getContentSize());
    region.originalSize = texture->getContentSize();
    return region;
}

PictureRegion PictureRegion::find(const std::string& name, bool isFrame) {
    // An empty name gives an empty region without asking either cache.
    if (name.empty()) return {};
    if (!isFrame) return ofTexture(TextureCache::getInstance()->addImage(name));
    return ofFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

PictureRegion PictureRegion::ofFrame(SpriteFrame* frame) {
    PictureRegion region;
    if (!frame || !frame->getTexture()) return region;
    region.texture = frame->getTexture();
    region.rect = frame->getRect();
    region.rotated = frame->isRotated();
    region.offset = frame->getOffset();
    region.originalSize = frame->getOriginalSize();
    // A frame without an original size is treated as untrimmed; otherwise drawPicture would reject
    // it.
    if (region.originalSize.width <= 0 || region.originalSize.height <= 0)
        region.originalSize = region.rect.size;
    return region;
}

// Takes its own reference, so the caller may drop the surface first. The matrix flips y about the
// surface height: at height 640 and scaleY 2, a design y of 100 lands on pixel row 440.
Renderer::Renderer(cairo_surface_t* surface, float scaleX, float scaleY)
    : _surface(cairo_surface_reference(surface)), _cr(cairo_create(surface)) {
    float height = float(cairo_image_surface_get_height(surface));
    _worldToTarget.a = scaleX;
    _worldToTarget.d = -scaleY;
    _worldToTarget.ty = height;
}

Renderer::~Renderer() {
    resignActive();
    if (_uncleared) cairo_region_destroy(_uncleared);
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void Renderer::makeActive() {
    // A second activation would make the renderer its own predecessor and turn the list into a
    // loop.
    if (_active) return;
    _previous = s_active;
    s_active = this;
    _active = true;
}

void Renderer::resignActive() {
    if (!_active) return;
    // Render textures may end out of order; unlink this one wherever it is.
    if (s_active == this) {
        s_active = _previous;
    } else {
        for (Renderer* r = s_active; r; r = r->_previous)
            if (r->_previous == this) {
                // With A, B and C made active in that order, ending B links C to A, so ending C
                // later returns to A.
                r->_previous = _previous;
                break;
            }
    }
    _previous = nullptr;
    _active = false;
}

void Renderer::drawRunningScene(cairo_surface_t* surface) {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    float w = float(cairo_image_surface_get_width(surface));
    float h = float(cairo_image_surface_get_height(surface));
    Renderer renderer(surface, visible.width > 0 ? w / visible.width : 1,
                      visible.height > 0 ? h / visible.height : 1);
    renderer.clearLater(Color4F(0, 0, 0, 1));
    AffineTransform shift;
    shift.tx = -origin.x;
    shift.ty = -origin.y;
    if (Scene* scene = director->getRunningScene()) renderer.drawTree(scene, shift);
    renderer.settleClear();
}

void Renderer::clearLater(const Color4F& color) {
    settleClear();
    int w = cairo_image_surface_get_width(_surface), h = cairo_image_surface_get_height(_surface);
    cairo_rectangle_int_t all = {0, 0, w, h};
    _uncleared = cairo_region_create_rectangle(&all);
    _clearColor = color;
}

void Renderer::settleClear() {
    if (!_uncleared) return;
    cairo_region_t* left = _uncleared;
    _uncleared = nullptr;
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_reset_clip(_cr);
    for (int i = 0, n = cairo_region_num_rectangles(left); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(left, i, &r);
        cairo_rectangle(_cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(_cr, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    cairo_paint(_cr);
    cairo_restore(_cr);
    cairo_region_destroy(left);
}

bool Renderer::coversOpaquely(cairo_surface_t* pixels, const PictureRegion& region,
                              const AffineTransform& t, float opacity) {
    // Only a whole opaque picture copied onto whole pixels, over the target and unclipped,
    // overwrites every pixel of its rectangle.
    if (opacity < 1 || region.rotated || _clipDepth > 0 ||
        cairo_surface_get_content(pixels) != CAIRO_CONTENT_COLOR ||
        cairo_get_operator(_cr) != CAIRO_OPERATOR_OVER)
        return false;
    const Rect& r = region.rect;
    if (r.getMinX() < 0 || r.getMinY() < 0 ||
        r.getMaxX() > float(cairo_image_surface_get_width(pixels)) ||
        r.getMaxY() > float(cairo_image_surface_get_height(pixels)) ||
        r.origin.x != std::floor(r.origin.x) || r.origin.y != std::floor(r.origin.y))
        return false;
    float x1 = t.tx, x2 = t.tx + t.a * r.size.width;
    float y1 = t.ty, y2 = t.ty + t.d * r.size.height;
    cairo_rectangle_int_t box;
    box.x = int(std::ceil(std::min(x1, x2)));
    box.y = int(std::ceil(std::min(y1, y2)));
    box.width = int(std::floor(std::max(x1, x2))) - box.x;
    box.height = int(std::floor(std::max(y1, y2))) - box.y;
    if (box.width <= 0 || box.height <= 0) return false;
    cairo_region_subtract_rectangle(_uncleared, &box);
    return true;
}

void Renderer::clear(const Color4F& color) {
    if (_uncleared) {  // this clear covers it all
        cairo_region_destroy(_uncleared);
        _uncleared = nullptr;
    }
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_reset_clip(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(_cr, color.r, color.g, color.b, color.a);
    cairo_paint(_cr);
    cairo_restore(_cr);
}

void Renderer::drawTree(Node* root, const AffineTransform& parentToWorld) {
    if (!root) return;
    DrawState top;
    top.transform = parentToWorld.concat(_worldToTarget);
    // Passing false twice starts the root from its own opacity and colour.
    drawNode(root, top, false, false);
    // Completes pending drawing so that the surface's memory can be read directly afterwards.
    cairo_surface_flush(_surface);
}

void Renderer::drawNode(Node* node, const DrawState& parent, bool cascadeOpacity,
                        bool cascadeColor) {
    if (!node->isVisible()) return;
    DrawState state;
    state.transform = node->getNodeToParentTransform().concat(parent.transform);
    if (!isDrawable(state.transform)) return;
    state.opacity = node->getOpacity() / 255.0f * (cascadeOpacity ? parent.opacity : 1.0f);
    const Color3B& own = node->getColor();
    state.color = cascadeColor
                      ? Color3B(scaled(own.r, parent.color.r), scaled(own.g, parent.color.g),
                                scaled(own.b, parent.color.b))
                      : own;
    float zoom = zoomOf(node);
    if (zoom > 1 && drawZoomed(node, parent.transform, state, zoom)) return;
    drawContent(node, state);
}

void Renderer::drawContent(Node* node, const DrawState& state) {
    Rect clip;
    bool clips = node->getChildClipRect(clip);
    if (clips) {
        cairo_save(_cr);
        applyTransform(state.transform);
        cairo_rectangle(_cr, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
        cairo_clip(_cr);
        ++_clipDepth;
    }
    // Drawing runs no game code, so the child list stays as it is while it is walked.
    const std::vector<Node*>& children = node->getChildren();
    bool opacityDown = node->isCascadeOpacityEnabled(), colorDown = node->isCascadeColorEnabled();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        drawNode(children[i], state, opacityDown, colorDown);
    if (state.opacity > 0) node->draw(*this, state);
    for (; i < children.size(); ++i) drawNode(children[i], state, opacityDown, colorDown);
    if (clips) {
        cairo_restore(_cr);
        --_clipDepth;
    }
}

float Renderer::zoomOf(const Node* node) {
    float s = node->getScaleX();
    if (s <= 1.001f || node->getScaleY() != s || node->getRotation() != 0 ||
        node->getSkewX() != 0 || node->getSkewY() != 0 || node->getChildren().empty())
        return 1;
    return dynamic_cast<const Layer*>(node) ? s : 1;
}

bool Renderer::drawZoomed(Node* node, const AffineTransform& parentTransform,
                          const DrawState& state, float zoom) {
    // The zoom is a scale by `zoom` about the layer's position, in the target's pixels too.
    Vec2 pivot = parentTransform.apply(node->getPosition());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    cairo_restore(_cr);
    if (x2 <= x1 || y2 <= y1) {  // nothing of the target is left to draw on
        settleClear();
        return true;
    }
    // The part of the unzoomed layer that the zoom brings onto the target, and a pixel more on
    // each side for the filter; the target's pixels sample it at (x + 0.5) / zoom + offset.
    ZoomWindow window;
    window.left = std::floor(pivot.x + (x1 - pivot.x) / zoom) - 1;
    window.top = std::floor(pivot.y + (y1 - pivot.y) / zoom) - 1;
    window.width = int(std::ceil(pivot.x + (x2 - pivot.x) / zoom) + 1 - window.left);
    window.height = int(std::ceil(pivot.y + (y2 - pivot.y) / zoom) + 1 - window.top);
    window.offsetX = pivot.x - pivot.x / zoom - window.left;
    window.offsetY = pivot.y - pivot.y / zoom - window.top;
    // The layer at its own size: its transform without the scale, moved onto the scratch.
    const AffineTransform& toParent = node->getNodeToParentTransform();
    const Vec2& p = node->getPosition();
    AffineTransform unzoomed;
    unzoomed.tx = p.x - (p.x - toParent.tx) / zoom;
    unzoomed.ty = p.y - (p.y - toParent.ty) / zoom;
    AffineTransform shift;
    shift.tx = float(-window.left);
    shift.ty = float(-window.top);
    DrawState inner = state;
    inner.transform = unzoomed.concat(parentTransform).concat(shift);
    if (zoomReplacesTarget(window) && drawZoomedOverClear(node, inner, window, zoom)) return true;
    settleClear();
    return drawZoomedOver(node, inner, window, zoom);
}

bool Renderer::zoomReplacesTarget(const ZoomWindow& window) const {
    if (!_uncleared || _clipDepth > 0 || window.width < 2 || window.height < 2 ||
        cairo_get_operator(_cr) != CAIRO_OPERATOR_OVER ||
        cairo_image_surface_get_format(_surface) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_rectangle_int_t all = {0, 0, cairo_image_surface_get_width(_surface),
                                 cairo_image_surface_get_height(_surface)};
    return cairo_region_contains_rectangle(_uncleared, &all) == CAIRO_REGION_OVERLAP_IN;
}

bool Renderer::drawZoomedOverClear(Node* node, const DrawState& inner, const ZoomWindow& window,
                                   float zoom) {
    // The pending clear goes into the scratch picture, under the layer: the enlarged picture
    // then holds every pixel of the target as the clear and the layer drawn over it leave it.
    ScratchPixels pixels;
    cairo_surface_t* scratch = pixels.surface(window.width, window.height);
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scratch);
        return false;
    }
    {
        Renderer onScratch(scratch);
        onScratch.clearLater(_clearColor);
        onScratch.drawContent(node, inner);
        onScratch.settleClear();
    }
    cairo_surface_flush(scratch);
    cairo_region_destroy(_uncleared);
    _uncleared = nullptr;
    if (enlargesWithVectors()) {
        cairo_surface_flush(_surface);
        enlargeBilinear(rowsOf(scratch), rowsOf(_surface), 1 / double(zoom), window.offsetX,
                        window.offsetY);
        cairo_surface_mark_dirty(_surface);
    } else {
        paintEnlarged(scratch, window, zoom, true);
    }
    cairo_surface_destroy(scratch);
    return true;
}

bool Renderer::drawZoomedOver(Node* node, const DrawState& inner, const ZoomWindow& window,
                              float zoom) {
    cairo_surface_t* scratch =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window.width, window.height);
    if (cairo_surface_status(scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scratch);
        return false;
    }
    cairo_t* target = _cr;
    int clipDepth = _clipDepth;
    _cr = cairo_create(scratch);
    _clipDepth = 0;
    drawContent(node, inner);
    cairo_destroy(_cr);
    _cr = target;
    _clipDepth = clipDepth;
    paintEnlarged(scratch, window, zoom, false);
    cairo_surface_destroy(scratch);
    return true;
}

void Renderer::paintEnlarged(cairo_surface_t* scratch, const ZoomWindow& window, float zoom,
                             bool replace) {
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    if (replace) cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(scratch);
    cairo_matrix_t m;  // target pixels to the scratch's
    cairo_matrix_init(&m, 1 / zoom, 0, 0, 1 / zoom, window.offsetX, window.offsetY);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(_cr, pattern);
    cairo_paint(_cr);
    cairo_restore(_cr);
    cairo_pattern_destroy(pattern);
}

// Replaces the matrix instead of multiplying into it, so t must already lead all the way to target
// pixels.
void Renderer::applyTransform(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_set_matrix(_cr, &m);
}

Rect Renderer::visibleRect(const DrawState& state) {
    applyTransform(state.transform);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Cairo reports the clip's bounds in the current user space, hence the matrix is set first.
    // For a turned node the box is larger than the area that really shows.
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    return Rect(float(x1), float(y1), float(x2 - x1), float(y2 - y1));
}

void Renderer::fillRect(const DrawState& state, const Rect& rect, const Color4B& color) {
    float alpha = color.a / 255.0f * state.opacity;
    if (alpha <= 0 || rect.size.width <= 0 || rect.size.height <= 0) return;
    settleClear();
    applyTransform(state.transform);
    cairo_set_source_rgba(_cr, scaled(color.r, state.color.r) / 255.0,
                          scaled(color.g, state.color.g) / 255.0,
                          scaled(color.b, state.color.b) / 255.0, alpha);
    cairo_rectangle(_cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(_cr);
}

void Renderer::drawRegion(const DrawState& state, const PictureRegion& region, const Rect& dest,
                          float opacity) {
    if (!region || opacity <= 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
    float w = region.rect.size.width, h = region.rect.size.height;
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* pixels = region.texture->getSurface(state.color);
    if (!pixels) return;
    // User space becomes the region's own pixel grid, rows from the top.
    AffineTransform local;
    local.a = dest.size.width / w;
    local.d = -dest.size.height / h;
    local.tx = dest.origin.x;
    local.ty = dest.origin.y + dest.size.height;
    AffineTransform t = local.concat(state.transform);
    // A picture moved but not scaled or turned lands on whole pixels: a scrolling map then
    // shows no seams between its tiles, and Cairo copies instead of filtering.
    bool unscaled = std::fabs(std::fabs(t.a) - 1) < 1e-4f &&
                    std::fabs(std::fabs(t.d) - 1) < 1e-4f && std::fabs(t.b) < 1e-4f &&
                    std::fabs(t.c) < 1e-4f;
    if (unscaled) {
        t.tx = std::round(t.tx);
        t.ty = std::round(t.ty);
    }
    if (_uncleared && !(unscaled && coversOpaquely(pixels, region, t, opacity))) settleClear();
    applyTransform(t);
    // A turned or sheared picture is painted from a surface of its region alone: the edges come
    // from the filter fading into nothing beyond it, which costs Cairo a fraction of filling a
    // turned rectangle (the skeletons' moving parts are drawn so every frame).
    const bool turned = std::fabs(t.b) >= 1e-4f || std::fabs(t.c) >= 1e-4f;
    const Rect& r = region.rect;
    cairo_surface_t* part =
        turned ? cairo_surface_create_for_rectangle(pixels, r.origin.x, r.origin.y,
                                                    region.rotated ? h : w, region.rotated ? w : h)
               : nullptr;
    const Vec2 origin = part ? Vec2::ZERO : r.origin;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part ? part : pixels);
    cairo_matrix_t m;
    if (region.rotated)  // stored turned a quarter clockwise in the sheet
        cairo_matrix_init(&m, 0, 1, -1, 0, origin.x + h, origin.y);
    else
        cairo_matrix_init_translate(&m, origin.x, origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Scaled, the edge pixels are repeated outward: pixman's fast filtered paths need that
    // (with nothing beyond the edge an opaque picture takes a per-pixel path four times as
    // slow), and the fill's own edge coverage already softens the border. A turned picture is
    // painted, not filled, so nothing may lie beyond its edge.
    if (!unscaled && !part) cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(_cr, pattern);
    if (part) {
        cairo_paint_with_alpha(_cr, std::min(opacity, 1.0f));
    } else if (opacity >= 1) {
        cairo_rectangle(_cr, 0, 0, w, h);
        cairo_fill(_cr);
    } else {
        cairo_rectangle(_cr, 0, 0, w, h);
        cairo_save(_cr);
        cairo_clip(_cr);
        cairo_paint_with_alpha(_cr, opacity);
        cairo_restore(_cr);
    }
    cairo_pattern_destroy(pattern);
    if (part) cairo_surface_destroy(part);
}

void Renderer::drawPicture(const DrawState& state, const PictureRegion& region, const Rect& dest) {
    if (!region) return;
    const Size& orig = region.originalSize;
    if (orig.width <= 0 || orig.height <= 0) return;
    // The trimmed rectangle sits in the original picture at its offset from the middle.
    float sx = dest.size.width / orig.width, sy = dest.size.height / orig.height;
    const Size& trimmed = region.rect.size;
    // For an original of 100 by 100 trimmed to 40 by 60 with offset (10, -5), the part sits at
    // (40, 15). In a 200 by 200 destination that becomes (80, 30) with size 80 by 120.
    Rect inner((orig.width - trimmed.width) / 2 + region.offset.x,
               (orig.height - trimmed.height) / 2 + region.offset.y, trimmed.width, trimmed.height);
    Rect placed(dest.origin.x + inner.origin.x * sx, dest.origin.y + inner.origin.y * sy,
                inner.size.width * sx, inner.size.height * sy);
    drawRegion(state, region, placed, state.opacity);
}

void Renderer::drawNineSlice(const DrawState& state, const PictureRegion& region, const Rect& dest,
                             const Rect& capInsets) {
    // The slices are cut along the upright picture's axes, which do not match a turned frame's
    // place in the sheet, so such a frame is stretched whole.
    if (!region || region.rotated) {
        drawPicture(state, region, dest);
        return;
    }
    const Rect& r = region.rect;
    Rect caps = capInsets;
    if (caps.size.width <= 0 || caps.size.height <= 0)
        caps = Rect(r.size.width / 3, r.size.height / 3, r.size.width / 3, r.size.height / 3);
    // Columns and rows of the source (rows from the top) and of the destination (from the
    // bottom); corners keep their size unless the destination is too small for them.
    float sx[4] = {0, caps.getMinX(), caps.getMaxX(), r.size.width};
    float sy[4] = {0, caps.getMinY(), caps.getMaxY(), r.size.height};
    float left = sx[1], right = r.size.width - sx[2], top = sy[1], bottom = r.size.height - sy[2];
    // Borders of 30 and 30 in a destination 40 wide shrink by 2/3 to 20 each, leaving nothing for
    // the middle. The lower bound of 1 avoids dividing by zero when there are no borders.
    float fitX = std::min(1.0f, dest.size.width / std::max(1.0f, left + right));
    float fitY = std::min(1.0f, dest.size.height / std::max(1.0f, top + bottom));
    float dx[4] = {dest.getMinX(), dest.getMinX() + left * fitX, dest.getMaxX() - right * fitX,
                   dest.getMaxX()};
    // Runs from the top edge down, so row 0 pairs with the source's top row and each height is
    // dy[row] - dy[row + 1].
    float dy[4] = {dest.getMaxY(), dest.getMaxY() - top * fitY, dest.getMinY() + bottom * fitY,
                   dest.getMinY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            PictureRegion part = region;
            part.rect = Rect(r.origin.x + sx[col], r.origin.y + sy[row], sx[col + 1] - sx[col],
                             sy[row + 1] - sy[row]);
            Rect to(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
            // Slices without width or height are dropped by drawRegion, so caps touching an edge
            // need no special case.
            drawRegion(state, part, to, state.opacity);
        }
}

void Renderer::drawText(const DrawState& state, const std::string& text, const TextStyle& style,
                        const Size& box) {
    if (text.empty() || state.opacity <= 0) return;
    settleClear();
    applyTransform(state.transform);
    TextDrawer::draw(_cr, text, style, box, state.opacity, state.color);
}

void Renderer::drawBitmapText(const DrawState& state, const std::string& text,
                              const std::string& fntFile, const Size& box) {
    if (text.empty() || state.opacity <= 0) return;
    const BitmapFont* font = BitmapFont::get(fntFile);
    if (!font) return;
    // No matrix is set here because each glyph passes through drawRegion, which sets its own.
    font->draw(*this, state, text, box);
}

}  // namespace engine
