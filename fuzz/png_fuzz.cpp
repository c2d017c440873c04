// The PNG reader on a picture's bytes, as an image and as the surface a texture draws, and the
// promotion cache's check before it.
#include <cairo.h>

#include "FuzzSupport.h"
#include "KrZovoDozoda.h"
#include "engine/base/Image.h"
#include "engine/renderer/Surfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    int width = 0, height = 0;
    engine::Image::readPngSize(data, size, width, height);
    engine::RefPtr<engine::Image> image(engine::Image::create());
    image->initWithImageData(data, size);
    if (cairo_surface_t* surface = engine::surfaceFromPng(data, size))
        cairo_surface_destroy(surface);
    KrZovoDozoda::getInstance()->saveImageToMemory(std::vector<char>(data, data + size),
                                                   "fuzz.png");
    fuzz::endInput();
    return 0;
}
