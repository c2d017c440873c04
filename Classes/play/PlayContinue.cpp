#include "play/PlayContinue.h"

#include "engine/base/Log.h"
#include "play/OverlayNames.h"

bool PlayContinue::_canWatch = true;
bool PlayContinue::_canInvited = true;

PlayContinue* PlayContinue::create() {
    return engine::createAutoreleased<PlayContinue>();
}
bool PlayContinue::have() {
    return runningSceneHas("PlayContinue");
}
void PlayContinue::addToCurrentScene() {
    addToRunningScene(this, "PlayContinue");
}
void PlayContinue::setup() {
    engine::logInfo("level: continue offered");
    showEndBanner(this, "Continue?");
}
