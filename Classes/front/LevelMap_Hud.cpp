/*
 * Draws the fixed controls over the level map and reacts to their buttons. init loads three
 * layouts, connects their buttons to the cb_ methods and fills the labels; setup later picks the
 * arrows that suit the map, so the map index must be set before it is called. The sound, music,
 * star and coin displays are read from the shared services instead of being stored here. Changing
 * map builds a whole new LevelMapLayer, and with it a new HUD, behind a closing curtain.
 */
#include "front/LevelMap_Hud.h"

#include "KrGameServices.h"
#include "common/Kit.h"
#include "common/LayoutHelpers.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "front/LayerAsk.h"
#include "front/LayerBonus.h"
#include "front/LayerSetting.h"
#include "front/LevelMapLayer.h"
#include "front/TranScene.h"
#include "play/ControllTivi.h"
#include "play/TutorialLayer.h"
#include "services/Factory.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/FacebookInfo.h"

namespace {

void showCross(engine::Node* button, bool visible) {
    if (engine::Node* x = button ? button->getChildByName("x") : nullptr) x->setVisible(visible);
}

}  // namespace

LevelMap_Hud* LevelMap_Hud::create() {
    return engine::createAutoreleased<LevelMap_Hud>();
}

bool LevelMap_Hud::init() {
    if (!Node::init()) return false;
    engine::Node* top = Factory::share()->getNodeCSB("cos/selectlevel_hud_top.csb");
    engine::Node* bottom = Factory::share()->getNodeCSB("cos/selectlevel_hud_bot.csb");
    engine::Node* centre = Factory::share()->getNodeCSB("cos/selectlevel_hud_center.csb");
    if (top) {
        top->setPosition(VisibleRect::top());
        addChild(top);
    }
    if (bottom) {
        bottom->setPosition(VisibleRect::bottom());
        addChild(bottom);
    }
    if (centre) {
        centre->setPosition(VisibleRect::center());
        addChild(centre);
    }

    // Wraps a handler method as a widget callback. The HUD is captured as a plain pointer, which
    // suits buttons that live in layouts the HUD itself holds as children.
    auto clicked = [](void (LevelMap_Hud::*handler)(), LevelMap_Hud* hud) {
        return [handler, hud](engine::ui::Widget*) { (hud->*handler)(); };
    };
    onTouchEnded(top, "btn_face", clicked(&LevelMap_Hud::cb_facebook, this));
    engine::ui::Widget* leaderboards =
        onTouchEnded(top, "btn_lb", clicked(&LevelMap_Hud::cb_lb, this));
    onTouchEnded(bottom, "btn_back", clicked(&LevelMap_Hud::cb_back, this));
    _backMapButton = onTouchEnded(centre, "back_btn", clicked(&LevelMap_Hud::cb_backMap, this));
    _nextMapButton = onTouchEnded(centre, "next_btn", clicked(&LevelMap_Hud::cb_nextMap, this));
    _musicButton = onTouchEnded(top, "btn_music", clicked(&LevelMap_Hud::cb_music, this));
    _soundButton = onTouchEnded(top, "btn_sound", clicked(&LevelMap_Hud::cb_sound, this));
    _starLabel = top ? dynamic_cast<engine::ui::Text*>(top->findChildByName("lb_star")) : nullptr;
    _coinText = top ? dynamic_cast<engine::ui::Text*>(top->findChildByName("Text_1_1")) : nullptr;

    soundOnOff();
    musicOnOff();
    setStars();
    // Coins can change while the map is open, so the label is refreshed every half second. The
    // direct call after it fills the label without waiting for the first tick.
    schedule([this](float) { updateCoin(); }, 0.5f, "coin");
    updateCoin();

    ControllTivi* keys = ControllTivi::share();
    keys->setTrackType(1, 2);
    keys->setTrackType(-1, 2);
    keys->setSelectActionType(1, 2);
    keys->setSelectActionType(-1, 2);
    keys->pushButton(1, leaderboards,
                     [this](engine::Ref*, engine::ui::Widget::TouchEventType) { cb_lb(); });

    // The curtain is added after the layouts so that it covers them when it opens the screen.
    TranScene* curtain = TranScene::create();
    addChild(curtain);
    curtain->goIn(nullptr);

    showNodeRateGame();
    return true;
}

// Map 1 has no way back and maps from 2 on have no way forward, so map 1 shows only the next arrow
// and map 2 only the back arrow. A hidden arrow is not given to the key controller either, so keys
// cannot reach it. Nothing here shows an arrow again, which is enough because every map change
// brings a new HUD.
void LevelMap_Hud::setup() {
    ControllTivi* keys = ControllTivi::share();
    if (_backMapButton) {
        if (_mapIndex == 1)
            _backMapButton->setVisible(false);
        else
            keys->pushButton(
                -1, _backMapButton,
                [this](engine::Ref*, engine::ui::Widget::TouchEventType) { cb_backMap(); });
    }
    if (_nextMapButton) {
        if (_mapIndex < 2)
            keys->pushButton(
                -1, _nextMapButton,
                [this](engine::Ref*, engine::ui::Widget::TouchEventType) { cb_nextMap(); });
        else
            _nextMapButton->setVisible(false);
    }
    UserData::share()->setMapIndex(_mapIndex);
}

int LevelMap_Hud::starCap(int levelsDone) {
    // The cap grows by 45 with each block of 15 levels, using integer division. With 13 levels
    // done, 14 / 15 is 0 and the cap is 45; with 14 done, 15 / 15 is 1 and it is 90, so it rises
    // one level before the block is complete.
    return 45 * ((levelsDone + 1) / 15 + 1);
}

void LevelMap_Hud::setStars() {
    if (!_starLabel) return;
    UserData* data = UserData::share();
    // With 32 stars and 14 levels done the label reads "32/90".
    _starLabel->setString(std::to_string(data->getTotalStar()) + "/" +
                          std::to_string(starCap(data->getLevelMapComplete())));
}

void LevelMap_Hud::updateCoin() {
    if (_coinText) _coinText->setString(std::to_string(UserData::share()->getCoin()));
}

void LevelMap_Hud::soundOnOff() {
    showCross(_soundButton, !Sound::share()->_soundOn);
}

void LevelMap_Hud::musicOnOff() {
    if (Sound::share()->_musicOn) {
        showCross(_musicButton, false);
        // Switching music on also starts the menu track, so this does more than update the icon;
        // the other branch only shows the cross.
        Sound::share()->PlayMusicF("bg_music_menu", true);
    } else {
        showCross(_musicButton, true);
    }
}

// Waits a second after the HUD is created, then shows the bonus layer. The question is asked only
// when no bonus layer could be created.
void LevelMap_Hud::showNodeRateGame() {
    runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                     if (LayerBonus* bonus = LayerBonus::create()) {
                                         addChild(bonus, 1, "LayerBonus");
                                     } else {
                                         LayerAsk::getInstance()->ask(1);
                                     }
                                 })));
}

void LevelMap_Hud::cb_sound() {
    // The click is requested before the switch, so it is played under the old setting. The icon is
    // updated last because it reads the new one.
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->SoundOnOff();
    soundOnOff();
}

void LevelMap_Hud::cb_music() {
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->MusicOnOff();
    musicOnOff();
}

void LevelMap_Hud::cb_facebook() {
    Sound::share()->PlaySoundEffect("click");
    // An open dialog is left alone, so repeated taps do not stack a second one.
    if (FacebookInfo::have()) return;
    if (FacebookInfo* dialog = FacebookInfo::create()) dialog->addToCurrentScene();
}

void LevelMap_Hud::cb_tut() {
    Sound::share()->PlaySoundEffect("click");
    if (TutorialLayer* pages = TutorialLayer::create()) pages->addToCurrentScene();
}

void LevelMap_Hud::cb_lb() {
    Sound::share()->PlaySoundEffect("click");
    KrGameServices* services = KrGameServices::getInstance();
    // Both totals are submitted before the boards are opened, so the request to show them follows
    // the latest scores.
    services->submitScore("com_pebblecrest_high_score", UserData::share()->getTotalScore());
    services->submitScore("com_pebblecrest_high_dumpling", UserData::share()->getTotalStar());
    services->showLeaderBoardIntent("All");
}

void LevelMap_Hud::cb_back() {
    Sound::share()->PlaySoundEffect("click");
    // This button opens the settings over the map; it does not leave the screen.
    if (LayerSetting* settings = LayerSetting::create()) settings->addToCurrentScene();
}

void LevelMap_Hud::changeMap(int map) {
    TranScene* curtain = TranScene::create();
    addChild(curtain, 10);
    // Only the map number is captured, not the HUD, because replaceScene takes away the scene this
    // HUD belongs to. The new layer goes into its scene before its data is loaded and built.
    curtain->goOut([map] {
        LevelMapLayer* layer = LevelMapLayer::create();
        layer->replaceScene();
        layer->loadDataXml(map);
        layer->setup();
    });
}

void LevelMap_Hud::cb_backMap() {
    Sound::share()->PlaySoundEffect("click");
    // No lower limit is tested here: setup hides this arrow on map 1 and keeps it from the keys.
    changeMap(_mapIndex - 1);
}

void LevelMap_Hud::cb_nextMap() {
    Sound::share()->PlaySoundEffect("click");
    UserData* data = UserData::share();
    // Stars are tested before levels, so a player short of both sees the star message. With 29
    // stars the alert asks for 30; with 30 stars and 14 levels the level message appears; with 30
    // and 15 the next map opens.
    if (data->getTotalStar() <= 29) {
        Kit::alertStars(30);
    } else if (data->getLevelMapComplete() >= 15) {
        changeMap(_mapIndex + 1);
    } else {
        Kit::alert("Require complete level 15 to unlock", engine::Vec2::ZERO);
    }
}
