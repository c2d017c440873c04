#pragma once
#include <functional>
#include <string>

#include "engine/base/Value.h"

namespace engine {
class Node;
}

// A handler of messages from the Java part: called with its target node (may be null) and the
// message's parameters.
using NDKSelector = std::function<void(engine::Node*, const engine::Value&)>;

// One entry of the bridge's selector table: a handler registered under a group and a name.
// The target is a plain pointer: the table does not keep the node alive.
class NDKCallbackNode {
public:
    NDKCallbackNode(std::string group, std::string name, NDKSelector selector,
                    engine::Node* target);

    const std::string& getGroup() const { return _group; }
    const std::string& getName() const { return _name; }
    const NDKSelector& getSelector() const { return _selector; }
    engine::Node* getTarget() const { return _target; }

private:
    std::string _group;
    std::string _name;
    NDKSelector _selector;
    engine::Node* _target;
};
