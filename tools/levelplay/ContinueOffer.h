#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Scene;
}

// The continue offer as a player meets it after a death past a checkpoint: the video while it
// is offered (once per run), otherwise the 200-coin purchase. Both the host and the level
// runner go on through the offer's own buttons, so a continued run starts the way a player's
// does.
struct ContinueTap {
    std::string button;  // "watch_btn" or "buy_btn"
    engine::Vec2 point;  // the middle of the button, in world points
};

// The button to tap on the offer shown in `scene`; false when no offer is shown there or it
// has no button that can be tapped.
bool findContinueTap(engine::Scene* scene, ContinueTap& tap);

// How a player goes through the offer: looks at it for half a second, then taps with a finger
// of its own, and taps again each time a tap has not gone on within two seconds, a few times at
// most.
constexpr int kContinueLookFrames = 30;
constexpr int kContinueTouch = 2;
constexpr int kContinueTapWaitFrames = 120;
constexpr int kContinueTries = 5;
