#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

// The level map's head-up display: the star total against the stars the maps opened so far
// offer, the coin balance (refreshed every half second), the sound and music switches, the
// platform leaderboards, the Facebook dialog, the settings popup and the arrows to the previous
// and the next map. It opens the map's curtain, and a second after the map opens it offers the
// coin bonus when one is due, else lets the prompt chooser pick a prompt.
class LevelMap_Hud : public engine::Node {
public:
    static LevelMap_Hud* create();

    engine::ui::Text* getCoinText() const { return _coinText; }
    void setCoinText(engine::ui::Text* text) { _coinText = text; }
    int getMapIndex() const { return _mapIndex; }
    void setMapIndex(int map) { _mapIndex = map; }

    void setup();  // the map-dependent arrows; the map shown becomes the stored current map
    void setStars();
    void updateCoin();
    void soundOnOff();
    void musicOnOff();
    void showNodeRateGame();

    void cb_sound();
    void cb_music();
    void cb_facebook();
    void cb_lb();
    void cb_back();
    void cb_backMap();
    void cb_nextMap();
    void cb_tut();  // the tutorial pages; no button of the display leads here

    // The stars the maps opened so far hold: 45 per map of fifteen levels.
    static int starCap(int levelsDone);

    engine::ui::Widget* getBackMapButton() const { return _backMapButton; }
    engine::ui::Widget* getNextMapButton() const { return _nextMapButton; }
    engine::ui::Widget* getSoundButton() const { return _soundButton; }
    engine::ui::Widget* getMusicButton() const { return _musicButton; }
    engine::ui::Text* getStarLabel() const { return _starLabel; }

    bool init() override;
    LevelMap_Hud() = default;

private:
    void changeMap(int map);  // behind a closing curtain

    // All of these belong to the display's node tree.
    engine::ui::Text* _coinText = nullptr;
    int _mapIndex = 0;
    engine::ui::Widget* _backMapButton = nullptr;
    engine::ui::Widget* _nextMapButton = nullptr;
    engine::ui::Widget* _soundButton = nullptr;
    engine::ui::Widget* _musicButton = nullptr;
    engine::ui::Text* _starLabel = nullptr;
};
