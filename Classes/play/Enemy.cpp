/*
 * Drives walking and flying enemies from a state string and a record, and takes them out of play.
 * The "name" attribute selects the bodies in buildPhysics, which must run before the updates
 * because transform tells a walker from a flyer by whether a wheel node exists. Walkers are moved
 * by physics through the spin of their wheel, while a flyer's node is placed directly along its
 * path. Each update turns a blocked walker, moves the enemy and then saves its position.
 * removeObject ends this by detaching the bodies and clearing _spineNode, so the other methods
 * check that pointer.
 */
#include "play/Enemy.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "play/GameLayer.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"

namespace {

const char kOneWayHolder[] = "nodeEdgeOW";
const float kFlyStepGrowth = 0.2f;

// The bodies of one walking kind: a box whose origin is raised by the offset and a wheel whose
// centre sits at the box's bottom edge, so the wheel's lowest point is the node's position.
struct WalkerShape {
    float halfWidth, height, offset;
};

// Leaves the shape unset for other kinds, so the result must be checked before it is read. For
// "ene1" the wheel has radius 20 and spans 0 to 40 above the node, while the box is 40 wide and
// spans 20 to 95.
bool walkerShape(const std::string& kind, WalkerShape* shape) {
    if (kind == "ene1")
        *shape = {20, 75, 20};
    else if (kind == "ene2")
        *shape = {30, 40, 30};
    else
        return false;
    return true;
}

// The wheel overlaps the lower part of its own box; the shared negative group also keeps these two
// bodies from pushing each other apart.
engine::PhysicsBody* withEnemyFilters(engine::PhysicsBody* body) {
    body->setContactTestBitmask(engine::PhysicsShape::ALL_BITS);
    body->setGroup(-3);  // enemies never meet each other nor items
    return body;
}

}  // namespace

Enemy* Enemy::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<Enemy>(skeleton, world);
}

bool Enemy::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    _wheelNode = nullptr;
    _flyStep = 3.0f;
    _type = Type::ENEMY;
    return true;
}

bool Enemy::isEnemyFly() const {
    return getAttribute("name", "") == "ene_fly";
}

bool Enemy::isEnemy_collisionIsDie() const {
    return getAttribute("name", "") == "ene1";
}

// Null for a flyer, which has no wheel, and for a walker before buildPhysics or after
// removeObject.
engine::PhysicsBody* Enemy::wheelBody() const {
    return _wheelNode ? _wheelNode->getPhysicsBody() : nullptr;
}

// --- bodies -------------------------------------------------------------------------------------

void Enemy::buildPhysics(engine::Node*) {
    if (!_spineNode) return;
    std::string kind = getAttribute("name", "");
    WalkerShape walker;
    if (kind == "ene_fly") {
        const engine::Vec2 box[] = {{-60, -30}, {-60, 20}, {50, 20}, {50, -30}};
        engine::PhysicsBody* body =
            engine::PhysicsBody::createPolygon(box, 4, engine::PhysicsMaterial(0, 0, 0));
        // The corners run from -30 to 20 in height, so the raised box covers -10 to 40 around the
        // node.
        body->setPositionOffset(engine::Vec2(0, 20));
        // fly sets the node's position itself, so the body must not be moved by forces as well;
        // the sensor shapes let it pass through what it meets.
        body->setDynamic(false);
        body->setRotationEnable(false);
        for (engine::PhysicsShape* shape : body->getShapes()) shape->setSensor(true);
        _spineNode->setPhysicsBody(withEnemyFilters(body));
        _spineNode->setUserObject(this);
        return;
    }
    if (!walkerShape(kind, &walker)) return;  // an unknown kind has no body

    const engine::Vec2 box[] = {{-walker.halfWidth, 0},
                                {-walker.halfWidth, walker.height},
                                {walker.halfWidth, walker.height},
                                {walker.halfWidth, 0}};
    engine::PhysicsBody* body =
        engine::PhysicsBody::createPolygon(box, 4, engine::PhysicsMaterial(0, 0, 1));
    body->setPositionOffset(engine::Vec2(0, walker.offset));
    // Keeps the box upright while the wheel turns under it.
    body->setRotationEnable(false);
    _spineNode->setPhysicsBody(withEnemyFilters(body));
    _spineNode->setUserObject(this);

    engine::Node* wheelNode = engine::Node::create();
    // The wheel becomes a sibling of the skeleton, so both positions are in the same parent's
    // coordinates.
    wheelNode->setPosition(_spineNode->getPosition() + engine::Vec2(0, walker.offset));
    wheelNode->setPhysicsBody(withEnemyFilters(
        engine::PhysicsBody::createCircle(walker.offset, engine::PhysicsMaterial(0, 0, 1))));
    wheelNode->setUserObject(this);
    engine::Node* parent = _spineNode->getParent();
    if (parent) parent->addChild(wheelNode);
    _wheelNode = wheelNode;

    // The joint takes its anchor in world coordinates, whereas the wheel's position is relative to
    // the parent. Pinned at its centre, the wheel can spin freely and carry the box along.
    engine::Vec2 anchor =
        parent ? parent->convertToWorldSpace(wheelNode->getPosition()) : wheelNode->getPosition();
    if (engine::PhysicsWorld* world = GameLayer::_physicsWorld)
        world->addJoint(engine::PhysicsJointPin::create(body, wheelNode->getPhysicsBody(), anchor));
}

// Returning false lets the two shapes pass through each other. Both rejections come before
// matchContactPosition, so an item or a platform the box passes through is never handed to it.
bool Enemy::onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                           engine::PhysicsContact& contact) {
    ObjectExt* actor = actorOf(other);
    if (actor && actor->getType() == Type::ITEM) return false;
    // The box passes through one-way platforms; the wheel stands on them.
    engine::PhysicsBody* main = _spineNode ? _spineNode->getPhysicsBody() : nullptr;
    engine::Node* otherNode = other->getBody() ? other->getBody()->getNode() : nullptr;
    if (own->getBody() == main && otherNode && otherNode->getName() == kOneWayHolder) return false;
    matchContactPosition(own, other, contact);
    return true;
}

// --- rectangles ---------------------------------------------------------------------------------

engine::Rect Enemy::boundingBox() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    std::string kind = getAttribute("name", "");
    if (kind == "ene1") return engine::Rect(p.x - 30, p.y - 30, 60, 150);
    if (kind == "ene2") return engine::Rect(p.x - 50, p.y - 30, 100, 150);
    if (kind == "ene_fly") return engine::Rect(p.x - 10, p.y, 20, 10);
    return engine::Rect::ZERO;
}

// Reaches further to the left of the node than to the right: for "ene1" at (100, 200) it covers x
// 25 to 145 and y 230 to 300.
engine::Rect Enemy::boundingBoxUnderAttack() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    std::string kind = getAttribute("name", "");
    if (kind == "ene1") return engine::Rect(p.x - 75, p.y + 30, 120, 70);
    if (kind == "ene2") return engine::Rect(p.x - 70, p.y + 20, 120, 30);
    if (kind == "ene_fly") return engine::Rect(p.x - 95, p.y - 10, 130, 50);
    return engine::Rect::ZERO;
}

// --- moving -------------------------------------------------------------------------------------

void Enemy::setMoveLeft() {
    _transformState = "move_left";
}

void Enemy::setMoveRight() {
    _transformState = "move_right";
}

void Enemy::update(const float&) {
    // Only a contact on the side the walker is heading for turns it. The else matters when both
    // sides are blocked: without it the second test would undo the first turn in the same update.
    if (!_contactRight.empty() && _transformState == "move_right")
        setMoveLeft();
    else if (!_contactLeft.empty() && _transformState == "move_left")
        setMoveRight();
    transform();
    if (_enemyData && _spineNode) _enemyData->position = _spineNode->getPosition();
}

void Enemy::transform() {
    if (_wheelNode)
        walk();
    else
        fly();
}

// The spin is set again on every update, so the wheel regains its speed after a bump. _speed is
// angular, so the same value carries "ene2" with its radius of 30 half as far again as "ene1" with
// 20. A state other than these three leaves the wheel and the record as they are.
void Enemy::walk() {
    engine::PhysicsBody* wheel = wheelBody();
    int direction;
    if (_transformState == "move_left") {
        if (wheel) wheel->setAngularVelocity(_speed);  // counter-clockwise rolls left
        if (_spineNode) _spineNode->getSkeleton()->setFlipX(false);
        setAnimationWalk();
        direction = -1;
    } else if (_transformState == "move_right") {
        if (wheel) wheel->setAngularVelocity(-_speed);
        if (_spineNode) _spineNode->getSkeleton()->setFlipX(true);
        setAnimationWalk();
        direction = 1;
    } else if (_transformState == "idle") {
        if (wheel) wheel->setAngularVelocity(0);
        setAnimationIdle();
        // An idle walker is saved with 0, which the record defines as heading towards the hero.
        direction = 0;
    } else {
        return;
    }
    if (_enemyData) _enemyData->direction = direction;
}

// pathIndex is the waypoint last reached and the target is the one after it, wrapping round: with
// three points, index 2 leads back to 0. With a single point the flyer settles there, since index
// and target are then the same.
void Enemy::fly() {
    if (!_enemyData || _enemyData->path.empty() || !_spineNode) return;
    setAnimationFly();
    const std::vector<engine::Vec2>& path = _enemyData->path;
    int count = static_cast<int>(path.size());
    int& index = _enemyData->pathIndex;
    engine::Vec2 p = _spineNode->getPosition();
    engine::Vec2 d = path[(index + 1) % count] - p;
    if (d.length() > _flyStep) {
        _spineNode->setPosition(p + d.getNormalized() * _flyStep);
        // A flyer without a usable speed would stand still at its first waypoint for ever; it
        // flies at the first leg's step instead.
        float top = _speed > 0 ? _speed : 3.0f;
        // The step only grows here, by 0.2 per update; from 0 with a speed of 3 it takes about
        // fifteen updates to reach full pace.
        if (_flyStep < top)
            _flyStep = static_cast<float>(double(_flyStep) + double(kFlyStepGrowth));
        _spineNode->getSkeleton()->setFlipX(d.x >= 0);
    } else {
        // The waypoint counts as reached when it is at most one step away. The node is not moved
        // onto it, and the next leg starts from rest.
        index = (index + 1) % count;
        _flyStep = 0;
    }
}

// --- animations ---------------------------------------------------------------------------------

void Enemy::setAnimationWalk() {
    // walk asks for this on every update; without the check the animation would be set anew each
    // time.
    if (_animationState == "walk") return;
    _animationState = "walk";
    setSpineAnimation("walk", true, true);
}

void Enemy::setAnimationFly() {
    if (_animationState == "fly") return;
    _animationState = "fly";
    setSpineAnimation("fly", true, true);
}

void Enemy::setAnimationIdle() {
    if (_animationState == "idle") return;
    _animationState = "idle";
    setSpineAnimation("idle", true, true);
}

void Enemy::setAnimationDead_jump() {
    playDeath("dead_jump", "sound_dead_jump");
}

void Enemy::setAnimationDead2_sword() {
    playDeath("dead", "sound_dead_slice");
}

// The animation is started while _spineNode is still set, because setSpineAnimation is given no
// node. The "dead" state makes a second call return before it reaches the cleared pointer.
void Enemy::playDeath(const std::string& animation, const std::string& soundKey) {
    if (_animationState == "dead") return;
    _animationState = "dead";
    engine::SkeletonAnimation* node = _spineNode;
    engine::TrackEntry* entry = setSpineAnimation(animation, false, true);
    // The enemy is released while the animation still plays: the node goes back on its own.
    _spineNode = nullptr;
    handBackAfter(node, entry);
    Sound::share()->PlaySoundEffect(getAttribute(soundKey, ""), false);
}

void Enemy::removeObject() {
    engine::SkeletonAnimation* node = _spineNode;
    if (node) {
        // The skeleton outlives the enemy in the pool or in its death animation, so it must
        // neither collide nor point back to it.
        node->setPhysicsBody(nullptr);
        node->setUserObject(nullptr);
    }
    if (!getAttribute("dead", false)) {
        if (node) SkeletonRendererCache::share()->pushSkeletonAnimation(node->getName(), node);
        _spineNode = nullptr;
    } else if (getAttribute("dead_type", "") == "jump") {
        setAnimationDead_jump();
    } else {
        // Any dead_type other than "jump", including a missing one, ends here.
        setAnimationDead2_sword();
    }
    if (_wheelNode) {
        // The body goes first, so the separations it causes still find the enemy.
        _wheelNode->setPhysicsBody(nullptr);
        _wheelNode->setUserObject(nullptr);
        _wheelNode->removeFromParentAndCleanup(true);
        _wheelNode = nullptr;
    }
}
