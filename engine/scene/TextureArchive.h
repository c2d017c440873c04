#pragma once
#include <array>
#include <cstdint>

namespace engine {

// The key of the compressed texture archives (128 bits, handed over as four 32-bit parts) and
// whether their pictures hold premultiplied alpha. The key is a build setting: it is never
// logged.
class TextureArchive {
public:
    static void setKeyPart(int index, uint32_t part);  // index 0 to 3; others are ignored
    static uint32_t getKeyPart(int index);             // 0 for an index out of range
    static bool hasKey();                              // any part set to non-zero
    static void setPremultipliedAlpha(bool premultiplied);
    static bool hasPremultipliedAlpha();
    static void resetForTest();

private:
    static std::array<uint32_t, 4> s_key;
    static bool s_premultiplied;
};

}  // namespace engine
