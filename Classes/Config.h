#pragma once
#include <string>

#include "KrSettings.h"

// The application's constants, fixed at load time before any screen exists and never changed.
// The in-house library reads them too, so they live in this header alone (nothing to link).
// The cross-promotion id is the one exception: it is a setting of the library
// ("korvane/settings.json" or the environment), so it is read from there.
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
};
