#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "play/ChallengeMap.h"

namespace engine {
class Timeline;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// The end of a coin challenge: the player and the rival side by side, the payout of a win or a
// draw, ten coins flying between the coin counter and the rival, and replay or back to the map.
class LayerChallengeResult : public engine::Node {
public:
    bool init() override;
    static LayerChallengeResult* create();  // autoreleased, null when the layout is missing

    virtual int getLevelMap() const { return _levelMap; }
    virtual void setLevelMap(int level) { _levelMap = level; }
    virtual ChallengeMap getChalenge() const { return _chalenge; }
    virtual void setChalenge(ChallengeMap challenge) { _chalenge = std::move(challenge); }

    // Fills panel 1 or 2; the player's call (panel 1 on a win or draw, 2 on a loss) also pays out.
    // result: 1 the player won, -1 lost, 0 a draw.
    void setUpInfo(int panel, const std::string& avatar, const std::string& name, int score,
                   int amount, int result);
    void animationCoinWin();
    void animationCoinLose();
    void replayBtnCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void closeBtnCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType event);

private:
    void flyCoins(bool win);
    void coinArrived(int index);
    void leave(engine::ui::Widget* sender, const std::function<void()>& whenClosed);

    engine::ui::Text* _coinLabel = nullptr;  // owned by the node tree
    engine::Node* _layout = nullptr;
    int _levelMap = 0;
    ChallengeMap _chalenge;
    engine::Timeline* _timeline = nullptr;
    int _balance = 0;       // the balance the coin label shows once the coins have landed
    bool _leaving = false;  // replay or close accepted: the buttons take no more taps
};
