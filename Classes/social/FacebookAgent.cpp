#include "social/FacebookAgent.h"

#include "services/SdkboxAgent.h"

namespace {
engine::RefPtr<FacebookAgent>& instance() {
    static engine::RefPtr<FacebookAgent> agent;
    return agent;
}

class DefaultFacebookAgent : public FacebookAgent {};
}  // namespace

FacebookAgent::FacebookAgent() {
    SdkboxAgent::getInstance()->pushClassName(this);
}

FacebookAgent::~FacebookAgent() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

FacebookAgent* FacebookAgent::getInstance() {
    if (!instance()) {
        FacebookAgent* agent = new DefaultFacebookAgent();
        instance() = agent;
        agent->release();
    }
    return instance().get();
}

void FacebookAgent::setInstanceForTest(FacebookAgent* agent) {
    instance() = agent;
    if (agent) agent->release();
}

bool FacebookAgent::isLoggedIn() {
    return false;
}

std::string FacebookAgent::getUserID() {
    return "";
}

void FacebookAgent::init(const std::string& appId, const std::string& appSecret) {
    SdkboxAgent::getInstance()->pushClassName(this);
    setAppId(appId);
    setAppSecret(appSecret);
}

void FacebookAgent::login(void* /*owner*/, LoginCallback /*loginResult*/,
                          UserInfoCallback /*userInfo*/) {}

void FacebookAgent::logout() {}

void FacebookAgent::savePictureFromUrl(const std::string& /*name*/, const std::string& /*url*/) {}
