#pragma once
#include <string>

namespace engine {
class Node;
}

// The in-level overlays are found by their name among the running scene's children.
bool runningSceneHas(const std::string& name);
void addToRunningScene(engine::Node* overlay, const std::string& name, int zOrder);
