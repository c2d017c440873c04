// The promotion list of an answer, then the views built from it.
#include "FuzzSupport.h"
#include "KrZovoDozoda.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    KrZovoDozoda* zovo = KrZovoDozoda::getInstance();
    zovo->handleAppData(std::string(reinterpret_cast<const char*>(data), size));
    zovo->getMoreGameListViewIcon();
    zovo->getAppDataAt(zovo->getRandomAppIndex());
    fuzz::endInput();
    return 0;
}
