#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class SkeletonAnimation;
}

// One decoration of a level, with its skeleton while it is shown.
class DecorData : public engine::Ref {
public:
    static DecorData* create() { return new DecorData(); }  // one reference held by the caller

    engine::Rect bounds;
    int gid = 0;
    float rotation = 0;
    engine::SkeletonAnimation* skeleton = nullptr;  // one reference held while shown
};
