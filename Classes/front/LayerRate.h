#pragma once
#include "engine/scene/Node.h"

namespace engine {
class Timeline;
}

// The prompt that asks the player to rate the game. Yes records the press and opens the store
// page (the prompt stays); close slides it out.
class LayerRate : public engine::Node {
public:
    static LayerRate* create();
    static bool have();        // whether the running scene shows one
    void addToCurrentScene();  // on the running scene, z order 3, named "LayerRate"

    void noCallback();
    void yesCallback();

    bool init() override;
    LayerRate() = default;

private:
    engine::RefPtr<engine::Timeline> _timeline;
};
