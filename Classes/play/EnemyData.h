#pragma once
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// One enemy while it is not in the world; the enemy writes back where it left the view, its
// heading and its progress along its path, so it goes on from there when it is built again.
class EnemyData : public engine::Ref {
public:
    static EnemyData* create() { return new EnemyData(); }  // one reference held by the caller

    engine::Vec2 position;
    int gid = 0;
    int direction = 0;  // 0: towards the hero; below 0 left; above 0 right
    int pathIndex = 0;
    std::vector<engine::Vec2> path;
};
