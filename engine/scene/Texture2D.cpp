/*
 * Holds a picture's size from creation and makes its Cairo surfaces lazily: the pixels come from
 * the retained image if there is one, else from the file named by `_key`. Both `getSurface` and
 * `decodePng` end in `noteDecoded`, which turns a missing surface into a lasting refusal. The
 * tinted overload builds on the plain one.
 */
#include "engine/scene/Texture2D.h"

#include <cairo.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/renderer/Surfaces.h"

namespace engine {

Texture2D* Texture2D::createWithSize(int wide, int high, const std::string& key) {
    return createAutoreleased<Texture2D>(wide, high, key, nullptr);
}

Texture2D* Texture2D::createWithImage(Image* image, const std::string& key) {
    if (!image || !image->hasPixelData()) return nullptr;
    return createAutoreleased<Texture2D>(image->getWidth(), image->getHeight(), key, image);
}

bool Texture2D::init(int wide, int high, const std::string& key, Image* image) {
    if (wide <= 0 || high <= 0) return false;
    _wide = wide;
    _high = high;
    _key = key;
    _image = image;
    if (_image) _image->retain();
    return true;
}

Texture2D::~Texture2D() {
    if (_image) _image->release();
    if (_surface) cairo_surface_destroy(_surface);
    if (_tinted) cairo_surface_destroy(_tinted);
}

cairo_surface_t* Texture2D::getSurface() const {
    if (_surface || _decodeFailed) return _surface;
    if (_image) {
        _surface = surfaceFromImage(*_image);
    } else {
        Data png = FileUtils::getInstance()->getDataFromFile(_key);
        if (png.empty())
            logWarning("image: cannot read %s", _key.c_str());
        else
            _surface = surfaceFromPng(png.data(), png.size());
    }
    noteDecoded();
    return _surface;
}

void Texture2D::decodePng(const uint8_t* data, size_t size) const {
    if (_surface || _decodeFailed || _image) return;
    _surface = surfaceFromPng(data, size);
    noteDecoded();
}

void Texture2D::noteDecoded() const {
    if (_surface) return;
    _decodeFailed = true;
    logWarning("texture: no pixels to draw for %s", _key.c_str());
}

// Keeps a single tinted copy: asking for red, then blue, destroys the red surface, so a pointer
// from an earlier call must not be used after a call with another tint unless the caller holds its
// own Cairo reference. White returns the plain surface and leaves the copy alone.
cairo_surface_t* Texture2D::getSurface(const Color3B& tint) const {
    cairo_surface_t* plain = getSurface();
    if (!plain || tint == Color3B::WHITE) return plain;
    if (_tinted && _tint == tint) return _tinted;
    if (_tinted) cairo_surface_destroy(_tinted);
    _tinted = tintedCopy(plain, tint);
    _tint = tint;
    return _tinted;
}

}  // namespace engine
