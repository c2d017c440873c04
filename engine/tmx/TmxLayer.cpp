#include "engine/tmx/TmxLayer.h"

#include "engine/base/Log.h"

namespace engine {

TmxLayer* TmxLayer::create(const std::string& name, int width, int height,
                           std::vector<uint32_t> gids, ValueMap properties) {
    return createAutoreleased<TmxLayer>(name, width, height, std::move(gids),
                                        std::move(properties));
}

bool TmxLayer::init(const std::string& name, int width, int height, std::vector<uint32_t> gids,
                    ValueMap properties) {
    if (!Node::init() || width < 0 || height < 0) return false;
    if (gids.size() != size_t(width) * size_t(height)) return false;
    setName(name);
    _width = width;
    _height = height;
    _gids = std::move(gids);
    _properties = std::move(properties);
    return true;
}

long TmxLayer::indexOf(const Vec2& tileCoordinate) const {
    if (!(tileCoordinate.x >= 0 && tileCoordinate.y >= 0)) return -1;  // also rejects NaN
    if (tileCoordinate.x >= float(_width) || tileCoordinate.y >= float(_height)) return -1;
    long column = long(tileCoordinate.x);
    long row = long(tileCoordinate.y);
    return row * _width + column;
}

int TmxLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
    long index = indexOf(tileCoordinate);
    return index < 0 ? 0 : int(_gids[size_t(index)] & ~FLIP_MASK);
}

uint32_t TmxLayer::getTileFlagsAt(const Vec2& tileCoordinate) const {
    long index = indexOf(tileCoordinate);
    return index < 0 ? 0 : _gids[size_t(index)] & FLIP_MASK;
}

void TmxLayer::setTileGID(int gid, const Vec2& tileCoordinate) {
    long index = indexOf(tileCoordinate);
    if (index < 0) {
        logWarning("tile layer %s: no tile at (%g, %g)", getName().c_str(), tileCoordinate.x,
                   tileCoordinate.y);
        return;
    }
    _gids[size_t(index)] = uint32_t(gid);
}

}  // namespace engine
