#pragma once
#include <string>

#include "engine/base/Ref.h"

// The player's social-network session, as far as the player data needs it today.
class FacebookAgent : public engine::Ref {
public:
    static FacebookAgent* getInstance();
    // Installs a stand-in (the caller's reference passes to it); null brings back the default.
    static void setInstanceForTest(FacebookAgent* agent);

    virtual bool isLoggedIn();
    virtual std::string getUserID();

protected:
    FacebookAgent();
    ~FacebookAgent() override;
};
