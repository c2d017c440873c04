#pragma once
#include <cstdint>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"

namespace engine {

// Decoded pixels, always 8 bits per channel, RGBA or RGB, rows top to bottom. PNG is decoded
// and encoded through libpng; other formats are refused (the content ships PNG only).
class Image : public Ref {
public:
    enum class Format { PNG, UNKNOWN };
    // Larger pictures are refused: a hostile header must not make us allocate gigabytes.
    static constexpr int MAX_SIDE = 8192;

    static Image* create();  // empty until one of the init calls succeeds

    // Each logs and returns false on bytes that are not a whole, valid PNG.
    bool initWithImageData(const uint8_t* data, size_t size);
    bool initWithImageData(const Data& data) { return initWithImageData(data.data(), data.size()); }
    bool initWithImageFile(const std::string& path);  // looked up through FileUtils
    // Takes `width` x `height` pixels of 4 (RGBA) or 3 (RGB) bytes each.
    bool initWithRawData(const uint8_t* pixels, size_t size, int width, int height, bool hasAlpha);

    bool hasPixelData() const { return !_pixels.empty(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    const Data& getData() const { return _pixels; }
    size_t getDataLen() const { return _pixels.size(); }

    // Writes a PNG (RGB when `isToRGB`, else RGBA) through the atomic file writer.
    bool saveToFile(const std::string& fullPath, bool isToRGB = true) const;
    // Encodes to PNG bytes; empty on failure.
    Data encodePng(bool withAlpha) const;

    // Reads the size from a PNG signature and header chunk without decoding the pixels.
    static bool readPngSize(const uint8_t* data, size_t size, int& width, int& height);
    static Format detectFormat(const uint8_t* data, size_t size);
    // The bytes `readPngSize` needs from the start of a file.
    static constexpr size_t PNG_HEADER_SIZE = 24;

    Image() = default;
    bool init() { return true; }

private:
    Data _pixels;
    int _width = 0, _height = 0;
    bool _hasAlpha = true;
};

}  // namespace engine
