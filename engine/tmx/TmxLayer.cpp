/*
 * Keeps a layer's raw gids in one row-by-row array and draws the part of it in view. Access by
 * coordinate goes through one bounds check that yields an array index or -1, while drawing walks a
 * clamped range of cells directly. Rows count down from the top but the scene's y runs up, so
 * drawing converts between the two. Cell size and tilesets come from the parent map at each draw.
 */
#include "engine/tmx/TmxLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/Renderer.h"
#include "engine/scene/TextureCache.h"
#include "engine/tmx/TmxMap.h"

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
    // Both indexOf and draw compute indexes from _width and _height alone, so the array must match
    // them exactly. Negative sizes are refused first because the cast would turn them into huge
    // values.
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
    // In a layer 10 wide, (3.7, 2) gives column 3 of row 2, so index 23.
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
    // Replaces the whole raw value: the former tile's flips go with it, and flip bits set in the
    // new gid are kept.
    _gids[size_t(index)] = uint32_t(gid);
}

void TmxLayer::draw(Renderer& renderer, const DrawState& state) {
    // Only a direct child of a map draws anything.
    auto* map = dynamic_cast<const TmxMap*>(getParent());
    if (!map) return;
    const Size cell = map->getTileSize();
    if (cell.width <= 0 || cell.height <= 0) return;
    const float height = float(_height) * cell.height;
    float tallest = cell.height;
    for (const TmxTileset& t : map->getTilesets()) tallest = std::max(tallest, t.tileSize.height);
    // Only the cells that can show; a taller tile reaches up into the rows above its own.
    Rect view = renderer.visibleRect(state);
    int firstCol = std::max(0, int(std::floor(view.getMinX() / cell.width)) - 1);
    int lastCol = std::min(_width - 1, int(std::ceil(view.getMaxX() / cell.width)));
    // The view's top edge gives the first row. With 10 rows of 32 points and a view from y 64 to
    // 160, the first is (320 - 160) / 32 - 1 = 4; the last is (320 - 64 + 32) / 32 = 9, where the
    // added tallest tile covers rows below the view whose tiles reach up into it.
    int firstRow = std::max(0, int(std::floor((height - view.getMaxY()) / cell.height)) - 1);
    int lastRow =
        std::min(_height - 1, int(std::ceil((height - view.getMinY() + tallest) / cell.height)));
    // Kept from cell to cell, so a run of tiles from one tileset needs a single tileset and
    // texture lookup.
    const TmxTileset* tileset = nullptr;
    PictureRegion picture;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col) {
            uint32_t raw = _gids[size_t(row) * size_t(_width) + size_t(col)];
            int gid = int(raw & ~FLIP_MASK);
            if (gid == 0) continue;
            if (!tileset || !tileset->holds(gid)) {
                tileset = map->getTilesetForGid(uint32_t(gid));
                if (!tileset) continue;
                picture = PictureRegion::ofTexture(
                    TextureCache::getInstance()->addImage(tileset->imagePath));
            }
            // An empty picture is kept as well, so further tiles of that tileset are skipped
            // without asking the cache again.
            if (!picture) continue;
            PictureRegion tile = picture;
            tile.rect = tileset->getTileRect(gid);
            const Size& size = tileset->tileSize;
            // Row 0 of a layer 320 points high with 32-point cells starts at y 288. The size is
            // the tile's, not the cell's.
            Rect dest(float(col) * cell.width, height - float(row + 1) * cell.height, size.width,
                      size.height);
            // A copy per tile, so one tile's flip does not carry over to the next.
            DrawState s = state;
            if (raw & (FLIPPED_HORIZONTALLY | FLIPPED_VERTICALLY | FLIPPED_DIAGONALLY)) {
                // In the tile's own box: the diagonal flip first, then across, then up-down (y
                // up here, so "vertically" mirrors y about the box's middle).
                AffineTransform flip;
                // Maps (x, y) to (width - y, height - x): on a square tile the top-left and
                // bottom-right corners stay and the other two change places.
                if (raw & FLIPPED_DIAGONALLY) {
                    flip.a = 0;
                    flip.b = -1;
                    flip.c = -1;
                    flip.d = 0;
                    flip.tx = size.width;
                    flip.ty = size.height;
                }
                if (raw & FLIPPED_HORIZONTALLY) {
                    AffineTransform h;
                    h.a = -1;
                    // x becomes width - x; without the shift the mirrored tile would land left of
                    // its box.
                    h.tx = size.width;
                    flip = flip.concat(h);
                }
                if (raw & FLIPPED_VERTICALLY) {
                    AffineTransform v;
                    v.d = -1;
                    v.ty = size.height;
                    flip = flip.concat(v);
                }
                AffineTransform place;
                place.tx = dest.origin.x;
                place.ty = dest.origin.y;
                // The flips work about the box's own corner, so the move to the cell follows them.
                // That move is now in the transform, and dest must start at zero or it would count
                // twice.
                s.transform = flip.concat(place).concat(state.transform);
                dest.origin = Vec2::ZERO;
            }
            renderer.drawRegion(s, tile, dest, state.opacity);
        }
}

}  // namespace engine
