/*
 * Shows a texture rectangle or a sprite-sheet frame as a node. Setting a texture drops the frame,
 * while setting a frame also takes over its texture and rectangle; `draw` goes by the frame
 * whenever there is one. The picture setters also reset the content size. Drawing fills that
 * content box, so a size set later stretches the picture, and setting a new picture undoes it.
 */
#include "engine/scene/Sprite.h"

#include <cairo.h>

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logWarning("sprite: no sprite frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // The frame has to go, or `draw` would keep preferring it to the new texture.
    _frame = nullptr;
    // A null texture is allowed and leaves an empty rectangle, so the content size falls back with
    // it.
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logWarning("sprite: no sprite frame %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null is ignored here and keeps the current picture, unlike a null texture, which removes it.
    if (!frame) return;
    _frame = frame;
    _texture = frame->getTexture();
    _textureRect = frame->getRect();
    // The untrimmed size is used: a 100 x 80 picture trimmed to 60 x 50 still makes a 100 x 80
    // sprite, so swapping frames cut from equal pictures does not resize the node.
    setContentSize(frame->getOriginalSize());
}

void Sprite::setTextureRect(const Rect& rect) {
    _textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    PictureRegion region;
    if (_frame) {
        region = PictureRegion::ofFrame(_frame.get());
    } else {
        region = PictureRegion::ofTexture(_texture.get());
        // Narrows the region to the chosen rectangle. The original size must match it, so that the
        // rectangle counts as untrimmed and fills the content box.
        region.rect = _textureRect;
        region.originalSize = _textureRect.size;
    }
    if (!region) return;
    DrawState s = state;
    if (_flippedX || _flippedY) {
        // Mirror the whole content box, so a trimmed frame's offset mirrors with it.
        AffineTransform flip;
        // Maps the box onto itself: at width 100, x = 30 goes to -30 + 100 = 70. Without the shift
        // the picture would land on the far side of the origin.
        flip.a = _flippedX ? -1 : 1;
        flip.tx = _flippedX ? _contentSize.width : 0;
        flip.d = _flippedY ? -1 : 1;
        flip.ty = _flippedY ? _contentSize.height : 0;
        // The mirror is in node space, so it applies ahead of the transform handed in. `state`
        // itself stays as the caller passed it.
        s.transform = flip.concat(state.transform);
    }
    bool additive = _blend == BlendFunc::ADDITIVE;
    if (additive) cairo_set_operator(renderer.context(), CAIRO_OPERATOR_ADD);
    renderer.drawPicture(s, region, Rect(Vec2::ZERO, _contentSize));
    // The operator belongs to the shared Cairo context, so it must be put back, or whatever is
    // drawn next would be added too.
    if (additive) cairo_set_operator(renderer.context(), CAIRO_OPERATOR_OVER);
}

}  // namespace engine
