/*
 * Builds the main menu and serves its two ways onward: into play behind a closing curtain, and to
 * Facebook through callbacks that update the button's caption and the player record. init prepares
 * the skeleton cache before it asks for the figures, wires the touch buttons, then hands the play
 * button to the shared key registry, so touch and keys are given the same cb_play. The Facebook
 * caption follows the agent's login state, first in init and then after a login or logout.
 */
#include "front/MenuLayer.h"

#include "KrAdsManager.h"
#include "KrUtils.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "front/LevelMapLayer.h"
#include "front/LoadingLayer.h"
#include "front/TranScene.h"
#include "play/ControllTivi.h"
#include "services/AlertNode.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/ProtocolUser.h"

namespace {

// A skeleton's name in the cache and the animation it loops on track 0.
struct MenuFigure {
    const char* skeleton;
    const char* animation;
};

constexpr MenuFigure kFigures[] = {
    {"menu_board", "stand"},
    {"dragon_menu", "stand"},
    {"gohan_menu", "animation"},
};

// Looks among the layout's direct children and answers null when the name is missing or belongs to
// a node that is no widget, so callers test the result.
engine::ui::Widget* widgetIn(engine::Node* layout, const char* name) {
    return dynamic_cast<engine::ui::Widget*>(layout->getChildByName(name));
}

// Delay, a short shake and a longer rest, over and over.
engine::Action* wobble() {
    // The turns add up to zero (5 - 10 + 10 - 10 + 5), so the button is back at its starting angle
    // after each round and does not drift. One round takes 3.4 seconds: 1 of delay, 0.4 of shaking
    // and 2 of rest.
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::RotateBy::create(0.05f, 5),
        engine::RotateBy::create(0.1f, -10), engine::RotateBy::create(0.1f, 10),
        engine::RotateBy::create(0.1f, -10), engine::RotateBy::create(0.05f, 5),
        engine::DelayTime::create(2.0f)));
}

}  // namespace

int MenuLayer::_showInterFirstTime = 0;

MenuLayer* MenuLayer::create() {
    return engine::createAutoreleased<MenuLayer>();
}

MenuLayer::~MenuLayer() {
    // Undoes the pushClassName of init: the agent was handed this pointer, which is about to
    // become invalid.
    SdkboxAgent::getInstance()->eraseClassName(this);
    engine::TextureCache::getInstance()->removeTextureForKey("spine/menu_board.png");
}

void MenuLayer::replaceScene() {
    // The new scene becomes the owner of this layer, which create returned autoreleased and which
    // would otherwise not outlive the frame.
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this, 0);
    engine::Director::getInstance()->replaceScene(scene);
}

void MenuLayer::runScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this, 0);
    engine::Director::getInstance()->runWithScene(scene);
}

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    SkeletonRendererCache* skeletons = SkeletonRendererCache::share();
    // Clearing and setting the folder come before the first getSkeletonAnimation below, which
    // draws on the cache they prepare.
    skeletons->clearSkeleton();
    skeletons->setPath("spine/");
    SdkboxAgent::getInstance()->pushClassName(this);
    UserData::share()->saveDataGameToServer();

    engine::Node* layout = Factory::share()->getNodeCSB("cos/menu.csb");
    if (layout) {
        layout->setPosition(VisibleRect::center());
        addChild(layout, 0);
        if (engine::Node* holder = layout->getChildByName("spineNode")) {
            for (const MenuFigure& figure : kFigures) {
                engine::SkeletonAnimation* node = skeletons->getSkeletonAnimation(figure.skeleton);
                // A figure whose skeleton cannot be had is skipped; the others still appear.
                if (!node) continue;
                holder->addChild(node);
                node->release();  // the cache's reference: the holder keeps the figure now
                node->setAnimation(0, figure.animation, true);
            }
        }
        setUpButtons(layout);
    }

    Sound::share()->PlayMusicF("bg_music_menu", true);
    TranScene* curtain = TranScene::create();
    addChild(curtain, 100);
    curtain->goIn(nullptr);
    // Called with a null layout too, which is why setUpKeys tests it before looking up the button.
    setUpKeys(layout);
    KrAdsManager::getInstance()->setBannerVisible(true);
    if (FacebookAgent::getInstance()->isLoggedIn())
        fbLoginSuccess();
    else
        fbLogoutSuccess();
    return true;
}

// Each button is looked up on its own, so a layout lacking one still gets the others wired. The
// handlers hold a plain this, which works because the buttons sit in this layer's own tree.
void MenuLayer::setUpButtons(engine::Node* layout) {
    using namespace std::placeholders;
    if (engine::ui::Widget* facebook = widgetIn(layout, "facebook_btn")) {
        facebook->addTouchEventListener(std::bind(&MenuLayer::cb_facebook, this, _1, _2));
        _facebookText = dynamic_cast<engine::ui::Text*>(facebook->getChildByName("text"));
    }
    if (engine::ui::Widget* settings = widgetIn(layout, "setting_btn")) {
        settings->addTouchEventListener(
            [this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (!touchEnded(type)) return;
                Sound::share()->PlaySoundEffect("click");
                if (AlertNode* alert = AlertNode::create()) {
                    addChild(alert, 100);
                    alert->setPosition(VisibleRect::center());
                    alert->run("test thoi ma [banana_in_btn.png] sad");
                }
            });
    }
    for (const char* name : {"askChangeName_btn", "askLoginFacebook_btn"}) {
        if (engine::ui::Widget* ask = widgetIn(layout, name))
            ask->addTouchEventListener([](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    }
    if (engine::ui::Widget* play = widgetIn(layout, "play_btn")) {
        play->addTouchEventListener(std::bind(&MenuLayer::cb_play, this, _1, _2));
        play->runAction(wobble());
    }
}

// The registry is shared and outlives the menu, so groups left by an earlier screen are dropped
// first. The group is chosen before its track, select mode and button are set, because the
// registry's setters write to the current group.
void MenuLayer::setUpKeys(engine::Node* layout) {
    using namespace std::placeholders;
    ControllTivi* keys = ControllTivi::share();
    keys->clearGroups();
    keys->setCurrentGroup(1);
    keys->clearCurrentGroup();
    keys->setCurrentTrack(0);
    keys->setSelectActionType(0, 1);
    engine::ui::Widget* play = layout ? widgetIn(layout, "play_btn") : nullptr;
    keys->pushButton(0, play, std::bind(&MenuLayer::cb_play, this, _1, _2));
    keys->setCurrentButton(play);

    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [](engine::EventKeyboard::KeyCode code, engine::Event*) {
        ControllTivi::share()->pressKey(code);
    };
    // Scene graph priority ties the listener to this layer, so it goes when the menu goes. The key
    // handler captures nothing and reaches the registry through share().
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
}

void MenuLayer::cb_play(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // A touch reports several phases; letting through just the one touchEnded accepts keeps a
    // single tap from adding several curtains.
    if (!touchEnded(type)) return;
    Sound::share()->PlaySoundEffect("click");
    TranScene* curtain = TranScene::create();
    addChild(curtain, 100);
    // openPlay is static and uses nothing of the menu, so it may replace the very scene that holds
    // this layer.
    curtain->goOut(&MenuLayer::openPlay);
}

void MenuLayer::openPlay() {
    // A player who never started a level goes straight into the first one.
    if (!UserData::share()->getLoadTut()) {
        LoadingLayer* loading = LoadingLayer::create();
        loading->replaceScene();
        // The level may be set after replaceScene, since LoadingLayer reads it only when its start
        // timer fires.
        loading->setLevelMap(1);
        return;
    }
    LevelMapLayer* map = LevelMapLayer::create();
    map->replaceScene();
    // The stored map index decides which map is loaded; setup follows once the map is there.
    map->loadDataXml(UserData::share()->getMapIndex());
    map->setup();
}

// One button toggles both ways. A logout changes the caption at once, while a login is answered
// through two callbacks, one with the outcome and one with the user's details.
void MenuLayer::cb_facebook(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type)) return;
    Sound::share()->PlaySoundEffect("click");
    FacebookAgent* agent = FacebookAgent::getInstance();
    if (agent->isLoggedIn()) {
        agent->logout();
        fbLogoutSuccess();
        return;
    }
    agent->login(
        this, [this](bool success, const std::string& message) { loginResult(success, message); },
        [this](const FacebookAgent::FBGraphUser& user) { userInfoReuslt(user); });
}

void MenuLayer::loginResult(bool success, const std::string&) {
    if (success)
        fbLoginSuccess();
    else
        fbLoginFail();
}

void MenuLayer::userInfoReuslt(const FacebookAgent::FBGraphUser& user) {
    FacebookAgent* agent = FacebookAgent::getInstance();
    // Picture and name are saved before the device id is checked, so they are stored even when the
    // record update is skipped.
    agent->savePictureFromUrl(user.uid, user.pictureURL);
    UserData::share()->setNameFacebook(user.name);
    std::string deviceId = KrUtils::getDeviceId();
    // Every player without an id would share the one record under "".
    if (deviceId.empty()) {
        engine::logWarning("menu: no device id, the player record is not updated");
        return;
    }
    // The record is keyed by the device id and ties it to the Facebook id and name. The empty
    // callback ignores whether the update succeeded.
    ProtocolUser::getInstance()->updateDataUser(
        this, deviceId, {{"fbid", agent->getUserID()}, {"name", user.name}}, [](bool) {});
}

// _facebookText stays null when the layout has no Facebook button or the button has no "text"
// child; the login then works without a caption.
void MenuLayer::fbLoginSuccess() {
    if (_facebookText) _facebookText->setString("Logout");
}

// A failed attempt may still leave the agent logged in. It is then logged out, so that agent and
// caption agree; otherwise there is nothing to undo.
void MenuLayer::fbLoginFail() {
    FacebookAgent* agent = FacebookAgent::getInstance();
    if (!agent->isLoggedIn()) return;
    agent->logout();
    fbLogoutSuccess();
}

void MenuLayer::fbLogoutSuccess() {
    if (_facebookText) _facebookText->setString("Login");
}
