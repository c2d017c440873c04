#pragma once
#include <string>

// The settings of the in-house library: the management server's base address (ends with "/"),
// the remote-configuration API key, the cross-promotion id and the attribution service's host,
// read once, on first use, from "korvane/settings.json" (found through the search paths); the
// environment variables PEBBLECREST_KR_BASE_URL, PEBBLECREST_KR_API_KEY,
// PEBBLECREST_KR_PROMOTION_ID and PEBBLECREST_KR_ATTRIBUTION_HOST win over the file. A missing or
// malformed file leaves them empty (the library then asks nothing of the network); nothing of the
// file is ever logged. The other values start as the application's constants (`Config`); tests
// may change any of them.
class KrSettings {
public:
    struct Values {
        std::string managementBaseUrl;
        std::string apiKey;
        std::string promotionId;
        std::string attributionHost;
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

    static const Values& get();
    // Promoted pictures live under the base address followed by "data/upload/".
    static std::string pictureUploadPrefix();

    // Test hooks: replace the values, or forget them so that the next `get` reads again.
    static void setForTest(const Values& values);
    static void resetForTest();

private:
    static Values load();
};
