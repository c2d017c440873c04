#include "engine/jni/Jvm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/jni/JniHelper.h"

namespace {

const char* const kGameThreadClass = "com/pebblecrest/platform/GameThread";
const char* const kWarmUpClass = "com/pebblecrest/platform/WarmUp";
constexpr size_t kMaxKeptOutput = 64 * 1024;

struct JvmState {
    JavaVM* vm = nullptr;
    JNIEnv* gameEnv = nullptr;
    std::thread::id gameThread;
    std::mutex outputMutex;
    std::string output;
};

JvmState& state() {
    static JvmState s;
    return s;
}

// The JVM prints through this instead of to the standard streams, so a test can read what it
// said (every -Xcheck:jni warning among it).
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // Formatting uses up a va_list, so it works on a copy and the caller's `args` stays untouched.
    va_copy(copy, args);
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return n;
    // vsnprintf returns the full length even when it cut the text: a 3000-byte message keeps 1023
    // bytes here, while the function still returns 3000.
    std::string text(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    {
        std::lock_guard<std::mutex> lock(state().outputMutex);
        std::string& kept = state().output;
        kept += text;
        // Cuts back to the newest 32 KiB rather than just under the limit, so a full buffer is not
        // shifted again at every message.
        if (kept.size() > kMaxKeptOutput)
            kept.erase(0, kept.size() - kMaxKeptOutput / 2);  // nobody reads it
    }
    std::fputs(text.c_str(), stream ? stream : stderr);
    return n;
}

// Java may call this from any of its threads, so it only queues the pump and runs no report
// itself.
void requestPump(JNIEnv*, jclass) {
    engine::Director::getInstance()->getScheduler()->performFunctionInGameThread(
        &engine::Jvm::pumpReports);
}

}  // namespace

// Kept exported as well, for a JVM that binds natives by name.
extern "C" JNIEXPORT void JNICALL Java_com_pebblecrest_platform_GameThread_requestPump(JNIEnv* env,
                                                                                       jclass cls) {
    requestPump(env, cls);
}

namespace engine {

bool Jvm::start(const JvmOptions& options) {
    JvmState& s = state();
    if (s.vm) {
        logWarning("jvm: already running");
        return false;
    }
    std::vector<std::string> texts{"-Djava.class.path=" + options.classPath, "-Xrs"};
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& t : texts) vmOptions.push_back(JavaVMOption{t.data(), nullptr});
    vmOptions.push_back(
        JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    JavaVM* vm = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        logError("jvm: cannot start (code %d)", static_cast<int>(rc));
        return false;
    }
    s.vm = vm;
    s.gameEnv = env;
    s.gameThread = std::this_thread::get_id();
    JNINativeMethod pump{const_cast<char*>("requestPump"), const_cast<char*>("()V"),
                         reinterpret_cast<void*>(&requestPump)};
    if (!registerNatives(kGameThreadClass, &pump, 1))
        logWarning("jvm: the Java part cannot post reports");
    if (!options.dataDir.empty())
        JniHelper::callStaticVoidMethod("com/pebblecrest/platform/Device", "setDataDir",
                                        "(Ljava/lang/String;)V", options.dataDir);
    // What the Java part does the first time (classes read, the secure random source seeded)
    // happens here, before the first frame, rather than inside a frame of play.
    if (!JniHelper::callStaticVoidMethod(kWarmUpClass, "run", "()V"))
        logWarning("jvm: the Java part did not warm up");
    logInfo("jvm: started");
    return true;
}

bool Jvm::isRunning() {
    return state().vm != nullptr;
}

JavaVM* Jvm::vm() {
    return state().vm;
}

bool Jvm::isGameThread() {
    return state().vm && std::this_thread::get_id() == state().gameThread;
}

// An environment belongs to one thread and must not be passed to another. The game thread gets the
// stored one; others ask the VM.
JNIEnv* Jvm::env() {
    JvmState& s = state();
    if (!s.vm) return nullptr;
    if (std::this_thread::get_id() == s.gameThread) return s.gameEnv;
    JNIEnv* env = nullptr;
    jint rc = s.vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    // A daemon thread does not hold up the JVM's shutdown. A thread already attached, such as one
    // Java created, skips this step.
    if (rc == JNI_EDETACHED)
        rc = s.vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr);
    return rc == JNI_OK ? env : nullptr;
}

bool Jvm::registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = e->FindClass(className);
    if (JniHelper::clearException(e, className) || !cls) return false;
    jint rc = e->RegisterNatives(cls, methods, count);
    // Clearing comes first so that the exception for an unknown method is removed whatever `rc`
    // says.
    bool failed = JniHelper::clearException(e, className) || rc != JNI_OK;
    e->DeleteLocalRef(cls);
    if (failed) logWarning("jvm: cannot bind the natives of %s", className);
    return !failed;
}

void Jvm::pumpReports() {
    JniHelper::callStaticVoidMethod(kGameThreadClass, "pump", "()V");
}

std::string Jvm::takeOutput() {
    std::lock_guard<std::mutex> lock(state().outputMutex);
    std::string out;
    // The swap empties the kept text under the same lock, so no message is returned twice or lost
    // in between.
    out.swap(state().output);
    return out;
}

}  // namespace engine
