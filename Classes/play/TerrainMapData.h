#pragma once
#include <string>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class PhysicsShape;
}

// One straight terrain segment of a level, with its edge shape while it is in the physics world.
class TerrainMapData : public engine::Ref {
public:
    using Endpoints = std::pair<engine::Vec2, engine::Vec2>;

    // One reference held by the caller (not autoreleased).
    static TerrainMapData* create(const std::string& kind, const engine::Rect& bounds,
                                  engine::PhysicsShape* shape, const Endpoints& endpoints);

    engine::PhysicsShape* shape = nullptr;  // owned by its body while set
    engine::Rect bounds;
    std::string kind;
    Endpoints endpoints;
};
