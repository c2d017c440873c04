#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/facebook/FacebookListener.h"
#include "services/SdkboxAgent.h"

namespace engine {
class HttpResponse;
class Node;
}  // namespace engine

// The game's one contact with Facebook. It listens to the plugin and turns its events into
// callbacks to the screen that asked; a callback runs only while its owner is registered as a
// live object (SdkboxAgent). Most actions first make a connectivity probe and are dropped,
// without a callback, when it fails. Also the cache of players' pictures (PNG files named by
// user id in the writable directory), shares and invitations.
//
// The application access token (id and secret joined) is built when a request needs it and is
// never stored, shown or logged; neither is a user token.
class FacebookAgent : public engine::Ref, public sdkbox::FacebookListener {
public:
    struct FBGraphUser {
        std::string uid;
        std::string name;
        std::string firstName;
        std::string lastName;
        std::string email;
        std::string pictureURL;
        bool isInstalled = false;
    };

    // An app request addressed to the player: a friend's notice that they installed the game
    // (type 0) or a gift (type 1).
    struct FBRequestRESULT {
        std::string senderId;
        std::string giftText;
        std::string requestId;
        int requestType = 0;
    };

    enum FBShareRESULT { SHARE_CANCELLED = 0, SHARE_FAILED = 1, SHARE_SUCCEEDED = 2 };

    using LoginCallback = std::function<void(bool ok, const std::string& message)>;
    using UserInfoCallback = std::function<void(const FBGraphUser& user)>;
    using RequestsCallback = std::function<void(const std::vector<FBRequestRESULT>& requests)>;
    using ShareCallback = std::function<void(FBShareRESULT result, const std::string& message)>;
    using PictureCallback = std::function<void(bool saved, const std::string& path)>;

    // Ids that go into a Graph path, a picture address or a file name: letters, digits, "_" and
    // "-", at most this long. An entry of a reply with any other id is skipped.
    static constexpr size_t MAX_ID_LENGTH = 64;
    static bool isSafeId(const std::string& id);
    // A downloaded picture larger than this is refused before it is decoded.
    static constexpr size_t MAX_PICTURE_BYTES = 2u << 20;
    // Players' pictures have a folder of their own under the writable directory, never beside
    // the game's files.
    static constexpr const char* PICTURE_FOLDER = "fb_pictures/";
    static std::string pictureFolder();

    static FacebookAgent* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(FacebookAgent* agent);

    void init(const std::string& appId, const std::string& appSecret);

    // Sign-in and the player's data.
    void login(void* owner, LoginCallback loginResult, UserInfoCallback userInfo);
    void logout();
    virtual bool isLoggedIn();
    virtual std::string getUserID();
    std::string getAccessToken();
    void fetchFriends();
    std::vector<std::string> getOnlyFriendIDs(const std::vector<std::string>& ids);
    FBGraphUser getFriendWithUserId(const std::string& id);

    // Graph requests and app requests.
    void getRequestMyInfo();
    void getRequestFriendsInviteMe();
    void getRequestFriendsInstalledGame(void* owner, RequestsCallback callback);
    void getRequestGifts(void* owner, RequestsCallback callback);
    void deleteRequest(const std::string& requestId);
    void sendInstalledGameForFriendInviteMe(const std::string& friendId);
    void sendGift(const std::string& friendId, const std::string& gift);
    void requestPublishPermissions();
    void requestReadPermissions();

    // The connectivity probe: runs the action only when the probe address answers.
    void checkInternetConntectedFaceBook(std::function<void()> action);
    void checkInternetConntectedFaceBook();

    // Pictures.
    void savePictureFromUrl(void* owner, const std::string& name, const std::string& url,
                            PictureCallback callback);
    void savePictureFromUrl(const std::string& name, const std::string& url);
    void savePictureFromUrl(void* owner, const std::string& name, const std::string& url,
                            engine::Node* node);
    std::string getPicturePath(const std::string& name);
    void getPictureFromUrl(const std::string& url);

    // Shares and invitations.
    void shareDialogPhoto(void* owner, const std::string& title, const std::string& image,
                          ShareCallback callback);
    void sharePhoto(void* owner, const std::string& title, const std::string& image,
                    ShareCallback callback);
    void shareDialogLink(void* owner, const std::string& title, const std::string& text,
                         const std::string& link, const std::string& image, ShareCallback callback);
    void shareLink(void* owner, const std::string& title, const std::string& text,
                   const std::string& link, const std::string& image, ShareCallback callback);
    void inviteFriends(const std::string& appLinkUrl, const std::string& previewImageUrl);

    // The plugin's events.
    void onLogin(bool isLogin, const std::string& message) override;
    void onSharedSuccess(const std::string& message) override;
    void onSharedFailed(const std::string& message) override;
    void onSharedCancel() override;
    void onAPI(const std::string& tag, const std::string& jsonData) override;
    void onPermission(bool isLogin, const std::string& message) override;
    void onFetchFriends(bool ok, const std::string& message) override;
    void onRequestInvitableFriends(const std::vector<sdkbox::FBGraphUser>& friends) override;
    void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) override;
    void onInviteFriendsResult(bool ok, const std::string& message) override;
    void onGetUserInfo(const sdkbox::FBGraphUser& userInfo) override;

    virtual const std::string& getAppId() const { return AppId; }
    virtual void setAppId(const std::string& id) { AppId = id; }
    virtual const std::string& getAppSecret() const { return AppSecret; }
    virtual void setAppSecret(const std::string& secret) { AppSecret = secret; }
    virtual const std::string& getUserId() const { return UserId; }
    virtual void setUserId(const std::string& id) { UserId = id; }
    virtual bool getIsLoggedIn() const { return IsLoggedIn; }
    virtual void setIsLoggedIn(bool loggedIn) { IsLoggedIn = loggedIn; }
    virtual bool getIsLoadFriend() const { return IsLoadFriend; }
    virtual void setIsLoadFriend(bool started) { IsLoadFriend = started; }
    virtual FBGraphUser getMyUserInfo() const { return MyUserInfo; }
    virtual void setMyUserInfo(const FBGraphUser& user) { MyUserInfo = user; }

protected:
    FacebookAgent();
    ~FacebookAgent() override;

private:
    // A callback with the registration its owner had when it was given.
    template <typename Callback>
    struct Slot {
        SdkboxAgent::Ticket owner;
        Callback callback;
        void set(const void* newOwner, Callback newCallback) {
            owner = SdkboxAgent::getInstance()->ticketFor(newOwner);
            callback = std::move(newCallback);
        }
        bool live() const { return callback && SdkboxAgent::getInstance()->haveClassName(owner); }
    };

    void graph(const std::string& path, const std::string& method,
               const std::map<std::string, std::string>& params, const std::string& tag);
    std::string appAccessToken() const;
    void share(void* owner, int kind, bool throughDialog, const std::string& title,
               const std::string& text, const std::string& link, const std::string& image,
               ShareCallback callback);
    void reportShare(FBShareRESULT result, const std::string& message);

    void handleInvitations(const std::string& jsonText);
    void handleInstalledGame(const std::string& jsonText);
    void handleGifts(const std::string& jsonText);
    void handleMyInfo(const std::string& jsonText);
    bool savePicture(const std::string& name, engine::HttpResponse* response, std::string& path);

    Slot<LoginCallback> _login;
    Slot<RequestsCallback> _installedGame;
    Slot<RequestsCallback> _gifts;
    Slot<UserInfoCallback> _userInfo;
    Slot<ShareCallback> _share;
    std::vector<FBGraphUser> _friends;

    std::string AppId;
    std::string AppSecret;
    std::string UserId;
    bool IsLoggedIn = false;
    bool IsLoadFriend = false;
    FBGraphUser MyUserInfo;
};
