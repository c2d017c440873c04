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

void FacebookAgent::shareDialogPhoto(const void*, const std::string&, const std::string&,
                                     const ShareCallback&) {
    // No session can be opened here, so there is never a dialog to show.
}
