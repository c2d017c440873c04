#pragma once
#include <string>
#include <string_view>

namespace scoreserver {

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates and nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed sequence replaced by U+FFFD, so that
// a reply built from rows stored before their texts were checked is still valid JSON.
std::string repairUtf8(std::string_view text);

}  // namespace scoreserver
