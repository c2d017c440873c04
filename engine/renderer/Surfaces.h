#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Image;

// Conversions between decoded pictures (straight RGBA or RGB, rows from the top) and Cairo
// image surfaces (premultiplied, native-endian ARGB32; RGB24 for pictures without alpha, so
// Cairo can take its opaque fast paths). Each returns a new surface the caller destroys, or
// null when Cairo cannot make one.
cairo_surface_t* surfaceFromImage(const Image& image);
// The same from PNG bytes, decoded straight into the surface (no image in between); null, logged,
// for bytes that are not a whole, valid PNG.
cairo_surface_t* surfaceFromPng(const uint8_t* data, size_t size);
// A copy of an image surface with every colour channel multiplied by `tint`.
cairo_surface_t* tintedCopy(cairo_surface_t* surface, const Color3B& tint);
// The surface's pixels as an autoreleased image (straight alpha), RGBA or RGB.
Image* imageFromSurface(cairo_surface_t* surface, bool withAlpha);

}  // namespace engine
