/*
 * Preloads the skeletons, then uses one playback of the layout's "run" timeline as the waiting
 * time before the level. init does the loading and builds the screen under an opening curtain;
 * onEnter plays the timeline, keeps its length in _runTime and schedules startLevel after it, so
 * the level and challenge are read only then. Without the layout there is no tip and no hero, but
 * the layer still initialises.
 */
#include "front/LoadingLayer.h"

#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "front/TranScene.h"
#include "play/GameLayer.h"
#include "services/Factory.h"
#include "services/SkeletonRendererCache.h"

const std::array<std::string, 8> LoadingLayer::TIPS = {
    "Some coin can not eat",
    "Tap to jump",
    "Hold to jump higher",
    "Tail give you ability double jump",
    "Cloud give you ability fly",
    "Sword give you ability attack monsters",
    "Tap when jump on monster to jump higher",
    "Dangerous everywhere. Becareful!",
};

LoadingLayer* LoadingLayer::create() {
    return engine::createAutoreleased<LoadingLayer>();
}

void LoadingLayer::replaceScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this, 0);
    engine::Director::getInstance()->replaceScene(scene);
}

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    // Every skeleton is loaded now, so the level itself loads none.
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");

    if (engine::Node* layout = Factory::share()->getNodeCSB("cos/loading.csb")) {
        layout->setPosition(VisibleRect::center());
        addChild(layout);
        _timeline = timelineOf(layout);
        showTip(layout);
        addHero(layout);
    }

    TranScene* curtain = TranScene::create();
    addChild(curtain, 100);
    curtain->goIn(nullptr);
    return true;
}

void LoadingLayer::showTip(engine::Node* layout) {
    // The index runs from 0 to 7 for the eight tips. A layout without a text of this name is left
    // as it is.
    if (auto* tip = dynamic_cast<engine::ui::Text*>(layout->findChildByName("Text_1")))
        tip->setString(TIPS[engine::random(0, int(TIPS.size()) - 1)]);
}

void LoadingLayer::addHero(engine::Node* layout) {
    engine::Node* holder = layout->findChildByName("spineGohan");
    engine::SkeletonAnimation* hero = SkeletonRendererCache::share()->getSkeletonAnimation("gohan");
    if (!hero) return;
    // _hero is set only when the holder has taken the skeleton. Without a holder the release below
    // gives the skeleton up, and onEnter finds null rather than a dangling pointer.
    if (holder) {
        hero->setSkin("average");
        hero->setPosition(engine::Vec2::ZERO);
        holder->addChild(hero);
        _hero = hero;
    }
    hero->release();  // the cache's reference: the holder keeps the hero from here on
}

void LoadingLayer::onEnter() {
    Layer::onEnter();
    _runTime = playOnce(_timeline, "run");
    if (_hero) _hero->setAnimation(0, "move", true);
    scheduleOnce([this](float) { startLevel(); }, _runTime, "startLevel");
}

void LoadingLayer::startLevel() {
    // The game layer is put on stage first and only then told which level and challenge to run.
    GameLayer* game = GameLayer::create();
    game->replaceScenePhysics();
    game->newGame(_level, 0, _challenge, {}, engine::Rect::ZERO);
}
