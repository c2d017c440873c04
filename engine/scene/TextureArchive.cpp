/*
 * Keeps one process-wide set of archive settings in static members, so every caller shares the
 * same values.
 */
#include "engine/scene/TextureArchive.h"

namespace engine {

std::array<uint32_t, 4> TextureArchive::s_key{};
bool TextureArchive::s_premultiplied = false;

void TextureArchive::setKeyPart(int index, uint32_t part) {
    // The size is cast to int so that a negative index compares as negative and is refused, rather
    // than turning into a huge unsigned number.
    if (index >= 0 && index < int(s_key.size())) s_key[index] = part;
}

uint32_t TextureArchive::getKeyPart(int index) {
    return index >= 0 && index < int(s_key.size()) ? s_key[index] : 0;
}

bool TextureArchive::hasKey() {
    for (uint32_t part : s_key)
        if (part) return true;
    return false;
}

void TextureArchive::setPremultipliedAlpha(bool premultiplied) {
    s_premultiplied = premultiplied;
}

bool TextureArchive::hasPremultipliedAlpha() {
    return s_premultiplied;
}

void TextureArchive::resetForTest() {
    s_key.fill(0);
    s_premultiplied = false;
}

}  // namespace engine
