#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {
class Timeline;
}  // namespace engine

// The curtain between screens, used once. The leaving screen adds one and closes it with goOut
// ("fadeIn": it fades the screen in to black), changing the scene when it is closed; the
// arriving screen adds one and opens it with goIn ("fadeOut"). Either way the curtain removes
// itself when its animation has run.
class TranScene : public engine::Node {
public:
    static TranScene* create();  // autoreleased

    // Both answer the animation's length in seconds. A curtain without its layout or animation
    // runs the callback at once, so a scene change never waits on missing content.
    float goIn(const std::function<void()>& done);
    float goOut(const std::function<void()>& change);

    bool init() override;

private:
    float run(const char* animation, const std::function<void()>& callback);

    engine::Timeline* _timeline = nullptr;  // the layout's own, kept alive by the layout node
};
