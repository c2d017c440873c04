/*
 * Gives FacebookLoginPopup its prompt kind, layout and node name; have() must look up the same
 * name.
 */
#include "social/AskLoginFacebook.h"

namespace {
const char* const kName = "AskLoginFacebook";
}  // namespace

AskLoginFacebook::AskLoginFacebook()
    : FacebookLoginPopup(Kind::PROMPT, "cos/ask_login_facebook.csb", kName) {}

AskLoginFacebook* AskLoginFacebook::create() {
    return engine::createAutoreleased<AskLoginFacebook>();
}

bool AskLoginFacebook::have() {
    return haveNamed(kName);
}
