#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// Small helpers the screens share for their layouts: the layout's own timeline, the length of
// one of its animations, and buttons that act when a touch ends on them.

// The running timeline a layout node carries as its user object, or null.
engine::Timeline* layoutTimeline(engine::Node* layout);
// Seconds an animation of the timeline lasts at its speed; 0 when it has no such animation.
float animationSeconds(engine::Timeline* timeline, const std::string& animation);
// Plays the animation once (from its first to its last frame); nothing when it is missing.
void playOnce(engine::Timeline* timeline, const std::string& animation);

// The widget named `name` anywhere under `root`, or null.
engine::ui::Widget* findWidget(engine::Node* root, const std::string& name);
// Gives the named widget a handler run when a touch ends on it; the widget, or null when the
// layout lacks it.
engine::ui::Widget* onTouchEnded(engine::Node* root, const std::string& name,
                                 const std::function<void(engine::ui::Widget*)>& handler);
// The running scene's child of that name, or null.
engine::Node* runningSceneChild(const std::string& name);
