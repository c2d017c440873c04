#include "common/LayoutHelpers.h"

#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"

engine::Timeline* layoutTimeline(engine::Node* layout) {
    return layout ? dynamic_cast<engine::Timeline*>(layout->getUserObject()) : nullptr;
}

float animationSeconds(engine::Timeline* timeline, const std::string& animation) {
    if (!timeline) return 0;
    engine::AnimationInfo info = timeline->getAnimationInfo(animation);
    if (!info.exists()) return 0;
    float speed = timeline->getTimeSpeed() > 0 ? timeline->getTimeSpeed() : 1.0f;
    return (info.endIndex - info.startIndex) / (engine::Timeline::FRAMES_PER_SECOND * speed);
}

void playOnce(engine::Timeline* timeline, const std::string& animation) {
    if (timeline && timeline->isAnimationInfoExists(animation)) timeline->play(animation, false);
}

engine::ui::Widget* findWidget(engine::Node* root, const std::string& name) {
    return root ? dynamic_cast<engine::ui::Widget*>(root->findChildByName(name)) : nullptr;
}

engine::ui::Widget* onTouchEnded(engine::Node* root, const std::string& name,
                                 const std::function<void(engine::ui::Widget*)>& handler) {
    engine::ui::Widget* widget = findWidget(root, name);
    if (!widget) return nullptr;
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
