/*
 * Builds one Values object on the first get and serves it from then on. The application's
 * constants sit in a static of their own, so load can start from them and resetForTest leaves them
 * alone; the file's members and then the environment are laid over the remaining fields.
 */
#include "KrSettings.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"

namespace {

const char* const kSettingsFile = "korvane/settings.json";

std::unique_ptr<KrSettings::Values>& current() {
    static std::unique_ptr<KrSettings::Values> values;
    return values;
}

KrSettings::AppConstants& appConstants() {
    static KrSettings::AppConstants constants;
    return constants;
}

// A member that is absent or not a string leaves out as it was. The explicit length keeps text
// after an embedded NUL.
void readText(const rapidjson::Value& root, const char* member, std::string& out) {
    auto it = root.FindMember(member);
    if (it != root.MemberEnd() && it->value.IsString())
        out.assign(it->value.GetString(), it->value.GetStringLength());
}

void readEnvironment(const char* name, std::string& out) {
    const char* value = std::getenv(name);
    // An unset or empty variable changes nothing, so the environment can replace a file value but
    // not blank it.
    if (value && *value) out = value;
}

}  // namespace

void KrSettings::setAppConstants(const AppConstants& constants) {
    appConstants() = constants;
    // The cast narrows the assignment to the AppConstants part, which leaves the address, key, id
    // and host already read untouched.
    if (current()) static_cast<AppConstants&>(*current()) = constants;
}

const KrSettings::Values& KrSettings::get() {
    if (!current()) current() = std::make_unique<Values>(load());
    return *current();
}

std::string KrSettings::pictureUploadPrefix() {
    return get().managementBaseUrl + "data/upload/";
}

bool KrSettings::isAcceptableBaseUrl(const std::string& url) {
    if (url.compare(0, 8, "https://") == 0) return url.size() > 8;
    return url.compare(0, 7, "http://") == 0 && engine::HttpClient::namesLoopbackHost(url);
}

void KrSettings::setForTest(const Values& values) {
    current() = std::make_unique<Values>(values);
}

void KrSettings::resetForTest() {
    current().reset();
}

KrSettings::Values KrSettings::load() {
    Values values;
    static_cast<AppConstants&>(values) = appConstants();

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
    // Checked after both sources are merged, so an address from the environment meets the same
    // rule as one from the file. An empty address skips the warning.
    if (!values.managementBaseUrl.empty() && !isAcceptableBaseUrl(values.managementBaseUrl)) {
        // The key would travel in the clear.
        engine::logWarning("korvane: the management server's address is not https; not used");
        values.managementBaseUrl.clear();
    }
    return values;
}
