#include "social/DisplayName.h"

namespace {
// The length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that starts none.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isControl(const std::string& sequence) {
    auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    // U+0080 to U+009F.
    return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

std::string trimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
}  // namespace

std::string cleanDisplayName(const std::string& text) {
    std::string kept;
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = isContinuation(static_cast<unsigned char>(text[i + k]));
        if (!whole) {
            ++i;
            continue;
        }
        std::string sequence = text.substr(i, length);
        if (!isControl(sequence)) kept += sequence;
        i += length;
    }
    kept = trimBlanks(kept);
    std::string cut;
    size_t characters = 0;
    for (size_t i = 0; i < kept.size() && characters < MAX_DISPLAY_NAME; ++characters) {
        size_t length = sequenceLength(static_cast<unsigned char>(kept[i]));
        cut += kept.substr(i, length);
        i += length;
    }
    return trimBlanks(cut);
}
