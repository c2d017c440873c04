#include "KrUtils.h"

namespace {
std::string& testDeviceId() {
    static std::string id;
    return id;
}
}  // namespace

std::string KrUtils::getDeviceId() {
    // No bridge to the Java part yet: only a test-provided id is known.
    return testDeviceId();
}

void KrUtils::setDeviceIdForTest(const std::string& id) {
    testDeviceId() = id;
}
