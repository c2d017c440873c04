#pragma once
#include <functional>

#include "engine/scene/Node.h"

// The curtain between screens. The leaving screen closes it ("fadeIn": it fades the screen in
// to black) and changes the scene when it is closed; the arriving screen opens it ("fadeOut")
// and it removes itself.
class TranScene : public engine::Node {
public:
    static TranScene* create();

    void goIn(const std::function<void()>& done);
    void goOut(const std::function<void()>& change);

    bool init() override;

private:
    float play(const char* animation);  // seconds the animation lasts; 0 without a layout

    engine::Node* _layout = nullptr;  // a child
};
