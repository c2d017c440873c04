/*
 * Shows how a coin challenge ended, settles the stake and offers a replay or the way back to the
 * map. After init(), setLevelMap() and setChalenge() supply what a replay needs, and setUpInfo()
 * fills one panel per call. The call that describes the player changes the balance at once and,
 * unless it is a draw, starts the coin flight a little later. Until the last coin lands in
 * coinArrived(), the counter shows the balance from before the bet. Replay and close both go
 * through leave(), and _leaving shuts out further presses.
 */
#include "social/LayerChallengeResult.h"

#include "common/Helpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "play/EndScreen.h"
#include "services/AlertNode.h"
#include "services/Factory.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/Avatar.h"

namespace {
const char* const kLayout = "cos/layer_endgame_challenge.csb";
// A node name, not a text on screen: the replay handler uses it to find an alert that is already
// open.
const char* const kNotEnoughName = "ko_du_tien";
constexpr int kCoins = 10;
// Coin i leaves i * 0.05 s after the first, so the tenth starts at 0.45 s and, with a flight of
// 0.5 s, lands at 0.95 s.
constexpr float kCoinGap = 0.05f;
constexpr float kCoinFlight = 0.5f;
constexpr float kCoinScale = 0.6f;
constexpr float kSplineTension = 0.000005f;
constexpr float kPayoutDelay = 0.5f;
constexpr float kCoinIconShift = 20;
constexpr int kCurtainZOrder = 10;
constexpr int kMessageZOrder = 100;
constexpr float kMessageAboveBottom = 110;

// Accepts a null parent, so a lookup can follow another without a test in between; the result can
// be null too.
engine::ui::Text* textIn(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName<engine::ui::Text*>(name) : nullptr;
}
void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}
}  // namespace

LayerChallengeResult* LayerChallengeResult::create() {
    return engine::createAutoreleased<LayerChallengeResult>();
}

// Without the layout, its timeline or the board the popup is not created; either button may be
// absent.
bool LayerChallengeResult::init() {
    if (!Node::init()) return false;
    _layout = Factory::share()->getNodeCSB(kLayout);
    if (!_layout) return false;
    _layout->setPosition(VisibleRect::center());
    addChild(_layout);
    _timeline = timelineOf(_layout);
    engine::Node* board = _layout->getChildByName("board");
    if (!_timeline || !board) return false;
    if (auto* back = board->getChildByName<engine::ui::Button*>("backBtn"))
        back->addTouchEventListener(
            [this](engine::Ref* sender, auto event) { closeBtnCallBack(sender, event); });
    if (auto* replay = board->getChildByName<engine::ui::Button*>("btn_replay"))
        replay->addTouchEventListener(
            [this](engine::Ref* sender, auto event) { replayBtnCallBack(sender, event); });
    _timeline->play("in", false);
    return true;
}

// `amount` has two meanings: the stake in the player's call, the rank in the rival's, where 3 is
// shown as "No. 3". The player's call also moves coins, so it has to be made once per popup; a
// second one would pay a win or a draw again.
void LayerChallengeResult::setUpInfo(int panel, const std::string& avatar, const std::string& name,
                                     int score, int amount, int result) {
    engine::Node* coinBg = _layout->getChildByName("coinBg");
    _coinLabel = textIn(coinBg, "lbCoin");
    engine::Node* board = _layout->getChildByName("board");
    engine::Node* node =
        board ? board->getChildByName(panel == 1 ? "Panel_1" : "Panel_2") : nullptr;
    if (!node) return;
    engine::Node* coinIcon = node->getChildByName("img_coin");
    engine::ui::Text* coin = textIn(node, "lb_coin");
    engine::ui::Text* rank = textIn(node, "lb_no");
    // Hidden until it is known whose panel this is; the player's branch shows it again.
    showNode(coinIcon, false);
    setNodeString(textIn(node, "lb_name"), name);
    setNodeString(textIn(node, "lb_score"), std::to_string(score));

    // The winner sits in panel 1, and a draw puts the player there. Panel 1 with result 1 compares
    // true with true and panel 2 with -1 compares false with false: both are the player's. Panel 2
    // with result 1 compares false with true, so it is the rival's.
    bool playersCall = (panel == 1) == (result >= 0);
    if (playersCall) {
        showNode(rank, false);
        showNode(coinIcon, true);
        if (result > 0) {
            setNodeString(coin, "+" + std::to_string(CHALLENGE_WIN_FACTOR * amount));
            // From three digits on, as in "+100", the text needs more room, so the icon moves 20
            // units along x.
            if (CHALLENGE_WIN_FACTOR * amount > 99 && coinIcon)
                coinIcon->setPositionX(coinIcon->getPositionX() + kCoinIconShift);
        } else if (result < 0) {
            setNodeString(coin, "-" + std::to_string(amount));
        } else {
            setNodeString(textIn(node, "lb_score_0"), "Draw");
            setNodeString(coin, "0");
        }
    } else {
        setNodeString(rank, "No. " + std::to_string(amount));
        showNode(coin, false);
        if (result == 0) setNodeString(textIn(node, "lb_score_0"), "Draw");
    }
    showAvatar(node->getChildByName<engine::ui::ImageView*>("img_avatar"), avatar);
    if (!playersCall) return;

    // The bet was taken at acceptance: the label first shows the balance from before it.
    UserData* data = UserData::share();
    setNodeString(_coinLabel, std::to_string(data->getCoin() + amount));
    if (result > 0) {
        Sound::share()->PlaySoundEffect("success");
        setNodeString(textIn(board, "lb_ribbon"), "You Win");
        // Returns the stake and adds the winnings: 75 coins left after a stake of 25 become 75 +
        // 25 + CHALLENGE_WIN_FACTOR * 25. The panel text names the winnings alone.
        data->setCoin(data->getCoin() + (CHALLENGE_WIN_FACTOR + 1) * amount);
    } else if (result < 0) {
        // The balance stays as it is, since the stake has already left it. With 75 coins left
        // after a stake of 25, the counter starts at 100 and shows 75 once the coins have landed.
        Sound::share()->PlaySoundEffect("failed");
        setNodeString(textIn(board, "lb_ribbon"), "You Lose");
    } else {
        // Gives the stake back, which brings the balance to the figure already on the counter, so
        // no coins need to fly.
        data->setCoin(data->getCoin() + amount);
    }
    if (result == 0) return;
    // The balance is settled by now; the delay and the flight affect the display alone.
    _layout->runAction(engine::Sequence::create(engine::DelayTime::create(kPayoutDelay),
                                                engine::CallFunc::create([this, result] {
                                                    if (result > 0)
                                                        animationCoinWin();
                                                    else
                                                        animationCoinLose();
                                                })));
}

void LayerChallengeResult::animationCoinWin() {
    flyCoins(true);
}

void LayerChallengeResult::animationCoinLose() {
    flyCoins(false);
}

// Coins go from the rival to the counter on a win and the other way on a loss. The rival's panel
// follows the seating in setUpInfo(): Panel_2 when the player won, Panel_1 when the rival did.
void LayerChallengeResult::flyCoins(bool win) {
    engine::Node* coinBg = _layout->getChildByName("coinBg");
    engine::Node* board = _layout->getChildByName("board");
    engine::Node* rival = board ? board->getChildByName(win ? "Panel_2" : "Panel_1") : nullptr;
    engine::Node* target = rival ? rival->getChildByName("coin_ani") : nullptr;
    if (!coinBg || !target) return;
    // A position is relative to the node's parent, and the two ends have different parents. Both
    // are taken through world space into _layout, the parent of the flying coins.
    auto inLayout = [this](engine::Node* node) {
        return _layout->convertToNodeSpace(
            node->getParent()->convertToWorldSpace(node->getPosition()));
    };
    engine::Vec2 counter = inLayout(coinBg);
    engine::Vec2 rivalPoint = inLayout(target);
    engine::Vec2 start = win ? rivalPoint : counter;
    engine::Vec2 end = win ? counter : rivalPoint;
    float d = start.distance(end);
    // Bends the path away from the straight line. From (100, 0) to (0, 0), d is 100 and the
    // midpoint (50, 0): a win gives (25, -20), while a loss between the same points gives (50,
    // -20).
    engine::Vec2 control = (start + end) / 2 + engine::Vec2(win ? -d / 4 : 0, -d / 5);
    for (int i = 0; i < kCoins; ++i) {
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("image_coin.png");
        if (!coin) continue;
        coin->setPosition(start);
        // Stays hidden during its delay; ToggleVisibility shows it as its flight begins, so
        // waiting coins are not seen piled up at the start.
        coin->setVisible(false);
        coin->setScale(kCoinScale);
        _layout->addChild(coin);
        engine::PointArray* points = engine::PointArray::create(3);
        points->addControlPoint(start);
        points->addControlPoint(control);
        points->addControlPoint(end);
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(i * kCoinGap), engine::ToggleVisibility::create(),
            engine::CardinalSplineTo::create(kCoinFlight, points, kSplineTension),
            engine::CallFunc::create([this, coin, i] {
                coin->removeFromParentAndCleanup(true);
                coinArrived(i);
            })));
    }
}

// Each landing is heard, but the counter changes once, at index 9. The flights last equally long
// and leave in index order, so that coin is the last to land.
void LayerChallengeResult::coinArrived(int index) {
    Sound::share()->PlaySoundEffect("sounds_pay_coin");
    if (index != kCoins - 1 || !_coinLabel) return;
    _coinLabel->setString(std::to_string(UserData::share()->getCoin()));
    _coinLabel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f),
                                                   engine::ScaleTo::create(0.1f, 1.0f)));
}

void LayerChallengeResult::replayBtnCallBack(engine::Ref* sender,
                                             engine::ui::Widget::TouchEventType event) {
    if (event != engine::ui::Widget::TouchEventType::ENDED || _leaving) return;
    Sound::share()->PlaySoundEffect("click");
    // A replay costs the same stake as the challenge that has just ended.
    int bet = engine::valueAt(_chalenge, "bet").asInt();
    if (UserData::share()->getCoin() < bet) {
        // While the alert is up, further presses add no second one. _leaving stays false on this
        // path, so replay can be pressed again later.
        if (getChildByName(kNotEnoughName)) return;
        AlertNode* alert = AlertNode::create();
        if (!alert) return;
        addChild(alert, kMessageZOrder, kNotEnoughName);
        alert->setPosition(VisibleRect::bottom() + engine::Vec2(0, kMessageAboveBottom));
        alert->run("You are not enough coin to challenge");
        return;
    }
    // Copied into locals so that the callback, which runs behind the curtain, does not depend on
    // this popup still being alive.
    int level = _levelMap;
    ChallengeMap challenge = _chalenge;
    // The sender is null because the click has already been played. The bet is taken and saved
    // just before startRun(), so the press itself leaves the balance alone.
    leave(nullptr, [level, challenge, bet] {
        UserData* data = UserData::share();
        data->setCoin(data->getCoin() - bet);
        data->save();
        startRun(level, 0, challenge, {}, engine::Rect());
    });
    (void)sender;
}

void LayerChallengeResult::closeBtnCallBack(engine::Ref* sender,
                                            engine::ui::Widget::TouchEventType event) {
    if (event != engine::ui::Widget::TouchEventType::ENDED || _leaving) return;
    leave(dynamic_cast<engine::ui::Widget*>(sender), openLevelMap);
}

// Plays "out", then closes the curtain over the popup and runs `whenClosed` behind it. The
// first accepted press wins: the buttons take no more taps.
void LayerChallengeResult::leave(engine::ui::Widget* sender,
                                 const std::function<void()>& whenClosed) {
    // Set before anything is animated, because both button handlers test it first.
    _leaving = true;
    if (sender) {
        sender->setEnabled(false);
        Sound::share()->PlaySoundEffect("click");
    }
    _timeline->play("out", false);
    float speed = _timeline->getTimeSpeed();
    // Puts off the curtain so that "out" can be seen; the callback holds its own copy of
    // whenClosed until then.
    runAction(engine::Sequence::create(engine::DelayTime::create(speed / 2),
                                       engine::CallFunc::create([this, whenClosed] {
                                           leaveThroughCurtain(this, kCurtainZOrder, whenClosed);
                                       })));
}
