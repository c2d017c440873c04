/*
 * Copies the given values into a new segment record; the level reader passes a null shape, set
 * later by buildTerrainShape.
 */
#include "play/TerrainMapData.h"

TerrainMapData* TerrainMapData::create(const std::string& kind, const engine::Rect& bounds,
                                       engine::PhysicsShape* shape, const Endpoints& endpoints) {
    auto* data = new TerrainMapData();
    data->kind = kind;
    data->bounds = bounds;
    data->shape = shape;
    data->endpoints = endpoints;
    return data;
}
