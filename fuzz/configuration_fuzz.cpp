// The remote configuration's answer, as the management server sends it.
#include "FuzzSupport.h"
#include "KrGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    KrGame::getInstance()->handleData(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::endInput();
    return 0;
}
