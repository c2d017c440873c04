/*
 * Answers the game's calls to Java while an instance exists: it reports a rewarded ad as ready,
 * and meets a request to show one by counting it and sending back a completed-video message
 * through NDKHelper.
 */
#include "levelplay/RewardedVideoStandIn.h"

#include <jansson.h>

#include <memory>

#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {

const char* const kReport = R"({"calling_method_name":"showRewardAdComplete",)"
                            R"("calling_method_params":{"isComplete":true,"rewardValue":5}})";

// The method an outgoing bridge message names, or "".
std::string messageMethod(const std::string& text) {
    // The deleter releases the parsed tree on return. method is borrowed from that tree, so its
    // text is copied into the result first.
    std::unique_ptr<json_t, decltype(&json_decref)> root(
        json_loadb(text.data(), text.size(), 0, nullptr), &json_decref);
    json_t* method = root ? json_object_get(root.get(), "calling_method_name") : nullptr;
    return method && json_is_string(method) ? json_string_value(method) : "";
}

}  // namespace

RewardedVideoStandIn::RewardedVideoStandIn() {
    // The helper is given a bare pointer to this object, so the destructor has to clear it.
    engine::JniHelper::setStandIn(this);
}

RewardedVideoStandIn::~RewardedVideoStandIn() {
    engine::JniHelper::setStandIn(nullptr);
}

bool RewardedVideoStandIn::answer(const std::string& className, const std::string& methodName,
                                  const std::string& text, bool& result) {
    if (className == "com/korvane/lib/KrUtils" && methodName == "isRewardAdReady") {
        result = true;
        return true;
    }
    if (className != "com/korvane/ndkwrapper/AndroidNDKHelper" || methodName != "ReceiveCppMessage")
        return false;
    const std::string method = messageMethod(text);
    if (method != "showAdmobReward" && method != "showMopubReward") return false;
    ++_shown;
    // Handed to the scheduler rather than called here, so that the report does not arrive inside
    // the game's own outgoing call.
    engine::Director::getInstance()->getScheduler()->performFunctionInGameThread(
        [] { NDKHelper::receiveMessage(kReport); });
    return true;
}
