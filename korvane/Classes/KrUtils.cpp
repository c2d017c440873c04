#include "KrUtils.h"

#include "engine/jni/JniHelper.h"

namespace {
std::string& testDeviceId() {
    static std::string id;
    return id;
}
}  // namespace

std::string KrUtils::getDeviceId() {
    if (!testDeviceId().empty()) return testDeviceId();
    return engine::JniHelper::callStaticStringMethod("com/korvane/lib/KrUtils", "getDeviceId",
                                                     "()Ljava/lang/String;");
}

void KrUtils::setDeviceIdForTest(const std::string& id) {
    testDeviceId() = id;
}
