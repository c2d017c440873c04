/*
 * Supplies the shared behaviour of a level's figures: hooks that do nothing by default, animation
 * calls on the skeleton node, and a record of what touches the figure on which side.
 * matchContactPosition puts a contact into at most one of four side sets, keyed by its data
 * record, and onContactEnd takes the same key out again, so a subclass that sorts contacts must
 * let the end call reach this class. The getters copy the shapes out of those sets.
 */
#include "play/ObjectExt.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "services/SkeletonRendererCache.h"

namespace {

// The main body ignores shapes on a node of this name when sides are sorted; another body of the
// figure, such as a wheel, can still stand on them.
const char kOneWayHolder[] = "nodeEdgeOW";

bool onOneWayHolder(engine::PhysicsShape* shape) {
    engine::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    engine::Node* node = body ? body->getNode() : nullptr;
    return node && node->getName() == kOneWayHolder;
}

void eraseKey(ObjectExt::ContactSet& set, const engine::PhysicsContactData* key) {
    set.erase(key);
}

}  // namespace

bool ObjectExt::onContactBegin(engine::PhysicsShape*, engine::PhysicsShape*,
                               engine::PhysicsContact&) {
    return true;
}

void ObjectExt::onContactPostSolve(ObjectExt*, engine::PhysicsContact&) {}

void ObjectExt::onContactEnd(ObjectExt*, engine::PhysicsContact& contact) {
    // The side chosen at the start is not stored, so the key is erased from all four sets; erasing
    // an absent key does nothing.
    const engine::PhysicsContactData* key = contact.getContactData();
    eraseKey(_contactTop, key);
    eraseKey(_contactBot, key);
    eraseKey(_contactLeft, key);
    eraseKey(_contactRight, key);
}

engine::Rect ObjectExt::boundingBox() {
    return engine::Rect::ZERO;
}
engine::Rect ObjectExt::boundingBoxAutoAttack() {
    return engine::Rect::ZERO;
}
engine::Rect ObjectExt::boundingBoxWeapon() {
    return engine::Rect::ZERO;
}
engine::Rect ObjectExt::boundingBoxUnderAttack() {
    return engine::Rect::ZERO;
}
void ObjectExt::update(const float&) {}

bool ObjectExt::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    _spineNode = skeleton;
    _world = world;
    _animationState.clear();
    _animationNameOld.clear();
    _animationNameNew.clear();
    return true;
}

bool ObjectExt::havePhysics() const {
    return _spineNode && _spineNode->getPhysicsBody();
}

void ObjectExt::removePhysics() {
    if (_spineNode) _spineNode->setPhysicsBody(nullptr);
}

void ObjectExt::setMixFromLast() {
    // The blend of 0.2 seconds is set for the old and new names, so both must be shifted before
    // this call.
    if (_spineNode) _spineNode->setMix(_animationNameOld, _animationNameNew, 0.2f);
}

engine::TrackEntry* ObjectExt::setSpineAnimation(const std::string& name, const bool& loop,
                                                 bool mix) {
    // The names shift even without a node, so they record the last request rather than what is on
    // screen.
    _animationNameOld = _animationNameNew;
    _animationNameNew = name;
    if (!_spineNode) return nullptr;
    if (mix) setMixFromLast();
    return _spineNode->setAnimation(0, name, loop);
}

void ObjectExt::addSpineAnimation(const std::string& name, const bool& loop, bool mix) {
    // The queued name counts as the new one at once, although the animation before it is still
    // playing.
    _animationNameOld = _animationNameNew;
    _animationNameNew = name;
    if (!_spineNode) return;
    if (mix) setMixFromLast();
    _spineNode->addAnimation(0, name, loop, 0);
}

void ObjectExt::matchContactPosition(engine::PhysicsShape* own, engine::PhysicsShape* other,
                                     engine::PhysicsContact& contact) {
    engine::PhysicsBody* main = _spineNode ? _spineNode->getPhysicsBody() : nullptr;
    engine::PhysicsBody* ownBody = own->getBody();
    const engine::PhysicsContactData* data = contact.getContactData();
    const engine::Vec2* p = data->points;
    const engine::Vec2& normal = data->normal;

    if (ownBody == main && onOneWayHolder(other)) return;

    // A wheel stands on what lies below it: the normal runs from the contact's first shape to
    // its second, so the other shape is below when it points down from us or up towards us.
    bool otherBelow = (normal.y < 0 && contact.getShapeA() == own) ||
                      (normal.y > 0 && contact.getShapeB() == own);
    if (ownBody != main && otherBelow) {
        // Contact points must lie more than one unit below the wheel's centre to count as ground.
        // With the centre at y 100 the limit is 99: a point at 90 is filed, one at 99.5 is not.
        float feet = ownBody->getPosition().y - 1.0f;
        for (int i = 0; i < data->count; ++i) {
            if (p[i].y < feet) {
                _contactBot[data] = other;
                break;
            }
        }
        // A wheel contact with something below it ends here even when no point was low enough, so
        // the ground is never filed as a wall.
        return;
    }

    engine::Vec2 centre = main ? main->getPosition() + main->getPositionOffset() : engine::Vec2();
    double levelWithCentre = std::fabs(double(p[0].y) - double(centre.y));
    double sameX = std::fabs(double(p[0].x) - double(p[1].x));
    // The normal counts as steep when its vertical part is under half the horizontal one: (0.9,
    // 0.4) is a wall since 0.4 < 0.45, while (0.8, 0.6) is not.
    bool steep = std::fabs(double(normal.y)) < std::fabs(double(normal.x)) / 2;
    if (levelWithCentre < 0.01 || sameX < 0.01 || steep) {
        if (p[0].x < centre.x)
            _contactLeft[data] = other;
        else
            _contactRight[data] = other;
    } else if (data->count == 2 && std::fabs(double(p[0].y) - double(p[1].y)) < 0.1) {
        // Two points at nearly the same height mean a flat face. A contact that fits none of these
        // tests stays out of all sets.
        _contactTop[data] = other;
    }
}

std::vector<engine::PhysicsShape*> ObjectExt::shapesOf(const ContactSet& set) {
    std::vector<engine::PhysicsShape*> shapes;
    // There is one entry per contact, so a shape that touches through two contacts appears twice.
    shapes.reserve(set.size());
    for (const auto& entry : set) shapes.push_back(entry.second);
    return shapes;
}

std::vector<engine::PhysicsShape*> ObjectExt::getAllShapeCollision() const {
    std::vector<engine::PhysicsShape*> shapes;
    for (const ContactSet* set : {&_contactBot, &_contactLeft, &_contactRight, &_contactTop})
        for (const auto& entry : *set) shapes.push_back(entry.second);
    return shapes;
}

std::vector<engine::PhysicsShape*> ObjectExt::getShapeCollision_Top_Left_right() const {
    std::vector<engine::PhysicsShape*> shapes;
    for (const ContactSet* set : {&_contactLeft, &_contactRight, &_contactTop})
        for (const auto& entry : *set) shapes.push_back(entry.second);
    return shapes;
}

ObjectExt* ObjectExt::actorOf(engine::PhysicsShape* shape) {
    engine::PhysicsBody* body = shape ? shape->getBody() : nullptr;
    engine::Node* node = body ? body->getNode() : nullptr;
    return node ? dynamic_cast<ObjectExt*>(node->getUserObject()) : nullptr;
}

void ObjectExt::handBackAfter(engine::SkeletonAnimation* node, engine::TrackEntry* entry) {
    if (!node) return;
    auto* cache = SkeletonRendererCache::share();
    // With no track to wait for, or no parent to keep the node alive, the caller's reference goes
    // straight to the pool.
    if (!entry || !node->getParent()) {
        cache->pushSkeletonAnimation(node->getName(), node);
        return;
    }
    node->release();  // the parent keeps it while the animation plays
    node->setTrackEndListener(entry, [node](engine::TrackEntry*) {
        // Takes a new reference in place of the one released above, so the pool receives one on
        // both paths.
        node->retain();
        SkeletonRendererCache::share()->pushSkeletonAnimation(node->getName(), node);
    });
}
