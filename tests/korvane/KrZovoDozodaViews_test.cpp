#include <gtest/gtest.h>

#include <string>

#include "KrAdsManager.h"
#include "KrFacebook.h"
#include "KrGame.h"
#include "KrZovoDozoda.h"
#include "KrZovoDozodaMoreInters.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "support/KorvaneTest.h"

using engine::Node;
using engine::Vec2;

namespace {

std::string app(const std::string& id, const std::string& name) {
    const std::string up = KorvaneTest::pictureUrl("");
    return "{\"name\": \"" + name + "\", \"packege\": \"com.quillfen." + id +
           "\", \"moreicon\": \"" + up + id +
           "_i.png\", \"moreicon_2\": \"\", \"interstitial\": \"" + up + id +
           "_l.png\", \"interstitial_2\": \"\"}";
}

}  // namespace

class PromotionViews : public KorvaneTest {
protected:
    void SetUp() override {
        KorvaneTest::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    KrZovoDozoda* zovo() { return KrZovoDozoda::getInstance(); }

    // Puts the named pictures into the cache, then reads the list (no request is needed).
    void loadApps(const std::string& elements, const std::vector<std::string>& cached) {
        // One fixture picture stands in for every name, as the tests look at presence and not at
        // content.
        std::string png = fixtureText("icon_red.png");
        for (const std::string& name : cached)
            engine::FileUtils::getInstance()->writeStringToFile(
                png, KrZovoDozoda::pictureFolder() + name);
        zovo()->handleAppData("{\"otherapp\": [" + elements + "]}");
    }

    // Press and release points are separate, and a frame runs after each so that the press is
    // handled before the release arrives.
    void tap(const Vec2& at, const Vec2& release) {
        auto* director = engine::Director::getInstance();
        director->queueTouchBegan(1, at);
        frames(1);
        director->queueTouchEnded(1, release);
        frames(1);
    }

    static Vec2 centreInWorld(const Node* node) {
        return node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    engine::Scene* scene = nullptr;
};

TEST_F(PromotionViews, AnEmptyFramedIconListSlidesInAfterAMoment) {
    // No apps were loaded, and the framed variant is still built, whereas an unframed view such as
    // getMoreGameInters() gives null when it has nothing to show.
    Node* frame = zovo()->getMoreGameListViewIconDefault();
    ASSERT_NE(frame, nullptr);
    frame->setPosition(100, 360);  // left of the middle: it comes in from the left
    scene->addChild(frame);
    EXPECT_FALSE(frame->isVisible());
    advance(0.1);
    EXPECT_TRUE(frame->isVisible());
    Node* image = frame->getChildByName("image");
    ASSERT_NE(image, nullptr);
    // The frame node stays where it was put; the picture inside it moves from a negative x to 0.
    EXPECT_LT(image->getPositionX(), 0.0f) << "the in_left animation is under way";
    advance(0.5);
    EXPECT_FLOAT_EQ(image->getPositionX(), 0.0f);
}

TEST_F(PromotionViews, IconsGreyWhileTouchedAndOpenOnlyWhenReleasedOnThem) {
    // Two apps are listed but only "a" has its icon in the cache, so one row is expected.
    loadApps(app("a", "Alpha") + "," + app("b", "Beta"), {"a_i.png"});
    Node* root = zovo()->getMoreGameListViewIcon();
    auto* list = dynamic_cast<engine::ui::ListView*>(root->getChildByName("listview"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(root->getChildByName("icon"), nullptr) << "the template is removed";
    ASSERT_EQ(list->getItems().size(), 1u) << "only apps with a cached icon";
    root->setPosition(640, 360);
    scene->addChild(root);
    frames(1);
    Node* image = list->getItems()[0]->getChildByName("image");
    Vec2 at = centreInWorld(image);

    engine::Director::getInstance()->queueTouchBegan(1, at);
    frames(1);
    EXPECT_EQ(image->getColor(), engine::Color3B(100, 100, 100));
    // Released far from the icon: the colour is restored and nothing opens, so a press can be
    // taken back by sliding off.
    engine::Director::getInstance()->queueTouchEnded(1, Vec2(5, 5));
    frames(1);
    EXPECT_EQ(image->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(engine::UrlOpener::getOpenedForTest().empty());

    tap(at, at);
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=com.quillfen.a"});
}

TEST_F(PromotionViews, TheCloseButtonRunsTheCallbackOnceAndTheFrameGoes) {
    int closed = 0;
    zovo()->setBtnCloseDefaultCallback([&] { ++closed; });
    // The RefPtr keeps the frame alive after it has left the scene, so that its missing parent can
    // be checked at the end.
    engine::RefPtr<Node> frame(zovo()->getMoreGameIntersDefault());
    frame->setPosition(640, 360);
    scene->addChild(frame.get());
    advance(0.5);  // "in" has played
    Node* close = frame->getChildByName("image")->getChildByName("btn_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getLocalZOrder(), 5);
    Vec2 at = centreInWorld(close);
    tap(at, at);
    // The second tap lands while the frame is still on its way out. The first tap has disabled the
    // button, so the callback count stays at 1.
    tap(at, at);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(static_cast<engine::ui::Widget*>(close)->isEnabled());
    // Closing is not immediate: the frame stays in the scene right after the taps and is gone 0.3
    // seconds later.
    EXPECT_NE(frame->getParent(), nullptr);
    advance(0.3);
    EXPECT_EQ(frame->getParent(), nullptr);
}

TEST_F(PromotionViews, TheFullPictureIsTheCachedInterstitialAndOpensTheApp) {
    loadApps(app("a", "Alpha"), {});
    EXPECT_EQ(zovo()->getMoreGameInters(), nullptr) << "no cached picture";
    Node* empty = zovo()->getMoreGameIntersDefault();
    for (Node* part : empty->getChildByName("image")->getChildren())
        EXPECT_EQ(part->getChildByName("panel"), nullptr) << "the frame holds only its own parts";

    loadApps(app("a", "Alpha"), {"a_l.png"});
    Node* root = zovo()->getMoreGameInters();
    ASSERT_NE(root, nullptr);
    Node* panel = root->getChildByName("panel");
    ASSERT_EQ(panel->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(panel->getChildren()[0]), nullptr);
    root->setPosition(640, 360);
    scene->addChild(root);
    frames(1);
    Vec2 at = centreInWorld(panel);
    tap(at, at);
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest().size(), 1u);
}

// The limit is reached at 25 characters, not passed: a name of 25 keeps all its letters and still
// gains "...", while one of 24 is shown unchanged.
TEST_F(PromotionViews, RewardNamesAreCutFromTwentyFiveCharacters) {
    const std::string name25(25, 'n');
    const std::string name24(24, 'm');
    loadApps(app("a", name25) + "," + app("b", name24), {"a_i.png", "b_i.png"});
    zovo()->setReceivedRewardApp("com.quillfen.b", false);
    Node* root = zovo()->getMoreGameListViewReward();
    auto* list = dynamic_cast<engine::ui::ListView*>(root->getChildByName("listview"));
    ASSERT_EQ(list->getItems().size(), 2u);
    auto label = [&](size_t i, const char* name) {
        return static_cast<engine::ui::Text*>(list->getItems()[i]->getChildByName(name))
            ->getString();
    };
    EXPECT_EQ(label(0, "lb_name"), name25 + "...");
    EXPECT_EQ(label(1, "lb_name"), name24);
    EXPECT_EQ(label(0, "lb_cta"), "Install");

    // Marking "a" as received takes it out of the next list that is built, leaving "b", whose mark
    // was set to false above.
    zovo()->setReceivedRewardApp("com.quillfen.a", true);
    Node* again = zovo()->getMoreGameListViewReward();
    EXPECT_EQ(
        dynamic_cast<engine::ui::ListView*>(again->getChildByName("listview"))->getItems().size(),
        1u);

    // Characters, not bytes: 24 accented letters stay whole, 26 are cut after the 25th.
    std::string accented24, accented26;
    for (int i = 0; i < 24; ++i) accented24 += "\u00e9";
    // In UTF-8 each accented letter takes two bytes, so the 24-letter name is 48 bytes long and
    // would be cut if bytes were counted. The other name has 24 + 2 = 26 letters and loses its
    // last one.
    accented26 = accented24 + "\u00e9\u00e8";
    loadApps(app("c", accented24) + "," + app("d", accented26), {"c_i.png", "d_i.png"});
    Node* accented = zovo()->getMoreGameListViewReward();
    auto* rows = dynamic_cast<engine::ui::ListView*>(accented->getChildByName("listview"));
    ASSERT_EQ(rows->getItems().size(), 2u);
    auto name = [&](size_t i) {
        return static_cast<engine::ui::Text*>(rows->getItems()[i]->getChildByName("lb_name"))
            ->getString();
    };
    EXPECT_EQ(name(0), accented24);
    EXPECT_EQ(name(1), accented24 + "\u00e9...");
}

TEST_F(PromotionViews, PageViewsPlaceIconsOnTheGridAndMarkEachPage) {
    std::string elements;
    std::vector<std::string> cached;
    // Nine apps at eight a page need two pages. The first covers "a" to "h" and shows seven icons,
    // because "b" has none.
    for (char c = 'a'; c <= 'i'; ++c) {
        std::string id(1, c);
        elements += (elements.empty() ? "" : ",") + app(id, "App " + id);
        if (c != 'b') cached.push_back(id + "_i.png");  // "b" leaves a gap
    }
    loadApps(elements, cached);
    Node* root = zovo()->getMoreGamePageViewIcon();
    auto* view = dynamic_cast<engine::ui::PageView*>(root->getChildByName("pageview"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getPages().size(), 2u) << "eight icons a page in landscape";
    const auto& first = view->getPages()[0]->getChildren();
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0]->getPosition(), Vec2(95, 300));
    // Columns are 170 apart (95, 265, 435), so the second child sits in the third column: a slot
    // belongs to the app's place in the list and not to the count of icons shown.
    EXPECT_EQ(first[1]->getPosition(), Vec2(435, 300)) << "slot 2: the gap of slot 1 stays";
    // Children 0 to 3 are "a", "c", "d" and "e". "e" is slot 4, the first of the next row, 185
    // lower.
    EXPECT_EQ(first[3]->getPosition(), Vec2(95, 115)) << "slot 4 starts the second row";
    EXPECT_EQ(root->getChildByName("circle_outline"), nullptr);
    // Page markers are found by tag, starting at 111 for the first page.
    Node* m0 = root->getChildByTag(111);
    Node* m1 = root->getChildByTag(112);
    ASSERT_TRUE(m0 && m1);
    // Pages are centred on (apps / icons a page) / 2 = 0.5.
    EXPECT_FLOAT_EQ(m0->getPositionX(), -15.0f);
    EXPECT_FLOAT_EQ(m1->getPositionX(), 15.0f);
    // The full circle lies on the marker of the current page and follows when the view scrolls.
    EXPECT_EQ(root->getChildByName("circle_full")->getPosition(), m0->getPosition());
    view->scrollToPage(1);
    EXPECT_EQ(root->getChildByName("circle_full")->getPosition(), m1->getPosition());
}

TEST_F(PromotionViews, OnePicturePageHidesItsMarkers) {
    loadApps(app("a", "Alpha") + "," + app("b", "Beta"), {"a_l.png"});
    Node* root = zovo()->getMoreGamePageViewInters();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(
        dynamic_cast<engine::ui::PageView*>(root->getChildByName("pageview"))->getPages().size(),
        1u);
    EXPECT_FALSE(root->getChildByName("circle_full")->isVisible());
    EXPECT_FALSE(root->getChildByTag(111)->isVisible());
    // The centre is worked out from the apps in the list, not from the pages made: two apps at one
    // a page give 2 / 2 = 1, and (0 - 1) * 30 = -30. The marker is hidden, so the offset does not
    // show.
    EXPECT_FLOAT_EQ(root->getChildByTag(111)->getPositionX(), -30.0f);
    // An empty list replaces the earlier one, after which there is no page left to build and the
    // result is null.
    zovo()->handleAppData("{\"otherapp\": []}");
    EXPECT_EQ(zovo()->getMoreGamePageViewInters(), nullptr);
}

TEST_F(PromotionViews, SingleIconsAndCallerNodesNeedACachedIcon) {
    loadApps(app("a", "Alpha"), {});
    EXPECT_EQ(zovo()->getMoreIcon(), nullptr);
    engine::Node* bare = engine::Node::create();
    // The return value tells the caller whether its node was filled; without a cached icon it is
    // false.
    EXPECT_FALSE(zovo()->fetchMoreGameDataToNode(bare));

    loadApps(app("a", "Alpha"), {"a_i.png"});
    EXPECT_NE(zovo()->getMoreIcon(), nullptr);
    EXPECT_NE(zovo()->getMoreIconDefault(), nullptr);
    // The caller supplies its own layout here, and the app's name goes into the child called
    // "headline".
    Node* layout = engine::LayoutReader::createNode("korvane/ads_native_1.csb");
    Node* item = layout->getChildByName("item");
    EXPECT_TRUE(zovo()->fetchMoreGameDataToNode(item));
    EXPECT_EQ(static_cast<engine::ui::Text*>(item->getChildByName("headline"))->getString(),
              "Alpha");
}

TEST_F(PromotionViews, EveryFramedViewLoadsInBothOrientations) {
    for (bool portrait : {false, true}) {
        if (portrait) {
            engine::Director::getInstance()->getOpenGLView()->setFrameSize(720, 1280);
            // The singleton must be reset after the frame size changes, so that the second pass
            // works with the portrait orientation instead of the landscape one from the first.
            KrZovoDozoda::resetForTest();
        }
        loadApps(app("a", "Alpha"), {"a_i.png", "a_l.png"});
        EXPECT_EQ(zovo()->isLandscape(), !portrait);
        EXPECT_EQ(zovo()->getAppDataAt(0)->interstitial.empty(), portrait)
            << "the portrait picture is unset";
        // Framed views must exist in both passes, even in portrait, where the app has no full
        // picture to show.
        for (Node* frame :
             {zovo()->getMoreGameListViewIconDefault(), zovo()->getMoreGameIntersDefault(),
              zovo()->getMoreGameListViewRewardDefault(),
              zovo()->getMoreGamePageViewRewardDefault(), zovo()->getMoreGamePageViewIconDefault(),
              zovo()->getMoreGamePageViewIntersDefault()}) {
            ASSERT_NE(frame, nullptr);
            EXPECT_NE(frame->getChildByName("image"), nullptr);
        }
    }
}

TEST_F(PromotionViews, ALoadedNativeAdvertHeadsTheRewardList) {
    loadApps(app("a", "Alpha"), {"a_i.png"});
    // Builds a fresh list on every call, so the advert loaded between the two calls can show up in
    // the second.
    auto rows = [&] {
        Node* root = zovo()->getMoreGameListViewRewardWithNativeAd();
        return dynamic_cast<engine::ui::ListView*>(root->getChildByName("listview"))->getItems();
    };
    EXPECT_EQ(rows().size(), 1u) << "no advert loaded";
    engine::ValueMap data{{"headline", engine::Value("Sponsored")}};
    KrAdsManager::getInstance()->loadNativeSuccess(
        nullptr, engine::Value(engine::ValueMap{{"name", engine::Value("default")},
                                                {"nativeAdData", engine::Value(data)}}));
    auto withAdvert = rows();
    // The advert's row comes on top of the app's own and stands first, so 1 + 1 = 2 rows.
    ASSERT_EQ(withAdvert.size(), 2u);
    EXPECT_EQ(withAdvert[0]->getName(), "item");
    EXPECT_EQ(
        static_cast<engine::ui::Text*>(withAdvert[0]->getChildByName("headline"))->getString(),
        "Sponsored");
}

TEST_F(PromotionViews, TheKeyLayerFlipsItsChoiceAndPulsesTheSelected) {
    KrZovoDozodaMoreInters::setShowRate(5);
    EXPECT_EQ(KrZovoDozodaMoreInters::_showRate, 5);
    // create() can return null, as it does here before a list of apps has been read, so callers
    // have to check the result.
    EXPECT_EQ(KrZovoDozodaMoreInters::create(), nullptr);

    loadApps(app("a", "Alpha"), {});
    Node* closeChoice = Node::create();
    Node* appChoice = Node::create();
    auto* layer = KrZovoDozodaMoreInters::createForTest(closeChoice, appChoice, 0);
    scene->addChild(layer);
    // The layer starts on the close choice. With two choices, every move flips the selection, so
    // going left twice ends where it began.
    layer->left();
    EXPECT_TRUE(layer->isAppChoiceSelected());
    layer->left();
    EXPECT_FALSE(layer->isAppChoiceSelected());
    advance(0.2);
    // The pulse must move along with the selection: the close choice has grown to about 1.05 while
    // the other is back at 1.
    EXPECT_NEAR(closeChoice->getScale(), 1.05f, 0.01f) << "the close choice pulses again";
    EXPECT_FLOAT_EQ(appChoice->getScale(), 1.0f);

    // Arrow keys and controller buttons share one selection: the arrow moves it to the app, and
    // the button then opens that app's store page.
    layer->onKeyReleased(engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW, nullptr);
    layer->onKeyUp(nullptr, 1004, nullptr);  // button A on the app choice
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=com.quillfen.a"});
    // Flips the selection back to close, so that Enter below closes the layer instead of opening
    // the store again.
    layer->onKeyUp(nullptr, 1012, nullptr);
    // Nothing else holds the layer: the press on the close choice frees it while its own key
    // handler runs.
    engine::RefPtr<Node> closeHeld(closeChoice);
    size_t children = scene->getChildrenCount();
    layer->onKeyReleased(engine::EventKeyboard::KeyCode::KEY_ENTER, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), children - 1);
    EXPECT_EQ(closeHeld->getParent(), nullptr) << "the layer is gone";
}

class LibraryFacebookWithoutScene : public KorvaneTest {};

// Without a running scene neither a request nor a login leaves a selector behind, so callers
// cannot count on their callbacks being run later.
TEST_F(LibraryFacebookWithoutScene, SendsNothingAndKeepsNoCallback) {
    // Guards the precondition: with a scene left running, the check below would test a different
    // path.
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    KrFacebook::getInstance()->sendRequest(engine::Value(), [](const engine::ValueMap&) {});
    KrFacebook::getInstance()->login([] {}, [] {});
    EXPECT_TRUE(NDKHelper::getSelectorList().empty());
}
