/*
 * Appends each non-empty address to a process-wide list in call order and reports it accepted; an
 * empty one is refused and leaves no record.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
std::vector<std::string>& opened() {
    static std::vector<std::string> urls;
    return urls;
}
}  // namespace

bool UrlOpener::open(const std::string& url) {
    if (url.empty()) return false;
    opened().push_back(url);
    logInfo("url opener: an address was handed over (not launched)");
    return true;
}

const std::vector<std::string>& UrlOpener::getOpenedForTest() {
    return opened();
}

void UrlOpener::resetForTest() {
    opened().clear();
}

}  // namespace engine
