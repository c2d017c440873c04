#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class Node;
}

// The in-house library's own Facebook front: login, profile, sharing, invitations and app
// requests forwarded to a Facebook integration of the app's Java part, with the results coming
// back through selectors of the group "KrFacebook". The operations that register on the running
// scene do nothing at all while no scene runs.
class KrFacebook {
public:
    using Callback = std::function<void()>;
    using MapCallback = std::function<void(const engine::ValueMap&)>;

    static KrFacebook* getInstance();
    static void resetForTest();

    void login(const Callback& success, const Callback& failure);
    void login(engine::Node* node, const Callback& success, const Callback& failure);
    void loadProfile(engine::Node* node, const Callback& success, const Callback& failure);
    void loadProfile(const Callback& success, const Callback& failure);
    void share(engine::Node* node, const std::string& imageUrl, const Callback& callback);
    void shareLink(engine::Node* node, const std::string& contentUrl,
                   const std::string& contentTitle, const std::string& imageURL,
                   const std::string& contentDescription, const Callback& callback);
    void invite();
    void sendRequest(const engine::Value& value, const MapCallback& callback);
    void sendRequest(const engine::Value& value, engine::Node* node, const MapCallback& callback);
    void getAppRequest(const MapCallback& callback);
    void getAppRequest(engine::Node* layer, const MapCallback& callback);
    void deleteRequest(const std::string& id, const std::string& data, const MapCallback& callback);
    void deleteRequest(const std::string& id, const std::string& data, engine::Node* layer,
                       const MapCallback& callback);
    void logout();
    bool isLoggedIn() const;
    std::string getFriendNameById(const std::string& id) const;
    void setFbIdAndName(const std::string& id, const std::string& name);
    void addFbFriendList(const std::string& text);

    // Selector handlers.
    void loginSuccess(engine::Node* node, const engine::Value& value);
    void shareSuccess(engine::Node* node, const engine::Value& value);
    void sendRequestSuccess(engine::Node* node, const engine::Value& value);
    void getAppRequestSuccess(engine::Node* node, const engine::Value& value);
    void deleteRequestSuccess(engine::Node* node, const engine::Value& value);

    const std::vector<std::string>& getFriendIds() const { return _friendIds; }
    const std::string& getUserId() const { return _userId; }
    const std::string& getFullName() const { return _fullName; }

    virtual ~KrFacebook() = default;

private:
    KrFacebook() = default;
    void registerSelector(const char* name, engine::Node* target,
                          void (KrFacebook::*handler)(engine::Node*, const engine::Value&));

    bool _loggedIn = false;
    engine::Node* _node = nullptr;  // nothing sets it
    std::vector<std::string> _friendIds;
    std::map<std::string, std::string> _friendNames;
    Callback _loginSuccess;
    Callback _loginFailure;  // kept; no report says a login failed
    Callback _shareCallback;
    MapCallback _requestCallback;
    MapCallback _appRequestCallback;
    MapCallback _deleteRequestCallback;
    std::string _userId;
    std::string _fullName;
};
