/*
 * Moves pixels between packed byte pictures and Cairo's 32-bit words, and multiplies surfaces by a
 * colour. Surfaces are walked row by row through their stride, while picture bytes are read or
 * written by one pointer that runs on from row to row. Direct access follows Cairo's protocol:
 * flush before touching the memory, mark dirty after writing it.
 */
#include "engine/renderer/Surfaces.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

#include "engine/base/Image.h"

namespace engine {

namespace {
uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Adding 127 rounds to nearest: c = 201 with a = 128 gives 25855 / 255 = 101, where plain
    // division would give 100. The result never exceeds a, as premultiplied pixels require.
    auto mul = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
    return (uint32_t(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// One row of straight RGBA into premultiplied pixels; opaque and empty pixels, most of a
// picture, need no arithmetic. Returns the next row's first byte.
const uint8_t* premultipliedRow(const uint8_t* src, uint32_t* row, int width) {
    for (int x = 0; x < width; ++x, src += 4) {
        const uint8_t a = src[3];
        // Alpha 0 becomes the word 0, so the hidden colour is lost and reads back as black.
        if (a == 255)
            row[x] = 0xff000000u | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
        else
            row[x] = a == 0 ? 0 : premultiplied(src[0], src[1], src[2], a);
    }
    return src;
}

const uint8_t* opaqueRow(const uint8_t* src, uint32_t* row, int width) {
    for (int x = 0; x < width; ++x, src += 3)
        row[x] = 0xff000000u | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
    return src;
}

cairo_surface_t* newSurface(cairo_format_t format, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    // Cairo reports failure through an error surface instead of a null pointer, so the status has
    // to be tested; callers then need only a null check.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}
}  // namespace

cairo_surface_t* surfaceFromImage(const Image& image) {
    if (!image.hasPixelData()) return nullptr;
    int w = image.getWidth(), h = image.getHeight();
    bool alpha = image.hasAlpha();
    cairo_surface_t* surface = newSurface(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (!surface) return nullptr;
    cairo_surface_flush(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* src = image.getData().data();
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed the row's pixels, so it is applied before the
        // cast.
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(stride));
        if (alpha)
            src = premultipliedRow(src, row, w);
        else
            src = opaqueRow(src, row, w);
    }
    // Tells Cairo that the pixels changed behind its back, so that it drops anything it cached
    // from them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* surfaceFromPng(const uint8_t* data, size_t size) {
    // Held here alone, so its pixels go as soon as the surface has them.
    Image image;
    return image.initWithImageData(data, size) ? surfaceFromImage(image) : nullptr;
}

cairo_surface_t* tintedCopy(cairo_surface_t* surface, const Color3B& tint) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    cairo_surface_t* copy = newSurface(format, w, h);
    if (!copy) return nullptr;
    cairo_surface_flush(surface);
    cairo_surface_flush(copy);
    const unsigned char* from = cairo_image_surface_get_data(surface);
    unsigned char* to = cairo_image_surface_get_data(copy);
    int fromStride = cairo_image_surface_get_stride(surface);
    int toStride = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < h; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(from + size_t(y) * size_t(fromStride));
        auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * size_t(toStride));
        for (int x = 0; x < w; ++x) {
            uint32_t p = in[x];
            // Tinting works on premultiplied values directly: alpha stays and a factor of at most
            // 255 cannot lift a channel above it. Division truncates, so 200 tinted by 128 gives
            // 100.
            uint32_t r = ((p >> 16) & 0xff) * tint.r / 255, g = ((p >> 8) & 0xff) * tint.g / 255,
                     b = (p & 0xff) * tint.b / 255;
            out[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(copy);
    return copy;
}

Image* imageFromSurface(cairo_surface_t* surface, bool withAlpha) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const unsigned char* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    bool opaqueFormat = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    size_t channels = withAlpha ? 4 : 3;
    Data pixels(size_t(w) * size_t(h) * channels);
    uint8_t* out = pixels.data();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x, out += channels) {
            uint32_t p = row[x];
            // RGB24 leaves the top byte undefined, so it must not be read as alpha.
            uint32_t a = opaqueFormat ? 255 : p >> 24;
            auto straight = [a](uint32_t c) -> uint8_t {
                // Avoids dividing by zero; a fully transparent pixel has no colour to recover.
                if (a == 0) return 0;
                // Undoes the premultiplication, rounded to nearest: c = 100 with a = 128 gives
                // 25564 / 128 = 199.
                uint32_t v = (c * 255 + a / 2) / a;
                // A channel larger than its alpha would overflow the byte: 130 over 128 gives 259,
                // held at 255.
                return uint8_t(v > 255 ? 255 : v);
            };
            out[0] = straight((p >> 16) & 0xff);
            out[1] = straight((p >> 8) & 0xff);
            out[2] = straight(p & 0xff);
            // Without alpha the colour is still divided out, so half-transparent red is stored as
            // full red.
            if (withAlpha) out[3] = uint8_t(a);
        }
    }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), pixels.size(), w, h, withAlpha);
    return image;
}

}  // namespace engine
