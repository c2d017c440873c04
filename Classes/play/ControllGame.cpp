/*
 * Translates button touches and direct calls into orders for one player, all passing through the
 * same small set of steering methods. Each of them first asks steering(), so callers need no
 * checks for a missing hero or a paused game. The pad is a single shared node that outlives the
 * scenes it is added to, so the player has to be set anew for each run.
 */
#include "play/ControllGame.h"

#include "common/VisibleRect.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/GameLayer.h"
#include "play/Player.h"
#include "services/Factory.h"

using TouchEventType = engine::ui::Widget::TouchEventType;

ControllGame* ControllGame::share() {
    static ControllGame* pad = [] {
        ControllGame* made = create();
        // create returns an autoreleased node; without this retain the static pointer would dangle
        // as soon as no scene held the pad.
        made->retain();  // kept for the whole process
        return made;
    }();
    return pad;
}

ControllGame* ControllGame::create() {
    return engine::createAutoreleased<ControllGame>();
}

bool ControllGame::init() {
    if (!Node::init()) return false;
    engine::Node* layout = Factory::share()->getNodeCSB("cos/controll.csb");
    // A missing layout is no failure: the pad then has no buttons, but the steering methods still
    // work.
    if (!layout) return true;
    layout->setPosition(VisibleRect::bottom());
    addChild(layout);
    engine::Node* ui = layout->getChildByName("ui");
    engine::Node* left = ui ? ui->getChildByName("left") : nullptr;
    engine::Node* right = ui ? ui->getChildByName("right") : nullptr;
    // Takes a null group and answers null for a missing or non-widget child, so each button is
    // wired only if it exists.
    auto button = [](engine::Node* group, const char* name) {
        return group ? dynamic_cast<engine::ui::Widget*>(group->getChildByName(name)) : nullptr;
    };
    if (auto* b = button(left, "left_btn"))
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { cb_move(s, t, -1); });
    if (auto* b = button(left, "right_btn"))
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { cb_move(s, t, 1); });
    if (auto* b = button(right, "jump_btn"))
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { cb_jump(s, t); });
    if (auto* b = button(right, "fire_btn"))
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { cb_attack(s, t); });
    return true;
}

// The physics world's auto step doubles as the pause flag: while it is off, orders are dropped and
// not kept for later.
bool ControllGame::steering() const {
    return _player && GameLayer::_physicsWorld && GameLayer::_physicsWorld->isAutoStep();
}

void ControllGame::moveRight() {
    if (steering()) _player->setTranformRight();
}

void ControllGame::moveLeft() {
    if (steering()) _player->setTranformLeft();
}

void ControllGame::jump() {
    if (steering()) _player->setIsJump(true);
}

void ControllGame::stopJump() {
    if (steering()) _player->stopJump();
}

void ControllGame::stand(int direction) {
    if (!steering()) return;
    // Releasing a button stops the hero only if he still moves that way. Press left, then right,
    // then let go of left: direction is -1 but the hero is headed right, so he runs on.
    if ((direction < 0 && _player->isTransformLeft()) ||
        (direction > 0 && _player->isTranformRight()))
        _player->setIdle();
}

void ControllGame::attack() {
    if (steering()) _player->setAnimationAttack();
}

void ControllGame::cb_move(engine::Ref*, TouchEventType type, int direction) {
    if (type == TouchEventType::BEGAN) {
        if (direction < 0)
            moveLeft();
        else
            moveRight();
    } else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED) {
        stand(direction);
    }
}

// Press and release are separate orders, so the time the button is held reaches the player as the
// span between jump and stopJump.
void ControllGame::cb_jump(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::BEGAN)
        jump();
    else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED)
        stopJump();
}

void ControllGame::cb_attack(engine::Ref*, TouchEventType type) {
    // Only the press attacks; holding or releasing the button adds nothing.
    if (type == TouchEventType::BEGAN) attack();
}
