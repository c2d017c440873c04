/*
 * Checks that a node's cached transforms follow changes made to it or to its ancestors. A small
 * tree is built and its transforms are asked for once; then one change is applied and the answers
 * are compared with those of newly built nodes that have the same placement. Adding a case means
 * adding one Change to the list at the end.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/EngineTest.h"

using namespace engine;

namespace {

// Filled by position in braces, so the field order matters to placementOf() and to the test's
// tree; values left out keep the defaults, such as scale 1.
struct Placement {
    Vec2 position{0, 0}, anchor{0, 0};
    Size size;
    float rotation = 0, scaleX = 1, scaleY = 1;
    bool ignoreAnchor = false;
};

// A property that affects the transform has to be carried here and in nodeAt(), or the fresh nodes
// would stand elsewhere than the originals.
Placement placementOf(const Node* n) {
    return {n->getPosition(),
            n->getAnchorPoint(),
            n->getContentSize(),
            n->getRotation(),
            n->getScaleX(),
            n->getScaleY(),
            n->isIgnoreAnchorPointForPosition()};
}

Node* nodeAt(const Placement& p) {
    Node* n = Node::create();
    n->setPosition(p.position);
    n->setAnchorPoint(p.anchor);
    n->setContentSize(p.size);
    n->setRotation(p.rotation);
    n->setScale(p.scaleX, p.scaleY);
    n->setIgnoreAnchorPointForPosition(p.ignoreAnchor);
    return n;
}

// Where a point of `leaf` lies in the world, worked out on fresh nodes placed like `leaf` and
// its ancestors: nothing of theirs is cached yet.
Vec2 freshWorldPoint(const Node* leaf, const Vec2& point) {
    Node* copy = nodeAt(placementOf(leaf));
    RefPtr<Node> top(copy);
    for (const Node* n = leaf->getParent(); n; n = n->getParent()) {
        // Each new parent takes the chain built so far before `top` moves on to it, so `top` ends
        // up holding the whole chain through its highest node.
        Node* parent = nodeAt(placementOf(n));
        parent->addChild(top.get());
        top = parent;
    }
    return copy->convertToWorldSpace(point);
}

struct Change {
    const char* label;
    std::function<void(Node* root, Node* middle, Node* leaf, Node* other)> apply;
};

class NodeTransformChange : public EngineTest, public ::testing::WithParamInterface<Change> {};

}  // namespace

TEST_P(NodeTransformChange, IsSeenByTransformsAskedForBefore) {
    // The nodes differ in turn, scale and anchor, so a stale transform at one level shifts the
    // result.
    Node* root = nodeAt({{10, 20}, {0, 0}, {100, 50}, 15});
    Node* middle = nodeAt({{5, -3}, {0.5f, 0.5f}, {40, 20}, -30, 2, 1});
    Node* leaf = nodeAt({{7, 9}, {0.25f, 1}, {8, 4}, 45, 1, 0.5f});
    Node* other = nodeAt({{-50, 60}, {0, 0}, {10, 10}, 90, 3, 3});
    root->addChild(middle);
    middle->addChild(leaf);
    root->addChild(other);
    const Vec2 point(3, 2);
    // Every cache filled first.
    leaf->convertToWorldSpace(point);
    leaf->getBoundingBox();
    other->convertToWorldSpace(point);

    GetParam().apply(root, middle, leaf, other);
    // The bounding box first: nothing else has asked for the leaf's transform since the change.
    RefPtr<Node> freshLeaf(nodeAt(placementOf(leaf)));
    // The box is in the parent's space, so a fresh leaf without a parent is enough to compare
    // with, even when an ancestor changed.
    EXPECT_EQ(leaf->getBoundingBox(), freshLeaf->getBoundingBox());
    const Vec2 seen = leaf->convertToWorldSpace(point);
    const Vec2 expected = freshWorldPoint(leaf, point);
    EXPECT_NEAR(seen.x, expected.x, 1e-3f);
    EXPECT_NEAR(seen.y, expected.y, 1e-3f);
}

// The first eight cases change the leaf itself, the next two an ancestor one and two levels up,
// and the last the ancestry. The labels become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, NodeTransformChange,
    ::testing::Values(
        Change{"position", [](Node*, Node*, Node* l, Node*) { l->setPosition(30, -4); }},
        Change{"rotation", [](Node*, Node*, Node* l, Node*) { l->setRotation(-70); }},
        Change{"scale", [](Node*, Node*, Node* l, Node*) { l->setScale(1.5f); }},
        Change{"scaleX", [](Node*, Node*, Node* l, Node*) { l->setScaleX(-1); }},
        Change{"scaleY", [](Node*, Node*, Node* l, Node*) { l->setScaleY(3); }},
        Change{"anchor", [](Node*, Node*, Node* l, Node*) { l->setAnchorPoint(Vec2(1, 0)); }},
        Change{"contentSize",
               [](Node*, Node*, Node* l, Node*) { l->setContentSize(Size(80, 40)); }},
        Change{"ignoreAnchor",
               [](Node*, Node*, Node* l, Node*) { l->setIgnoreAnchorPointForPosition(true); }},
        Change{"parentMoves", [](Node*, Node* m, Node*, Node*) { m->setPosition(-20, 11); }},
        Change{"rootTurns", [](Node* r, Node*, Node*, Node*) { r->setRotation(120); }},
        Change{"reparented",
               [](Node*, Node* m, Node* l, Node* o) {
                   // Holds the leaf between the two calls, when no parent does.
                   RefPtr<Node> keep(l);
                   m->removeChild(l);
                   o->addChild(l);
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.label); });
