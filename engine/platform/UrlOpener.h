#pragma once
#include <string>
#include <vector>

namespace engine {

// Opens a web or store address for the player. Headless, nothing is launched: the address is
// only recorded, for tests to read back. The address itself is never logged (links may carry
// ids and keys).
class UrlOpener {
public:
    static bool open(const std::string& url);  // true: the platform accepted it

    static const std::vector<std::string>& getOpenedForTest();
    static void resetForTest();
};

}  // namespace engine
