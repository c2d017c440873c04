#include "KrSettings.h"

#include "Classes/Config.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

const char* const kSettingsFile = "korvane/settings.json";

std::unique_ptr<KrSettings::Values>& current() {
    static std::unique_ptr<KrSettings::Values> values;
    return values;
}

void readText(const rapidjson::Value& root, const char* member, std::string& out) {
    auto it = root.FindMember(member);
    if (it != root.MemberEnd() && it->value.IsString())
        out.assign(it->value.GetString(), it->value.GetStringLength());
}

void readEnvironment(const char* name, std::string& out) {
    const char* value = std::getenv(name);
    if (value && *value) out = value;
}

}  // namespace

const KrSettings::Values& KrSettings::get() {
    if (!current()) current() = std::make_unique<Values>(load());
    return *current();
}

std::string KrSettings::pictureUploadPrefix() {
    return get().managementBaseUrl + "data/upload/";
}

void KrSettings::setForTest(const Values& values) {
    current() = std::make_unique<Values>(values);
}

void KrSettings::resetForTest() {
    current().reset();
}

KrSettings::Values KrSettings::load() {
    Values values;
    values.gamePackageName = Config::GAME_PACKAGE_NAME;
    values.appName = Config::APP_NAME;
    values.admobBannerId = Config::ADMOB_BANNER_ID;
    values.admobInterstitialId = Config::ADMOB_INTERSTITIAL_ID;
    values.admobRewardId = Config::ADMOB_REWARD_AD_ID;
    values.admobNativeId = Config::ADMOB_NATIVE_ID;
    values.mopubBannerId = Config::MOPUB_BANNER_ID;
    values.mopubInterstitialId = Config::MOPUB_INTERSTITIAL_ID;
    values.mopubRewardId = Config::MOPUB_REWARD_AD_ID;
    values.bannerPosition = Config::ADS_BANNER_POSITION;
    values.showLog = Config::SHOW_LOG;

    std::string text = engine::FileUtils::getInstance()->getStringFromFile(kSettingsFile);
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::logWarning("korvane: %s missing or malformed; library settings left empty",
                           kSettingsFile);
    } else {
        readText(doc, "managementBaseUrl", values.managementBaseUrl);
        readText(doc, "apiKey", values.apiKey);
        readText(doc, "promotionId", values.promotionId);
        readText(doc, "attributionHost", values.attributionHost);
    }
    readEnvironment("PEBBLECREST_KR_BASE_URL", values.managementBaseUrl);
    readEnvironment("PEBBLECREST_KR_API_KEY", values.apiKey);
    readEnvironment("PEBBLECREST_KR_PROMOTION_ID", values.promotionId);
    readEnvironment("PEBBLECREST_KR_ATTRIBUTION_HOST", values.attributionHost);
    return values;
}
