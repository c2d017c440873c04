#pragma once
#include "HostScript.h"

namespace engine {
class Application;
}

// Hands one event of the window or of a script to the game: touches, keys and the keyboard's
// typing go to the director's input queue (delivered at the start of the next frame, in order),
// the background and the foreground to the application at once.
void deliverHostEvent(const HostEvent& event, engine::Application& app);
