/*
 * Finds where in the tileset picture the tile of a gid lies.
 */
#include "engine/tmx/TmxTileset.h"

namespace engine {

Rect TmxTileset::getTileRect(int gid) const {
    // A tileset without columns would divide by zero below.
    if (!holds(gid) || columns <= 0) return Rect::ZERO;
    const int index = gid - firstGid;
    // With 8 columns, index 10 gives column 2, row 1.
    const int column = index % columns, row = index / columns;
    return Rect(float(margin) + float(column) * (tileSize.width + float(spacing)),
                float(margin) + float(row) * (tileSize.height + float(spacing)), tileSize.width,
                tileSize.height);
}

}  // namespace engine
