/*
 * Turns PNG bytes, files or raw pixel buffers into an 8-bit RGB or RGBA buffer, and turns that
 * buffer back into PNG bytes or a file. Loading a file goes through the in-memory decoder, which
 * checks signature and size before it allocates pixels; saving goes through the encoder. The pixel
 * buffer, the two sides and the alpha flag describe one another, so they have to change together.
 */
#include "engine/base/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Each byte is widened before the shift, since a promoted int could not hold a high byte moved up
// by 24. The bytes 00 00 01 02 give 258.
uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

Image* Image::create() {
    return createAutoreleased<Image>();
}

Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    if (data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    return Format::UNKNOWN;
}

// Leaves width and height untouched on failure. MAX_SIDE is not applied here, so initWithImageData
// may still refuse a size reported by this method.
bool Image::readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (detectFormat(data, size) != Format::PNG || size < 24) return false;
    if (readBigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    // The chunk length takes bytes 8 to 11 and the type 12 to 15, so the two sides end at byte 24,
    // the minimum checked above.
    uint32_t w = readBigEndian32(data + 16), h = readBigEndian32(data + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
    // Emptied first, so a failure below leaves no stale pixels behind.
    _pixels.clear();
    _width = _height = 0;
    if (detectFormat(data, size) != Format::PNG) {
        logWarning("image: not a PNG (%zu bytes)", size);
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        logWarning("image: PNG refused: %s", image.message);
        return false;
    }
    // Checked before the buffer is sized: 8192 x 8192 RGBA takes 268435456 bytes, which still fits
    // 32-bit arithmetic.
    if (image.width > unsigned(MAX_SIDE) || image.height > unsigned(MAX_SIDE)) {
        logWarning("image: PNG of %u x %u refused (too large)", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format makes libpng convert palette, grey and 16-bit input to these 8-bit
    // layouts.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Data pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        logWarning("image: PNG refused: %s", image.message);
        png_image_free(&image);
        return false;
    }
    _pixels.swap(pixels);
    _width = static_cast<int>(image.width);
    _height = static_cast<int>(image.height);
    _hasAlpha = alpha;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        logWarning("image: cannot read %s", path.c_str());
        return false;
    }
    if (!initWithImageData(data)) {
        logWarning("image: cannot decode %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRawData(const uint8_t* pixels, size_t size, int width, int height,
                            bool hasAlpha) {
    // Negative sides count as 0, which makes the product 0 and is refused below. A 2 x 3 RGB
    // picture needs 18 bytes; extra bytes are ignored, and a refusal keeps the earlier picture.
    size_t expected =
        size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * (hasAlpha ? 4 : 3);
    if (!pixels || expected == 0 || size < expected || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    _pixels.assign(pixels, pixels + expected);
    _width = width;
    _height = height;
    _hasAlpha = hasAlpha;
    return true;
}

Data Image::encodePng(bool withAlpha) const {
    if (!hasPixelData()) return {};
    // Convert the channel count first: libpng's simplified writer takes the buffer as it is.
    const Data* source = &_pixels;
    Data converted;
    if (withAlpha != _hasAlpha) {
        size_t count = size_t(_width) * size_t(_height);
        converted.resize(count * (withAlpha ? 4 : 3));
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* s = &_pixels[i * (_hasAlpha ? 4 : 3)];
            uint8_t* d = &converted[i * (withAlpha ? 4 : 3)];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // Added alpha is opaque; in the other direction alpha is dropped without blending the
            // colours.
            if (withAlpha) d[3] = 255;
        }
        source = &converted;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size needed; the second call writes into a buffer of
    // that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source->data(), 0, nullptr)) {
        logWarning("image: PNG encode failed: %s", image.message);
        return {};
    }
    Data out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source->data(), 0, nullptr)) {
        logWarning("image: PNG encode failed: %s", image.message);
        return {};
    }
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    Data png = encodePng(!isToRGB);
    if (png.empty()) return false;
    if (!FileUtils::getInstance()->writeDataToFile(png, fullPath)) {
        logWarning("image: cannot write %s", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
