#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

// The player's social-network session, as far as the player data needs it today.
class FacebookAgent : public engine::Ref {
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

    using LoginCallback = std::function<void(bool ok, const std::string& message)>;
    using UserInfoCallback = std::function<void(const FBGraphUser& user)>;

    static FacebookAgent* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(FacebookAgent* agent);

    void init(const std::string& appId, const std::string& appSecret);

    // Without the plugin's session a sign-in never completes: no callback runs.
    void login(void* owner, LoginCallback loginResult, UserInfoCallback userInfo);
    void logout();
    virtual bool isLoggedIn();
    virtual std::string getUserID();

    void savePictureFromUrl(const std::string& name, const std::string& url);

    virtual const std::string& getAppId() const { return AppId; }
    virtual void setAppId(const std::string& id) { AppId = id; }
    virtual const std::string& getAppSecret() const { return AppSecret; }
    virtual void setAppSecret(const std::string& secret) { AppSecret = secret; }

protected:
    FacebookAgent();
    ~FacebookAgent() override;

private:
    std::string AppId;
    std::string AppSecret;
};
