#pragma once
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Children that scroll at their own rate. In every visit pass, with P the summed positions of
// this node and all its ancestors, a child added with (ratio, offset) is placed at
// -P + P x ratio + offset (component-wise): ratio 0 keeps it fixed on the screen, ratio 1 lets it
// move with this node. A child added without a ratio gets ratio (1, 1) and its own position as
// offset.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void addChild(Node* child, int localZOrder) override;
    bool getRatioOf(const Node* child, Vec2& ratio, Vec2& offset) const;

    using Node::visit;
    void visit(const AffineTransform& parentToWorld) override;
    ParallaxNode() = default;

protected:
    void onChildrenChanged() override;

private:
    struct Entry {
        Node* child;  // held by the child list
        Vec2 ratio, offset;
    };
    void place();
    std::vector<Entry> _entries;
};

}  // namespace engine
