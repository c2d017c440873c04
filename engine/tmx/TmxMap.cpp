/*
 * Has a reader fill the map, then answers lookups by walking its lists in order. A failed read
 * ends init before the gid check, which itself only logs and cannot make the map fail. Lookups by
 * name give the first match.
 */
#include "engine/tmx/TmxMap.h"

#include "engine/base/Log.h"
#include "engine/tmx/TmxReader.h"

namespace engine {

TmxMap* TmxMap::create(const std::string& path) {
    return createAutoreleased<TmxMap>(path);
}

bool TmxMap::init(const std::string& path) {
    if (!Node::init()) return false;
    if (!TmxReader(*this, path).read()) return false;
    // Needs the layers and tilesets already filled in by the reader.
    checkGidsAgainstTilesets(path);
    return true;
}

void TmxMap::checkGidsAgainstTilesets(const std::string& path) const {
    for (const TmxLayer* layer : _layers) {
        uint32_t last = 0;  // runs of one tile are common: check each run once
        for (uint32_t raw : layer->getTiles()) {
            const uint32_t gid = raw & ~TmxLayer::FLIP_MASK;
            // Compares masked gids, so differently flipped copies of a tile count as one run.
            if (gid == 0 || gid == last) continue;
            if (!getTilesetForGid(gid)) {
                logWarning("tile map %s: layer %s uses gid %u, which no tileset holds",
                           path.c_str(), layer->getName().c_str(), gid);
                break;  // once per layer
            }
            last = gid;
        }
    }
}

const TmxTileset* TmxMap::getTilesetForGid(uint32_t gid) const {
    // Lets callers pass a raw gid straight from a layer: 0x80000005 looks up 5.
    const int plain = int(gid & ~TmxLayer::FLIP_MASK);
    for (const TmxTileset& tileset : _tilesets) {
        if (tileset.holds(plain)) return &tileset;
    }
    return nullptr;
}

TmxLayer* TmxMap::getLayer(const std::string& name) const {
    for (TmxLayer* layer : _layers) {
        if (layer->getName() == name) return layer;
    }
    return nullptr;
}

TmxObjectGroup* TmxMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : _objectGroups) {
        if (group->getGroupName() == name) return group.get();
    }
    return nullptr;
}

// The pointers are borrowed; the map's own references keep the groups alive.
std::vector<TmxObjectGroup*> TmxMap::getObjectGroups() const {
    std::vector<TmxObjectGroup*> groups;
    for (const auto& group : _objectGroups) groups.push_back(group.get());
    return groups;
}

}  // namespace engine
