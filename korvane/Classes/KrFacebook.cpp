/*
 * Forwards Facebook operations to the Java part and hands the results to callbacks. An operation
 * with a result keeps its callback in a member, registers a selector through registerSelector and
 * sends its message; the matching handler removes the selector and runs the callback. There is one
 * callback member per kind of operation, so a new call replaces a callback still waiting.
 * loginSuccess also stores the user and the friends, which the getters then read.
 */
#include "KrFacebook.h"

#include "Krlog.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Scene.h"

using engine::Value;
using engine::ValueMap;

namespace {

const char* const kGroup = "KrFacebook";

std::unique_ptr<KrFacebook>& slot() {
    static std::unique_ptr<KrFacebook> instance;
    return instance;
}

// Null while no scene runs, which the callers test before they touch any member or send anything.
engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// Handlers check this before asValueMap, because the type of a report is decided on the Java side.
bool isMap(const Value& value) {
    return value.getType() == Value::Type::MAP;
}

}  // namespace

KrFacebook* KrFacebook::getInstance() {
    if (!slot()) slot().reset(new KrFacebook());
    return slot().get();
}

void KrFacebook::resetForTest() {
    slot().reset();
}

// Wraps a member function so that all handlers share one registration path. The name must match
// the one the handler removes, or the selector would stay registered after its report.
void KrFacebook::registerSelector(const char* name, engine::Node* target,
                                  void (KrFacebook::*handler)(engine::Node*, const Value&)) {
    NDKHelper::addSelector(
        kGroup, name,
        [this, handler](engine::Node* node, const Value& value) { (this->*handler)(node, value); },
        target);
}

// Missing callbacks are only logged and the login goes ahead.
void KrFacebook::login(const Callback& success, const Callback& failure) {
    engine::Node* scene = runningScene();
    if (!scene) return;
    if (!success) Krlog::i("KrFacebook::login - successFunc is null");
    if (!failure) Krlog::i("KrFacebook::login - failFunc is null");
    _loginSuccess = success;
    _loginFailure = failure;
    registerSelector("facebookLoginSuccess", scene, &KrFacebook::loginSuccess);
    sendMessageWithParams("facebookLogin", Value());
}

// The node is ignored: the selector is registered on the running scene.
void KrFacebook::login(engine::Node*, const Callback& success, const Callback& failure) {
    login(success, failure);
}

// Uses the same selector and callback members as login, so whichever of the two is called later
// receives the next report. A null node is logged and still passed on as the target.
void KrFacebook::loadProfile(engine::Node* node, const Callback& success, const Callback& failure) {
    if (!node) Krlog::i("KrFacebook::loadProfile - layer is null");
    if (!success) Krlog::i("KrFacebook::loadProfile - successFunc is null");
    if (!failure) Krlog::i("KrFacebook::loadProfile - failFunc is null");
    _loginSuccess = success;
    _loginFailure = failure;
    registerSelector("facebookLoginSuccess", node, &KrFacebook::loginSuccess);
    sendMessageWithParams("facebookLoadProfile", Value());
}

void KrFacebook::loadProfile(const Callback& success, const Callback& failure) {
    engine::Node* scene = runningScene();
    if (!scene) return;
    if (!_node) Krlog::i("KrFacebook::loadProfile - node is null");
    loadProfile(scene, success, failure);
}

// share and shareLink use one callback member and one selector, so only the later of two
// overlapping calls is told of a result.
void KrFacebook::share(engine::Node* node, const std::string& imageUrl, const Callback& callback) {
    _shareCallback = callback;
    registerSelector("facebookShareSuccess", node, &KrFacebook::shareSuccess);
    sendMessageWithParams("facebookShare", Value(ValueMap{{"imageUrl", Value(imageUrl)}}));
}

void KrFacebook::shareLink(engine::Node* node, const std::string& contentUrl,
                           const std::string& contentTitle, const std::string& imageURL,
                           const std::string& contentDescription, const Callback& callback) {
    _shareCallback = callback;
    registerSelector("facebookShareSuccess", node, &KrFacebook::shareSuccess);
    sendMessageWithParams("facebookShareLink",
                          Value(ValueMap{{"contentUrl", Value(contentUrl)},
                                         {"contentTitle", Value(contentTitle)},
                                         {"imageURL", Value(imageURL)},
                                         {"contentDescription", Value(contentDescription)}}));
}

void KrFacebook::invite() {
    sendMessageWithParams("facebookInvite", Value());
}

// The value is forwarded as it stands, whatever its type. The numbered log lines show how far a
// call got: a lone 1 means that no scene was running.
void KrFacebook::sendRequest(const Value& value, const MapCallback& callback) {
    Krlog::i("KrFacebook - sendRequest 1");
    engine::Node* scene = runningScene();
    if (!scene) return;
    Krlog::i("KrFacebook - sendRequest 2");
    registerSelector("facebookSendRequestSuccess", scene, &KrFacebook::sendRequestSuccess);
    Krlog::i("KrFacebook - sendRequest 3");
    sendMessageWithParams("facebookSendRequest", value);
    _requestCallback = callback;
    Krlog::i("KrFacebook - sendRequest 4");
}

void KrFacebook::sendRequest(const Value& value, engine::Node*, const MapCallback& callback) {
    sendRequest(value, callback);
}

void KrFacebook::getAppRequest(const MapCallback& callback) {
    engine::Node* scene = runningScene();
    if (!scene) return;
    getAppRequest(scene, callback);
}

// Here the given layer really is the selector's target, unlike the overloads of login, sendRequest
// and deleteRequest that take a node and ignore it.
void KrFacebook::getAppRequest(engine::Node* layer, const MapCallback& callback) {
    Krlog::i("KrFacebook - getAppRequest 1");
    _appRequestCallback = callback;
    registerSelector("facebookGetAppRequestSuccess", layer, &KrFacebook::getAppRequestSuccess);
    sendMessageWithParams("facebookGetAppRequest", Value());
    Krlog::i("KrFacebook - getAppRequest 2");
}

void KrFacebook::deleteRequest(const std::string& id, const std::string& data,
                               const MapCallback& callback) {
    engine::Node* scene = runningScene();
    if (!scene) return;
    _deleteRequestCallback = callback;
    registerSelector("facebookDeleteRequestSuccess", scene, &KrFacebook::deleteRequestSuccess);
    sendMessageWithParams("facebookDeleteRequest",
                          Value(ValueMap{{"id", Value(id)}, {"data", Value(data)}}));
}

void KrFacebook::deleteRequest(const std::string& id, const std::string& data, engine::Node*,
                               const MapCallback& callback) {
    deleteRequest(id, data, callback);
}

// Only sends the message; the user and friends held here stay as last reported.
void KrFacebook::logout() {
    sendMessageWithParams("facebookLogout", Value());
}

// Asks the Java class each time. The signature "()Z" means no arguments and a boolean result. If
// the method cannot be found, the answer falls back to _loggedIn, which starts as false.
bool KrFacebook::isLoggedIn() const {
    engine::JniMethodInfo info;
    const char* const cls = "com/korvane/lib/KrFacebook";
    if (!engine::JniHelper::getStaticMethodInfo(info, cls, "isLoggedIn", "()Z")) return _loggedIn;
    // The lookup leaves a local reference to the class. Local references are otherwise released
    // only when control returns to Java, so repeated calls from a long-running native loop would
    // pile them up.
    info.env->DeleteLocalRef(info.classID);
    return engine::JniHelper::callStaticBooleanMethod(cls, "isLoggedIn", "()Z");
}

// An unknown id gives an empty string, and so does a friend stored with an empty name.
std::string KrFacebook::getFriendNameById(const std::string& id) const {
    auto it = _friendNames.find(id);
    return it == _friendNames.end() ? "" : it->second;
}

void KrFacebook::setFbIdAndName(const std::string&, const std::string&) {}

void KrFacebook::addFbFriendList(const std::string&) {}

// The members are filled before the callback runs, so the callback can already read getUserId and
// the friends. The callback runs for any report, even one that is not a map or has no profile.
void KrFacebook::loginSuccess(engine::Node*, const Value& value) {
    if (isMap(value)) {
        const ValueMap& map = value.asValueMap();
        const Value& profile = engine::valueAt(map, "userProfile");
        // Without a "userProfile" the friend list is skipped too, and the earlier user stays in
        // place.
        if (!profile.isNull()) {
            Krlog::i(" KrFacebook::loginSuccess - before cast userProfile");
            // The two branches mix an existing map with a temporary, so the result is a temporary
            // copy, which the const reference keeps alive to the end of the block. A profile of
            // another type is read as an empty map.
            const ValueMap& user =
                profile.getType() == Value::Type::MAP ? profile.asValueMap() : ValueMap();
            _userId = engine::valueAt(user, "userId").asString();
            _fullName = engine::valueAt(user, "fullName").asString();
            const Value& friends = engine::valueAt(map, "friendList");
            if (friends.getType() == Value::Type::VECTOR) {
                for (const Value& entry : friends.asValueVector()) {
                    if (!isMap(entry)) continue;
                    std::string id = engine::valueAt(entry.asValueMap(), "id").asString();
                    // Ids are appended and names are stored by id: an id reported twice is listed
                    // twice in _friendIds, but has one name, the later one.
                    _friendIds.push_back(id);
                    _friendNames[id] = engine::valueAt(entry.asValueMap(), "name").asString();
                }
            }
        }
    }
    // The callback is taken out and the selector removed before it runs, so a callback that starts
    // another login or loadProfile keeps its new registration.
    Callback callback = std::move(_loginSuccess);
    _loginSuccess = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, "facebookLoginSuccess");
    if (callback) callback();
}

// The report's content is not looked at; its arrival alone counts as success.
void KrFacebook::shareSuccess(engine::Node*, const Value&) {
    Callback callback = std::move(_shareCallback);
    _shareCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, "facebookShareSuccess");
    if (callback) callback();
}

void KrFacebook::sendRequestSuccess(engine::Node*, const Value& value) {
    NDKHelper::removeSelectorInGroup(kGroup, "facebookSendRequestSuccess");
    // A report that is not a map leaves the callback kept, though its selector is gone, until the
    // next sendRequest replaces it.
    if (!isMap(value) || !_requestCallback) return;
    MapCallback callback = std::move(_requestCallback);
    _requestCallback = nullptr;
    callback(value.asValueMap());
}

// Takes the callback out first, so a report that is not a map discards it, unlike in
// sendRequestSuccess and deleteRequestSuccess.
void KrFacebook::getAppRequestSuccess(engine::Node*, const Value& value) {
    MapCallback callback = std::move(_appRequestCallback);
    _appRequestCallback = nullptr;
    NDKHelper::removeSelectorInGroup(kGroup, "facebookGetAppRequestSuccess");
    if (isMap(value) && callback) callback(value.asValueMap());
}

void KrFacebook::deleteRequestSuccess(engine::Node*, const Value& value) {
    NDKHelper::removeSelectorInGroup(kGroup, "facebookDeleteRequestSuccess");
    if (!isMap(value) || !_deleteRequestCallback) return;
    // Moved to a local and cleared before the call, so the callback may start another
    // deleteRequest and its new callback is not overwritten.
    MapCallback callback = std::move(_deleteRequestCallback);
    _deleteRequestCallback = nullptr;
    callback(value.asValueMap());
}
