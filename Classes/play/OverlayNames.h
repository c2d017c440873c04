#pragma once
#include <string>

namespace engine {
class Node;
}

// The in-level overlays are found by their name among the running scene's children.
bool runningSceneHas(const std::string& name);
void addToRunningScene(engine::Node* overlay, const std::string& name);

// Until the end screens are built, an end overlay shows that the run is over: the screen dims and
// a line of text appears, after `delay` seconds.
void showEndBanner(engine::Node* overlay, const std::string& text, float delay = 0);
