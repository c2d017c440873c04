/*
 * Turns each game-service call into one named message handed to sendMessageWithParams: calls
 * without arguments pass an empty Value, the others a map from argument names to values. Nothing
 * is returned or remembered, so a caller learns no outcome here.
 */
#include "KrGameServices.h"

#include "NDKHelper.h"

using engine::Value;
using engine::ValueMap;

KrGameServices* KrGameServices::getInstance() {
    static KrGameServices* instance = new KrGameServices();  // lives to the end of the process
    return instance;
}

void KrGameServices::connect() {
    sendMessageWithParams("connect", Value());
}

void KrGameServices::submitScore(const std::string& leaderBoardName, int score) {
    // Zero and negative scores end here, before a map is built; 1 is the smallest score sent.
    if (score <= 0) return;
    sendMessageWithParams("submitScore", Value(ValueMap{{"leaderBoardName", Value(leaderBoardName)},
                                                        {"score", Value(score)}}));
}

void KrGameServices::unlockAchievement(const std::string& achievementName) {
    sendMessageWithParams("unlockAchievement",
                          Value(ValueMap{{"achievementName", Value(achievementName)}}));
}

void KrGameServices::showLeaderBoardIntent(const std::string& leaderBoardName) {
    sendMessageWithParams("showLeaderBoard",
                          Value(ValueMap{{"leaderBoardName", Value(leaderBoardName)}}));
}

void KrGameServices::showAchievementIntent() {
    sendMessageWithParams("showAchievement", Value());
}
