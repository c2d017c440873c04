/*
 * Lets the player pick a stake against one leaderboard rival and starts the level once that stake
 * is taken. init loads the layout and wires the back button; setUpInfo has to follow, as it stores
 * the rival, looks up the labels and other buttons and sets the first bet. From then on the add
 * and sub buttons go through calculateBet, which keeps _bet, its labels and the buttons' enabled
 * state in agreement. Accepting takes the coins from UserData and hands rival and bet to the
 * running scene's LayerLevelInfo. Accepting and going back both end in close, which _closing lets
 * take effect once.
 */
#include "social/LayerChallenge.h"

#include "common/Helpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "front/LayerLevelInfo.h"
#include "services/Factory.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/Avatar.h"

namespace {
const char* const kLayout = "cos/layer_missioninfo_challenge.csb";
const char* const kRulesLayout = "cos/layer_challenge_info.csb";
const char* const kMaxBet = "This is your max bet";
const char* const kNoCoins = "You don't have enough coin!";
const char* const kCoinTimer = "coin_label";
constexpr float kCoinRefresh = 0.5f;
constexpr int kRulesZOrder = 1234;
// A bet spans one to five steps: 25 to 125 coins against rank 1, 5 to 25 against rank 5.
constexpr int kMaxSteps = 5;
// The rival's rank sets the step: the better the rival, the larger the step.
constexpr int kStepBase = 30;
constexpr int kStepPerRank = 5;

using TouchEventType = engine::ui::Widget::TouchEventType;

// Yields null when the node found is of another type than T, so callers test the result before
// using it.
template <typename T>
T* childAs(engine::Node* node, const std::string& path) {
    return dynamic_cast<T*>(getNodeByPath(node, path));
}
// Takes null, so a button absent from the layout needs no check at each call.
void enable(engine::ui::Button* button, bool enabled) {
    if (button) button->setEnabled(enabled);
}
}  // namespace

// Falls by 5 per rank: rank 1 gives 25, rank 5 gives 5, rank 6 gives 0. Zero or less means that no
// bet is possible, which calculateBet and buyBtnCallback both test.
int LayerChallenge::stepForRank(int rank) {
    return kStepBase - kStepPerRank * rank;
}

LayerChallenge* LayerChallenge::create() {
    return engine::createAutoreleased<LayerChallenge>();
}

LayerChallenge::~LayerChallenge() = default;

bool LayerChallenge::init() {
    if (!Node::init()) return false;
    _layout = Factory::share()->getNodeCSB(kLayout);
    if (!_layout) return false;
    _layout->setPosition(VisibleRect::center());
    addChild(_layout);
    _timeline = timelineOf(_layout);
    // Without a timeline the popup could play neither "in" nor "out", so creation fails here as it
    // does for a missing layout.
    if (!_timeline) return false;
    if (auto* back = childAs<engine::ui::Button>(_layout, "board/backBtn"))
        back->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType event) { closeBtnCallBack(sender, event); });
    _timeline->play("in", false);
    return true;
}

void LayerChallenge::setUpInfo(const std::string& avatar, const std::string& name, int rank,
                               int level, int score) {
    _rivalName = name;
    _avatar = avatar;
    _rank = rank;
    _level = level;
    _rivalScore = score;
    engine::Node* info = getNodeByPath(_layout, "board/img_info");
    setNodeString(getNodeByPath(info, "lb_name"), name);
    setNodeString(getNodeByPath(info, "lb_no"), engine::Value(rank).asString());
    setNodeString(getNodeByPath(info, "lb_level"), engine::Value(level).asString());
    setNodeString(getNodeByPath(info, "lb_score"), engine::Value(score).asString());
    showAvatar(childAs<engine::ui::ImageView>(info, "img_avatar"), avatar);

    engine::Node* board = _layout->getChildByName("board");
    // Returns the button as well as wiring it, because calculateBet later switches three of them
    // on and off; null when the board has no such button.
    auto bindButton = [board](const char* name, auto handler) {
        auto* button = childAs<engine::ui::Button>(board, {name});
        if (button) button->addTouchEventListener(handler);
        return button;
    };
    bindButton("btn_rule", [this](engine::Ref* s, TouchEventType e) { ruleBtnCallback(s, e); });
    _lowerButton =
        bindButton("btn_sub", [this](engine::Ref* s, TouchEventType e) { subBtnCallback(s, e); });
    _raiseButton =
        bindButton("btn_add", [this](engine::Ref* s, TouchEventType e) { addBtnCallback(s, e); });
    _acceptButton =
        bindButton("btn_ok", [this](engine::Ref* s, TouchEventType e) { buyBtnCallback(s, e); });

    _step = stepForRank(rank);
    _bet = _step;
    _betLabel = childAs<engine::ui::Text>(board, "lb_coin");
    _winLabel = childAs<engine::ui::Text>(board, "img_result/lb_coinwin");
    _lossLabel = childAs<engine::ui::Text>(board, "img_result/lb_coinlose");
    _alertLabel = childAs<engine::ui::Text>(_layout, "alert/lbAlert");
    _coinLabel = childAs<engine::ui::Text>(_layout, "coinBg/lbCoin");

    // Must come after _step, _bet and the lookups above: it fills the labels from them and sets
    // the buttons for the lowest bet.
    calculateBet(0);
    updateCoinLabel(0);
    // The timer refreshes the label only. The buttons are judged again on the next calculateBet,
    // and buyBtnCallback compares the balance with the bet once more.
    schedule([this](float elapsed) { updateCoinLabel(elapsed); }, kCoinRefresh, kCoinTimer);
}

void LayerChallenge::updateCoinLabel(float) {
    if (_coinLabel) _coinLabel->setString(std::to_string(UserData::share()->getCoin()));
}

// Moves the bet by delta, then redraws the amounts and decides which buttons stay usable. The
// early return for a step of zero or less also protects the division by _step below.
void LayerChallenge::calculateBet(int delta) {
    // Only rivals ranked 1 to 5 give a positive step; nothing can be staked against others.
    if (_step <= 0) {
        enable(_raiseButton, false);
        enable(_lowerButton, false);
        enable(_acceptButton, false);
        return;
    }
    // Accepting whole steps only keeps _bet a multiple of _step, so the division below leaves no
    // remainder.
    if (delta != 0 && delta != _step && delta != -_step) return;
    // Counts the bet as it was before delta; the limits further down are written for that older
    // value.
    int steps = _bet / _step;
    engine::Node* alert = _layout->getChildByName("alert");
    // Hides the message of the previous change; it comes back below if it still applies.
    if (alert) alert->setVisible(false);
    if (steps > kMaxSteps || steps < 1) return;
    _bet += delta;
    if (_betLabel) _betLabel->setString(std::to_string(_bet));
    if (_winLabel) _winLabel->setString("+ " + std::to_string(CHALLENGE_WIN_FACTOR * _bet));
    if (_lossLabel) _lossLabel->setString("- " + std::to_string(_bet));

    auto showAlert = [this, alert](const char* message) {
        if (_alertLabel) _alertLabel->setString(message);
        if (alert) alert->setVisible(true);
    };
    int coins = UserData::share()->getCoin();
    if (delta > 0) {
        // With a step of 25, raising 100 to 125 arrives here with steps at 4, so the button goes
        // off on reaching the fifth step. It also goes off once the new bet exceeds the balance.
        if (steps > kMaxSteps - 2 || coins < _bet) {
            enable(_raiseButton, false);
            showAlert(kMaxBet);
        }
        enable(_lowerButton, true);
    } else if (delta < 0) {
        // Lowering 50 to 25 at a step of 25 has steps at 2: the bet is now a single step and can
        // go no lower.
        if (steps <= 2) enable(_lowerButton, false);
        enable(_raiseButton, true);
    } else {
        if (coins < _bet) enable(_raiseButton, false);
        enable(_lowerButton, false);
    }
    if (coins >= _bet) {
        enable(_acceptButton, true);
    } else {
        enable(_acceptButton, false);
        // Overrides the max bet message set above: with 60 coins, raising 50 to 75 ends with this
        // text and accepting disabled until the bet is lowered.
        showAlert(kNoCoins);
    }
}

void LayerChallenge::addBtnCallback(engine::Ref*, TouchEventType event) {
    if (!touchEnded(event)) return;
    Sound::share()->PlaySoundEffect("click");
    calculateBet(_step);
}

void LayerChallenge::subBtnCallback(engine::Ref*, TouchEventType event) {
    if (!touchEnded(event)) return;
    Sound::share()->PlaySoundEffect("click");
    calculateBet(-_step);
}

void LayerChallenge::ruleBtnCallback(engine::Ref*, TouchEventType event) {
    if (!touchEnded(event)) return;
    Sound::share()->PlaySoundEffect("click");
    engine::Node* rules = engine::LayoutReader::createNode(kRulesLayout);
    engine::Timeline* timeline = engine::LayoutReader::createTimeline(kRulesLayout);
    // Both the node and its timeline are needed; nothing has been added to the popup yet when this
    // returns.
    if (!rules || !timeline) return;
    rules->setPosition(VisibleRect::center());
    rules->runAction(timeline);
    timeline->play("in", false);
    if (auto* close = childAs<engine::ui::Button>(rules, "node/btn_close"))
        close->addTouchEventListener([this, rules, timeline](engine::Ref*, TouchEventType e) {
            if (touchEnded(e)) closeRules(rules, timeline);
        });
    addChild(rules, kRulesZOrder);
}

void LayerChallenge::closeRules(engine::Node* rules, engine::Timeline* timeline) {
    Sound::share()->PlaySoundEffect("click");
    timeline->play("out", false);
    // The reference is copied into the callback below, so the node still exists when the delay
    // ends.
    engine::RefPtr<engine::Node> keep(rules);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(timeline->getTimeSpeed() / 2),
        engine::CallFunc::create([keep] { keep->removeFromParentAndCleanup(true); })));
}

void LayerChallenge::buyBtnCallback(engine::Ref*, TouchEventType event) {
    // Taps during the closing animation are dropped, so one popup cannot take the stake twice.
    if (!touchEnded(event) || _closing) return;
    Sound::share()->PlaySoundEffect("click");
    enable(_acceptButton, false);
    UserData* data = UserData::share();
    data->setPlayedChallenge(true);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no running scene or no level popup in it, info stays null and no coins are taken.
    auto* info = scene ? scene->getChildByName<LayerLevelInfo*>("LayerLevelInfo") : nullptr;
    // A level popup already starting its level would drop this one: then nothing is staked.
    if (info && !info->isStarting() && _step > 0 && data->getCoin() >= _bet) {
        // The stake leaves the balance before the level starts: 100 coins and a bet of 40 leave
        // 60.
        data->setCoin(data->getCoin() - _bet);
        // The stake is gone from the balance the moment it is taken: keep it so on disk too.
        data->save();
        // Carries the rival and the bet along by value, as this popup closes right afterwards.
        ChallengeMap challenge{{"score", engine::Value(_rivalScore)},
                               {"bet", engine::Value(_bet)},
                               {"ava", engine::Value(_avatar)},
                               {"name", engine::Value(_rivalName)},
                               {"no", engine::Value(_rank)}};
        info->cb_play(_acceptButton, challenge);
    }
    // Runs whether or not a stake was taken. The null sender avoids a second click sound, since
    // this tap has already played one.
    close(nullptr);
}

void LayerChallenge::closeBtnCallBack(engine::Ref* sender, TouchEventType event) {
    if (!touchEnded(event)) return;
    close(sender);
}

void LayerChallenge::close(engine::Ref* sender) {
    if (_closing) return;
    // Set before the animation starts, so a further tap on back or accept while it plays has no
    // effect.
    _closing = true;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) {
        button->setEnabled(false);
        Sound::share()->PlaySoundEffect("click");
    }
    playOutAndRemove(this, _timeline);
}
