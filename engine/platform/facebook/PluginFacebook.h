#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/platform/facebook/FBGraphUser.h"
#include "engine/platform/facebook/FBShareInfo.h"
#include "engine/platform/facebook/FacebookListener.h"

namespace sdkbox {

using FBAPIParam = std::map<std::string, std::string>;

// The Facebook plugin as the game calls it. On this platform it is a scripted stand-in (see
// engine::FacebookStandIn): nothing leaves the machine. Every call is made on the game thread;
// every result comes back through the listener in a later frame. Parameters, tokens and replies
// are never logged.
class PluginFacebook {
public:
    static bool init();
    static void setListener(FacebookListener* listener);
    static FacebookListener* getListener();
    static void removeListener();

    static void login();
    static void login(const std::vector<std::string>& readPermissions);
    static void requestReadPermissions(const std::vector<std::string>& permissions);
    static void requestPublishPermissions(const std::vector<std::string>& permissions);
    static void logout();
    static bool isLoggedIn();
    static std::string getUserID();       // "" while signed out
    static std::string getAccessToken();  // "" while signed out
    static std::vector<std::string> getPermissionList();

    static void fetchFriends();
    static std::vector<FBGraphUser> getFriends();  // as the last fetch delivered them

    // A Graph request; the reply text reaches `onAPI` with `tag`.
    static void api(const std::string& path, const std::string& method, const FBAPIParam& params,
                    const std::string& tag);

    static void dialog(const FBShareInfo& info);
    static void share(const FBShareInfo& info);
    static void inviteFriends(const std::string& appLinkUrl, const std::string& previewImageUrl);
    static void requestInvitableFriends(const FBAPIParam& params);
    static void inviteFriendsWithInviteIds(const std::vector<std::string>& inviteIds,
                                           const std::string& title, const std::string& text);
};

}  // namespace sdkbox
