#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Image;

// A picture as the scene graph knows it: its size and where it came from. The pixels are
// decoded only when something draws it (the first draw reads the file), so a run that draws
// nothing never decodes a picture; or when the file's bytes are at hand already (`decodePng`).
class Texture2D : public Ref {
public:
    static Texture2D* createWithSize(int pixelsWide, int pixelsHigh, const std::string& key);
    static Texture2D* createWithImage(Image* image, const std::string& key);

    int getPixelsWide() const { return _wide; }
    int getPixelsHigh() const { return _high; }
    Size getContentSize() const { return Size(float(_wide), float(_high)); }
    const std::string& getPath() const { return _key; }  // the cache key: a full path or a name
    Image* getImage() const { return _image; }           // null unless made from an image

    // The pixels as a premultiplied Cairo surface, made on first use; null (logged once) when
    // the picture cannot be decoded. A tint other than white multiplies the colours (the last
    // tint asked for is kept).
    cairo_surface_t* getSurface() const;
    cairo_surface_t* getSurface(const Color3B& tint) const;
    // Decodes the pixels from the bytes of the picture's file, read by the caller already; does
    // nothing once decoded (or refused), or for a texture made from an image.
    void decodePng(const uint8_t* data, size_t size) const;

    ~Texture2D() override;
    Texture2D() = default;
    bool init(int wide, int high, const std::string& key, Image* image);

private:
    void noteDecoded() const;  // a failed decode is logged once and never tried again

    int _wide = 0, _high = 0;
    std::string _key;
    Image* _image = nullptr;                      // retained
    mutable cairo_surface_t* _surface = nullptr;  // owned
    mutable cairo_surface_t* _tinted = nullptr;   // owned
    mutable Color3B _tint;
    mutable bool _decodeFailed = false;
};

}  // namespace engine
