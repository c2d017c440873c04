#pragma once
#include "engine/scene/Scene.h"

// The first screen of the process: the logo and a spinning loading indicator on white. It starts
// the remote configuration, hides the banner, preloads a rewarded video and schedules the day's
// reward notifications; after a second the logo animates, and two seconds later the game's data
// is loaded and the main menu replaces it.
class LayerWelcome : public engine::LayerColor {
public:
    static constexpr int LOGO_TAG = 1;
    // The settings-store key of the day the notifications were last scheduled on: a full date
    // (year * 10000 + month * 100 + day); older builds stored only the day of the month.
    static constexpr const char* NOTIFICATION_DAY_KEY = "savedaydonha";

    static engine::Scene* createScene();
    static LayerWelcome* create();  // autoreleased; null when the layer fails to initialise

    // Schedules today's notifications at 12:00 and 18:00, once per calendar day.
    static void registerNotificationReward();
    void animationChangeScene();
    void changeSceneMenu();
    void loadUserInfoCallBack();
    void fbLoadProfileCompleteCallBack() {}

    bool init() override;
    void update(float dt) override;

    // The wait timer of the frame step, one for the process.
    static float s_waitTime;

private:
    bool _ready = false;  // nothing sets it today: the screen always waits the full second
};
