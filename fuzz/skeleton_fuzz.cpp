// The skeleton reader on a skeleton's JSON file.
#include "FuzzSupport.h"
#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    engine::SkeletonData::createFromJson(std::string(reinterpret_cast<const char*>(data), size),
                                         "input");
    fuzz::endInput();
    return 0;
}
