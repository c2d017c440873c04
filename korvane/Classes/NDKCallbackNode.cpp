/*
 * Moves the group, name and selector into the entry and stores the target pointer as given.
 */
#include "NDKCallbackNode.h"

#include <utility>

NDKCallbackNode::NDKCallbackNode(std::string group, std::string name, NDKSelector selector,
                                 engine::Node* target)
    : _group(std::move(group)),
      _name(std::move(name)),
      _selector(std::move(selector)),
      _target(target) {}
