/*
 * Shows the white opening screen and then hands over to the main menu. Creating the layer starts
 * the startup services and the frame step, which adds elapsed time to a counter shared by the
 * process. Once that passes one second, or sooner if loading is complete and _ready is set, the
 * frame step stops itself and plays the logo animation. The action queued behind the animation
 * loads the game data and opens the menu. The reward notifications need no layer, and a date in
 * the settings store limits them to one pass a day.
 */
#include "front/LayerWelcome.h"

#include "KrAdsManager.h"
#include "KrGame.h"
#include "KrPlatform.h"
#include "KrZovoDozoda.h"
#include "Krlog.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "front/MenuLayer.h"
#include "play/TmxGidData.h"
#include "services/SaveLoadTime.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {

const char* const kLogoLayout = "cos/layer_welcome_logo.csb";

struct RewardNotification {
    int id;
    int secondsOfDay;
    const char* text;
};

constexpr RewardNotification kNotifications[] = {
    {1, 12 * 3600, "Reward time for your awesome run!"},
    {2, 18 * 3600, "Don't miss your reward today!"},
};

// A notification closer than this is not worth scheduling.
constexpr int kMinimumDelay = 200;

// Packs a date into one integer that can be compared: year 2024, month 3, day 5 give 20240000 +
// 300 + 5 = 20240305, far above any bare day of the month.
int fullDate(const engine::LocalTime& t) {
    return t.year * 10000 + t.month * 100 + t.day;
}

// A stored value of 1 to 31 is a day of the month, as older builds stored it.
bool alreadyScheduled(int saved, const engine::LocalTime& today) {
    // A bare day matches that day in any month. The default 0 of an unset key falls through to the
    // full date and matches nothing.
    if (saved >= 1 && saved <= 31) return saved == today.day;
    return saved == fullDate(today);
}

}  // namespace

float LayerWelcome::s_waitTime = 0;

engine::Scene* LayerWelcome::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (LayerWelcome* layer = create()) scene->addChild(layer);
    return scene;
}

LayerWelcome* LayerWelcome::create() {
    return engine::createAutoreleased<LayerWelcome>();
}

bool LayerWelcome::init() {
    engine::Size visible = VisibleRect::getVisibleRect().size;
    if (!initWithColor(engine::Color4B(255, 255, 255, 255), visible.width, visible.height))
        return false;
    registerNotificationReward();
    KrAdsManager::getInstance()->setBannerVisible(false);
    KrAdsManager::getInstance()->loadRewardAd("");
    _ready = false;

    // Read directly, not through the factory: the logo is made once and its timeline fresh.
    if (engine::Node* logo = engine::LayoutReader::createNode(kLogoLayout)) {
        logo->setPosition(VisibleRect::center());
        addChild(logo, 0, LOGO_TAG);
    }

    if (engine::Sprite* spinner = engine::Sprite::createWithSpriteFrameName("imageLoading.png")) {
        engine::Rect area = VisibleRect::getVisibleRect();
        engine::Size size = spinner->getContentSize();
        spinner->setPosition(area.origin.x + area.size.width - size.width / 2 - 20,
                             area.origin.y + size.height / 2 + 20);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
        addChild(spinner, 0);
    }

    scheduleUpdate();
    KrGame::getInstance()->requestData();
    return true;
}

void LayerWelcome::update(float dt) {
    s_waitTime += dt;
    bool fire = s_waitTime > 1.0f;
    if (!fire) fire = KrZovoDozoda::getInstance()->isLoadedComplete() && _ready;
    if (!fire) return;
    // Stopping the frame step first makes the hand-over happen once; otherwise each later frame
    // would pass the test again and queue another scene change.
    unscheduleUpdate();
    animationChangeScene();
}

void LayerWelcome::animationChangeScene() {
    Krlog::v("animationChangeScene");
    engine::Node* logo = getChildByTag(LOGO_TAG);
    if (!logo) {
        changeSceneMenu();
        return;
    }
    if (engine::Timeline* timeline = engine::LayoutReader::createTimeline(kLogoLayout)) {
        timeline->setTag(LOGO_TAG);
        logo->runAction(timeline);
        timeline->gotoFrameAndPlay(0, 150, false);
    }
    // The delay runs whether or not a timeline was found, so a logo without an animation still
    // leads to the menu after two seconds.
    logo->runAction(engine::Sequence::create(
        engine::DelayTime::create(2.0f), engine::CallFunc::create([this] { changeSceneMenu(); })));
}

void LayerWelcome::changeSceneMenu() {
    TmxGidData::share()->load("tmx_data.xml");
    Sound::share()->PreloadSound("sound.json");
    UserData::share()->Load();
    if (MenuLayer* menu = MenuLayer::create()) menu->replaceScene();
}

void LayerWelcome::loadUserInfoCallBack() {
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                       engine::CallFunc::create([this] { _ready = true; })));
}

void LayerWelcome::registerNotificationReward() {
    auto* store = engine::UserDefault::getInstance();
    engine::LocalTime now = SaveLoadTime::getInstance()->getTime();
    if (alreadyScheduled(store->getIntegerForKey(NOTIFICATION_DAY_KEY, 0), now)) return;
    // The day is stored before the loop, so it counts as done even when both times have passed and
    // nothing gets scheduled.
    store->setIntegerForKey(NOTIFICATION_DAY_KEY, fullDate(now));
    int secondsOfDay = now.hour * 3600 + now.minute * 60 + now.second;
    for (const RewardNotification& notification : kNotifications) {
        // At 10:00 (36000 s) the delays are 7200 and 28800, and both are scheduled. At 11:57
        // (43020 s) noon is 180 seconds away and is skipped. A time already past gives a negative
        // delay and fails the same test.
        int delay = notification.secondsOfDay - secondsOfDay;
        if (delay > kMinimumDelay)
            KrPlatform::showNotification(notification.text, delay, notification.id);
    }
    KrPlatform::registerNotification();
}
