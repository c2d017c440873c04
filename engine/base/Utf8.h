#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Decodes the UTF-8 sequence at byte `i` of `text`, moving `i` past it. A malformed sequence (a
// stray or missing continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF) yields U+FFFD and moves `i` by one byte.
char32_t decodeUtf8(const std::string& text, size_t& i);

}  // namespace engine
