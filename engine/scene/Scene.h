#pragma once
#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

// The root of what the director runs. Its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    // The world of a physics scene; null for a plain scene.
    virtual PhysicsWorld* getPhysicsWorld() const { return nullptr; }
    // Step 3 of the frame: a physics scene steps its world here.
    virtual void stepPhysics(float /*dt*/) {}

    bool init() override;
};

// A full-screen node to hang a screen's content on.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height) {
        return initWithColor(color, width, height);
    }
    Color4B getColor4B() const { return Color4B(_color, _opacity); }
    void draw(Renderer& renderer, const DrawState& state) override;
};

}  // namespace engine
