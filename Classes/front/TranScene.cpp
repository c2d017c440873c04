#include "front/TranScene.h"

#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/layout/Timeline.h"
#include "services/Factory.h"

TranScene* TranScene::create() {
    return engine::createAutoreleased<TranScene>();
}

bool TranScene::init() {
    if (!Node::init()) return false;
    _layout = Factory::share()->getNodeCSB("cos/transcene.csb");
    if (_layout) {
        _layout->setPosition(VisibleRect::center());
        addChild(_layout);
    }
    return true;
}

float TranScene::play(const char* animation) {
    auto* timeline = _layout ? dynamic_cast<engine::Timeline*>(_layout->getUserObject()) : nullptr;
    if (!timeline) return 0;
    engine::AnimationInfo info = timeline->getAnimationInfo(animation);
    if (!info.exists()) return 0;
    timeline->play(animation, false);
    float speed = timeline->getTimeSpeed() > 0 ? timeline->getTimeSpeed() : 1.0f;
    return (info.endIndex - info.startIndex) / (engine::Timeline::FRAMES_PER_SECOND * speed);
}

void TranScene::goIn(const std::function<void()>& done) {
    float seconds = play("fadeOut");
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([done] {
                                           if (done) done();
                                       }),
                                       engine::RemoveSelf::create(true)));
}

void TranScene::goOut(const std::function<void()>& change) {
    float seconds = play("fadeIn");
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([change] {
                                           if (change) change();
                                       })));
}
