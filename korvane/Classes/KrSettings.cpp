#include "KrSettings.h"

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
        readText(doc, "gamePackageName", values.gamePackageName);
        readText(doc, "appName", values.appName);
        readText(doc, "admobBannerId", values.admobBannerId);
        readText(doc, "admobInterstitialId", values.admobInterstitialId);
        readText(doc, "admobRewardId", values.admobRewardId);
        readText(doc, "admobNativeId", values.admobNativeId);
        readText(doc, "mopubBannerId", values.mopubBannerId);
        readText(doc, "mopubInterstitialId", values.mopubInterstitialId);
        readText(doc, "mopubRewardId", values.mopubRewardId);
        readText(doc, "bannerPosition", values.bannerPosition);
        auto log = doc.FindMember("showLog");
        if (log != doc.MemberEnd() && log->value.IsBool()) values.showLog = log->value.GetBool();
    }
    readEnvironment("PEBBLECREST_KR_BASE_URL", values.managementBaseUrl);
    readEnvironment("PEBBLECREST_KR_API_KEY", values.apiKey);
    readEnvironment("PEBBLECREST_KR_PROMOTION_ID", values.promotionId);
    readEnvironment("PEBBLECREST_KR_ATTRIBUTION_HOST", values.attributionHost);
    return values;
}
