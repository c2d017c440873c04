/*
 * Moves children by a share of the distance that the node and its ancestors have moved. A private
 * list of ratios and offsets runs beside the inherited child list: adding a child writes to both,
 * and the child-change hook prunes the list. Positions are worked out again on every visit, so one
 * set directly on a child lasts only until the next visit.
 */
#include "engine/scene/ParallaxNode.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() {
    return createAutoreleased<ParallaxNode>();
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    // A child that already has a parent is turned away before an entry is recorded for it.
    if (!child || child->getParent()) return;
    _entries.push_back({child, ratio, offset});
    Node::addChild(child, localZOrder);
    place();
}

void ParallaxNode::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, Vec2(1, 1), child->getPosition());
}

bool ParallaxNode::getRatioOf(const Node* child, Vec2& ratio, Vec2& offset) const {
    for (const Entry& e : _entries)
        if (e.child == child) {
            ratio = e.ratio;
            offset = e.offset;
            return true;
        }
    return false;
}

void ParallaxNode::onChildrenChanged() {
    // Drop the entries of children that left; the child list is the owner.
    const auto& children = _children;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&](const Entry& e) {
                                      return std::find(children.begin(), children.end(), e.child) ==
                                             children.end();
                                  }),
                   _entries.end());
}

void ParallaxNode::place() {
    Vec2 p;
    for (const Node* n = this; n; n = n->getParent()) p += n->getPosition();
    // With p.x = -100, ratio 0.5 and offset 20, x is 100 - 50 + 20 = 70. Added to p.x that gives
    // -30: the child has moved half as far as its parent.
    for (const Entry& e : _entries)
        e.child->setPosition(
            Vec2(-p.x + p.x * e.ratio.x + e.offset.x, -p.y + p.y * e.ratio.y + e.offset.y));
}

void ParallaxNode::visit(const AffineTransform& parentToWorld) {
    place();
    Node::visit(parentToWorld);
}

}  // namespace engine
