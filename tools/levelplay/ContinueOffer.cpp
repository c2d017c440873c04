/*
 * Searches a scene by node names for a shown offer and hands back the first of its two buttons
 * that can be tapped, with the button's middle in world points. The caller's tap is written on
 * success alone, so after false it holds what it held before.
 */
#include "levelplay/ContinueOffer.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "play/PlayContinue.h"

namespace {

engine::ui::Widget* tappable(engine::Node* box, const char* name) {
    auto* button = dynamic_cast<engine::ui::Widget*>(box->getChildByName(name));
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

}  // namespace

bool findContinueTap(engine::Scene* scene, ContinueTap& tap) {
    auto* offer =
        scene ? dynamic_cast<PlayContinue*>(scene->getChildByName("PlayContinue")) : nullptr;
    if (!offer || !offer->isShown() || offer->getChildren().empty()) return false;
    engine::Node* box = offer->getChildren().front()->getChildByName("node");
    if (!box) return false;
    // The order is the priority: when both buttons can be tapped, watch_btn is taken.
    for (const char* name : {"watch_btn", "buy_btn"}) {
        engine::ui::Widget* button = tappable(box, name);
        if (!button) continue;
        const engine::Size& size = button->getContentSize();
        tap.button = name;
        tap.point = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        return true;
    }
    return false;
}
