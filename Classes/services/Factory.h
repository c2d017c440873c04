#pragma once
#include <string>
#include "engine/scene/Node.h"
// LOCAL STUB (not committed)
class Factory { public: static Factory* share(); engine::Node* getNodeCSB(const std::string&); };
