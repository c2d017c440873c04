// A message from the app's Java part through the bridge, with one selector registered.
#include "FuzzSupport.h"
#include "NDKHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    NDKHelper::reset();
    NDKHelper::addSelector(
        "KrAds", "onRewarded", [](engine::Node*, const engine::Value&) {}, nullptr);
    NDKHelper::receiveMessage(std::string(reinterpret_cast<const char*>(data), size));
    NDKHelper::reset();
    fuzz::endInput();
    return 0;
}
