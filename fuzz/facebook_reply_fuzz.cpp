// Facebook's replies as the agent takes them, for a signed-in player: the fuzzer's bytes as the
// Graph reply of each tag the agent reads (invitations, installed-game notices, gifts, the
// player's own record), and as the body of every HTTP exchange it makes (the connectivity probe
// and a player's picture, which is decoded and cached).
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/facebook/FacebookStandIn.h"
#include "services/SdkboxAgent.h"
#include "social/FacebookAgent.h"
#include "social/SocialSettings.h"

namespace {

class SignedInAgent : public FacebookAgent {
public:
    bool isLoggedIn() override { return true; }
    std::string getUserID() override { return "fb_me"; }
};

int owner = 0;  // the screen that asked, registered for the whole run

FacebookAgent* setUpAgent() {
    static FacebookAgent* agent = nullptr;
    if (agent) return agent;
    fuzz::pointSocialAtLoopback();
    FacebookAgent::setInstanceForTest(new SignedInAgent());
    agent = FacebookAgent::getInstance();
    agent->init("4100000000000017", "fuzzsecret");
    SdkboxAgent::getInstance()->pushClassName(&owner);
    fuzz::answerEveryRequestWith("");
    agent->getRequestFriendsInstalledGame(&owner, [](const auto&) {});
    agent->getRequestGifts(&owner, [](const auto&) {});
    fuzz::deliverReplies();
    return agent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    FacebookAgent* agent = setUpAgent();
    // The plugin keeps a record of every call: a fresh one for each input.
    engine::FacebookStandIn::resetForTest();
    engine::FacebookStandIn::getInstance()->setListener(agent);

    const std::string reply(reinterpret_cast<const char*>(data), size);
    fuzz::answerEveryRequestWith(reply);
    for (const char* tag : {"invite_play_game", "installed_game", "gifts", "my_info"})
        agent->onAPI(tag, reply);
    agent->savePictureFromUrl(&owner, "fuzz_player", SocialSettings::pictureUrlFor("fuzz_player"),
                              [](bool, const std::string&) {});
    fuzz::deliverReplies();

    std::error_code error;
    std::filesystem::remove_all(FacebookAgent::pictureFolder(), error);
    fuzz::endInput();
    return 0;
}
