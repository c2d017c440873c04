/*
 * Calls static Java methods through JniHelper in a running JVM and checks that a failed call reads
 * as false or an empty string and does not disturb the calls after it. javaHook() first puts the
 * Java side into a known state or arms a method to throw. The native call follows, and then a good
 * call shows that no exception was left pending, a state in which JNI permits only a few
 * functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/Jvm.h"
#include "support/JvmTest.h"

using engine::JniHelper;

class JniHelperTest : public JvmTest {};

// One static method in JNI spelling: the class name has slashes instead of dots, and the signature
// lists parameter types and then the return type. For example, (Ljava/lang/String;II)V takes a
// string and two ints and returns nothing.
struct StaticMethod {
    const char* className;
    const char* method;
    const char* signature;
};

// What native code calls in the app's Java part, with the exact signatures.
const StaticMethod kJavaPart[] = {
    {"com/korvane/ndkwrapper/AndroidNDKHelper", "ReceiveCppMessage", "(Ljava/lang/String;)V"},
    {"com/korvane/lib/KrUtils", "isAppInstalled", "(Ljava/lang/String;)Z"},
    {"com/korvane/lib/KrUtils", "isRewardAdReady", "()Z"},
    {"com/korvane/lib/KrUtils", "isLoggedIn", "()Z"},
    {"com/korvane/lib/KrUtils", "isNetworkAvailable", "()Z"},
    {"com/korvane/lib/KrUtils", "getDeviceId", "()Ljava/lang/String;"},
    {"com/korvane/lib/KrNotification", "showNotification", "(Ljava/lang/String;II)V"},
    {"com/korvane/lib/KrAdsManager", "isIntersReady", "()Z"},
    {"com/korvane/lib/KrFacebook", "isLoggedIn", "()Z"},
};

TEST_F(JniHelperTest, EveryStaticMethodOfTheJavaPartResolves) {
    for (const StaticMethod& m : kJavaPart) {
        engine::JniMethodInfo info;
        // Only looks the method up and does not call it, so a renamed method or a changed
        // signature shows here without side effects.
        EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, m.className, m.method, m.signature))
            << m.className << "." << m.method << m.signature;
        // The class is a local reference. Native code that does not return to Java between rounds
        // has to release these itself, or they pile up. After a failed lookup there may be none to
        // release.
        if (info.classID) info.env->DeleteLocalRef(info.classID);
    }
}

TEST_F(JniHelperTest, MissingClassOrMethodReadsAsFalseOrEmptyAndTheNextCallWorks) {
    // Set to true so that a true below is a real answer from Java and not the false that stands
    // for failure.
    ASSERT_TRUE(javaHook("setNetworkAvailable", "(Z)V", true));
    // The last two rows name methods that exist. JNI matches the whole signature, return type
    // included, so a wrong one is as missing as a wrong name.
    const StaticMethod missing[] = {
        {"com/korvane/lib/NoSuchClass", "isNetworkAvailable", "()Z"},
        {"com/korvane/lib/KrUtils", "noSuchMethod", "()Z"},
        {"com/korvane/lib/KrUtils", "isNetworkAvailable", "(I)Z"},           // wrong signature
        {"com/korvane/lib/KrUtils", "getDeviceId", "()Ljava/lang/Object;"},  // wrong return type
    };
    for (const StaticMethod& m : missing) {
        EXPECT_FALSE(JniHelper::callStaticBooleanMethod(m.className, m.method, m.signature));
        EXPECT_EQ(JniHelper::callStaticStringMethod(m.className, m.method, m.signature), "");
        // A failed JNI lookup leaves a Java error pending. Repeating a good call after each row
        // shows that it was cleared.
        EXPECT_TRUE(JniHelper::callStaticBooleanMethod("com/korvane/lib/KrUtils",
                                                       "isNetworkAvailable", "()Z"));
    }
}

TEST_F(JniHelperTest, AJavaExceptionInACalledMethodDoesNotPoisonLaterCalls) {
    // Without this the method could return false by itself, and the check below would not prove
    // that the exception caused it.
    ASSERT_TRUE(javaHook("setIntersReady", "(Z)V", true));
    // Arms one failure for each kind of return value: boolean, string and void.
    ASSERT_TRUE(javaHook("failNext", "(Ljava/lang/String;)V", "isIntersReady"));
    ASSERT_TRUE(javaHook("failNext", "(Ljava/lang/String;)V", "getDeviceId"));
    ASSERT_TRUE(javaHook("failNext", "(Ljava/lang/String;)V", "showNotification"));
    engine::LogCapture log;
    EXPECT_FALSE(
        JniHelper::callStaticBooleanMethod("com/korvane/lib/KrAdsManager", "isIntersReady", "()Z"));
    EXPECT_EQ(JniHelper::callStaticStringMethod("com/korvane/lib/KrUtils", "getDeviceId",
                                                "()Ljava/lang/String;"),
              "");
    // A void method has no result, so the returned bool tells whether the call went through.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/korvane/lib/KrNotification",
                                                 "showNotification", "(Ljava/lang/String;II)V", "t",
                                                 1, 2));
    EXPECT_TRUE(log.contains("java.lang.IllegalStateException in isIntersReady")) << log.text();
    EXPECT_EQ(engine::Jvm::env()->ExceptionCheck(), JNI_FALSE);
    // Each failure was armed for one call only, so the same methods now give their real answers.
    EXPECT_TRUE(
        JniHelper::callStaticBooleanMethod("com/korvane/lib/KrAdsManager", "isIntersReady", "()Z"));
    EXPECT_FALSE(JniHelper::callStaticStringMethod("com/korvane/lib/KrUtils", "getDeviceId",
                                                   "()Ljava/lang/String;")
                     .empty());
}

TEST_F(JniHelperTest, AnExceptionLeftPendingByOtherCodeIsClearedFirst) {
    JNIEnv* env = engine::Jvm::env();
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    // ThrowNew() only marks the exception as pending; the native code simply runs on.
    env->ThrowNew(failure, "left behind");
    // Releasing a local reference is among the few JNI calls allowed while an exception is
    // pending.
    env->DeleteLocalRef(failure);
    ASSERT_TRUE(javaHook("setLoggedIn", "(Z)V", true));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod("com/korvane/lib/KrUtils", "isLoggedIn", "()Z"));
}

TEST_F(JniHelperTest, StringsKeepCharactersOutsideTheBasicPlane) {
    JNIEnv* env = engine::Jvm::env();
    // Six bytes of UTF-8: four for U+1F600 and two for U+00E9. JNI's own UTF functions use a
    // modified form that encodes the first character as two three-byte halves, so this text would
    // not pass through them unchanged.
    const std::string text = "\xF0\x9F\x98\x80\xC3\xA9";
    jstring j = JniHelper::newString(env, text);
    EXPECT_EQ(env->GetStringLength(j), 3);  // a surrogate pair and one unit
    EXPECT_EQ(JniHelper::toString(env, j), text);
    env->DeleteLocalRef(j);
}
