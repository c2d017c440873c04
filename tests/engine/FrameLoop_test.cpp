#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

class FrameLoopTest : public EngineTest {};

TEST_F(FrameLoopTest, ReplaceSceneSwapsOnlyAtTheSwapStep) {
    Director* d = Director::getInstance();
    Scene* first = Scene::create();
    d->runWithScene(first);
    Scene* second = Scene::create();
    d->replaceScene(second);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_FALSE(second->isRunning());
    frames(1);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
}
