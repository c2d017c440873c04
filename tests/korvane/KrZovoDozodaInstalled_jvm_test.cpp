/*
 * Checks how the promotion views treat apps that the Java part reports as installed. The fixture
 * caches an icon for two apps, "a" and "b", and feeds their list to the KrZovoDozoda singleton;
 * the tests then mark apps as installed through a Java hook and rebuild or tap the views. Icon
 * lists and random choice skip installed apps, while the reward list keeps them and turns their
 * row into a reward to collect. Touches and the rows' state changes need frames or time to pass
 * before they can be checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "KrZovoDozoda.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "support/KorvaneJvmTest.h"
#include "support/KorvaneTest.h"

using engine::Node;
using engine::Vec2;

// Promotion with apps the Java part reports as installed.
class InstalledApps : public KorvaneJvmTest {
protected:
    void SetUp() override {
        KorvaneJvmTest::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
        std::string png = engine::FileUtils::getInstance()->getStringFromFile(
            fixturesDir() + "/korvane/icon_red.png");
        std::string elements;
        for (const char* id : {"a", "b"}) {
            // The icon must be in the picture folder under the file name used in the list's
            // address, since the icon list shows an app only when its icon is cached.
            engine::FileUtils::getInstance()->writeStringToFile(
                png, KrZovoDozoda::pictureFolder() + id + "_i.png");
            elements +=
                std::string(elements.empty() ? "" : ",") + "{\"name\": \"App " + id +
                "\", \"packege\": \"com.quillfen." + id + "\", \"moreicon\": \"" +
                KorvaneTest::pictureUrl(std::string(id) + "_i.png") +
                "\", \"moreicon_2\": \"\", \"interstitial\": \"\", \"interstitial_2\": \"\"}";
        }
        zovo()->handleAppData("{\"otherapp\": [" + elements + "]}");
    }

    KrZovoDozoda* zovo() { return KrZovoDozoda::getInstance(); }
    // The ASSERT ends this helper only, not the calling test, though a failure is still recorded.
    void install(const std::string& id) {
        ASSERT_TRUE(
            javaHook("setAppInstalled", "(Ljava/lang/String;Z)V", "com.quillfen." + id, true));
    }
    // Taps the middle of a node: half its size in local coordinates is turned into a world
    // position, as touches are given in world space. Press and release each get a frame of their
    // own.
    void tapOn(Node* node) {
        Vec2 at = node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        engine::Director::getInstance()->queueTouchBegan(1, at);
        frames(1);
        engine::Director::getInstance()->queueTouchEnded(1, at);
        frames(1);
    }
    static engine::ui::ListView* listOf(Node* root) {
        return dynamic_cast<engine::ui::ListView*>(root->getChildByName("listview"));
    }

    engine::Scene* scene = nullptr;
};

// With "a" installed the only remaining choice is index 1, and with both installed it is -1 and
// getAppData() gives null. Callers must check for either result before using it.
TEST_F(InstalledApps, AreLeftOutOfTheIconListAndTheChoice) {
    EXPECT_EQ(listOf(zovo()->getMoreGameListViewIcon())->getItems().size(), 2u);
    install("a");
    EXPECT_EQ(listOf(zovo()->getMoreGameListViewIcon())->getItems().size(), 1u);
    EXPECT_EQ(zovo()->getRandomAppIndex(), 1);
    install("b");
    EXPECT_EQ(zovo()->getRandomAppIndex(), -1);
    EXPECT_EQ(zovo()->getAppData(), nullptr);
    zovo()->openOtherApp(zovo()->getAppDataAt(0));  // installed: the store page all the same
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=com.quillfen.a"});
}

TEST_F(InstalledApps, RewardRowsRewardAnInstallOnce) {
    int rewards = 0;
    zovo()->setInstallRewardCallback([&] { ++rewards; });
    // Installed before the list is built, so row "a" starts out offering the reward instead of a
    // download.
    install("a");
    Node* root = zovo()->getMoreGameListViewReward();
    root->setPosition(640, 360);
    scene->addChild(root);
    frames(1);
    auto* list = listOf(root);
    ASSERT_EQ(list->getItems().size(), 2u);
    Node* installed = list->getItems()[0];
    Node* pending = list->getItems()[1];
    EXPECT_EQ(static_cast<engine::ui::Text*>(installed->getChildByName("lb_cta"))->getString(),
              "+1");

    // The tap pays out, hides the row and records the app as received, which keeps the reward from
    // being given again.
    tapOn(installed);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(installed->isVisible());
    EXPECT_TRUE(zovo()->isReceivedRewardApp("com.quillfen.a", false));

    // An app that is not installed opens its store page. The row then shows the download picture
    // until a later check finds the app installed.
    tapOn(pending);
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=com.quillfen.b"});
    advance(0.6);
    EXPECT_TRUE(pending->getChildByName("image_download")->isVisible());
    install("b");
    advance(0.6);
    EXPECT_FALSE(pending->getChildByName("image_download")->isVisible());
    EXPECT_TRUE(pending->getChildByName("image_reward")->isVisible());
    EXPECT_EQ(static_cast<engine::ui::Text*>(pending->getChildByName("lb_cta"))->getString(), "+1");
    // Becoming installed only changes how the row looks; the reward itself waits for a tap, so the
    // count is still 1.
    EXPECT_EQ(rewards, 1);
}
