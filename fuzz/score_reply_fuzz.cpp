// The score server's replies as the game takes them: every read answered with the fuzzer's bytes
// through the HTTP client, turned into rows by the client and shown by the leaderboard panel (its
// names, ranks, avatars and picture downloads) and by the player-name dialog.
#include <filesystem>

#include "FuzzSupport.h"
#include "KrUtils.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "services/UserData.h"
#include "social/AskChangeName.h"
#include "social/FacebookAgent.h"
#include "social/FriendScoreNode.h"
#include "social/ProtocolUser.h"

namespace {

void setUpScoreServer() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzz::pointSocialAtLoopback();
    KrUtils::setDeviceIdForTest("device_me");
    fuzz::runEmptyScene();
}

void showOnThePanel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    FriendScoreNode* panel = FriendScoreNode::create();
    if (!panel || !scene) return;
    panel->setCanChallenge(true);
    scene->addChild(panel);
    panel->load(3);
    fuzz::deliverReplies();  // the rows, then the pictures they ask for
    panel->out();
    panel->removeFromParent();
}

void showInTheNameDialog() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    UserData::share()->setNameFacebook("");  // so the dialog asks the server
    AskChangeName* dialog = AskChangeName::create();
    if (!dialog || !scene) return;
    scene->addChild(dialog);
    fuzz::deliverReplies();
    dialog->removeFromParent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    setUpScoreServer();
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    ProtocolUser::convertJsonToValueMap(std::string(reply));
    fuzz::answerEveryRequestWith(reply);
    showOnThePanel();
    showInTheNameDialog();
    std::error_code error;
    std::filesystem::remove_all(FacebookAgent::pictureFolder(), error);  // pictures it cached
    fuzz::endInput();
    return 0;
}
