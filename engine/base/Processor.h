#pragma once

namespace engine {

// Whether the processor this runs on executes AVX2 instructions: the vector paths of drawing
// and of tile-map reading ask once and keep the answer. False on processors without them.
bool processorHasAvx2();

}  // namespace engine
