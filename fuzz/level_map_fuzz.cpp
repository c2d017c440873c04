// A level-map file ("layermap/" + number + ".xml") as the level map reads it: parsed into
// sections, then laid out with its backgrounds, spots, paths and level buttons.
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "front/LevelMapLayer.h"

namespace {

// The input is map 99, found in the writable directory before the bundled maps.
constexpr int kMapNumber = 99;

void setUpLevelMap() {
    static bool done = false;
    if (done) return;
    done = true;
    auto* files = engine::FileUtils::getInstance();
    std::error_code error;
    std::filesystem::create_directories(files->getWritablePath() + "layermap", error);
    files->addSearchPath(files->getWritablePath(), true);
    fuzz::runEmptyScene();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    setUpLevelMap();
    fuzz::writeInput(data, size, "layermap/" + std::to_string(kMapNumber) + ".xml");
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (LevelMapLayer* map = LevelMapLayer::create()) {
        scene->addChild(map);  // the way the game shows it, so that leaving it cleans it up
        map->loadDataXml(kMapNumber);
        map->setup();
        map->removeFromParentAndCleanup(true);
    }
    // A frame, as the game runs between screens: the scheduler lets go of what was stopped.
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    fuzz::endInput();
    return 0;
}
