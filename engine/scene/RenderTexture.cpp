/*
 * Draws nodes into an off-screen Cairo surface and gives the pixels out as images, files or a node
 * in the scene. `init` makes the surface that the drawing methods rely on, so it must succeed
 * before them. `begin` sets an active renderer over that surface and `end` drops it. Saving and
 * capturing write the file at once but post their callbacks to the scheduler, and both check the
 * file name before building a path.
 */
#include "engine/scene/RenderTexture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Surfaces.h"

namespace engine {

namespace {
// Only plain relative names inside the writable directory may be written.
bool isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    // Whole parts between slashes are compared: "a/../b" is refused at its second part, while
    // "a..b" passes as one part. After a trailing slash `start` equals the size, which `substr`
    // accepts and answers with an empty part.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void postToGameThread(std::function<void()> fn) {
    Director::getInstance()->getScheduler()->performFunctionInGameThread(std::move(fn));
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    return createAutoreleased<RenderTexture>(width, height, format);
}

bool RenderTexture::init(int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE)
        return false;
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure Cairo returns a surface in an error state, not null, so the status has to be
    // asked. The destructor releases that surface too.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        logWarning("render texture: no memory for %d x %d pixels", width, height);
        return false;
    }
    _width = width;
    _height = height;
    _format = format;
    setContentSize(Size(float(width), float(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    // The renderer draws on the surface, so it has to go first.
    _renderer.reset();
    if (_surface) cairo_surface_destroy(_surface);
}

void RenderTexture::begin() {
    // Pairs do not nest: a second `begin` is ignored, and the first `end` stops the drawing.
    if (_drawing) return;
    _renderer = std::make_unique<Renderer>(_surface);
    _renderer->makeActive();
    _drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // `clear` uses a short-lived renderer of its own, so it is done before `begin` makes the
    // lasting one. When drawing is already under way the picture is still cleared and `begin`
    // changes nothing.
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    _renderer.reset();
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Stored as asked, before the alpha is forced: clearing an RGB888 picture with (0, 0, 0, 0)
    // gives opaque black pixels, but `getClearColor` still reports alpha 0.
    _clearColor = Color4F(r, g, b, a);
    // An RGB picture has no alpha to keep: its pixels are opaque.
    if (_format == PixelFormat::RGB888) a = 1;
    Renderer(_surface).clear(Color4F(r, g, b, a));
}

Image* RenderTexture::newImage() const {
    return imageFromSurface(_surface, _format == PixelFormat::RGBA8888);
}

void RenderTexture::draw(Renderer& renderer, const DrawState& state) {
    // Not into itself: Cairo cannot read and write one surface in one paint.
    if (_renderer.get() == &renderer) return;
    cairo_t* cr = renderer.context();
    cairo_save(cr);
    renderer.applyTransform(state.transform);
    // Each Cairo call works in the space left by the one before, so the shift must precede the
    // flip. Picture row 0 lands at y = content height and the bottom edge at y = 0. If the content
    // size no longer equals the pixel size, the scale stretches the picture to fit.
    cairo_translate(cr, 0, _contentSize.height);
    cairo_scale(cr, _contentSize.width / _width, -_contentSize.height / _height);
    cairo_set_source_surface(cr, _surface, 0, 0);
    cairo_rectangle(cr, 0, 0, _width, _height);
    // A paint covers everything inside the clip, so the clip holds it to the picture's own pixels.
    // The restore below lifts it again.
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, state.opacity);
    cairo_restore(cr);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback) {
    if (!isSafeName(fileName)) {
        logWarning("render texture: refused file name %s", fileName.c_str());
        return false;
    }
    std::string fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
    // The flag is turned round: asking for RGBA passes false, as `captureScreen` does. A failed
    // write returns before any callback is posted.
    if (!newImage()->saveToFile(fullPath, !isRGBA)) return false;
    if (callback) {
        // The texture lives until its callback has run, or until the callback is dropped
        // unrun (the director went first).
        RefPtr<RenderTexture> keep(this);
        postToGameThread([keep, callback, fullPath] { callback(keep.get(), fullPath); });
    }
    return true;
}

Image* RenderTexture::drawRunningScene(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Image* image = nullptr;
    // If the surface could not be made, `image` stays null, which `captureScreen` reports as a
    // failure. The surface is destroyed on both paths.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        Renderer::drawRunningScene(surface);
        image = imageFromSurface(surface, true);
    }
    cairo_surface_destroy(surface);
    return image;
}

void RenderTexture::captureScreen(const CaptureCallback& callback, const std::string& fileName) {
    Size visible = Director::getInstance()->getVisibleSize();
    bool saved = false;
    std::string fullPath;
    if (!isSafeName(fileName)) {
        // Rounded rather than cut, so a visible width of 719.6 gives 720 pixels, not 719.
        logWarning("render texture: refused file name %s", fileName.c_str());
    } else if (Image* image = drawRunningScene(int(std::lround(visible.width)),
                                               int(std::lround(visible.height)))) {
        fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
        saved = image->saveToFile(fullPath, false);
        // The callback gets a path only with success; a refused name or a null image leaves it
        // empty as well.
        if (!saved) fullPath.clear();
    }
    if (callback) postToGameThread([callback, saved, fullPath] { callback(saved, fullPath); });
}

}  // namespace engine
