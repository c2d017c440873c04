// The tile table reader ("tmx_data.xml").
#include "FuzzSupport.h"
#include "play/TmxGidData.h"

// Parses the bytes as text into the shared table and looks up gid 1 only after a successful load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    TmxGidData* table = TmxGidData::share();
    if (table->loadFromText(std::string(reinterpret_cast<const char*>(data), size))) {
        table->getDataWithGid(1);
    }
    return 0;
}
