#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// The screens' small timing helpers: a touch that ended on its widget, a layout's timeline and
// how long its animations last, and a step run after a delay.

bool touchEnded(engine::ui::Widget::TouchEventType type);

// The layout's timeline (its user object), or null.
engine::Timeline* timelineOf(engine::Node* layout);
// Seconds an animation of the timeline lasts: (end frame - start frame) / 60; 0 when missing.
float animationSeconds(engine::Timeline* timeline, const std::string& animation);
// Plays the animation once and gives its length in seconds.
float playOnce(engine::Timeline* timeline, const std::string& animation);
// Runs `step` on `node` after `seconds` (at once for 0 or less).
void runAfter(engine::Node* node, float seconds, const std::function<void()>& step);
// Keeps `layout` hidden on the first frame of the timeline's "in" for `delay` seconds, then runs
// `onShow` (when given), shows the layout and plays "in" once; gives delay + the length of "in".
// The wait runs on `owner`.
float showAfter(engine::Node* owner, engine::Node* layout, engine::Timeline* timeline, float delay,
                const std::function<void()>& onShow = nullptr);
// Plays the timeline's "out" once and removes the node (with clean-up) when it has played.
void playOutAndRemove(engine::Node* node, engine::Timeline* timeline);
