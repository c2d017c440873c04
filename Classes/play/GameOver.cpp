#include "play/GameOver.h"

#include "engine/base/Log.h"
#include "play/OverlayNames.h"

GameOver* GameOver::create() {
    return engine::createAutoreleased<GameOver>();
}
bool GameOver::have() {
    return runningSceneHas("GameOver");
}
void GameOver::addToCurrentScene() {
    addToRunningScene(this, "GameOver");
}
void GameOver::show(float delay) {
    engine::logInfo("level: the lost screen shows in %.1f s", delay);
    _showDelay = delay;
}
void GameOver::setup() {
    engine::logInfo("level: level %d lost", _level);
    showEndBanner(this, "Level lost", _showDelay);
}
