#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

// A picture as the scene graph knows it. Nothing is drawn headless, so a texture keeps its
// size and where it came from; pixels are kept only when it was made from a decoded image.
class Texture2D : public Ref {
public:
    static Texture2D* createWithSize(int pixelsWide, int pixelsHigh, const std::string& key);
    static Texture2D* createWithImage(Image* image, const std::string& key);

    int getPixelsWide() const { return _wide; }
    int getPixelsHigh() const { return _high; }
    Size getContentSize() const { return Size(float(_wide), float(_high)); }
    const std::string& getPath() const { return _key; }  // the cache key: a full path or a name
    Image* getImage() const { return _image; }           // null unless made from an image

    ~Texture2D() override;
    Texture2D() = default;
    bool init(int wide, int high, const std::string& key, Image* image);

private:
    int _wide = 0, _high = 0;
    std::string _key;
    Image* _image = nullptr;  // retained
};

}  // namespace engine
