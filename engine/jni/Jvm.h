#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace engine {

// How the in-process JVM is started.
struct JvmOptions {
    std::string classPath;  // the app's jar (PC_JAR_PATH in this build)
    bool checkJni = false;  // -Xcheck:jni: the JVM reports JNI misuse (the JVM tests turn it on)
    std::string dataDir;    // where the Java part keeps its files (the writable directory)
    std::vector<std::string> extraOptions;  // passed to the JVM as they stand
};

// The process's one JVM, started in-process. The thread that starts it is the game thread:
// the Java part's reports reach native code there, at step 1 of a later frame.
//
// Reports: the Java part queues each report (a Runnable) in com/pebblecrest/platform/GameThread
// and calls its native `requestPump`, which asks the director's scheduler to run
// `Jvm::pumpReports` at the start of the next frame; the pump runs, on the game thread, every
// report queued before it began. A report queued while the pump runs waits for the next frame.
//
// Without a started JVM (the host's --no-jvm, the tests that need none) there is no
// environment, and every lookup of the JNI helper answers as missing.
class Jvm {
public:
    // Starts the JVM once per process; false when it cannot be started (or was already). Before
    // it returns, the Java part has been handed the data directory and has warmed up
    // (com/pebblecrest/platform/WarmUp), so no first call of a kind costs a frame of play.
    static bool start(const JvmOptions& options);
    static bool isRunning();
    static JavaVM* vm();
    // The calling thread's environment (a thread other than the game thread is attached as a
    // daemon); null without a JVM.
    static JNIEnv* env();
    static bool isGameThread();

    // Binds native methods of a class loaded from the class path; false when the class or a
    // method is missing.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

    // Runs the Java part's queued reports (called by the scheduler, see above).
    static void pumpReports();

    // Everything the JVM itself printed (its -Xcheck:jni warnings among it) since the last call.
    static std::string takeOutput();
};

}  // namespace engine
