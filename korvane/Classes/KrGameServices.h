#pragma once
#include <string>

// Leaderboards and achievements of the platform's game services, forwarded to the app's Java
// part as bridge messages. No state, no answers.
class KrGameServices {
public:
    static KrGameServices* getInstance();

    void connect();
    // Only scores above 0 are sent: a player without a completed level submits nothing.
    void submitScore(const std::string& leaderBoardName, int score);
    void unlockAchievement(const std::string& achievementName);
    void showLeaderBoardIntent(const std::string& leaderBoardName);
    void showAchievementIntent();

    virtual ~KrGameServices() = default;

private:
    KrGameServices() = default;
};
