#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class SkeletonAnimation;
}

// One checkpoint not yet taken, with its flag.
class SavePointData : public engine::Ref {
public:
    static SavePointData* create() {
        return new SavePointData();
    }  // one reference held by the caller

    engine::Rect bounds;
    engine::SkeletonAnimation* flag = nullptr;  // one reference held until taken or passed
};
