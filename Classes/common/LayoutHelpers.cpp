/*
 * Finds nodes by name for the screens and hooks touch handlers onto them, turning a null root, a
 * missing name or an absent running scene into a null result.
 */
#include "common/LayoutHelpers.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

engine::ui::Widget* findWidget(engine::Node* root, const std::string& name) {
    // The cast gives null too when the node found is not a widget.
    return root ? dynamic_cast<engine::ui::Widget*>(root->findChildByName(name)) : nullptr;
}

engine::ui::Widget* onTouchEnded(engine::Node* root, const std::string& name,
                                 const std::function<void(engine::ui::Widget*)>& handler) {
    engine::ui::Widget* widget = findWidget(root, name);
    if (!widget) return nullptr;
    // The listener keeps its own copy of the handler, which may be a temporary of the caller.
    widget->addTouchEventListener(
        [handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED)
                handler(static_cast<engine::ui::Widget*>(sender));
        });
    return widget;
}

engine::Node* runningSceneChild(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName(name) : nullptr;
}
