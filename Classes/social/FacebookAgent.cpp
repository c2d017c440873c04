/*
 * Wraps the Facebook plugin behind one shared agent that keeps the sign-in state, the friend list
 * and the player's own record. Most calls first send a small HTTP probe and reach the plugin only
 * if it succeeds; the plugin then answers through the on... events. Graph replies are told apart
 * by the tag sent with the request, and each handler parses its JSON and passes results to a
 * stored callback if that callback's owner is still live. Pictures are downloaded separately,
 * checked, and kept as PNG files in a writable folder.
 */
#include "social/FacebookAgent.h"

#include <rapidjson/document.h>

#include "common/JsonUtils.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/facebook/PluginFacebook.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/ui/ImageView.h"
#include "social/SocialSettings.h"

using sdkbox::PluginFacebook;

namespace {

// The slot is built on first use and starts empty; getInstance() fills it.
engine::RefPtr<FacebookAgent>& instance() {
    static engine::RefPtr<FacebookAgent> agent;
    return agent;
}

class DefaultFacebookAgent : public FacebookAgent {};

const char* const kTagInvitePlayGame = "invite_play_game";
// This text and "gifts" have two uses: as the tag that routes a reply, and as the message inside
// the app requests sent to friends. Changing either one stops handlers from recognising requests
// already sent.
const char* const kTagInstalledGame = "installed_game";
const char* const kTagGifts = "gifts";
const char* const kTagMyInfo = "my_info";
const char* const kTagDeleteRequest = "delete_request";
const char* const kAppRequests = "/me/apprequests";
const char* const kMyInfoFields = "id,name,first_name,last_name,email,picture,installed";

// Graph replies are shallow; a deeper one is treated as one that does not parse.
constexpr size_t kMaxReplyNesting = 16;
// A player's picture is a small square; a larger one is refused before it is decoded.
constexpr int kMaxPictureSide = 1024;

SdkboxAgent* registry() {
    return SdkboxAgent::getInstance();
}

// The reply as a JSON object, or false.
bool parseObject(const std::string& text, rapidjson::Document& doc) {
    // The iterative parser keeps its state off the call stack, so a deeply nested reply cannot
    // overflow it before the nesting check below runs.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !doc.HasParseError() && doc.IsObject() &&
           !JsonUtils::isNestedDeeperThan(doc, kMaxReplyNesting);
}

// Null stands for both "not an object" and "no such member". The pointer refers into the document
// and is valid only while that document lives.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// On failure the text is left as it was, which lets handleMyInfo() keep earlier values for members
// a reply lacks.
bool textMember(const rapidjson::Value& object, const char* name, std::string& text) {
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsString()) return false;
    text.assign(value->GetString(), value->GetStringLength());
    return true;
}

// The entries of the reply's "data" array; empty when the reply is not an object with one.
std::vector<const rapidjson::Value*> entries(const rapidjson::Document& doc) {
    std::vector<const rapidjson::Value*> list;
    const rapidjson::Value* data = member(doc, "data");
    if (!data || !data->IsArray()) return list;
    for (const rapidjson::Value& entry : data->GetArray()) {
        // Entries that are not objects are skipped, so handlers can look up members directly. The
        // pointers must not outlive the document.
        if (entry.IsObject()) list.push_back(&entry);
    }
    return list;
}

FacebookAgent::FBGraphUser toRecord(const sdkbox::FBGraphUser& user) {
    FacebookAgent::FBGraphUser record;
    record.uid = user.getUserId();
    record.name = user.getName();
    record.firstName = user.getFirstName();
    record.lastName = user.getLastName();
    record.email = user.getEmail();
    record.isInstalled = user.isAppInstalled();
    record.pictureURL = user.getPictureURL();
    return record;
}

void sendGet(const std::string& url, engine::HttpRequest::ResponseCallback callback,
             size_t maxBodyBytes = 0) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    // Zero means that no limit is set on the request; the picture downloads pass one.
    if (maxBodyBytes > 0) request->setMaxBodySize(maxBodyBytes);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(std::move(callback));
    engine::HttpClient::getInstance()->send(request);
}

}  // namespace

// Ids end up in Graph paths and in file names, so only ASCII letters, digits, "_" and "-" pass.
// Something like "../a" fails at its first dot, and an empty id fails too.
bool FacebookAgent::isSafeId(const std::string& id) {
    if (id.empty() || id.size() > MAX_ID_LENGTH) return false;
    for (unsigned char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

FacebookAgent::FacebookAgent() {
    registry()->pushClassName(this);
}

FacebookAgent::~FacebookAgent() {
    // The listener is removed only if it is still this agent; otherwise destroying an old agent
    // would disconnect the one that replaced it.
    if (PluginFacebook::getListener() == this) PluginFacebook::removeListener();
    registry()->eraseClassName(this);
}

FacebookAgent* FacebookAgent::getInstance() {
    if (!instance()) {
        FacebookAgent* agent = new DefaultFacebookAgent();
        instance() = agent;
        // The slot now holds its own reference, so the one from new is given up. Releasing before
        // the assignment would destroy the agent.
        agent->release();
    }
    return instance().get();
}

// Takes over the caller's reference to the agent. Passing null empties the slot, and the next
// getInstance() then builds the default agent.
void FacebookAgent::setInstanceForTest(FacebookAgent* agent) {
    instance() = agent;
    if (agent) agent->release();
}

void FacebookAgent::init(const std::string& appId, const std::string& appSecret) {
    registry()->pushClassName(this);
    MyUserInfo.uid.clear();
    UserId.clear();
    IsLoggedIn = false;
    IsLoadFriend = false;
    // The listener is set before the plugin starts, so an event raised during its start already
    // finds a receiver.
    PluginFacebook::setListener(this);
    PluginFacebook::init();
    setAppId(appId);
    setAppSecret(appSecret);
}

// Sign-in and the player's data

void FacebookAgent::login(void* owner, LoginCallback loginResult, UserInfoCallback userInfo) {
    // Both callbacks are stored before the probe leaves, since the sign-in and its events come
    // later. If the probe fails, the plugin's login is not started and neither callback runs from
    // this call.
    _login.set(owner, std::move(loginResult));
    _userInfo.set(owner, std::move(userInfo));
    checkInternetConntectedFaceBook([] { PluginFacebook::login({"email", "user_friends"}); });
}

void FacebookAgent::logout() {
    PluginFacebook::logout();
    // Everything tied to the old player is dropped here, including IsLoadFriend, so the next
    // sign-in loads a fresh friend list.
    _friends.clear();
    IsLoggedIn = false;
    IsLoadFriend = false;
    // A second player signing in on this device must never write under the first one's id.
    UserId.clear();
    MyUserInfo = FBGraphUser();
}

bool FacebookAgent::isLoggedIn() {
    // Only a positive answer is cached. While signed out, each call asks the plugin again; once
    // true, the flag stays until logout() or init() clears it.
    if (!IsLoggedIn) IsLoggedIn = PluginFacebook::isLoggedIn();
    return IsLoggedIn;
}

std::string FacebookAgent::getUserID() {
    // An empty id is not treated as cached, so the plugin is asked again until it has one.
    if (UserId.empty()) UserId = PluginFacebook::getUserID();
    return UserId;
}

std::string FacebookAgent::getAccessToken() {
    return PluginFacebook::getAccessToken();
}

void FacebookAgent::fetchFriends() {
    if (isLoggedIn()) PluginFacebook::fetchFriends();
}

// An empty list of ids means every friend. Otherwise the result follows the order of _friends, and
// a repeated id is repeated in the result: with friends A, B, C and ids C, A, A it is A, A, C.
std::vector<std::string> FacebookAgent::getOnlyFriendIDs(const std::vector<std::string>& ids) {
    std::vector<std::string> found;
    for (const FBGraphUser& friendUser : _friends) {
        if (ids.empty()) {
            found.push_back(friendUser.uid);
            continue;
        }
        for (const std::string& id : ids) {
            if (id == friendUser.uid) found.push_back(friendUser.uid);
        }
    }
    return found;
}

// Friends are searched before the player's own record. An id found in neither gives a default
// record, so callers test its fields and not a pointer.
FacebookAgent::FBGraphUser FacebookAgent::getFriendWithUserId(const std::string& id) {
    for (const FBGraphUser& friendUser : _friends) {
        if (friendUser.uid == id) return friendUser;
    }
    if (MyUserInfo.uid == id) return MyUserInfo;
    return FBGraphUser();
}

// Graph requests and app requests

void FacebookAgent::graph(const std::string& path, const std::string& method,
                          const std::map<std::string, std::string>& params,
                          const std::string& tag) {
    // Requests made while signed out are dropped without an event. Otherwise the reply arrives in
    // onAPI() under the given tag, and the arguments are copied because the call leaves only after
    // the probe.
    if (!isLoggedIn()) return;
    checkInternetConntectedFaceBook(
        [path, method, params, tag] { PluginFacebook::api(path, method, params, tag); });
}

std::string FacebookAgent::appAccessToken() const {
    return AppId + "|" + AppSecret;
}

void FacebookAgent::getRequestMyInfo() {
    graph("/me", "GET", {{"fields", kMyInfoFields}}, kTagMyInfo);
}

// Invitations, installed-game notices and gifts are all read from the same Graph path. The tag
// alone decides which handler filters the reply, so each handler has to skip the entries meant for
// the others.
void FacebookAgent::getRequestFriendsInviteMe() {
    graph(kAppRequests, "GET", {}, kTagInvitePlayGame);
}

void FacebookAgent::getRequestFriendsInstalledGame(void* owner, RequestsCallback callback) {
    // graph() makes the same check, but it is needed here first: without it the stored callback
    // would be replaced although no request follows.
    if (!isLoggedIn()) return;
    _installedGame.set(owner, std::move(callback));
    graph(kAppRequests, "GET", {}, kTagInstalledGame);
}

void FacebookAgent::getRequestGifts(void* owner, RequestsCallback callback) {
    if (!isLoggedIn()) return;
    _gifts.set(owner, std::move(callback));
    graph(kAppRequests, "GET", {}, kTagGifts);
}

void FacebookAgent::deleteRequest(const std::string& requestId) {
    // The id is the whole Graph path of a DELETE call, so one with a slash or other odd character
    // must not get through.
    if (!isSafeId(requestId)) return;
    // onAPI() has no branch for this tag, so the outcome of a deletion is not reported.
    graph(requestId, "DELETE", {}, kTagDeleteRequest);
}

void FacebookAgent::sendInstalledGameForFriendInviteMe(const std::string& friendId) {
    if (!isSafeId(friendId) || !isLoggedIn()) return;
    // The own id and the token are read when the request leaves, after the probe.
    checkInternetConntectedFaceBook([this, friendId] {
        PluginFacebook::api("/" + friendId + "/apprequests", "POST",
                            {{"message", kTagInstalledGame},
                             {"data", getUserID()},
                             {"access_token", appAccessToken()}},
                            "");
    });
}

void FacebookAgent::sendGift(const std::string& friendId, const std::string& gift) {
    if (!isSafeId(friendId) || !isLoggedIn()) return;
    checkInternetConntectedFaceBook([this, friendId, gift] {
        // The data is the gift text, a bar and the sender's id, for example "life|123".
        // handleGifts() splits at the first bar, so the gift text itself must not contain one.
        PluginFacebook::api("/" + friendId + "/apprequests", "POST",
                            {{"message", kTagGifts},
                             {"data", gift + "|" + getUserID()},
                             {"access_token", appAccessToken()}},
                            "");
    });
}

void FacebookAgent::requestPublishPermissions() {
    PluginFacebook::requestReadPermissions({"public_profile", "user_friends"});
}

void FacebookAgent::requestReadPermissions() {
    PluginFacebook::requestPublishPermissions({"publish_actions"});
}

// The connectivity probe

void FacebookAgent::checkInternetConntectedFaceBook(std::function<void()> action) {
    // Held by the callback so that the agent outlives the request even if the slot is given
    // another agent meanwhile.
    engine::RefPtr<FacebookAgent> self(this);
    sendGet(
        SocialSettings::get().probeUrl,
        [self, action = std::move(action)](engine::HttpClient*, engine::HttpResponse* response) {
            if (!response || !response->succeeded()) return;
            // The action runs first, then the friend list is loaded if that has not happened since
            // sign-in. A failed probe does neither.
            if (action) action();
            if (self->isLoggedIn() && !self->IsLoadFriend) {
                // Set before fetching, because the fetch leads back here: onFetchFriends() asks
                // for the player's data through graph(), which probes again. With the flag still
                // false, each round would start another fetch.
                self->IsLoadFriend = true;
                self->fetchFriends();
            }
        });
}

void FacebookAgent::checkInternetConntectedFaceBook() {
    // With an empty action, the only effect of a successful probe is the friend list load.
    checkInternetConntectedFaceBook([] {});
}

// The plugin's events

void FacebookAgent::onLogin(bool isLogin, const std::string& message) {
    // The caller is told of success and failure alike; the requests below are made only after a
    // success.
    if (_login.live()) _login.callback(isLogin, message);
    if (!isLogin) return;
    getRequestFriendsInviteMe();
    // The invitation request above has just started a probe. Setting the flag now keeps that
    // probe's reply from fetching the friends a second time.
    IsLoadFriend = true;
    fetchFriends();
}

void FacebookAgent::onFetchFriends(bool, const std::string&) {
    // The list is rebuilt from what the plugin holds now, whatever the result flag says, so
    // friends who are gone do not linger.
    _friends.clear();
    for (const sdkbox::FBGraphUser& user : PluginFacebook::getFriends()) {
        _friends.push_back(toRecord(user));
    }
    getRequestMyInfo();
}

void FacebookAgent::onGetUserInfo(const sdkbox::FBGraphUser& userInfo) {
    FBGraphUser record = toRecord(userInfo);
    // This record goes only to the callback given to login(). MyUserInfo is filled separately, by
    // handleMyInfo().
    if (_userInfo.live()) _userInfo.callback(record);
}

void FacebookAgent::onAPI(const std::string& tag, const std::string& jsonData) {
    // Replies with an unknown tag are ignored. That covers the empty tag used when sending gifts
    // and notices, and the tag of deletions.
    if (tag == kTagInvitePlayGame) {
        handleInvitations(jsonData);
    } else if (tag == kTagInstalledGame) {
        handleInstalledGame(jsonData);
    } else if (tag == kTagGifts) {
        handleGifts(jsonData);
    } else if (tag == kTagMyInfo) {
        handleMyInfo(jsonData);
    }
}

void FacebookAgent::onSharedSuccess(const std::string& message) {
    reportShare(SHARE_SUCCEEDED, message);
}

void FacebookAgent::onSharedFailed(const std::string& message) {
    reportShare(SHARE_FAILED, message);
}

void FacebookAgent::onSharedCancel() {
    reportShare(SHARE_CANCELLED, "");
}

// These four plugin events have no effect on the agent's state.
void FacebookAgent::onPermission(bool, const std::string&) {}
void FacebookAgent::onRequestInvitableFriends(const std::vector<sdkbox::FBGraphUser>&) {}
void FacebookAgent::onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
void FacebookAgent::onInviteFriendsResult(bool, const std::string&) {}

// Reply handlers

void FacebookAgent::handleInvitations(const std::string& jsonText) {
    rapidjson::Document doc;
    if (!parseObject(jsonText, doc)) return;
    for (const rapidjson::Value* entry : entries(doc)) {
        if (member(*entry, "message")) continue;  // the game's own notices and gifts
        const rapidjson::Value* from = member(*entry, "from");
        std::string friendId, requestId;
        if (!from || !textMember(*from, "id", friendId) || !textMember(*entry, "id", requestId) ||
            !isSafeId(friendId) || !isSafeId(requestId)) {
            continue;
        }
        // The answer tells the inviter that the game is installed; the deletion keeps the next
        // read from answering the same invitation again. Entries with unusable ids were skipped
        // above and get neither.
        sendInstalledGameForFriendInviteMe(friendId);
        deleteRequest(requestId);
    }
}

void FacebookAgent::handleInstalledGame(const std::string& jsonText) {
    // Without a live owner nobody can receive the list, so the reply is not even parsed.
    if (!_installedGame.live()) return;
    std::vector<FBRequestRESULT> found;
    rapidjson::Document doc;
    if (parseObject(jsonText, doc)) {
        for (const rapidjson::Value* entry : entries(doc)) {
            std::string message;
            FBRequestRESULT request;
            if (!textMember(*entry, "message", message) || message != kTagInstalledGame ||
                !textMember(*entry, "data", request.senderId) ||
                !textMember(*entry, "id", request.requestId)) {
                continue;
            }
            found.push_back(request);
        }
    }
    // Called even when the reply does not parse or holds nothing suitable. The owner then gets an
    // empty list and need not wait on.
    _installedGame.callback(found);
}

void FacebookAgent::handleGifts(const std::string& jsonText) {
    if (!_gifts.live()) return;
    std::vector<FBRequestRESULT> found;
    rapidjson::Document doc;
    if (parseObject(jsonText, doc)) {
        for (const rapidjson::Value* entry : entries(doc)) {
            std::string message, data;
            FBRequestRESULT gift;
            if (!textMember(*entry, "message", message) || message != kTagGifts ||
                !textMember(*entry, "data", data) || !textMember(*entry, "id", gift.requestId)) {
                continue;
            }
            size_t bar = data.find('|');
            if (bar == std::string::npos) continue;
            gift.giftText = data.substr(0, bar);
            // Takes the text between the first bar and the next. For "life|123|x" the bars are at
            // 4 and 8, so 8 - 4 - 1 = 3 characters from position 5 give "123". With no second bar
            // the count becomes huge and substr() stops at the end of the text.
            gift.senderId = data.substr(bar + 1, data.find('|', bar + 1) - bar - 1);
            gift.requestType = 1;
            found.push_back(gift);
        }
    }
    _gifts.callback(found);
}

void FacebookAgent::handleMyInfo(const std::string& jsonText) {
    rapidjson::Document doc;
    if (!parseObject(jsonText, doc)) return;
    // Members that are missing or not text leave the stored values alone, so a partial reply
    // updates only what it contains.
    textMember(doc, "id", MyUserInfo.uid);
    textMember(doc, "name", MyUserInfo.name);
    textMember(doc, "first_name", MyUserInfo.firstName);
    textMember(doc, "last_name", MyUserInfo.lastName);
    textMember(doc, "email", MyUserInfo.email);
    const rapidjson::Value* installed = member(doc, "installed");
    if (installed && installed->IsBool()) MyUserInfo.isInstalled = installed->GetBool();
    const rapidjson::Value* picture = member(doc, "picture");
    // The address sits two levels down, in picture.data.url; each level may be absent.
    const rapidjson::Value* data = picture ? member(*picture, "data") : nullptr;
    if (data) textMember(*data, "url", MyUserInfo.pictureURL);
}

// Pictures

void FacebookAgent::savePictureFromUrl(void* owner, const std::string& name, const std::string& url,
                                       PictureCallback callback) {
    // The ticket is taken now, while the owner is alive. When the reply arrives it is checked
    // against the registry, so the owner's pointer is not used after the owner may be gone.
    SdkboxAgent::Ticket ticket = registry()->ticketFor(owner);
    if (!isSafeId(name)) {
        // Nothing is fetched for a name that cannot be a file of the cache.
        if (callback && registry()->haveClassName(ticket)) callback(false, "");
        return;
    }
    engine::RefPtr<FacebookAgent> self(this);
    sendGet(
        url,
        [self, ticket, name, callback = std::move(callback)](engine::HttpClient*,
                                                             engine::HttpResponse* response) {
            // If the owner has gone, the picture is neither saved nor reported.
            if (!registry()->haveClassName(ticket)) return;
            std::string path;
            bool saved = self->savePicture(name, response, path);
            if (callback) callback(saved, path);
        },
        MAX_PICTURE_BYTES);
}

void FacebookAgent::savePictureFromUrl(const std::string& name, const std::string& url) {
    // The agent acts as owner, being registered since its constructor; the empty callback means
    // the picture is only stored.
    savePictureFromUrl(this, name, url, PictureCallback());
}

void FacebookAgent::savePictureFromUrl(void* owner, const std::string& name, const std::string& url,
                                       engine::Node* node) {
    // Keeps the node alive until the reply, since it may leave the scene during the download.
    engine::RefPtr<engine::Node> target(node);
    savePictureFromUrl(owner, name, url, [target](bool saved, const std::string& path) {
        if (!saved || !target) return;
        // Image views and sprites take a new picture through different calls; a node of another
        // type stays unchanged.
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(target.get())) {
            image->loadTexture(path);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(target.get())) {
            sprite->setTexture(path);
        }
    });
}

// False with an empty path when the reply is no picture; the path is given even when the
// save failed.
bool FacebookAgent::savePicture(const std::string& name, engine::HttpResponse* response,
                                std::string& path) {
    path.clear();
    if (!response || !response->succeeded()) return false;
    const std::vector<char>& body = response->getBody();
    if (body.size() > MAX_PICTURE_BYTES) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    int width = 0, height = 0;
    // The size is read from the PNG header before the full decode, since a small file can declare
    // a huge picture. Data without a readable PNG header is refused here as well.
    if (!engine::Image::readPngSize(bytes, body.size(), width, height) || width > kMaxPictureSide ||
        height > kMaxPictureSide) {
        return false;
    }
    engine::RefPtr<engine::Image> image(engine::Image::create());
    if (!image->initWithImageData(bytes, body.size()) || !image->hasPixelData()) return false;
    // The name goes into the path unchanged, which relies on the isSafeId() check in
    // savePictureFromUrl().
    path = pictureFolder() + name + ".png";
    return image->saveToFile(path, true);
}

std::string FacebookAgent::pictureFolder() {
    return engine::FileUtils::getInstance()->getWritablePath() + PICTURE_FOLDER;
}

// An empty result means there is no usable picture: the name is unsuitable, the file is missing,
// or it did not load.
std::string FacebookAgent::getPicturePath(const std::string& name) {
    if (!isSafeId(name)) return "";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = pictureFolder() + name + ".png";
    if (!files->isFileExist(path)) return "";
    engine::RefPtr<engine::Image> image(engine::Image::create());
    if (image->initWithImageFile(path)) return path;
    // A damaged picture is dropped, so the caller fetches it again.
    files->removeFile(path);
    return "";
}

void FacebookAgent::getPictureFromUrl(const std::string& url) {
    sendGet(
        url,
        [url](engine::HttpClient*, engine::HttpResponse* response) {
            if (!response || !response->succeeded()) return;
            const std::vector<char>& body = response->getBody();
            if (body.size() > MAX_PICTURE_BYTES) return;
            engine::RefPtr<engine::Image> image(engine::Image::create());
            if (!image->initWithImageData(reinterpret_cast<const uint8_t*>(body.data()),
                                          body.size()))
                return;
            engine::RefPtr<engine::Texture2D> texture(
                engine::Texture2D::createWithImage(image.get(), url));
        },
        MAX_PICTURE_BYTES);
}

// Shares and invitations

void FacebookAgent::share(void* owner, int kind, bool throughDialog, const std::string& title,
                          const std::string& text, const std::string& link,
                          const std::string& image, ShareCallback callback) {
    if (!isLoggedIn()) return;
    // Stored only once the player is known to be signed in, and before the probe, so that the
    // callback is in place when the plugin reports. The share itself is assembled after the probe
    // from copied values.
    _share.set(owner, std::move(callback));
    checkInternetConntectedFaceBook([kind, throughDialog, title, text, link, image] {
        sdkbox::FBShareInfo info;
        info.type = static_cast<sdkbox::FBShareInfo::Type>(kind);
        info.title = title;
        info.text = text;
        info.link = link;
        info.image = image;
        // The same details go either to the plugin's dialog or to a direct share; both report
        // through the onShared... events.
        if (throughDialog) {
            PluginFacebook::dialog(info);
        } else {
            PluginFacebook::share(info);
        }
    });
}

void FacebookAgent::shareDialogPhoto(void* owner, const std::string& title,
                                     const std::string& image, ShareCallback callback) {
    // A photo share has no text or link, so both are passed empty.
    share(owner, sdkbox::FBShareInfo::FB_PHOTO, true, title, "", "", image, std::move(callback));
}

void FacebookAgent::sharePhoto(void* owner, const std::string& title, const std::string& image,
                               ShareCallback callback) {
    share(owner, sdkbox::FBShareInfo::FB_PHOTO, false, title, "", "", image, std::move(callback));
}

void FacebookAgent::shareDialogLink(void* owner, const std::string& title, const std::string& text,
                                    const std::string& link, const std::string& image,
                                    ShareCallback callback) {
    share(owner, sdkbox::FBShareInfo::FB_LINK, true, title, text, link, image, std::move(callback));
}

void FacebookAgent::shareLink(void* owner, const std::string& title, const std::string& text,
                              const std::string& link, const std::string& image,
                              ShareCallback callback) {
    share(owner, sdkbox::FBShareInfo::FB_LINK, false, title, text, link, image,
          std::move(callback));
}

void FacebookAgent::reportShare(FBShareRESULT result, const std::string& message) {
    // Success, failure and cancellation all end here, and the result is dropped if the owner has
    // gone since the share began.
    if (_share.live()) _share.callback(result, message);
}

void FacebookAgent::inviteFriends(const std::string& appLinkUrl,
                                  const std::string& previewImageUrl) {
    // When signed out nothing is sent and the caller is not told.
    if (!isLoggedIn()) return;
    checkInternetConntectedFaceBook([appLinkUrl, previewImageUrl] {
        PluginFacebook::inviteFriends(appLinkUrl, previewImageUrl);
    });
}
