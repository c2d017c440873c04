#include "play/OverlayNames.h"

#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {
// Over the play layer and its curtain.
const int kOverlayZ = 100;
}  // namespace

bool runningSceneHas(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name);
}

void addToRunningScene(engine::Node* overlay, const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(overlay, kOverlayZ, name);
}

void showEndBanner(engine::Node* overlay, const std::string& text, float delay) {
    engine::LayerColor* veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 160));
    engine::Label* line = engine::Label::createWithSystemFont(text, "Arial", 48);
    line->setPosition(VisibleRect::center());
    veil->addChild(line);
    overlay->addChild(veil, 0, "banner");
    if (delay <= 0) return;
    veil->setVisible(false);
    veil->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
}
