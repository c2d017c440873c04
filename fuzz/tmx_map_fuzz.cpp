// The tile-map reader on a level file.
#include "FuzzSupport.h"
#include "engine/tmx/TmxMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    std::string path = fuzz::writeInput(data, size, "input.tmx");
    engine::TmxMap::create(path);
    fuzz::endInput();
    return 0;
}
