#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"

// The player's social-network session, as far as the player data needs it today.
class FacebookAgent : public engine::Ref {
public:
    static FacebookAgent* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(FacebookAgent* agent);

    // The outcome of a share: cancelled, failed or succeeded.
    enum FBShareRESULT { SHARE_CANCELLED = 0, SHARE_FAILED = 1, SHARE_SUCCEEDED = 2 };
    using ShareCallback = std::function<void(FBShareRESULT, const std::string&)>;

    virtual bool isLoggedIn();
    virtual std::string getUserID();
    // Opens the share dialog with a local picture while the player is signed in; signed out it
    // does nothing.
    virtual void shareDialogPhoto(const void* owner, const std::string& title,
                                  const std::string& image, const ShareCallback& callback);

protected:
    FacebookAgent();
    ~FacebookAgent() override;
};
