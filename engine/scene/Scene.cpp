/*
 * Sets up the nodes that a screen's content hangs on. Scenes and layers read the director's
 * visible size once, in `init`, and nothing here follows a later change. A colour layer stores its
 * fill as the node's own colour and opacity, so changing those afterwards changes what it draws.
 */
#include "engine/scene/Scene.h"

#include "engine/renderer/Renderer.h"

#include "engine/base/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Scaling and rotation still turn about the middle, but the position places the corner: at (0,
    // 0) a 960 x 640 box starts at (0, 0), not at (-480, -320).
    setIgnoreAnchorPointForPosition(true);
    return true;
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    return true;
}

LayerColor* LayerColor::create() {
    return create(Color4B::TRANSPARENT_BLACK);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must come first, since it sets the full-screen size that the last call replaces with the
    // given one.
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    // The colour and opacity are the node's own (displayed, so they cascade as nodes do).
    renderer.fillRect(state, Rect(Vec2::ZERO, _contentSize), Color4B::WHITE);
}

}  // namespace engine
