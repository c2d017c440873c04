#pragma once
#include "engine/base/Ref.h"

namespace engine {
class Node;

// A rigid body attached to one node. The physics module fills this in; the node only tells it
// when the node enters or leaves the running scene.
class PhysicsBody : public Ref {
public:
    virtual void onNodeEnter(Node* /*node*/) {}
    virtual void onNodeExit(Node* /*node*/) {}
    virtual void onNodeAttached(Node* /*node*/) {}
    virtual void onNodeDetached(Node* /*node*/) {}
};

}  // namespace engine
