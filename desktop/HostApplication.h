#pragma once
#include <memory>

#include "engine/platform/Application.h"

// What the host was asked to run.
struct HostSettings {
    bool useJvm = true;
    int startLevel = 0;  // 0: the normal start
};

// The application object the host runs.
std::unique_ptr<engine::Application> createHostApplication(const HostSettings& settings);
