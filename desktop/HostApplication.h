#pragma once
#include <memory>

#include "engine/platform/Application.h"

// What the host was asked to run.
struct HostSettings {
    bool useJvm = true;
    int startLevel = 0;  // 0: the normal start, through the welcome screen
};

// The game's application object as the host runs it: the normal start, or with a start level
// the launch straight into that level. Either way the run of a level is logged once a second,
// and the app's trips to the background are logged.
std::unique_ptr<engine::Application> createHostApplication(const HostSettings& settings);
