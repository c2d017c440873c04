// The layout reader: node tree and timeline of one layout file.
#include "FuzzSupport.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    engine::Data bytes(data, data + size);
    engine::LayoutReader::createNodeWithData(bytes, "input.csb");
    engine::LayoutReader::createTimelineWithData(bytes, "input.csb");
    engine::LayoutReader::purgeTimelineCache();
    fuzz::endInput();
    return 0;
}
