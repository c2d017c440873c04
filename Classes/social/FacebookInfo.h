#pragma once
#include "social/FacebookLoginPopup.h"

// The level map's Facebook panel: signs in or out and stays open after a sign-in.
class FacebookInfo : public FacebookLoginPopup {
public:
    static FacebookInfo* create();  // autoreleased; null when the layout is missing
    // Whether the running scene shows the panel.
    static bool have();

    FacebookInfo();
};
