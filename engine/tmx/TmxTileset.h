#pragma once
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {

// One tileset of a tile map, embedded in the map or read from an external .tsx file: the
// gids it holds (`firstGid` up to `firstGid` + `tileCount` - 1), its tile size in points and
// the picture the tiles are cut from, in rows of `columns` tiles.
//
// `imagePath` is the picture's path as the file names it, resolved against the file that
// names it (the .tsx for an external tileset, the map otherwise); `imageSize` is the size the
// file declares. `source` is the resolved path of the .tsx, empty for an embedded tileset.
struct TmxTileset {
    std::string name;
    std::string source;
    int firstGid = 0;
    int tileCount = 0;
    int columns = 0;
    int spacing = 0, margin = 0;  // between tiles, and around them, in the picture
    Size tileSize;
    std::string imagePath;
    Size imageSize;
    ValueMap properties;
    // Properties the editor gives single tiles, by the tile's gid; tiles without any are absent.
    std::map<int, ValueMap> tileProperties;

    bool holds(int gid) const { return gid >= firstGid && gid - firstGid < tileCount; }
    // Where the tile of `gid` (flip bits masked) sits in the picture, y down from its top
    // edge; a zero rectangle for a gid the tileset does not hold.
    Rect getTileRect(int gid) const;
};

}  // namespace engine
