#include "play/GameWin.h"

#include "engine/base/Log.h"
#include "play/OverlayNames.h"

GameWin* GameWin::create() {
    return engine::createAutoreleased<GameWin>();
}
bool GameWin::have() {
    return runningSceneHas("GameWin");
}
void GameWin::addToCurrentScene() {
    addToRunningScene(this, "GameWin");
}
void GameWin::setup() {
    engine::logInfo("level: level %d complete", _level);
    showEndBanner(this, "Level complete");
}
