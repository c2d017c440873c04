#pragma once
#include <string>

#include "engine/base/Value.h"
#include "engine/jni/JniHelper.h"
#include "support/EngineTest.h"

// The fixture of tests that need the JVM (files named *_jvm_test.cpp): the process's one JVM,
// started on first use with -Xcheck:jni and the app's jar, the bridge's native entry bound, and
// before each test the Java part reset to a fresh state that stores its files in the test's
// writable directory. A test fails when the JVM reported JNI misuse while it ran.
class JvmTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the Java part recorded and simulates (see com/pebblecrest/platform/TestHooks.state).
    static engine::Value javaState();
    // Calls a static void hook of com/pebblecrest/platform/TestHooks.
    template <typename... Args>
    static bool javaHook(const char* method, const char* signature, const Args&... args) {
        return engine::JniHelper::callStaticVoidMethod(kHooks, method, signature, args...);
    }

    static constexpr const char* kHooks = "com/pebblecrest/platform/TestHooks";
};
