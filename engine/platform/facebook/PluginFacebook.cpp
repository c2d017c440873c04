#include "engine/platform/facebook/PluginFacebook.h"

#include "engine/platform/facebook/FacebookStandIn.h"

namespace sdkbox {

namespace {
// The result is dereferenced unchecked, so getInstance must not return null.
engine::FacebookStandIn& standIn() {
    return *engine::FacebookStandIn::getInstance();
}
}  // namespace

bool PluginFacebook::init() {
    standIn().init();
    return true;
}

void PluginFacebook::setListener(FacebookListener* listener) {
    standIn().setListener(listener);
}
FacebookListener* PluginFacebook::getListener() {
    return standIn().getListener();
}
void PluginFacebook::removeListener() {
    // Removal is just setting a null listener.
    standIn().setListener(nullptr);
}

void PluginFacebook::login() {
    standIn().login({});
}
void PluginFacebook::login(const std::vector<std::string>& readPermissions) {
    standIn().login(readPermissions);
}
void PluginFacebook::requestReadPermissions(const std::vector<std::string>& permissions) {
    // Read and publish requests share one entry point; false marks the read kind, true the publish
    // kind.
    standIn().requestPermissions(permissions, false);
}
void PluginFacebook::requestPublishPermissions(const std::vector<std::string>& permissions) {
    standIn().requestPermissions(permissions, true);
}
void PluginFacebook::logout() {
    standIn().logout();
}
bool PluginFacebook::isLoggedIn() {
    return standIn().isLoggedIn();
}
std::string PluginFacebook::getUserID() {
    return standIn().getUserID();
}
std::string PluginFacebook::getAccessToken() {
    return standIn().getAccessToken();
}
std::vector<std::string> PluginFacebook::getPermissionList() {
    return standIn().getPermissionList();
}

void PluginFacebook::fetchFriends() {
    standIn().fetchFriends();
}
std::vector<FBGraphUser> PluginFacebook::getFriends() {
    return standIn().getFriends();
}

void PluginFacebook::api(const std::string& path, const std::string& method,
                         const FBAPIParam& params, const std::string& tag) {
    standIn().api(path, method, params, tag);
}

void PluginFacebook::dialog(const FBShareInfo& info) {
    // The flag is all that tells a dialog (true) from a direct share (false).
    standIn().share(info, true);
}
void PluginFacebook::share(const FBShareInfo& info) {
    standIn().share(info, false);
}
void PluginFacebook::inviteFriends(const std::string& appLinkUrl,
                                   const std::string& previewImageUrl) {
    standIn().inviteFriends(appLinkUrl, previewImageUrl);
}
void PluginFacebook::requestInvitableFriends(const FBAPIParam&) {
    // The parameters are not forwarded, so nothing put in them changes the result.
    standIn().requestInvitableFriends();
}
void PluginFacebook::inviteFriendsWithInviteIds(const std::vector<std::string>& inviteIds,
                                                const std::string&, const std::string&) {
    // Only the ids are passed on; title and text are dropped.
    standIn().inviteFriendsWithInviteIds(inviteIds);
}

}  // namespace sdkbox
