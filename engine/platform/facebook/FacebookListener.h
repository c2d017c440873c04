#pragma once
#include <string>
#include <vector>

#include "engine/platform/facebook/FBGraphUser.h"

namespace sdkbox {

// Receives the plugin's events, always on the game thread and in a frame after the call that
// caused them.
class FacebookListener {
public:
    virtual ~FacebookListener() = default;

    virtual void onLogin(bool isLogin, const std::string& message) = 0;
    virtual void onSharedSuccess(const std::string& message) = 0;
    virtual void onSharedFailed(const std::string& message) = 0;
    virtual void onSharedCancel() = 0;
    // The Graph reply text of `PluginFacebook::api`, with the tag given there.
    virtual void onAPI(const std::string& tag, const std::string& jsonData) = 0;
    virtual void onPermission(bool isLogin, const std::string& message) = 0;
    virtual void onFetchFriends(bool ok, const std::string& message) = 0;
    virtual void onRequestInvitableFriends(const std::vector<FBGraphUser>& friends) = 0;
    virtual void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) = 0;
    virtual void onInviteFriendsResult(bool ok, const std::string& message) = 0;
    // The signed-in player, reported after every successful sign-in.
    virtual void onGetUserInfo(const FBGraphUser& userInfo) = 0;
};

}  // namespace sdkbox
