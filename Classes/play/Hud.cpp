/*
 * Shows the state of a run and is also where that state lives: the end screens read score, stars
 * and challenge back from here. init builds the display from the layout and registers the pause
 * button for touch and keys, and the world then feeds it through the plus, update and eat methods.
 * setup has to follow setChalenge, because it decides from the challenge whether the bar is shown
 * and whether update runs each frame. Parts missing from the layout are mostly skipped, so the
 * counting goes on without them.
 */
#include "play/Hud.h"

#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "play/ControllTivi.h"
#include "play/PauseLayer.h"
#include "play/Player.h"
#include "play/WorldGame.h"
#include "services/Factory.h"
#include "services/UserData.h"
#include "social/Avatar.h"

namespace {

const int kStarSlots = 3;
// The player's marker reaches the end of the bar at this multiple of the rival's score.
const double kBarLength = 1.2;

// The layout may use any of three text classes, so each is tried in turn. A null node fails every
// cast and is ignored, which lets callers pass labels the layout lacks.
void setText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(node))
        label->setString(text);
    else if (auto* font = dynamic_cast<engine::ui::TextBMFont*>(node))
        font->setString(text);
    else if (auto* plain = dynamic_cast<engine::Label*>(node))
        plain->setString(text);
}

// The timeline is kept as the node's user object. A node without one, such as the empty node init
// uses when a star layout fails to load, is left alone.
void playOnce(engine::Node* layoutNode, const std::string& animation) {
    auto* timeline =
        layoutNode ? dynamic_cast<engine::Timeline*>(layoutNode->getUserObject()) : nullptr;
    if (timeline) timeline->play(animation, false);
}

}  // namespace

Hud* Hud::create() {
    return engine::createAutoreleased<Hud>();
}

bool Hud::init() {
    if (!Node::init()) return false;
    engine::Node* root = Factory::share()->getNodeCSB("cos/hud.csb");
    // With an empty root the child lookups below find nothing, and the run goes on without a
    // visible display while score, coins and stars are still kept.
    if (!root) root = engine::Node::create();
    root->setPosition(VisibleRect::top());
    addChild(root, 1, "csb");
    _challengeNode = root->getChildByName("challenge");
    if (_challengeNode) {
        _avatar1 = _challengeNode->getChildByName("avatar_1");
        _avatar2 = _challengeNode->getChildByName("avatar_2");
        _scoreBar = _challengeNode->getChildByName("scoreBar");
    }
    _scoreText = root->getChildByName("lb_score");
    _coinText = root->getChildByName("coin_text");
    _levelText = root->getChildByName("lb_level");

    // A working copy of the stored balance: plusCoin raises only this copy, and updateCoin reads
    // the stored value again.
    _coinValue = UserData::share()->getCoin();
    _scoreValue = 0;
    setText(_scoreText, "0");
    setText(_coinText, toStr(_coinValue));

    auto* pause = dynamic_cast<engine::ui::Widget*>(root->getChildByName("btn_pause"));
    auto onPause = [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        cb_pause(sender, type);
    };
    if (pause) pause->addTouchEventListener(onPause);

    for (int i = 1; i <= kStarSlots; ++i) {
        engine::Node* star = Factory::share()->getNodeCSB("cos/banh_bao.csb");
        // An empty node keeps the slot count at three, so the index of a star still matches its
        // slot and getStars has a state for each one.
        if (!star) star = engine::Node::create();
        if (engine::Node* slot = root->getChildByName("star_" + toStr(i))) slot->addChild(star);
        playOnce(star, "disable");
        _stars.emplace_back("disable", star);
    }

    ControllTivi* keys = ControllTivi::share();
    // The group is chosen first because the calls after it work on the current group. Clearing it
    // drops buttons registered there earlier before pause becomes the only one.
    keys->setCurrentGroup(1);
    keys->clearCurrentGroup();
    keys->setCurrentTrack(0);
    keys->setSelectActionType(0, 1);
    keys->pushButton(0, pause, onPause);
    keys->setCurrentButton(pause);
    return true;
}

engine::Node* Hud::getStarNode(int slot) const {
    return slot >= 0 && slot < int(_stars.size()) ? _stars[slot].second : nullptr;
}

void Hud::setLevel(int level) {
    setText(_levelText, toStr(level));
}

int Hud::rivalScore() const {
    return strTo<int>(engine::valueAt(_challenge, "score").asString());
}

float Hud::barRatio(int score) const {
    int rival = rivalScore();
    // Against a rival score of 0 any score beats it: the player's marker goes to the end of the
    // bar as soon as there is a score.
    if (rival <= 0) return score > 0 ? float(kBarLength) : 0.0f;
    // With a rival score of 600 the full bar stands for 720: a score of 300 gives about 0.42, 600
    // gives 0.83 and 900 gives 1.25. The result is not capped here; update does that.
    return static_cast<float>(double(score) / (double(float(rival)) * kBarLength));
}

void Hud::setup() {
    if (_challenge.empty()) {
        if (_challengeNode) _challengeNode->setVisible(false);
        return;
    }
    // An incomplete bar is never scheduled, but the challenge itself stays stored, so the end
    // screens can still settle it.
    if (!_challengeNode || !_avatar1 || !_avatar2 || !_scoreBar) return;
    _challengeNode->setVisible(true);
    // The rival's marker sits at its own score, five sixths along the bar.
    float k = static_cast<float>(1.0 / kBarLength);
    setText(_avatar2->getChildByName("lb_score"), engine::valueAt(_challenge, "score").asString());
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(_avatar2->getChildByName("img"))) {
        std::string avatar = engine::valueAt(_challenge, "ava").asString();
        // The avatar is either an image file or the name of a frame in the avatar sheet, so the
        // file is tried first.
        if (engine::FileUtils::getInstance()->isFileExist(avatar)) {
            image->loadTexture(avatar);
        } else {
            // The loading screen empties the frame cache before the run starts.
            loadAvatarSheet();
            image->loadTexture(avatar, engine::ui::TextureResType::PLIST);
        }
    }
    float barX = _scoreBar->getPositionX();
    // Both markers measure from the bar's x position, taken as its left end. At x 100 and width
    // 600 the rival stands at 600 and the player starts at 100.
    _avatar2->setPositionX(barX + _scoreBar->getBoundingBox().size.width * k);
    _avatar1->setPositionX(barX);
    scheduleUpdate();
}

// The time step is ignored: the marker moves per frame, so its speed follows the frame rate. A
// target 150 units ahead takes about 150 frames to reach.
void Hud::update(float) {
    if (_challenge.empty() || !_avatar1 || !_scoreBar) return;
    engine::Rect bar = _scoreBar->getBoundingBox();
    float x = _scoreBar->getPositionX() + bar.size.width * barRatio(_scoreValue);
    if (x > bar.getMaxX()) x = bar.getMaxX();
    // The marker creeps right by at most one unit a frame and jumps back at once.
    if (x - _avatar1->getPositionX() > 1) x = _avatar1->getPositionX() + 1;
    _avatar1->setPositionX(x);
}

void Hud::plusScore(int points) {
    _scoreValue += points;
    setText(_scoreText, toStr(_scoreValue));
}

void Hud::plusCoin() {
    _coinValue += 1;
    setText(_coinText, toStr(_coinValue));
}

// Replaces the running count with the stored balance, dropping any difference between the two.
void Hud::updateCoin() {
    _coinValue = UserData::share()->getCoin();
    setText(_coinText, toStr(_coinValue));
}

void Hud::eatStar(int slot, const std::string& animation) {
    // A level has at most three stars; any other slot changes nothing.
    if (slot < 0 || slot >= int(_stars.size()) || _stars[slot].first != "disable") return;
    _stars[slot].first = "enable";
    playOnce(_stars[slot].second, animation);
}

bool Hud::haveEnableStar(int slot) const {
    return slot >= 0 && slot < int(_stars.size()) && _stars[slot].first != "disable";
}

// The states come in slot order, and GameWin pops in exactly those equal to "enable".
std::vector<std::string> Hud::getStars() const {
    std::vector<std::string> states;
    for (const auto& star : _stars) states.push_back(star.first);
    return states;
}

void Hud::cb_pause(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !_world) return;
    Player* hero = _world->getPlayer();
    // Pausing is refused before the start, without a living hero and after the win, so the overlay
    // cannot open over a run that has not begun or is already decided.
    if (!_world->getStartGame() || !hero || hero->isDead() || _world->getWinGame()) return;
    // A second tap while the overlay is open would stack a second one.
    if (PauseLayer::have()) return;
    PauseLayer* pause = PauseLayer::create();
    if (!pause) return;  // its layout cannot be read: play goes on
    pause->setHud(this);
    pause->addToCurrentScene();
}
