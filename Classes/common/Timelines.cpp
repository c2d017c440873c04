/*
 * Times the entrances and exits of layouts by the lengths of their timeline animations. The
 * functions that play or schedule an entrance return seconds, so a caller can chain its next step
 * on them. Waits are engine actions and so belong to the node they run on.
 */
#include "common/Timelines.h"

#include "engine/actions/Actions.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

bool touchEnded(engine::ui::Widget::TouchEventType type) {
    return type == engine::ui::Widget::TouchEventType::ENDED;
}

engine::Timeline* timelineOf(engine::Node* layout) {
    return layout ? dynamic_cast<engine::Timeline*>(layout->getUserObject()) : nullptr;
}

float animationSeconds(engine::Timeline* timeline, const std::string& animation) {
    if (!timeline) return 0;
    engine::AnimationInfo info = timeline->getAnimationInfo(animation);
    if (!info.exists()) return 0;
    return (info.endIndex - info.startIndex) / engine::Timeline::FRAMES_PER_SECOND;
}

float playOnce(engine::Timeline* timeline, const std::string& animation) {
    if (!timeline || !timeline->isAnimationInfoExists(animation)) return 0;
    timeline->play(animation, false);
    return animationSeconds(timeline, animation);
}

void runAfter(engine::Node* node, float seconds, const std::function<void()>& step) {
    // With no wait the step runs before this call returns, and the node is not used.
    if (seconds <= 0) {
        step();
        return;
    }
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create(step)));
}

float showAfter(engine::Node* owner, engine::Node* layout, engine::Timeline* timeline, float delay,
                const std::function<void()>& onShow) {
    if (timeline) timeline->gotoFrameAndPause(timeline->getAnimationInfo("in").startIndex);
    layout->setVisible(false);
    // Layout and timeline are held as plain pointers, so both must still exist when the wait ends.
    runAfter(owner, delay, [layout, timeline, onShow] {
        // Runs while the layout is still hidden, so changes it makes are in place when the layout
        // appears.
        if (onShow) onShow();
        layout->setVisible(true);
        playOnce(timeline, "in");
    });
    return delay + animationSeconds(timeline, "in");
}

void playOutAndRemove(engine::Node* node, engine::Timeline* timeline) {
    float seconds = playOnce(timeline, "out");
    // A missing out animation gives 0 seconds, and the node is then removed through the same
    // action with no added wait.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::RemoveSelf::create(true)));
}
