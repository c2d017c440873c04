#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// A picture in the scene graph, from a PNG file or a sprite-frame name. Its content size is the
// picture's size (a frame's original size). Anchor point defaults to the middle.
class Sprite : public Node {
public:
    static Sprite* create();                             // no picture, size zero
    static Sprite* create(const std::string& filename);  // null when the file is missing
    static Sprite* createWithSpriteFrameName(const std::string& name);  // null when unknown
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    // Each returns false and keeps the current picture when the new one does not exist.
    bool setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return _texture.get(); }
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    const Rect& getTextureRect() const { return _textureRect; }
    void setTextureRect(const Rect& rect);

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer& renderer, const DrawState& state) override;
    bool init() override;
    Sprite() = default;

private:
    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _textureRect;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend;
};

}  // namespace engine
