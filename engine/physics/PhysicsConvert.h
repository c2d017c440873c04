#pragma once
#include <chipmunk/chipmunk.h>

#include "engine/base/Geometry.h"

// Conversions between the engine's float geometry and Chipmunk's doubles.
namespace engine {

inline cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
inline Vec2 fromCp(cpVect v) {
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

}  // namespace engine
