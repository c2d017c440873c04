#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class Player;

// The control pad and the one entry through which the level world steers the hero. The pad is
// added to every play scene hidden: the player only taps the screen, which the level world
// turns into the pad's jump and stop-jump. Every steering call does nothing while play is paused.
class ControllGame : public engine::Node {
public:
    static ControllGame* share();
    static ControllGame* create();

    virtual Player* getPlayer() { return _player; }
    virtual void setPlayer(Player* player) { _player = player; }

    void moveRight();
    void moveLeft();
    void jump();
    void stopJump();
    void stand(int direction);
    void attack();

    void cb_move(engine::Ref* sender, engine::ui::Widget::TouchEventType type, int direction);
    void cb_jump(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_attack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool init() override;

private:
    bool steering() const;

    // The hero of the current run; its level world clears this when it releases the hero.
    Player* _player = nullptr;
};
