#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Image;

// Textures by key. A file's key is its full path, so two spellings of one file share a
// texture. Loading a file reads only its PNG header; the pixels are decoded when the texture is
// first drawn, from a read of the whole file. With decoding on load, the whole file is read
// when it loads and decoded from those bytes. Either way a picture's file is read once.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void resetForTest();

    // Null (and a log line) when the file is missing or not a PNG.
    Texture2D* addImage(const std::string& path);
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;  // a path or a key
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    void removeUnusedTextures();  // those only the cache holds
    size_t getTextureCount() const { return _textures.size(); }
    // Whether pictures are decoded as they load (and those loaded already, at once) rather
    // than on their first draw: a window turns it on, so no frame of play waits for a decode.
    void setDecodeOnLoad(bool on);

private:
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    bool _decodeOnLoad = false;
};

}  // namespace engine
