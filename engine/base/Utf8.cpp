/*
 * Reads one code point per call: the lead byte gives the length, the continuation bytes are
 * checked and folded in, and the result is range-checked, so `i` jumps a whole sequence only after
 * every check has passed.
 */
#include "engine/base/Utf8.h"

namespace engine {

char32_t decodeUtf8(const std::string& s, size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    if (extra == 0) return s[i++];
    // The mask drops the length bits: for E2 82 AC, 0xE2 & 0x0F is 2, then `cp` grows to 0x82 and
    // to 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest code point that needs each length: C0 80 decodes to 0, below 0x80, so it is
    // refused.
    static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

}  // namespace engine
