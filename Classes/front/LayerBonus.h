#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
}

// The coin bonus offered when the level map opens: 200 coins on a return after more than a day
// away, 50 during the noon hour and 100 during the 18:00 hour, each time bonus once ever. It
// exists only while a bonus is due: `create` gives null otherwise. Its button stores the claim,
// then pays the coins, which are saved at once so that leaving the game on the map cannot lose
// them, and closes it.
class LayerBonus : public engine::Node {
public:
    static LayerBonus* create();

    void setDes(const std::string& text);
    void setCoin(int coins);
    int getCoin() const { return _reward; }
    void buyBtnCallback(engine::ui::Widget* button);
    void closeBtnCallBack(engine::ui::Widget* sender, engine::ui::Widget::TouchEventType type);

    bool init() override;
    LayerBonus() = default;

private:
    // Writes the claim to the settings store; false (nothing claimed) when it cannot be written.
    bool storeClaim();

    int _reward = 0;
    engine::RefPtr<engine::Node> _layout;  // added only when a bonus is due
    engine::ui::Text* _description = nullptr;
    engine::ui::Text* _rewardLabel = nullptr;
    engine::RefPtr<engine::Timeline> _timeline;
};
