#pragma once
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Image.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

// Small helpers of the drawing tests: pictures made on the spot and pixels read back in design
// coordinates (y up, as nodes are placed).
namespace pixels {

// Writes a PNG of `width` x `height` whose pixel at column x, row y (from the top) is
// `colorAt(x, y)`; returns its full path. `opaque`: an RGB file, without alpha.
std::string writePicture(const std::string& path, int width, int height,
                         const std::function<engine::Color4B(int x, int y)>& colorAt,
                         bool opaque = false);
// A 20 x 10 picture of four quarters: top left red, top right green, bottom left blue, bottom
// right white (opaque).
std::string writeQuarters(const std::string& path);
// One colour.
std::string writeSolid(const std::string& path, int width, int height, const engine::Color4B& c);

// Draws `node` (a visit inside a render texture's begin and end) and reads the pixels back.
engine::RefPtr<engine::Image> draw(engine::Node* node, int width, int height);
// The pixel covering design point (x, y), y up.
engine::Color4B at(const engine::Image* image, int x, int y);
// How many pixels inside / outside `rect` (design points, y up) have any alpha.
int inkInside(const engine::Image* image, const engine::Rect& rect);
int inkOutside(const engine::Image* image, const engine::Rect& rect);

}  // namespace pixels

// Readable failures: "(255, 0, 0, 255)".
namespace engine {
void PrintTo(const Color4B& c, std::ostream* os);
}
