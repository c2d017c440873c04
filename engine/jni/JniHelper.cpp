#include "engine/jni/JniHelper.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/jni/Jvm.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

JavaStandIn* standInInstalled = nullptr;

// Picks the shortest form: U+20AC falls in the three-byte range and gives E2 82 AC. Surrogates are
// not filtered here, so the caller replaces them first.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string JniHelper::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = decodeUtf8(text, i);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in half: U+1F600 leaves 0xF600,
            // giving D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // `++i` consumes the low half too, so the loop does not meet it again as an unpaired
            // surrogate.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else {
            appendUtf8(out, high || low ? kReplacement : unit);
        }
    }
    return out;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

std::string JniHelper::toString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies the units into our own buffer, so there is no pinned string to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env, "string")) return "";
    return utf16ToUtf8(units);
}

bool JniHelper::clearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the lookups below, which are not allowed with an exception pending;
    // `thrown` keeps the object reachable.
    env->ExceptionClear();
    std::string name = "?";
    jclass cls = env->GetObjectClass(thrown);
    // `getName` is a method of java.lang.Class, so it is looked up there and called on `cls`, the
    // exception's own class.
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getName =
        classClass ? env->GetMethodID(classClass, "getName", "()Ljava/lang/String;") : nullptr;
    if (getName) {
        auto text = static_cast<jstring>(env->CallObjectMethod(cls, getName));
        if (!env->ExceptionCheck()) name = toString(env, text);
        env->DeleteLocalRef(text);
    }
    env->ExceptionClear();  // a failure while naming the exception is not worth more
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    logWarning("jni: %s in %s", name.c_str(), where);
    return true;
}

void JniHelper::setStandIn(JavaStandIn* standIn) {
    standInInstalled = standIn;
}

bool JniHelper::askStandIn(const char* className, const char* methodName, const std::string& text,
                           Result& result) {
    if (!standInInstalled || Jvm::env()) return false;
    bool answer = false;
    if (!standInInstalled->answer(className, methodName, text, answer)) return false;
    result = Result{};
    result.called = true;
    result.z = answer ? JNI_TRUE : JNI_FALSE;
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Emptied first, so a failed lookup leaves no stale class or method behind.
    info = JniMethodInfo{};
    JNIEnv* env = Jvm::env();
    if (!env) {
        logDebug("jni: no JVM for %s.%s", className, methodName);
        return false;
    }
    clearException(env, "an earlier call");  // left by native code outside this helper
    jclass cls = env->FindClass(className);
    // The clearing call stands on the left of `||` so that it runs even when `cls` is null.
    if (clearException(env, className) || !cls) {
        logWarning("jni: class %s not found", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (clearException(env, methodName) || !method) {
        logWarning("jni: static method %s.%s%s not found", className, methodName, signature);
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    // Ownership of the local reference passes to the caller, here `invoke` or whoever asked for
    // the lookup.
    info.classID = cls;
    info.methodID = method;
    return true;
}

JniHelper::Result JniHelper::invoke(Kind kind, JniMethodInfo& info, const Arguments& args,
                                    const char* methodName) {
    Result result;
    JNIEnv* env = info.env;
    // A string argument could not be created, so the Java method is not called; the exception left
    // by that failure is cleared and the result reads as not called.
    if (!args.ok()) {
        clearException(env, methodName);
        env->DeleteLocalRef(info.classID);
        return result;
    }
    jobject object = nullptr;
    // The `A` variants take the arguments as an array and trust the signature: the number, order
    // and types of `args` must match it.
    switch (kind) {
        case Kind::VOID:
            env->CallStaticVoidMethodA(info.classID, info.methodID, args.values());
            break;
        case Kind::BOOLEAN:
            result.z = env->CallStaticBooleanMethodA(info.classID, info.methodID, args.values());
            break;
        case Kind::INT:
            result.i = env->CallStaticIntMethodA(info.classID, info.methodID, args.values());
            break;
        case Kind::OBJECT:
            object = env->CallStaticObjectMethodA(info.classID, info.methodID, args.values());
            break;
    }
    // After an exception the returned value has no meaning, so it is replaced by the defaults.
    if (clearException(env, methodName)) {
        result = Result{};
    } else {
        result.called = true;
        // The cast is unchecked: an OBJECT call needs a signature that returns a String. A null
        // result leaves the text empty but still counts as called.
        if (object) result.text = toString(env, static_cast<jstring>(object));
    }
    if (object) env->DeleteLocalRef(object);
    env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
    return result;
}

// Frees only the strings made here; a `jobject` passed in stays the caller's. A thread that
// entered from native code has no returning Java frame to free them.
JniHelper::Arguments::~Arguments() {
    for (jobject o : _owned) _env->DeleteLocalRef(o);
}

void JniHelper::Arguments::add(bool v) {
    jvalue j;
    j.z = v ? JNI_TRUE : JNI_FALSE;
    _values.push_back(j);
}

void JniHelper::Arguments::add(int v) {
    jvalue j;
    // Each overload fills the union member of its own type. An int sets only 32 bits, so a Java
    // long parameter (J) needs a long long argument.
    j.i = v;
    _values.push_back(j);
}

void JniHelper::Arguments::add(long long v) {
    jvalue j;
    j.j = v;
    _values.push_back(j);
}

void JniHelper::Arguments::add(double v) {
    jvalue j;
    j.d = v;
    _values.push_back(j);
}

// Without this overload a char pointer would convert to bool rather than to std::string.
void JniHelper::Arguments::add(const char* v) {
    add(std::string(v ? v : ""));
}

void JniHelper::Arguments::add(const std::string& v) {
    jvalue j;
    // After one failure no further string is created, since an exception may be pending. The null
    // is still stored, keeping the later arguments in position.
    j.l = _ok ? newString(_env, v) : nullptr;
    if (!j.l)
        _ok = false;
    else
        _owned.push_back(j.l);
    _values.push_back(j);
}

void JniHelper::Arguments::add(jobject v) {
    jvalue j;
    j.l = v;
    _values.push_back(j);
}

}  // namespace engine
