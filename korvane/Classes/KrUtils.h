#pragma once
#include <string>

// Device services of the in-house library. Only the device id exists so far.
class KrUtils {
public:
    // The device id the app's Java part hands out; "" without one (or without a JVM).
    static std::string getDeviceId();
    // Test hook: answers this id instead of asking the Java part; "" stops answering it.
    static void setDeviceIdForTest(const std::string& id);
};
