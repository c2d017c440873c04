#include "play/TutorialLayer.h"

#include "play/OverlayNames.h"

bool TutorialLayer::have() {
    return runningSceneHas("TutorialLayer");
}
