/*
 * Answers questions about the device and the app through static Java calls and opens store pages
 * through the URL opener. Package ids handed in by a caller pass isValidPackageName first, while
 * rate takes the game's own id from KrSettings, so the application's constants have to be set
 * before it is called. Reports from Java enter at callBackToC and go on to KrAdsManager.
 */
#include "KrPlatform.h"

#include <jni.h>

#include "KrAdsManager.h"
#include "KrSettings.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/UrlOpener.h"

namespace {

const char* const kUtilsClass = "com/korvane/lib/KrUtils";
const char* const kNotificationClass = "com/korvane/lib/KrNotification";
const char* const kAdsClass = "com/korvane/lib/KrAdsManager";

// Compares ASCII ranges directly, so the result does not depend on the locale and accented letters
// are refused.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

KrPlatform* KrPlatform::getInstance() {
    static KrPlatform* instance = new KrPlatform();  // lives to the end of the process
    return instance;
}

KrPlatform::KrPlatform() {
    // Seeds with whole seconds, so two constructions within one second give the same seed. The
    // static queries need no instance and do not trigger this.
    engine::setRandomSeed(static_cast<uint32_t>(engine::clock().nowSeconds()));
}

bool KrPlatform::isAppInstalled(const std::string& packageName) {
    if (!isValidPackageName(packageName)) return false;
    return engine::JniHelper::callStaticBooleanMethod(kUtilsClass, "isAppInstalled",
                                                      "(Ljava/lang/String;)Z", packageName);
}

bool KrPlatform::isRewardAdReady() {
    return engine::JniHelper::callStaticBooleanMethod(kUtilsClass, "isRewardAdReady", "()Z");
}

bool KrPlatform::isLoggedInFacebook() {
    return engine::JniHelper::callStaticBooleanMethod(kUtilsClass, "isLoggedIn", "()Z");
}

bool KrPlatform::isNetworkAvailable() {
    return engine::JniHelper::callStaticBooleanMethod(kUtilsClass, "isNetworkAvailable", "()Z");
}

std::string KrPlatform::getDeviceId() {
    return engine::JniHelper::callStaticStringMethod(kUtilsClass, "getDeviceId",
                                                     "()Ljava/lang/String;");
}

void KrPlatform::showNotification(const std::string& text, int delaySeconds, int id) {
    engine::JniHelper::callStaticVoidMethod(kNotificationClass, "showNotification",
                                            "(Ljava/lang/String;II)V", text, delaySeconds, id);
}

bool KrPlatform::isIntersAdReady() {
    return engine::JniHelper::callStaticBooleanMethod(kAdsClass, "isIntersReady", "()Z");
}

void KrPlatform::rate() {
    engine::UrlOpener::open(storeLink(KrSettings::get().gamePackageName));
}

void KrPlatform::openOtherApp(const std::string& packageName) {
    if (!isValidPackageName(packageName)) return;
    engine::UrlOpener::open(storeLink(packageName));
}

void KrPlatform::registerNotification() {}

void KrPlatform::cancelNotification(int) {}

void KrPlatform::callBackToC(const engine::Value& value, const std::string& name) {
    if (name == "loadNativeSuccess") KrAdsManager::getInstance()->loadNativeSuccess(nullptr, value);
}

// Walks the text one segment at a time: for "com.a1" start goes 0, 4, 7 and two segments are
// counted. "com" has one segment and fails the final test; "com.1a" fails because a segment must
// begin with a letter.
bool KrPlatform::isValidPackageName(const std::string& packageName) {
    int segments = 0;
    size_t start = 0;
    // The equal case matters for a trailing dot: in "a.b." start reaches 4, the size of the text,
    // and this extra round finds an empty segment and refuses it. An empty text is refused the
    // same way.
    while (start <= packageName.size()) {
        size_t end = packageName.find('.', start);
        if (end == std::string::npos) end = packageName.size();
        if (end == start || !isLetter(packageName[start])) return false;
        for (size_t i = start + 1; i < end; ++i) {
            char c = packageName[i];
            if (!isLetter(c) && !isDigit(c) && c != '_') return false;
        }
        ++segments;
        start = end + 1;
    }
    return segments >= 2;
}

std::string KrPlatform::storeLink(const std::string& packageName) {
    return "market://details?id=" + packageName;
}

// The Java part may ask native code for a key; nothing is kept here, so it gets none.
extern "C" JNIEXPORT jstring JNICALL Java_com_korvane_lib_KrConfig_getKey(JNIEnv*, jclass, jint) {
    return nullptr;
}
