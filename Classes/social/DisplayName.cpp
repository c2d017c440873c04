#include "social/DisplayName.h"

#include "engine/base/Utf8.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// C0 controls, DEL and the C1 controls U+0080 to U+009F.
bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}
}  // namespace

std::string cleanDisplayName(const std::string& text) {
    std::string name;
    size_t characters = 0;
    for (size_t i = 0; i < text.size() && characters < MAX_DISPLAY_NAME;) {
        size_t start = i;
        char32_t c = engine::decodeUtf8(text, i);
        // A malformed byte decodes as the replacement character and is passed by itself.
        bool malformed = c == kReplacement && i - start == 1;
        if (malformed || isControl(c) || (name.empty() && c == ' ')) continue;
        name.append(text, start, i - start);
        ++characters;
    }
    size_t last = name.find_last_not_of(' ');
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name;
}
