/*
 * Shares one JVM among the tests of a process and resets the native and Java sides around each of
 * them. The JVM's output is emptied before a test and searched for warnings after it.
 */
#include "support/JvmTest.h"

#include "NDKHelper.h"
#include "engine/jni/Jvm.h"

namespace {

bool startOnce() {
    // The static initializer runs once, so a failed start is remembered and not tried again by
    // later tests.
    static bool started = [] {
        engine::JvmOptions options;
        options.classPath = PC_JAR_PATH;
        options.checkJni = true;
        options.extraOptions = {"-Xmx256m"};  // many test processes run side by side
        return engine::Jvm::start(options) && NDKHelper::registerNatives();
    }();
    return started;
}

}  // namespace

void JvmTest::SetUp() {
    EngineTest::SetUp();
    ASSERT_TRUE(startOnce()) << "the JVM did not start";
    NDKHelper::reset();
    ASSERT_TRUE(javaHook("reset", "(Ljava/lang/String;)V", writableDir()));
    // Discards earlier output, so that a warning found in TearDown belongs to this test.
    engine::Jvm::takeOutput();
}

void JvmTest::TearDown() {
    std::string output = engine::Jvm::takeOutput();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    NDKHelper::reset();
    EngineTest::TearDown();
}

engine::Value JvmTest::javaState() {
    std::string text =
        engine::JniHelper::callStaticStringMethod(kHooks, "state", "()Ljava/lang/String;");
    json_error_t error;
    json_t* json = json_loads(text.c_str(), 0, &error);
    engine::Value value = NDKHelper::getValueFromJson(json);
    json_decref(json);
    return value;
}
