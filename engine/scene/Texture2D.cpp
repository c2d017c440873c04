#include "engine/scene/Texture2D.h"

#include "engine/base/Image.h"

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
}

}  // namespace engine
