/*
 * Tests the curtain that covers a scene change. A curtain is added to a running scene first and
 * then told to go in or out; the call returns the animation's length in seconds. When that time is
 * over the callback runs, if there is one, and the curtain removes itself from its parent. With
 * nothing to play, all this happens within the call, which returns 0.
 */
#include "front/TranScene.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "services/Factory.h"
#include "support/GameTest.h"

class TranSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        _screen = runEmptyScene();
    }

    TranScene* addCurtain() {
        TranScene* curtain = TranScene::create();
        _screen->addChild(curtain, 100);
        return curtain;
    }

    engine::Scene* _screen = nullptr;
};

TEST_F(TranSceneTest, RunsTheCallbackWhenTheAnimationHasPlayedThenLeaves) {
    engine::FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/front"});
    TranScene* curtain = addCurtain();
    int calls = 0;
    EXPECT_FLOAT_EQ(curtain->goOut([&] { ++calls; }), 0.5f);
    // 0.45 and then 0.55 seconds lie on either side of the animation's 0.5.
    advance(0.45);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(curtain->getParent(), _screen);
    advance(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(_screen->getChildren().empty());
}

TEST_F(TranSceneTest, OpensTheBundledCurtainAndRemovesItselfWithoutACallback) {
    TranScene* curtain = addCurtain();
    float seconds = curtain->goIn(nullptr);
    EXPECT_GT(seconds, 0.0f);
    advance(seconds + 0.05);
    EXPECT_TRUE(_screen->getChildren().empty());
}

TEST_F(TranSceneTest, WithoutItsAnimationOrLayoutTheCallbackRunsAtOnce) {
    // The fixture has no "fadeOut"; an empty resource root has no curtain at all.
    engine::FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/front"});
    int calls = 0;
    // It is goIn() that needs "fadeOut"; goOut() finds its own animation in the same fixture, as
    // the first test shows.
    EXPECT_EQ(addCurtain()->goIn([&] { ++calls; }), 0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(_screen->getChildren().empty());

    Factory::resetForTest();  // forgets the layout it read
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setResourceRoot(writableDir());
    EXPECT_EQ(addCurtain()->goOut([&] { ++calls; }), 0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(_screen->getChildren().empty());
}
