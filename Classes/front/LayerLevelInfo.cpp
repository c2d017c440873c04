/*
 * Fills the level popup from the player data and hands the chosen level to the loading screen.
 * `loadInfo` must run after creation, because `_level` is 0 until it or `setLevelMap` sets it, and
 * both the leaderboard and `cb_play` read it. Once `cb_play` sets `_starting`, nothing here clears
 * it: the popup is then on its way out.
 */
#include "front/LayerLevelInfo.h"

#include "common/Kit.h"
#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "front/LoadingLayer.h"
#include "front/TranScene.h"
#include "services/Factory.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/FriendScoreNode.h"

LayerLevelInfo* LayerLevelInfo::create() {
    return engine::createAutoreleased<LayerLevelInfo>();
}

bool LayerLevelInfo::init() {
    if (!Node::init()) return false;
    _layout = Factory::share()->getNodeCSB("cos/level_info.csb");
    if (!_layout) return true;
    _layout->setPosition(VisibleRect::center());
    addChild(_layout, 1, "csb");
    engine::Node* panel = _layout->getChildByName("node");
    if (auto* play = findWidget(panel, "btn_play"))
        play->addClickEventListener(
            [this](engine::Ref* sender) { cb_play(sender, ChallengeMap()); });
    if (auto* close = findWidget(panel, "btn_close"))
        close->addClickEventListener([this](engine::Ref* sender) { cb_back(sender); });
    _timeline = timelineOf(_layout);
    playOnce(_timeline, "in");
    return true;
}

void LayerLevelInfo::addToCurrentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, 3, "LayerLevelInfo");
}

void LayerLevelInfo::loadInfo(int level) {
    _level = level;
    // Comes after `_level` is set, because the board is loaded for that level, and before the
    // panel check, so it does not depend on the panel.
    loadUIFriendScore();
    engine::Node* panel = _layout ? _layout->getChildByName("node") : nullptr;
    if (!panel) return;
    std::vector<std::string> stars =
        Kit::convertJsonArrayStrToList(UserData::share()->getNumberStar(level));
    // The first entry drives `ui_banh_bao_end_1`, the second `ui_banh_bao_end_2`. Any text other
    // than "enable" hides the star, and an entry without a matching node is skipped.
    for (size_t k = 0; k < stars.size(); ++k)
        if (engine::Node* star = panel->getChildByName("ui_banh_bao_end_" + std::to_string(k + 1)))
            star->setVisible(stars[k] == "enable");
    if (auto* best = dynamic_cast<engine::ui::Text*>(panel->getChildByName("lb_number_0_0")))
        best->setString("BEST: " + std::to_string(UserData::share()->getScore(level)));
    if (auto* title = dynamic_cast<engine::ui::Text*>(panel->getChildByName("lb_number_0")))
        title->setString("LEVEL: " + std::to_string(level));
}

void LayerLevelInfo::loadUIFriendScore() {
    // If a board is already present, none is added or reloaded.
    if (FriendScoreNode::have()) return;
    FriendScoreNode* board = FriendScoreNode::create();
    if (!board) return;
    board->setCanChallenge(true);
    board->load(_level);
    addChild(board, 2);
}

void LayerLevelInfo::setButtonsEnabled(bool enabled) {
    engine::Node* panel = _layout ? _layout->getChildByName("node") : nullptr;
    for (const char* name : {"btn_play", "btn_close"})
        if (auto* button = findWidget(panel, name)) button->setEnabled(enabled);
}

void LayerLevelInfo::cb_play(engine::Ref*, const ChallengeMap& challenge) {
    // The disabled buttons do not stop direct calls, such as the one from the coin challenge
    // popup, so the flag guards those.
    if (_starting) return;
    _starting = true;
    setButtonsEnabled(false);
    Sound::share()->PlaySoundEffect("click");
    TranScene* curtain = TranScene::create();
    addChild(curtain, 3);
    // The callback runs after this method has returned, when a temporary challenge is already
    // gone. It therefore takes copies and does not touch the popup.
    const int level = _level;
    ChallengeMap copy = challenge;
    curtain->goOut([level, copy] {
        LoadingLayer* loading = LoadingLayer::create();
        if (!loading) return;
        loading->replaceScene();
        loading->setLevelMap(level);
        loading->setChalenge(copy);
    });
}

void LayerLevelInfo::cb_back(engine::Ref*) {
    // The curtain is a child of this popup, so removing the popup now would take the curtain away
    // with it.
    if (_starting) return;
    Sound::share()->PlaySoundEffect("click");
    removeFromParent();
}
