/*
 * Supplies the shared sign-in popup with the panel kind, its layout and the name have() looks for.
 */
#include "social/FacebookInfo.h"

namespace {
const char* const kName = "FacebookInfo";
}  // namespace

FacebookInfo::FacebookInfo()
    : FacebookLoginPopup(Kind::PANEL, "cos/layer_facebook_info.csb", kName) {}

FacebookInfo* FacebookInfo::create() {
    return engine::createAutoreleased<FacebookInfo>();
}

bool FacebookInfo::have() {
    return haveNamed(kName);
}
