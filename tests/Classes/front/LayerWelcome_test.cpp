/*
 * Steps the welcome screen from its first frame to the menu and checks what the director is
 * running on the way. The fixture starts a new welcome scene for each test, and the tests move
 * time on with advance: the logo timeline appears after about one second and the menu takes the
 * screen's place after about three. UserData and the tile table are shared objects that outlive a
 * scene, so the tests save player data, drop the copy in memory and then check that the screen has
 * read it back.
 */
#include "front/LayerWelcome.h"
#include "KrUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "front/MenuLayer.h"
#include "play/TmxGidData.h"
#include "services/UserData.h"
#include "support/GameTest.h"
#include "support/RecordingScoreServer.h"

class LayerWelcomeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A static keeps its value from one test to the next, so it is reset before the scene is
        // created.
        LayerWelcome::s_waitTime = 0;
        // The tile table lives for the process: an earlier test may have filled it.
        TmxGidData::share()->loadFromText("");
        engine::Director::getInstance()->runWithScene(LayerWelcome::createScene());
        // The layer is expected as the scene's first child. If another type stands there the cast
        // gives null, which the first test asserts against.
        _welcome = dynamic_cast<LayerWelcome*>(
            engine::Director::getInstance()->getRunningScene()->getChildren().front());
    }

    // LOGO_TAG is used twice, for the child node and for the action running on it. The result is
    // null until the timeline has been started.
    engine::Timeline* logoTimeline() const {
        engine::Node* logo = _welcome->getChildByTag(LayerWelcome::LOGO_TAG);
        return logo ? dynamic_cast<engine::Timeline*>(logo->getActionByTag(LayerWelcome::LOGO_TAG))
                    : nullptr;
    }
    MenuLayer* runningMenu() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<MenuLayer*>(scene->getChildren().front());
    }

    LayerWelcome* _welcome = nullptr;
};

TEST_F(LayerWelcomeTest, ShowsTheLogoAndTheSpinnerOnWhite) {
    ASSERT_NE(_welcome, nullptr);
    EXPECT_EQ(_welcome->getColor4B(), engine::Color4B(255, 255, 255, 255));
    ASSERT_NE(_welcome->getChildByTag(LayerWelcome::LOGO_TAG), nullptr);
    EXPECT_EQ(_welcome->getChildByTag(LayerWelcome::LOGO_TAG)->getPosition(),
              engine::Vec2(640, 360));
    // The spinner sits 20 units in from the bottom-right corner.
    ASSERT_EQ(_welcome->getChildren().size(), 2u);
    engine::Node* spinner = _welcome->getChildren().back();
    engine::Size size = spinner->getContentSize();
    ASSERT_GT(size.width, 0);
    EXPECT_EQ(spinner->getPosition(),
              engine::Vec2(1280 - size.width / 2 - 20, size.height / 2 + 20));
    advance(0.5);
    EXPECT_NEAR(spinner->getRotation(), 90, 4);  // a turn every 2 s
}

TEST_F(LayerWelcomeTest, PlaysTheLogoAfterASecondAndLoadsTheGameBeforeTheMenu) {
    UserData::share()->setCoin(77);
    UserData::share()->save();
    // Saved first and then dropped from memory, so the 77 checked at the end has to come from what
    // the screen loads.
    UserData::resetForTest();

    // 58 frames stop just short of one second; the 4 frames after them make 62, just past it.
    advance(58.0 / 60);
    EXPECT_EQ(logoTimeline(), nullptr);
    advance(4.0 / 60);
    ASSERT_NE(logoTimeline(), nullptr);
    EXPECT_EQ(logoTimeline()->getStartFrame(), 0);
    EXPECT_EQ(logoTimeline()->getEndFrame(), 150);
    EXPECT_FALSE(logoTimeline()->isLooping());
    EXPECT_TRUE(TmxGidData::share()->getDataWithGid(1).empty());

    // 62 frames and 1.9 s make about 2.93 s, still without a menu; the next 0.1 s crosses the
    // three seconds.
    advance(1.9);
    EXPECT_EQ(runningMenu(), nullptr);
    advance(0.1);
    ASSERT_NE(runningMenu(), nullptr);
    // The tile table, the sound table and the player data were loaded for the menu.
    EXPECT_FALSE(TmxGidData::share()->getDataWithGid(1).empty());
    EXPECT_EQ(UserData::share()->getCoin(), 77);
    EXPECT_EQ(engine::AudioEngine::getCallLog().back().rfind("play2d sound/bg_music_menu", 0), 0u);
}

TEST_F(LayerWelcomeTest, TheMenuUploadsAPendingLevelWithThePlayerDataJustRead) {
    auto* server = new RecordingScoreServer();
    ProtocolUser::setInstanceForTest(server);
    KrUtils::setDeviceIdForTest("dev-1");
    UserData::share()->setScore(1, 940);
    UserData::share()->setCoin(34);
    UserData::share()->setLevelSentToServerFail(1);
    UserData::share()->save();
    UserData::resetForTest();  // a new start: nothing of the file is read yet

    advance(3.1);
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_EQ(server->writes,
              (std::vector<std::string>{"game dev-1 level=1 score=940", "user dev-1 coin=34"}));
}
