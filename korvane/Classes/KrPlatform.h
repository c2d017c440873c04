#pragma once
#include <string>

#include "engine/base/Value.h"

// The library's synchronous line to the app's Java part: each query is one static Java call
// (a missing class or method answers false or ""), and two operations open store pages through
// the engine's URL opener. A package id that is not a well-formed package name is never handed
// to Java or put in a link: it reads as not installed and opens nothing.
class KrPlatform {
public:
    static KrPlatform* getInstance();

    static bool isAppInstalled(const std::string& packageName);
    static bool isRewardAdReady();
    static bool isLoggedInFacebook();
    static bool isNetworkAvailable();
    static std::string getDeviceId();
    static void showNotification(const std::string& text, int delaySeconds, int id);
    static bool isIntersAdReady();

    static void rate();
    static void openOtherApp(const std::string& packageName);
    static void registerNotification();
    static void cancelNotification(int id);
    // Java reports that arrive outside the bridge's selectors: only "loadNativeSuccess".
    static void callBackToC(const engine::Value& value, const std::string& name);

    // Dot-separated segments, each a letter followed by letters, digits or "_", at least two.
    static bool isValidPackageName(const std::string& packageName);
    // "market://details?id=" + the package.
    static std::string storeLink(const std::string& packageName);

    virtual ~KrPlatform() = default;

private:
    KrPlatform();
};
