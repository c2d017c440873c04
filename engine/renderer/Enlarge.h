#pragma once
#include <cstdint>

namespace engine {

// Rows of premultiplied 32-bit pixels (Cairo's ARGB32), `stride` bytes apart.
struct PixelRows {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Fills every pixel of `to` with `from` sampled bilinearly at `from`'s point
// ((x + 0.5) * step + offsetX, (y + 0.5) * step + offsetY), pixel centres at i + 0.5 on both,
// the edge pixels repeated outward: what a bilinear, edge-padded Cairo pattern painted with the
// source operator shows, but for rounding (weights of 1/128, as Cairo's own). Made for
// enlarging (step below 1): each row of `from` is filtered across once and every row of `to`
// blends two of those. False, leaving `to` as it was, when `from` is under 2 x 2 pixels.
bool enlargeBilinear(const PixelRows& from, const PixelRows& to, double step, double offsetX,
                     double offsetY);

// Whether enlargeBilinear has the machine's vector instructions to work with; without them a
// filtered fill of Cairo's own is the faster.
bool enlargesWithVectors();

// The same without the machine's vector instructions: the reference that the fast path must
// match pixel for pixel.
bool enlargeBilinearPlain(const PixelRows& from, const PixelRows& to, double step, double offsetX,
                          double offsetY);

}  // namespace engine
