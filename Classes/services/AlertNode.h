#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Timeline;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

// A short message that a caller places and starts: its panel grows with the text, it plays its
// "in" animation and removes itself when the animation is over.
class AlertNode : public engine::Node {
public:
    static AlertNode* create();  // autoreleased; null when the layout is missing
    void run(const std::string& message);

    bool init() override;

private:
    engine::Timeline* timeline = nullptr;  // the layout's own, kept alive by the layout node
    engine::ui::Text* text = nullptr;      // owned by the node tree
    engine::ui::Layout* panel = nullptr;   // owned by the node tree
};
