/*
 * Keeps one retained texture per key in a lazily created singleton. Paths are resolved by `keyFor`
 * before they are looked up or stored, while textures made from an image are stored under the key
 * exactly as given. Lookup and removal by key therefore try the raw key first and the resolved
 * path second.
 */
#include "engine/scene/TextureCache.h"

#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!instance()) instance() = std::make_unique<TextureCache>();
    return instance().get();
}

void TextureCache::resetForTest() {
    instance().reset();
}

// An unresolved path is its own key, so a later lookup by the same spelling still agrees.
std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    // Each file is read once: its header alone when the pixels wait for the first draw, or all
    // of it, decoded at once.
    Data data = _decodeOnLoad
                    ? FileUtils::getInstance()->getDataFromFile(key)
                    : FileUtils::getInstance()->getDataFromFile(key, Image::PNG_HEADER_SIZE);
    if (data.empty()) {
        logWarning("texture: cannot read %s", path.c_str());
        return nullptr;
    }
    int w = 0, h = 0;
    if (!Image::readPngSize(data.data(), data.size(), w, h)) {
        logWarning("texture: not a PNG: %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSize(w, h, key);
    if (texture) _textures[key] = texture;
    if (texture && _decodeOnLoad) texture->decodePng(data.data(), data.size());
    return texture;
}

// The first texture under a key wins: when the key is taken, `image` is ignored and the existing
// texture is returned.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithImage(image, key);
    if (texture) _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second.get() == texture) {
            _textures.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) == 0) _textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

// A count of 1 is the map's own reference. A texture still waiting in the autorelease pool counts
// higher and survives this call. `erase` hands back the next valid iterator, so the loop must not
// advance again after it.
void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();)
        it = it->second->getReferenceCount() == 1 ? _textures.erase(it) : std::next(it);
}

// Turning it on decodes what is loaded already through `getSurface`, which returns at once for
// textures decoded or refused before. Turning it off affects later loads only.
void TextureCache::setDecodeOnLoad(bool on) {
    _decodeOnLoad = on;
    if (on)
        for (auto& entry : _textures) entry.second->getSurface();
}

}  // namespace engine
