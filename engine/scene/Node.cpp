/*
 * Implements the scene tree: ownership and order of children, entering and leaving the running
 * scene, transforms, and the visit that walks the tree. A parent holds one reference to each child
 * and sorts its list only when it is next read. Actions, timers and listeners live in the
 * Director's managers with the node as their target, so they are paused, resumed and removed as
 * the node leaves, enters or is cleaned up. Local and world matrices are cached and rebuilt on
 * demand. Handlers called while entering or leaving may change the tree, so those steps hold
 * references and check again afterwards.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Shared by all parents; a higher number means added or reordered later, which breaks ties between
// equal z orders.
unsigned& arrivalCounter() {
    static unsigned counter = 0;
    return counter;
}
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

unsigned& Node::visitCounter() {
    static unsigned counter = 0;
    return counter;
}

// One number for all nodes: nodeToWorld trusts its cached matrix only while this still has the
// value it was computed under.
uint64_t& Node::transformEpoch() {
    static uint64_t epoch = 1;
    return epoch;
}

// Goes up whenever a child is added, detached or reordered, so a comparison is enough to notice
// that the tree's structure changed.
uint64_t& Node::sceneGraphVersion() {
    static uint64_t version = 0;
    return version;
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them (their parent pointer must not dangle).
    for (Node* child : _children) {
        child->setParent(nullptr);
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
    if (_physicsBody) {
        _physicsBody->onNodeDetached(this);
        _physicsBody->release();
    }
    Director* director = Director::getInstance();
    // Scheduled updates capture a bare pointer to this node, so they must be gone before its
    // memory is.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// Keeps the z order the child already has, such as one set before it had a parent.
void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent is ignored, not moved; it has to be removed from the old
    // parent first.
    if (!child || child->_parent) return;
    // This reference belongs to the entry in _children and is given back by detachChild or the
    // destructor.
    child->retain();
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++arrivalCounter();
    child->setParent(this);
    _children.push_back(child);
    _childrenDirty = true;
    ++sceneGraphVersion();
    onChildrenChanged();
    // Runs last, so the child's handlers find it already linked to its parent. Under a parent that
    // is not running, the child waits for the parent's onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before adding, because under a running parent onEnter is called from within addChild and
    // may read it.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// Takes out a child known to be in the list. The exit handlers run while the child is still
// linked, then it is cleaned up if asked, and only then unlinked. Without cleanup its actions and
// timers stay paused, and go on if the node is added again.
void Node::detachChild(Node* child, bool doCleanup) {
    // The handlers may drop the other references to the child, which is still needed below.
    RefPtr<Node> keep(child);
    // The same handlers may take this node out of its own parent; a node already being
    // destroyed (a subclass destructor clearing its children) is not revived.
    RefPtr<Node> keepSelf(getReferenceCount() > 0 ? this : nullptr);
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // Leaving can call back into the game (a body's separates), which may remove the child
    // itself: then it is gone already, and its place in the list is no longer known.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    child->setParent(nullptr);
    // Erasing keeps the others in order, so no new sort is needed.
    _children.erase(it);
    ++sceneGraphVersion();
    onChildrenChanged();
    child->release();
}

// The search makes this harmless for a node that is not a child of this one.
void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    // A tag that is not found yields null, which removeChild ignores.
    removeChild(getChildByTag(tag), doCleanup);
}

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    removeChild(getChildByName(name), doCleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

// Tests the list anew each round instead of iterating, since exit handlers may change it. Children
// they add are removed as well.
void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    while (!_children.empty()) detachChild(_children.back(), doCleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (_parent) _parent->removeChild(this, doCleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    // An empty name would otherwise match the first child without a name.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->_name == name) return child;
    return nullptr;
}

// With duplicate tags the first child in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->_tag == tag) return child;
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling, so a deep match can
// win over a later direct child.
Node* Node::findChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
        if (Node* found = child->findChildByName(name)) return found;
    }
    return nullptr;
}

// Returns the live list, not a copy. Code that may add or remove children while looping has to
// copy it first, as onEnter does.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

// Orders by z, then by arrival. Children with (z, arrival) of (0, 5), (-1, 7) and (0, 3) end up as
// (-1, 7), (0, 3), (0, 5).
void Node::sortAllChildren() const {
    if (!_childrenDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

// Climbs to the root of the tree; the result is null when that root is not a Scene.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even if its z did not
    // change.
    child->_orderOfArrival = ++arrivalCounter();
    _childrenDirty = true;
    ++sceneGraphVersion();
}

// With a parent the change must go through reorderChild, which marks the list for sorting. Without
// one the value waits for addChild.
void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::setUserObject(Ref* object) {
    // Retaining first keeps the object alive when the same one is set again.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

void Node::setPosition(const Vec2& position) {
    if (position == _position) return;  // bodies and cameras set the same place every frame
    _position = position;
    transformChanged();
}

// Converts once and stores the result, so a later resize of the parent does not move the node. In
// a parent of 200 by 100, (0.5, 0.25) becomes (100, 25).
void Node::setNormalizedPosition(const Vec2& p) {
    Size s = _parent ? _parent->getContentSize() : Size();
    setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    transformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

// When set, the node's origin replaces the anchor point in nodeToParent, both for placing and as
// the centre of scaling and rotation.
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
    transformChanged();
}
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    transformChanged();  // the anchor point is a fraction of it
}
void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    transformChanged();
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    _scaleX = sx;
    transformChanged();
}
void Node::setScaleY(float sy) {
    _scaleY = sy;
    transformChanged();
}
void Node::setRotation(float degrees) {
    if (degrees == _rotation) return;
    _rotation = degrees;
    transformChanged();
}
// Nothing is pushed down to children; they work out the inherited part in getDisplayedOpacity.
void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

// Multiplies in the ancestors' opacities up to the first one that does not cascade. Rounding
// happens once at the end: 128 under a cascading parent of 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
    float opacity = _opacity / 255.0f;
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent)
        opacity *= p->_opacity / 255.0f;
    return static_cast<uint8_t>(opacity * 255.0f + 0.5f);
}

// Works as getDisplayedOpacity does, per channel and with the colour's own cascade flag: a red of
// 200 under a parent's 128 gives 100.
Color3B Node::getDisplayedColor() const {
    float r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r *= p->_color.r / 255.0f;
        g *= p->_color.g / 255.0f;
        b *= p->_color.b / 255.0f;
    }
    auto byte = [](float v) { return static_cast<uint8_t>(v + 0.5f); };
    return Color3B(byte(r), byte(g), byte(b));
}

AffineTransform Node::getNodeToParentTransform() const {
    return nodeToParent();
}

const AffineTransform& Node::nodeToParent() const {
    if (!_transformDirty) return _toParent;
    // Scale, skew and rotate about the anchor point, then put the anchor point at the position.
    float rad = -degreesToRadians(_rotation);  // clockwise degrees
    float cosR = std::cos(rad), sinR = std::sin(rad);
    AffineTransform t;
    t.a = cosR * _scaleX;
    t.b = sinR * _scaleX;
    t.c = -sinR * _scaleY;
    t.d = cosR * _scaleY;
    if (_skewX != 0 || _skewY != 0) {
        // Skew first (x leans by skewX, y by skewY), then rotate and scale.
        AffineTransform skew;
        skew.c = std::tan(degreesToRadians(_skewX));
        skew.b = std::tan(degreesToRadians(_skewY));
        t = skew.concat(t);
    }
    Vec2 anchor = _ignoreAnchor ? Vec2::ZERO : getAnchorPointInPoints();
    // Where the matrix so far takes the anchor point. With anchor (50, 20), scale 2 and position
    // (300, 200) the offset is (100, 40), so the translation is (200, 160) and the anchor lands on
    // the position.
    Vec2 offset(t.a * anchor.x + t.c * anchor.y, t.b * anchor.x + t.d * anchor.y);
    t.tx = _position.x - offset.x;
    t.ty = _position.y - offset.y;
    _toParent = t;
    _transformDirty = false;
    return _toParent;
}

// Recurses to the root and caches at each level, so siblings share their parent's work. A new
// epoch expires all cached matrices at once, without walking the subtree.
const AffineTransform& Node::nodeToWorld() const {
    if (_toWorldEpoch == transformEpoch()) return _toWorld;
    _toWorld = _parent ? nodeToParent().concat(_parent->nodeToWorld()) : nodeToParent();
    _toWorldEpoch = transformEpoch();
    return _toWorld;
}

AffineTransform Node::getNodeToWorldTransform() const {
    return nodeToWorld();
}

// The inverse is computed on every call, so keep the result when converting many points.
AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

// Given in the parent's space and based on the content size alone; children reaching beyond it do
// not count.
Rect Node::getBoundingBox() const {
    return nodeToParent().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& p) const {
    return getNodeToWorldTransform().apply(p);
}
Vec2 Node::convertToNodeSpace(const Vec2& p) const {
    return getWorldToNodeTransform().apply(p);
}
// Here p is measured from the anchor point: in a node of 100 by 40 anchored at its middle, (0, 0)
// means the local point (50, 20).
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// An action given to a node outside the running scene is held paused until onEnter resumes it.
Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A paused node (pause()) holds new actions too, as it holds new timers.
    actionManager()->addAction(action, this, !_running || scheduler()->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The third argument starts the update paused if the node is not running; onEnter resumes it.
    scheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(const Callback& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(const Callback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::schedule(const Callback& callback, const std::string& key) {
    schedule(callback, 0, key);
}

void Node::scheduleOnce(const Callback& callback, float delay, const std::string& key) {
    scheduler()->schedule(callback, this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::onEnter() {
    // Set before any handler runs, so a child added by one of them enters at once through
    // addChild.
    _running = true;
    resume();
    if (_physicsBody) _physicsBody->onNodeEnter(this);
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<Node*> children = getChildren();
    // Keeps each copied pointer valid even if a sibling's handler removes that child.
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        // Skips children that were removed meanwhile or have already entered.
        if (c->_parent == this && !c->_running) c->onEnter();
        c->release();
    }
}

// Undoes onEnter from the inside out: children leave first, then the body, then timers and actions
// pause, and _running is cleared last.
void Node::onExit() {
    std::vector<Node*> children = getChildren();
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->_parent == this && c->_running) c->onExit();
        c->release();
    }
    if (_physicsBody) _physicsBody->onNodeExit(this);
    pause();
    _running = false;
}

// Drops actions, timers and listeners for the whole subtree. A node added again afterwards has to
// set them up anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    std::vector<Node*> children = _children;
    for (Node* c : children) c->cleanup();
}

// Affects this node alone; its children carry on.
void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    // Taking the old body out of its world delivers its separates; their handlers may remove
    // this node.
    RefPtr<Node> keepSelf(getReferenceCount() > 0 ? this : nullptr);
    // Retained before the old body's handlers run, since they might drop the last other reference
    // to the new one.
    if (body) body->retain();
    if (_physicsBody) {
        if (_running) _physicsBody->onNodeExit(this);
        _physicsBody->onNodeDetached(this);
        _physicsBody->release();
    }
    _physicsBody = body;
    if (_physicsBody) {
        _physicsBody->onNodeAttached(this);
        if (_running) _physicsBody->onNodeEnter(this);
    }
}

// Needs the parent's current world matrix, so transforms are settled from the root downwards.
inline void Node::visitChildren(const AffineTransform& parentToWorld) {
    _worldTransform = nodeToParent().concat(parentToWorld);
    // Back to front: children below zero, this node, then the rest.
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i)
        children[i]->visit(_worldTransform);
    // Numbers follow the back to front order. With the counter at 10 and leaf children at z -1 and
    // 0, the first gets 11, this node 12 and the other 13.
    _visitOrder = ++visitCounter();
    for (; i < children.size(); ++i) children[i]->visit(_worldTransform);
}

void Node::visit(const AffineTransform& parentToWorld) {
    // The outermost visit made while a render texture draws paints the subtree once its
    // transforms (and parallax places, layouts) are current. Every other visit, and every
    // visit with nothing drawing, is the transform pass alone: one load and a test per node.
    Renderer* renderer = Renderer::active();
    if (renderer && renderer->beginVisit()) {
        visitChildren(parentToWorld);
        renderer->endVisit();
        renderer->drawTree(this, parentToWorld);
        return;
    }
    visitChildren(parentToWorld);
}

}  // namespace engine
