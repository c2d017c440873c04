/*
 * Plays one of two layout animations, fires a callback when it ends and then removes the curtain.
 * goIn and goOut differ only in the animation they name, and run does the work for both. The names
 * describe the black cover, not the screen: opening a screen fades the cover out. The curtain must
 * already be added to a parent, as it takes itself off at the end.
 */
#include "front/TranScene.h"

#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/layout/Timeline.h"
#include "services/Factory.h"

TranScene* TranScene::create() {
    return engine::createAutoreleased<TranScene>();
}

bool TranScene::init() {
    if (!Node::init()) return false;
    engine::Node* layout = Factory::share()->getNodeCSB("cos/transcene.csb");
    if (layout) {
        layout->setPosition(VisibleRect::center());
        addChild(layout);
        _timeline = timelineOf(layout);
    }
    return true;
}

float TranScene::run(const char* animation, const std::function<void()>& callback) {
    if (!_timeline || !_timeline->isAnimationInfoExists(animation)) {
        engine::RefPtr<TranScene> keep(this);  // the callback may replace the scene
        if (callback) callback();
        removeFromParentAndCleanup(true);
        return 0;
    }
    float seconds = playOnce(_timeline, animation);
    // The callback comes before RemoveSelf, so the closed curtain still covers the old screen
    // while the scene changes. An empty callback is allowed.
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([callback] {
                                           if (callback) callback();
                                       }),
                                       engine::RemoveSelf::create(true)));
    return seconds;
}

float TranScene::goIn(const std::function<void()>& done) {
    return run("fadeOut", done);
}

float TranScene::goOut(const std::function<void()>& change) {
    return run("fadeIn", change);
}
