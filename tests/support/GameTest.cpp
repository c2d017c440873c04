/*
 * Adds the game's own singletons to the engine fixture, which otherwise would carry state from one
 * test to the next. They are reset after the engine is set up and again before it is torn down, so
 * both resets run while the engine is in place. restart() uses the same reset in the middle of a
 * test to imitate a new process.
 */
#include "support/GameTest.h"

#include "KrUtils.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "services/DailyEvents.h"
#include "services/Factory.h"
#include "services/SaveXml.h"
#include "services/SdkboxAgent.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"
#include "social/SocialSettings.h"

void GameTest::SetUp() {
    EngineTest::SetUp();
    resetGameSingletons();
}

void GameTest::TearDown() {
    resetGameSingletons();
    EngineTest::TearDown();
}

void GameTest::resetGameSingletons() {
    UserData::resetForTest();
    SaveXml::resetForTest();
    DailyEvents::resetForTest();
    Factory::resetForTest();
    SkeletonRendererCache::resetForTest();
    Sound::resetForTest();
    ProtocolUser::setInstanceForTest(nullptr);
    FacebookAgent::setInstanceForTest(nullptr);
    SocialSettings::resetForTest();
    KrUtils::setDeviceIdForTest("");
    SdkboxAgent::resetForTest();
    engine::SpriteFrameCache::resetForTest();
    engine::TextureCache::resetForTest();
}

void GameTest::restart() {
    // Not dropInstanceForTest, as in the engine fixture: here the settings must reach the file, to
    // be read back by the singletons made anew.
    engine::UserDefault::destroyInstance();
    resetGameSingletons();
}

engine::Scene* GameTest::runEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(scene);
    frames(1);
    return scene;
}
