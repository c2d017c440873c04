#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

// The popup in which the player stakes coins on beating a leaderboard rival's score in a level.
// Accepting takes the bet and starts the level through the level information popup.
class LayerChallenge : public engine::Node {
public:
    bool init() override;
    static LayerChallenge* create();  // autoreleased, null when the layout is missing

    void setUpInfo(const std::string& avatar, const std::string& name, int rank, int level,
                   int score);
    void calculateBet(int delta);  // one step up, one step down, or 0 to refresh

    void addBtnCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void subBtnCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void ruleBtnCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void buyBtnCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void closeBtnCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType event);

    // The bet step against a rival of that rank; only ranks with a positive step can be
    // challenged (1 to 5).
    static int stepForRank(int rank);
    static bool allowsRank(int rank) { return rank >= 1 && stepForRank(rank) > 0; }

    int getBet() const { return _bet; }
    int getStep() const { return _step; }

    ~LayerChallenge() override;

private:
    void updateCoinLabel(float elapsed);
    void closeRules(engine::Node* rules, engine::Timeline* timeline);
    void close(engine::Ref* sender);

    std::string _rivalName;
    std::string _avatar;
    int _rank = 0;
    int _level = 0;
    int _rivalScore = 0;
    int _step = 0;
    int _bet = 0;
    engine::Node* _layout = nullptr;  // the nodes below are owned by the node tree
    engine::ui::Button* _raiseButton = nullptr;
    engine::ui::Button* _lowerButton = nullptr;
    engine::ui::Button* _acceptButton = nullptr;
    engine::ui::Text* _betLabel = nullptr;
    engine::ui::Text* _winLabel = nullptr;
    engine::ui::Text* _lossLabel = nullptr;
    engine::ui::Text* _alertLabel = nullptr;
    engine::ui::Text* _coinLabel = nullptr;
    engine::Timeline* _timeline = nullptr;
    bool _closing = false;
};
