#pragma once
#include <string>

#include "KrSettings.h"

// The application's constants, fixed at load time before any screen exists and never changed.
// The in-house library gets its share of them from `handToLibrary` at start. The cross-promotion
// id is the one exception: it is a setting of the library ("korvane/settings.json" or the
// environment), so it is read from there.
struct Config {
    static inline const std::string GAME_PACKAGE_NAME = "com.quillfen.pebblecrest";
    static inline const std::string APP_NAME = "Pebble_Crest";
    static inline const std::string ADS_BANNER_POSITION = "Bottom";
    static inline const std::string MOPUB_BANNER_ID = "";
    static inline const std::string MOPUB_INTERSTITIAL_ID = "";
    static inline const std::string MOPUB_REWARD_AD_ID = "";
    static inline const std::string ADMOB_BANNER_ID = "ca-app-pub-5810427036182490/1409863375";
    static inline const std::string ADMOB_INTERSTITIAL_ID =
        "ca-app-pub-5810427036182490/3075514096";
    static inline const std::string ADMOB_REWARD_AD_ID = "ca-app-pub-5810427036182490/9153307681";
    static inline const std::string ADMOB_NATIVE_ID = "";
    static constexpr bool SHOW_LOG = false;

    static const std::string& ZOVODOZODA_ID() { return KrSettings::get().promotionId; }

    static void handToLibrary() {
        KrSettings::AppConstants constants;
        constants.gamePackageName = GAME_PACKAGE_NAME;
        constants.appName = APP_NAME;
        constants.admobBannerId = ADMOB_BANNER_ID;
        constants.admobInterstitialId = ADMOB_INTERSTITIAL_ID;
        constants.admobRewardId = ADMOB_REWARD_AD_ID;
        constants.admobNativeId = ADMOB_NATIVE_ID;
        constants.mopubBannerId = MOPUB_BANNER_ID;
        constants.mopubInterstitialId = MOPUB_INTERSTITIAL_ID;
        constants.mopubRewardId = MOPUB_REWARD_AD_ID;
        constants.bannerPosition = ADS_BANNER_POSITION;
        constants.showLog = SHOW_LOG;
        KrSettings::setAppConstants(constants);
    }
};
