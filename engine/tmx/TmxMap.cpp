#include "engine/tmx/TmxMap.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tmx/TmxReader.h"

namespace engine {

TmxMap* TmxMap::create(const std::string& path) {
    return createAutoreleased<TmxMap>(path);
}

bool TmxMap::init(const std::string& path) {
    if (!Node::init()) return false;
    TmxReader reader(*this, path);
    if (!reader.read()) return false;
    checkGidsAgainstTilesets(path, reader.highestGids());
    return true;
}

namespace {

// The highest gid up to which the tilesets hold every gid from 1 on (0 when they leave gid 1 out):
// one tileset, or several one after another, as most maps have them.
uint32_t heldWithoutGap(const std::vector<TmxTileset>& tilesets) {
    std::vector<std::pair<long long, long long>> ranges;  // first and last gid of each
    for (const TmxTileset& t : tilesets)
        ranges.emplace_back(t.firstGid, (long long)t.firstGid + t.tileCount - 1);
    std::sort(ranges.begin(), ranges.end());
    long long held = 0;
    for (const auto& [first, last] : ranges) {
        if (first > held + 1) break;
        held = std::max(held, last);
    }
    return uint32_t(std::min<long long>(held, 0xFFFFFFFFll));
}

// Whether every gid of the layer is at most `held`.
bool allAtMost(const std::vector<uint32_t>& tiles, uint32_t held) {
    uint32_t highest = 0;
    for (uint32_t raw : tiles) highest = std::max(highest, raw & ~TmxLayer::FLIP_MASK);
    return highest <= held;
}

}  // namespace

void TmxMap::checkGidsAgainstTilesets(const std::string& path,
                                      const std::vector<uint32_t>& highestGids) const {
    const uint32_t held = heldWithoutGap(_tilesets);
    for (size_t i = 0; i < _layers.size(); ++i) {
        const TmxLayer* layer = _layers[i];
        // A layer whose every gid lies in the gapless run is fine without a lookup per tile:
        // reading it bounded its gids, which most layers' bound answers at once.
        if (highestGids[i] <= held || allAtMost(layer->getTiles(), held)) continue;
        uint32_t last = 0;  // runs of one tile are common: check each run once
        for (uint32_t raw : layer->getTiles()) {
            const uint32_t gid = raw & ~TmxLayer::FLIP_MASK;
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
