#pragma once
#include "social/FacebookLoginPopup.h"

// The prompt that invites a signed-out player to sign in to Facebook; it closes by itself after
// a sign-in.
class AskLoginFacebook : public FacebookLoginPopup {
public:
    static AskLoginFacebook* create();  // autoreleased; null when the layout is missing
    // Whether the running scene shows the prompt.
    static bool have();

    AskLoginFacebook();
};
