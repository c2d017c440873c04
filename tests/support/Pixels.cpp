/*
 * Makes test pictures and reads drawn pixels back. The write functions fill a buffer with rows
 * from the top and save it; draw renders a node into an image, which at and the ink counters then
 * examine. Those readers take y upwards, so at alone converts to the image's top-down rows and the
 * counters go through it.
 */
#include "support/Pixels.h"

#include <ostream>

#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"

using namespace engine;

namespace pixels {

std::string writePicture(const std::string& path, int width, int height,
                         const std::function<Color4B(int, int)>& colorAt, bool opaque) {
    Data data(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color4B c = colorAt(x, y);
            uint8_t* p = &data[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    RefPtr<Image> image(Image::create());
    image->initWithRawData(data.data(), data.size(), width, height, true);
    image->saveToFile(path, opaque);
    return path;
}

std::string writeQuarters(const std::string& path) {
    return writePicture(path, 20, 10, [](int x, int y) {
        if (y < 5) return x < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
        return x < 10 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
    });
}

std::string writeSolid(const std::string& path, int width, int height, const Color4B& c) {
    return writePicture(path, width, height, [c](int, int) { return c; });
}

// The visit has to lie between begin and end to land in the texture, and the image is taken only
// after end.
RefPtr<Image> draw(Node* node, int width, int height) {
    RefPtr<RenderTexture> target(RenderTexture::create(width, height));
    target->begin();
    node->visit();
    target->end();
    return RefPtr<Image>(target->newImage());
}

Color4B at(const Image* image, int x, int y) {
    // Flips y: in an image 10 high, y 0 is row 9 and y 9 is row 0. A point outside the image gives
    // a default Color4B instead of a read beyond the data.
    int row = image->getHeight() - 1 - y;
    if (x < 0 || row < 0 || x >= image->getWidth() || row >= image->getHeight()) return Color4B();
    // Without alpha a pixel takes three bytes and is reported with alpha 255, so the ink counters
    // count it.
    size_t channels = image->hasAlpha() ? 4 : 3;
    const uint8_t* p =
        &image->getData()[(size_t(row) * size_t(image->getWidth()) + size_t(x)) * channels];
    return Color4B(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
}

namespace {
// Each pixel falls on exactly one side of the rect, so the inside and outside counts add up to all
// the ink.
int countInk(const Image* image, const Rect& rect, bool inside) {
    int count = 0;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            // A pixel is inside when its centre is.
            bool in = rect.containsPoint(Vec2(x + 0.5f, y + 0.5f));
            if (in == inside && at(image, x, y).a > 0) ++count;
        }
    return count;
}
}  // namespace

int inkInside(const Image* image, const Rect& rect) {
    return countInk(image, rect, true);
}
int inkOutside(const Image* image, const Rect& rect) {
    return countInk(image, rect, false);
}

}  // namespace pixels

namespace engine {
// Declared in the namespace of Color4B because GoogleTest finds PrintTo by argument-dependent
// lookup. The casts to int print byte-sized channels as numbers, not characters.
void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
