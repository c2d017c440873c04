/*
 * Holds the data that places one picture on a sheet, set in `init` and copied by running the same
 * values through `create` again.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    _texture = texture;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    // One side of zero or less is enough to fall back: 0 x 0 with a 60 x 50 rectangle gives 60 x
    // 50.
    _originalSize = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture.
    return create(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
