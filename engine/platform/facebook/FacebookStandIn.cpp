/*
 * Answers Facebook requests from a script. A request queues an event through post(), and the
 * event, not the request, reads the script and the sign-in state, so whatever is set before
 * delivery decides the answer. Sign-in comes first: until a queued login succeeds, other requests
 * are answered with a failure, an error object or an empty list. Signing out is different: it
 * takes effect at once and queues nothing.
 */
#include "engine/platform/facebook/FacebookStandIn.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {

using sdkbox::FacebookListener;
using sdkbox::FBGraphUser;

// The pointer itself is the static, so resetForTest() can destroy the instance and the next
// getInstance() builds one with default state.
std::unique_ptr<FacebookStandIn>& instance() {
    static std::unique_ptr<FacebookStandIn> standIn;
    return standIn;
}

// Outlives every instance, so a result queued before a reset knows it is stale.
uint64_t& generation() {
    static uint64_t value = 1;
    return value;
}

const char* NOT_SIGNED_IN = "not signed in";

// Builds a reply such as {"error":{"message":"not signed in","code":190}}; going through the
// writer keeps the JSON valid whatever characters the message holds.
std::string graphError(const char* message, int code) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("error");
    w.StartObject();
    w.Key("message");
    w.String(message);
    w.Key("code");
    w.Int(code);
    w.EndObject();
    w.EndObject();
    return out.GetString();
}

FBGraphUser makeUser(const std::string& id, const std::string& first, const std::string& last,
                     bool installed) {
    FBGraphUser u;
    u.setUserId(id);
    u.setName(first + " " + last);
    u.setFirstName(first);
    u.setLastName(last);
    u.setAppInstalled(installed);
    return u;
}

// Gives "demo" followed by 32 random hex digits, 36 characters in all.
std::string randomToken() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string token = "demo";
    for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[digit(device)];
    return token;
}

}  // namespace

FacebookStandIn* FacebookStandIn::getInstance() {
    if (!instance()) instance().reset(new FacebookStandIn());
    return instance().get();
}

void FacebookStandIn::resetForTest() {
    // The new number makes events already queued return early; otherwise they would run against
    // the next instance and its listener.
    ++generation();
    instance().reset();
}

// An event receives the instance and listener as they are at delivery. It must capture plain
// values and not `this`, because the instance that queued it may be gone by then.
void FacebookStandIn::post(std::function<void(FacebookStandIn&, FacebookListener*)> event) {
    uint64_t queuedIn = generation();
    Director::getInstance()->getScheduler()->performFunctionInGameThread([queuedIn, event] {
        // Checked before getInstance(), so a stale event does not create an instance just to be
        // dropped.
        if (queuedIn != generation()) return;
        FacebookStandIn* self = getInstance();
        event(*self, self->_listener);
    });
}

// The script

void FacebookStandIn::setAccount(const Account& account) {
    _account = account;
    _hasAccount = true;
}

// Does not sign the player out: it empties the account fields and makes later sign-ins fail.
void FacebookStandIn::clearAccount() {
    _account = Account();
    _hasAccount = false;
}

void FacebookStandIn::useDemoAccount() {
    Account demo;
    demo.userId = "1000000000000001";
    demo.accessToken = randomToken();
    demo.name = "Demo Player";
    demo.firstName = "Demo";
    demo.lastName = "Player";
    demo.email = "demo.player@example.invalid";
    setAccount(demo);
    // One friend has the app and one does not. getFriends() shows them only after a fetchFriends()
    // has been delivered.
    setFriends({makeUser("1000000000000002", "Ada", "Demo", true),
                makeUser("1000000000000003", "Bo", "Demo", false)});
}

void FacebookStandIn::setGraphReply(const std::string& path, const std::string& jsonText) {
    _graphReplies[path] = jsonText;
}

void FacebookStandIn::setShareOutcome(ShareOutcome outcome, const std::string& message) {
    _shareOutcome = outcome;
    _shareMessage = message;
}

void FacebookStandIn::setInviteOutcome(bool ok, const std::string& message) {
    _inviteOk = ok;
    _inviteMessage = message;
}

// The plugin's side

void FacebookStandIn::login(const std::vector<std::string>& permissions) {
    ++_loginCount;
    _loginPermissions = permissions;
    logInfo("facebook: sign-in requested");
    post([permissions](FacebookStandIn& self, FacebookListener* listener) {
        // A missing account takes precedence over a scripted failure text. Either way an earlier
        // successful sign-in stays in force, since the flag is not touched.
        if (!self._hasAccount || !self._loginFailure.empty()) {
            std::string message = self._hasAccount ? self._loginFailure : "no account configured";
            logInfo("facebook: sign-in failed");
            if (listener) listener->onLogin(false, message);
            return;
        }
        self._loggedIn = true;
        // Granted whether or not it was asked for. If `permissions` names it too, addPermissions()
        // skips the repeat.
        self.addPermissions({"public_profile"});
        self.addPermissions(permissions);
        logInfo("facebook: signed in");
        if (listener) listener->onLogin(true, "login success");
        // An event of its own, so it is queued only after onLogin has returned. Sign-in is checked
        // again because the listener, or anyone else, may have signed out in between.
        self.post([](FacebookStandIn& later, FacebookListener* l) {
            if (later._loggedIn && l) l->onGetUserInfo(later.accountUser());
        });
    });
}

// Keeps the list free of duplicates and in the order of first grant: holding a, b and adding b, c
// gives a, b, c.
void FacebookStandIn::addPermissions(const std::vector<std::string>& permissions) {
    for (const std::string& p : permissions) {
        if (std::find(_permissions.begin(), _permissions.end(), p) == _permissions.end()) {
            _permissions.push_back(p);
        }
    }
}

void FacebookStandIn::requestPermissions(const std::vector<std::string>& permissions,
                                         bool publish) {
    // `publish` is only recorded; the answer depends on sign-in alone.
    _permissionRequests.push_back({permissions, publish});
    post([permissions](FacebookStandIn& self, FacebookListener* listener) {
        if (self._loggedIn) self.addPermissions(permissions);
        if (listener) {
            listener->onPermission(self._loggedIn, self._loggedIn ? "" : NOT_SIGNED_IN);
        }
    });
}

// Drops what belongs to the session, the granted permissions and fetched friends, and keeps the
// script, so a later login can succeed with the same account. The listener is not told.
void FacebookStandIn::logout() {
    if (_loggedIn) logInfo("facebook: signed out");
    _loggedIn = false;
    _permissions.clear();
    _fetched.clear();
}

// The account stays set after a sign-out, so the flag, not the account, decides whether the id is
// given out.
std::string FacebookStandIn::getUserID() const {
    return _loggedIn ? _account.userId : "";
}

std::string FacebookStandIn::getAccessToken() const {
    return _loggedIn ? _account.accessToken : "";
}

std::vector<std::string> FacebookStandIn::getPermissionList() const {
    return _loggedIn ? _permissions : std::vector<std::string>();
}

void FacebookStandIn::fetchFriends() {
    ++_fetchCount;
    post([](FacebookStandIn& self, FacebookListener* listener) {
        if (!self._loggedIn) {
            if (listener) listener->onFetchFriends(false, NOT_SIGNED_IN);
            return;
        }
        // A copy, so a later change to the scripted friends shows in getFriends() only after
        // another fetch.
        self._fetched = self._friends;
        if (listener) listener->onFetchFriends(true, "");
    });
}

void FacebookStandIn::api(const std::string& path, const std::string& method,
                          const sdkbox::FBAPIParam& params, const std::string& tag) {
    _apiCalls.push_back({path, method, params, tag});
    logInfo("facebook: Graph request, tag \"%s\"", tag.c_str());
    post([path, tag](FacebookStandIn& self, FacebookListener* listener) {
        // Only the path chooses the reply; the method and parameters are just recorded. The tag
        // goes back unchanged, so the caller can match the reply to its request.
        std::string reply = self._loggedIn ? self.graphReply(path) : graphError(NOT_SIGNED_IN, 190);
        if (listener) listener->onAPI(tag, reply);
    });
}

// A scripted reply wins even over the built-in paths. Paths match exactly: "/me?fields=id" without
// a script of its own gets the error object, not the "/me" reply.
std::string FacebookStandIn::graphReply(const std::string& path) const {
    auto it = _graphReplies.find(path);
    if (it != _graphReplies.end()) return it->second;
    if (path == "/me") return meReply();
    if (path == "/me/apprequests") return "{\"data\":[]}";
    return graphError("no reply for this path", 100);
}

std::string FacebookStandIn::meReply() const {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        // Passing the size writes the whole string even if it holds a zero byte.
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    text("id", _account.userId);
    text("name", _account.name);
    text("first_name", _account.firstName);
    text("last_name", _account.lastName);
    text("email", _account.email);
    w.Key("installed");
    w.Bool(_account.installed);
    w.Key("picture");
    w.StartObject();
    w.Key("data");
    w.StartObject();
    text("url", _account.pictureURL);
    w.EndObject();
    w.EndObject();
    w.EndObject();
    return out.GetString();
}

// Carries the same account fields as meReply(). Change the two together, or onGetUserInfo and
// "/me" would describe different players.
FBGraphUser FacebookStandIn::accountUser() const {
    FBGraphUser u;
    u.setUserId(_account.userId);
    u.setName(_account.name);
    u.setFirstName(_account.firstName);
    u.setLastName(_account.lastName);
    u.setEmail(_account.email);
    u.setPictureURL(_account.pictureURL);
    u.setAppInstalled(_account.installed);
    return u;
}

void FacebookStandIn::share(const sdkbox::FBShareInfo& info, bool throughDialog) {
    // Recorded before the sign-in check, so a share that ends in failure is still listed. The
    // dialog flag does not affect the outcome.
    _shares.push_back({info, throughDialog});
    logInfo("facebook: share requested");
    post([](FacebookStandIn& self, FacebookListener* listener) {
        if (!listener) return;
        if (!self._loggedIn) return listener->onSharedFailed(NOT_SIGNED_IN);
        switch (self._shareOutcome) {
            case ShareOutcome::SUCCESS:
                return listener->onSharedSuccess(self._shareMessage);
            case ShareOutcome::FAILED:
                return listener->onSharedFailed(self._shareMessage);
            case ShareOutcome::CANCEL:
                return listener->onSharedCancel();
        }
    });
}

void FacebookStandIn::inviteFriends(const std::string& appLinkUrl,
                                    const std::string& previewImageUrl) {
    _invites.push_back({appLinkUrl, previewImageUrl});
    logInfo("facebook: invitation requested");
    post([](FacebookStandIn& self, FacebookListener* listener) {
        if (!listener) return;
        if (!self._loggedIn) return listener->onInviteFriendsResult(false, NOT_SIGNED_IN);
        // The scripted outcome is shared with inviteFriendsWithInviteIds(), so one
        // setInviteOutcome() governs both.
        listener->onInviteFriendsResult(self._inviteOk, self._inviteMessage);
    });
}

void FacebookStandIn::requestInvitableFriends() {
    post([](FacebookStandIn& self, FacebookListener* listener) {
        if (!listener) return;
        // This callback has no failure flag, so being signed out looks the same as having nobody
        // to invite.
        listener->onRequestInvitableFriends(self._loggedIn ? self._invitable
                                                           : std::vector<FBGraphUser>());
    });
}

void FacebookStandIn::inviteFriendsWithInviteIds(const std::vector<std::string>& inviteIds) {
    // Only the number of ids is carried over; the ids themselves are neither recorded nor checked.
    post([count = inviteIds.size()](FacebookStandIn& self, FacebookListener* listener) {
        if (!listener) return;
        if (!self._loggedIn) {
            return listener->onInviteFriendsWithInviteIdsResult(false, NOT_SIGNED_IN);
        }
        // An empty list fails even when the script says invitations succeed, but a signed-out
        // player hears about the sign-in first.
        if (count == 0) return listener->onInviteFriendsWithInviteIdsResult(false, "no friends");
        listener->onInviteFriendsWithInviteIdsResult(self._inviteOk, self._inviteMessage);
    });
}

}  // namespace engine
