#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Node;
}  // namespace engine

// Small helpers the front-end screens share for their layouts: widgets found by name and
// buttons that act when a touch ends on them. (The timing helpers are in common/Timelines.h.)

// The widget named `name` anywhere under `root`, or null.
engine::ui::Widget* findWidget(engine::Node* root, const std::string& name);
// Gives the named widget a handler run when a touch ends on it; the widget, or null when the
// layout lacks it.
engine::ui::Widget* onTouchEnded(engine::Node* root, const std::string& name,
                                 const std::function<void(engine::ui::Widget*)>& handler);
// The running scene's child of that name, or null.
engine::Node* runningSceneChild(const std::string& name);
