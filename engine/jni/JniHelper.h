#pragma once
#include <jni.h>

#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Answers calls into the app's Java part while no JVM runs: the headless tools put one in place
// for the few Java services they need (a rewarded video that is always ready, say). Without one,
// or for a call it does not answer, a call without a JVM reads as missing.
class JavaStandIn {
public:
    virtual ~JavaStandIn() = default;
    // A static call of `className`.`methodName` with `text` its first text argument ("" when it
    // has none); true when answered, `result` then being what a boolean method returns.
    virtual bool answer(const std::string& className, const std::string& methodName,
                        const std::string& text, bool& result) = 0;
};

// A static Java method found by `JniHelper::getStaticMethodInfo`. `classID` is a local
// reference that the caller releases (`env->DeleteLocalRef(info.classID)`).
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Calls into the app's Java part. Every lookup and call checks for a pending Java exception,
// clears it and then answers as missing: a missing class or method, or a method that threw,
// reads as false, 0 or "" and leaves the next call unharmed. Without a JVM every lookup is
// missing. Strings cross as UTF-16 in both directions (never the JVM's modified UTF-8), so a
// character outside the basic plane survives; local references are released before returning.
//
// Arguments of the call helpers: bool, int, long long, double, const char*, std::string and
// jobject; texts become new Java strings for the call only.
class JniHelper {
public:
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Whether the method exists and returned without an exception.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const char* signature, const Args&... args);
    template <typename... Args>
    static bool callStaticBooleanMethod(const char* className, const char* methodName,
                                        const char* signature, const Args&... args);
    template <typename... Args>
    static int callStaticIntMethod(const char* className, const char* methodName,
                                   const char* signature, const Args&... args);
    template <typename... Args>
    static std::string callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Args&... args);

    // UTF-8 to a new local Java string (invalid bytes become U+FFFD); null without a JVM.
    static jstring newString(JNIEnv* env, const std::string& text);
    // A Java string to UTF-8 (an unpaired surrogate becomes U+FFFD); "" for null.
    static std::string toString(JNIEnv* env, jstring text);
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);

    // Clears a pending exception, logging its class; true when there was one.
    static bool clearException(JNIEnv* env, const char* where);

    // Consulted only while no JVM runs; not owned, null removes it.
    static void setStandIn(JavaStandIn* standIn);

private:
    enum class Kind { VOID, BOOLEAN, INT, OBJECT };
    // Arguments converted for one call; owns the local references it made.
    class Arguments {
    public:
        explicit Arguments(JNIEnv* env) : _env(env) {}
        ~Arguments();
        Arguments(const Arguments&) = delete;
        Arguments& operator=(const Arguments&) = delete;
        void add(bool v);
        void add(int v);
        void add(long long v);
        void add(double v);
        void add(const char* v);
        void add(const std::string& v);
        void add(jobject v);
        bool ok() const { return _ok; }
        const jvalue* values() const { return _values.empty() ? nullptr : _values.data(); }

    private:
        JNIEnv* _env;
        std::vector<jvalue> _values;
        std::vector<jobject> _owned;
        bool _ok = true;
    };
    struct Result {
        bool called = false;
        jboolean z = JNI_FALSE;
        jint i = 0;
        std::string text;
    };
    // Calls the method found, then releases its class reference.
    static Result invoke(Kind kind, JniMethodInfo& info, const Arguments& args,
                         const char* methodName);
    template <typename... Args>
    static Result call(Kind kind, const char* className, const char* methodName,
                       const char* signature, const Args&... args);
    // The stand-in's answer; false when there is a JVM, no stand-in, or no answer.
    static bool askStandIn(const char* className, const char* methodName, const std::string& text,
                           Result& result);
    static std::string firstText() { return ""; }
    static std::string textOf(const char* text) { return text ? text : ""; }
    static std::string textOf(const std::string& text) { return text; }
    template <typename First, typename... Rest>
    static std::string firstText(const First& first, const Rest&... rest);
};

template <typename First, typename... Rest>
std::string JniHelper::firstText(const First& first, const Rest&... rest) {
    if constexpr (std::is_convertible_v<const First&, std::string>)
        return textOf(first);
    else
        return firstText(rest...);
}

template <typename... Args>
JniHelper::Result JniHelper::call(Kind kind, const char* className, const char* methodName,
                                  const char* signature, const Args&... args) {
    Result answered;
    if (askStandIn(className, methodName, firstText(args...), answered)) return answered;
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return Result{};
    Arguments converted(info.env);
    (converted.add(args), ...);
    return invoke(kind, info, converted, methodName);
}

template <typename... Args>
bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName,
                                     const char* signature, const Args&... args) {
    return call(Kind::VOID, className, methodName, signature, args...).called;
}

template <typename... Args>
bool JniHelper::callStaticBooleanMethod(const char* className, const char* methodName,
                                        const char* signature, const Args&... args) {
    return call(Kind::BOOLEAN, className, methodName, signature, args...).z == JNI_TRUE;
}

template <typename... Args>
int JniHelper::callStaticIntMethod(const char* className, const char* methodName,
                                   const char* signature, const Args&... args) {
    return call(Kind::INT, className, methodName, signature, args...).i;
}

template <typename... Args>
std::string JniHelper::callStaticStringMethod(const char* className, const char* methodName,
                                              const char* signature, const Args&... args) {
    return call(Kind::OBJECT, className, methodName, signature, args...).text;
}

}  // namespace engine
