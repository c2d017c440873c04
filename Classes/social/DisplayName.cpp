#include "social/DisplayName.h"

#include <unicode/uchar.h>

#include "engine/base/Utf8.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// C0 controls, DEL and the C1 controls U+0080 to U+009F.
bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// Characters that show nothing by themselves but change how the text around them reads: the
// format characters (zero-width spaces and joiners, the byte order mark, tags) and the
// bidirectional controls (embeddings, overrides, isolates, direction marks).
bool isInvisibleFormat(char32_t c) {
    const UChar32 code = static_cast<UChar32>(c);
    return u_charType(code) == U_FORMAT_CHAR || u_hasBinaryProperty(code, UCHAR_BIDI_CONTROL);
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
        if (malformed || isControl(c) || isInvisibleFormat(c) || (name.empty() && c == ' '))
            continue;
        name.append(text, start, i - start);
        ++characters;
    }
    size_t last = name.find_last_not_of(' ');
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name;
}
