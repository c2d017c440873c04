#pragma once
#include <string>

// The settings of the in-house library: the management server's base address (ends with "/"),
// the remote-configuration API key, the cross-promotion id and the attribution service's host,
// read once, on first use, from "korvane/settings.json" (found through the search paths); the
// environment variables PEBBLECREST_KR_BASE_URL, PEBBLECREST_KR_API_KEY,
// PEBBLECREST_KR_PROMOTION_ID and PEBBLECREST_KR_ATTRIBUTION_HOST win over the file. A missing or
// malformed file leaves them empty (the library then asks nothing of the network); nothing of the
// file is ever logged. The API key travels inside the request address, so a base address that
// is not https is refused (left empty) unless it names a loopback host.
//
// The other values are the application's own constants (package id, name, advert units, banner
// position, log switch): the application hands them over at start with `setAppConstants`, so
// the library serves any game. Tests may change any of them.
class KrSettings {
public:
    struct AppConstants {
        std::string gamePackageName;
        std::string appName;
        std::string admobBannerId;
        std::string admobInterstitialId;
        std::string admobRewardId;
        std::string admobNativeId;
        std::string mopubBannerId;
        std::string mopubInterstitialId;
        std::string mopubRewardId;
        std::string bannerPosition;
        bool showLog = false;
    };

    struct Values : AppConstants {
        std::string managementBaseUrl;
        std::string apiKey;
        std::string promotionId;
        std::string attributionHost;
    };

    // Called by the application before the library's first use; a later call updates the values
    // already read as well.
    static void setAppConstants(const AppConstants& constants);
    static const Values& get();
    // Promoted pictures live under the base address followed by "data/upload/".
    static std::string pictureUploadPrefix();
    // https, or http to a loopback host.
    static bool isAcceptableBaseUrl(const std::string& url);

    // Test hooks: replace the values, or forget them so that the next `get` reads again (the
    // application's constants are kept).
    static void setForTest(const Values& values);
    static void resetForTest();

private:
    static Values load();
};
