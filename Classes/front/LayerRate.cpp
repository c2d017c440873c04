/*
 * Shows the rate prompt and reacts to its two buttons. The scene child name "LayerRate" ties
 * `addToCurrentScene` to `have`: a prompt added under another name would not be found.
 */
#include "front/LayerRate.h"

#include "KrUtils.h"
#include "common/LayoutHelpers.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "services/UserData.h"

LayerRate* LayerRate::create() {
    return engine::createAutoreleased<LayerRate>();
}

bool LayerRate::have() {
    return runningSceneChild("LayerRate") != nullptr;
}

void LayerRate::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "LayerRate");
}

bool LayerRate::init() {
    if (!Node::init()) return false;
    engine::Node* layout = engine::LayoutReader::createNode("cos/layer_rate.csb");
    // Without the layout the prompt is still created, as an empty node with no buttons.
    if (!layout) return true;
    layout->setPosition(VisibleRect::center());
    addChild(layout, 1);
    _timeline = engine::LayoutReader::createTimeline("cos/layer_rate.csb");
    if (_timeline) {
        layout->runAction(_timeline.get());
        _timeline->play("in", false);
    }
    engine::Node* panel = layout->getChildByName("node");
    onTouchEnded(panel, "btn_close", [this](engine::ui::Widget*) { noCallback(); });
    onTouchEnded(panel, "btn_yes", [this](engine::ui::Widget*) { yesCallback(); });
    return true;
}

void LayerRate::noCallback() {
    if (_timeline) _timeline->play("out", false);
    // The delay leaves the closing clip 0.2 seconds before the node removes itself, and it runs
    // even when there is no timeline.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                       engine::RemoveSelf::create(true)));
}

void LayerRate::yesCallback() {
    // Recorded before the store page opens, so it does not depend on the player coming back to the
    // game.
    UserData::share()->setPressedRate(true);
    KrUtils::getInstance();
    KrUtils::rateGame();
}
