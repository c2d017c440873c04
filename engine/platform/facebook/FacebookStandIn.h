#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/facebook/PluginFacebook.h"

namespace engine {

// The scripted Facebook behind sdkbox::PluginFacebook. Tests (and the desktop host) set the
// account, the friends, Graph replies and the outcome of sign-ins, shares and invitations, then
// read back what the game asked for. Results reach the plugin's listener on the game thread in a
// later frame (queued with the scheduler's game-thread queue); the listener is looked up when the
// result is delivered, so a removed listener receives nothing.
//
// Without a scripted reply, the Graph paths "/me" (built from the account) and "/me/apprequests"
// (no requests) answer as the real service would; any other path, and every request while signed
// out, answers with a Graph error object.
class FacebookStandIn {
public:
    struct Account {
        std::string userId;
        std::string accessToken;
        std::string name;
        std::string firstName;
        std::string lastName;
        std::string email;
        std::string pictureURL;
        bool installed = true;
    };
    enum class ShareOutcome { SUCCESS, FAILED, CANCEL };

    struct ApiCall {
        std::string path, method;
        sdkbox::FBAPIParam params;
        std::string tag;
    };
    struct Share {
        sdkbox::FBShareInfo info;
        bool throughDialog;
    };
    struct Invite {
        std::string appLinkUrl, previewImageUrl;
    };
    struct PermissionRequest {
        std::vector<std::string> permissions;
        bool publish;
    };

    static FacebookStandIn* getInstance();
    // Signed out, nothing scripted, nothing recorded, no listener; queued results are dropped.
    static void resetForTest();

    // The script.
    void setAccount(const Account& account);
    void clearAccount();
    bool hasAccount() const { return _hasAccount; }
    // A fixed demo player with two friends and a token made at random for this run.
    void useDemoAccount();
    void setFriends(const std::vector<sdkbox::FBGraphUser>& friends) { _friends = friends; }
    void setInvitableFriends(const std::vector<sdkbox::FBGraphUser>& friends) {
        _invitable = friends;
    }
    void setGraphReply(const std::string& path, const std::string& jsonText);
    // Every sign-in fails with `message` until cleared with an empty text.
    void setLoginFailure(const std::string& message) { _loginFailure = message; }
    void setShareOutcome(ShareOutcome outcome, const std::string& message);
    void setInviteOutcome(bool ok, const std::string& message);

    // What the game asked for, in order.
    int getLoginCount() const { return _loginCount; }
    const std::vector<std::string>& getLastLoginPermissions() const { return _loginPermissions; }
    const std::vector<ApiCall>& getApiCalls() const { return _apiCalls; }
    const std::vector<Share>& getShares() const { return _shares; }
    const std::vector<Invite>& getInvites() const { return _invites; }
    const std::vector<PermissionRequest>& getPermissionRequests() const {
        return _permissionRequests;
    }
    int getFetchFriendsCount() const { return _fetchCount; }

    // The plugin's side, called by sdkbox::PluginFacebook.
    void init() { _initialized = true; }
    bool isInitialized() const { return _initialized; }
    void setListener(sdkbox::FacebookListener* listener) { _listener = listener; }
    sdkbox::FacebookListener* getListener() const { return _listener; }
    void login(const std::vector<std::string>& permissions);
    void requestPermissions(const std::vector<std::string>& permissions, bool publish);
    void logout();
    bool isLoggedIn() const { return _loggedIn; }
    std::string getUserID() const;
    std::string getAccessToken() const;
    std::vector<std::string> getPermissionList() const;
    void fetchFriends();
    const std::vector<sdkbox::FBGraphUser>& getFriends() const { return _fetched; }
    void api(const std::string& path, const std::string& method, const sdkbox::FBAPIParam& params,
             const std::string& tag);
    void share(const sdkbox::FBShareInfo& info, bool throughDialog);
    void inviteFriends(const std::string& appLinkUrl, const std::string& previewImageUrl);
    void requestInvitableFriends();
    void inviteFriendsWithInviteIds(const std::vector<std::string>& inviteIds);

private:
    FacebookStandIn() = default;
    void post(std::function<void(FacebookStandIn&, sdkbox::FacebookListener*)> event);
    sdkbox::FBGraphUser accountUser() const;
    std::string graphReply(const std::string& path) const;
    std::string meReply() const;
    void addPermissions(const std::vector<std::string>& permissions);

    sdkbox::FacebookListener* _listener = nullptr;
    bool _initialized = false;

    Account _account;
    bool _hasAccount = false;
    std::vector<sdkbox::FBGraphUser> _friends;
    std::vector<sdkbox::FBGraphUser> _invitable;
    std::map<std::string, std::string> _graphReplies;
    std::string _loginFailure;
    ShareOutcome _shareOutcome = ShareOutcome::SUCCESS;
    std::string _shareMessage;
    bool _inviteOk = true;
    std::string _inviteMessage;

    bool _loggedIn = false;
    std::vector<std::string> _permissions;
    std::vector<sdkbox::FBGraphUser> _fetched;

    int _loginCount = 0;
    int _fetchCount = 0;
    std::vector<std::string> _loginPermissions;
    std::vector<ApiCall> _apiCalls;
    std::vector<Share> _shares;
    std::vector<Invite> _invites;
    std::vector<PermissionRequest> _permissionRequests;
};

}  // namespace engine
