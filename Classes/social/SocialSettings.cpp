/*
 * Resolves the addresses of the social features once and keeps them for the process. The first
 * `get` fills the cache through `load`, which derives missing addresses from the score server's
 * origin, and `pictureUrlFor` builds on the same values. Setting or resetting the cache destroys
 * the old values, so a reference taken from `get` must not be kept across either.
 */
#include "social/SocialSettings.h"

#include <cstdlib>
#include <memory>

#include "social/FacebookAgent.h"

namespace {

std::unique_ptr<SocialSettings::Values>& current() {
    static std::unique_ptr<SocialSettings::Values> values;
    return values;
}

// An unset variable reads as "", so unset and empty ones both take the default.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "http://host:port/getapi/" -> "http://host:port/".
std::string originOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    // Skips the three characters of "://", whose slashes would otherwise count as the path: for
    // the default address the search starts at 7 and stops at 21.
    size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url + "/" : url.substr(0, path + 1);
}

}  // namespace

SocialSettings::Values SocialSettings::load() {
    Values v;
    v.scoreServerUrl = fromEnvironment("PEBBLECREST_SCORE_SERVER_URL");
    if (v.scoreServerUrl.empty()) v.scoreServerUrl = DEFAULT_SCORE_SERVER_URL;
    std::string origin = originOf(v.scoreServerUrl);
    v.probeUrl = fromEnvironment("PEBBLECREST_FACEBOOK_PROBE_URL");
    if (v.probeUrl.empty()) v.probeUrl = origin;
    v.pictureBaseUrl = fromEnvironment("PEBBLECREST_PICTURE_BASE_URL");
    if (v.pictureBaseUrl.empty()) v.pictureBaseUrl = origin + "pictures/";
    return v;
}

const SocialSettings::Values& SocialSettings::get() {
    if (!current()) current() = std::make_unique<Values>(load());
    return *current();
}

std::string SocialSettings::pictureUrlFor(const std::string& userId) {
    // An id that could change the address asks nothing.
    if (!FacebookAgent::isSafeId(userId)) return "";
    return get().pictureBaseUrl + userId + "/picture?size=100x100";
}

void SocialSettings::setForTest(const Values& values) {
    current() = std::make_unique<Values>(values);
}

void SocialSettings::resetForTest() {
    current().reset();
}
