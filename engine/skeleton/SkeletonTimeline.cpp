#include "engine/skeleton/SkeletonTimeline.h"

namespace engine {

namespace {
// One coordinate of the cubic Bezier from 0 to 1 with control values p1 and p2, at parameter u.
float bezier(float p1, float p2, float u) {
    const float v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}
}  // namespace

float SkeletonCurve::progress(float t) const {
    switch (kind) {
        case Kind::STEPPED:
            return t >= 1 ? 1 : 0;
        case Kind::LINEAR:
            return t;
        case Kind::BEZIER:
            break;
    }
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The control points' x lie within 0 to 1, so x grows with u: halve towards the u whose x
    // is t (twenty halvings are finer than a float of time can tell).
    float low = 0, high = 1;
    for (int i = 0; i < 20; ++i) {
        const float mid = (low + high) / 2;
        (bezier(cx1, cx2, mid) < t ? low : high) = mid;
    }
    return bezier(cy1, cy2, (low + high) / 2);
}

}  // namespace engine
