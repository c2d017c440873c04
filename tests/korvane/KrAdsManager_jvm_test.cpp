/*
 * Checks which named messages the adverts manager sends to the Java part, and what the reports
 * coming back do to callbacks and stored native adverts. A case calls the manager and then
 * compares the whole list of sent names, or the parameters last sent under one name. Where a
 * report goes through report(), a frame is run before its effect is checked. The network ids lead
 * each complete list, since they go out once ahead of the other advert messages. Settings decide
 * which network is used at the start, and setAdmobEnable() can change it later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KrAdsManager.h"
#include "KrGame.h"
#include "KrPlatform.h"
#include "KrSettings.h"
#include "Krlog.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "support/KorvaneJvmTest.h"

using engine::Value;
using engine::ValueMap;
using Names = std::vector<std::string>;

class Adverts : public KorvaneJvmTest {
protected:
    KrAdsManager* ads() { return KrAdsManager::getInstance(); }
};

TEST_F(Adverts, StartUpSendsTheIdsOnceThenTheLogSwitch) {
    KrGame::getInstance()->requestData();
    ads()->setBannerVisible(false);
    ads()->loadInterstitial("");
    Krlog::e("never forwarded: %d", 1);
    // Comparing the whole list also proves what is absent: the ids are not repeated for the second
    // manager call, and the log line adds no message of its own.
    EXPECT_EQ(sentNames(),
              (Names{"setUpAdsNetworkId", "setUp", "hideAdmobBanner", "loadAdmobInters"}));
    EXPECT_EQ(lastParams("setUp"), Value(ValueMap{{"isEnabled", Value(false)}}));
    const KrSettings::Values& s = KrSettings::get();
    EXPECT_EQ(lastParams("setUpAdsNetworkId"),
              Value(ValueMap{{"AdmobBannerId", Value(s.admobBannerId)},
                             {"AdmobIntersId", Value(s.admobInterstitialId)},
                             {"AdmobRewardId", Value(s.admobRewardId)},
                             {"AdmobNativeId", Value("")},
                             {"MopubBannerId", Value("")},
                             {"MopubIntersId", Value("")},
                             {"BannerPosition", Value("Bottom")}}));
}

TEST_F(Adverts, ACallersInterstitialIdMustBeLongerThanNine) {
    const std::string configured = KrSettings::get().admobInterstitialId;
    struct Case {
        std::string given, used;
    };
    // The limit lies between the last two cases: nine characters fall back to the configured id,
    // ten are sent as given. An empty id takes the same fallback.
    for (const Case& c :
         {Case{"", configured}, Case{"123456789", configured}, Case{"1234567890", "1234567890"}}) {
        ads()->loadInterstitial(c.given);
        EXPECT_EQ(lastParams("loadAdmobInters"), Value(ValueMap{{"intersId", Value(c.used)}}))
            << c.given;
    }
}

TEST_F(Adverts, UnsetMopubIdsSilenceBannersButNotRewards) {
    // With AdMob off and no Mopub ids configured, both banner calls and the interstitial send
    // nothing, while the reward request still goes out with an empty id.
    ads()->setAdmobEnable(false);
    ads()->setBannerVisible(true);
    ads()->loadBanner();
    ads()->showInterstitial([] {});
    ads()->showRewardAd([](bool, int) {});
    EXPECT_EQ(sentNames(), (Names{"setUpAdsNetworkId", "showMopubReward"}));
    EXPECT_EQ(lastParams("showMopubReward"), Value(ValueMap{{"rewardId", Value("")}}));
}

TEST_F(Adverts, ShortAdmobIdsStartOnMopub) {
    KrSettings::Values values = KrSettings::get();
    values.admobInterstitialId = "short";
    values.admobRewardId = "";
    // showBanner() needs this id: as the case above shows, a Mopub banner without one sends
    // nothing.
    values.mopubBannerId = "mopub-banner";
    // The settings are replaced before the case first uses the manager, because they decide the
    // network it starts on.
    KrSettings::setForTest(values);
    EXPECT_FALSE(ads()->isAdmobEnabled());
    ads()->showBanner();
    EXPECT_EQ(sentNames(), (Names{"setUpAdsNetworkId", "showMopubBanner"}));
}

TEST_F(Adverts, ADismissRunsTheKeptCallbackOnce) {
    int runs = 0;
    ads()->showInterstitial([&] { ++runs; });
    ads()->showInterstitial(nullptr);  // keeps the first callback
    report("interstitialDidDismissScreenComplete", "");
    frames(1);
    // The first dismissal used up the callback, so this one must leave runs at 1.
    report("interstitialDidDismissScreenComplete", "");
    frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sentNames(), (Names{"setUpAdsNetworkId", "showAdmobInters", "showAdmobInters"}));
    EXPECT_TRUE(NDKHelper::getSelectorList().empty());
}

TEST_F(Adverts, EachRewardReportRunsTheLatestCallbackThenPreloads) {
    std::vector<std::string> outcomes;
    ads()->showRewardAd([&](bool complete, int value) {
        outcomes.push_back("first " + std::to_string(complete) + " " + std::to_string(value));
    });
    frames(1);  // not ready: the Java part reports an incomplete video
    ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
    ASSERT_TRUE(javaHook("setRewardOutcome", "(ZI)V", true, 7));
    ads()->showRewardAd([&](bool complete, int value) {
        outcomes.push_back("second " + std::to_string(complete) + " " + std::to_string(value));
    });
    frames(1);
    // The first request is answered with false and 0 because no video was ready, which gives
    // "first 0 0". After the two hooks the second gets true and 7. The first callback does not run
    // again, since the later request replaced it.
    EXPECT_EQ(outcomes, (Names{"first 0 0", "second 1 7"}));
    EXPECT_EQ(sentNames(), (Names{"setUpAdsNetworkId", "showAdmobReward", "loadAdmobReward",
                                  "showAdmobReward", "loadAdmobReward"}));

    report("showRewardAdComplete", "");  // not a map: no callback, still a preload
    frames(1);
    EXPECT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(sentNames().back(), "loadAdmobReward");
}

TEST_F(Adverts, ReadinessComesFromTheJavaPart) {
    EXPECT_FALSE(KrPlatform::isIntersAdReady());
    EXPECT_FALSE(ads()->isRewardAdReady());
    EXPECT_EQ(sentNames().back(), "loadAdmobReward") << "a missing video is loaded";
    ASSERT_TRUE(javaHook("setIntersReady", "(Z)V", true));
    ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
    EXPECT_TRUE(KrPlatform::isIntersAdReady());
    EXPECT_TRUE(ads()->isVungleAdsPlayed());
}

class NativeAdverts : public Adverts {
protected:
    // The advert is asked for first: only then is the report's selector registered.
    void reportAd(const std::string& headline) {
        ads()->loadNativeAd("", "default");
        // The headline is spliced into the JSON without escaping, so it must not hold quotes or
        // backslashes. The icon path names no file, which the check for a missing "icon" member
        // relies on.
        report("loadNativeSuccess",
               R"({"name": "default", "nativeAdData": {"headline": ")" + headline +
                   R"(", "body": "b", "callToAction": "Get", "iconPath": "/nowhere/icon.png"}})");
        frames(1);
    }
};

TEST_F(NativeAdverts, ALaterReportReplacesTheAdvertAndFillsTheNode) {
    reportAd("first");
    EXPECT_EQ(lastParams("loadAdmobNative"),
              Value(ValueMap{{"nativeId", Value("")}, {"name", Value("default")}}));
    // Same advert name as before, so this must overwrite the stored entry and not add to it or be
    // ignored.
    reportAd("second");
    ASSERT_NE(ads()->getNativeAd("default"), nullptr);
    EXPECT_EQ(ads()->getNativeAd("default")->headline, "second");

    engine::Node* layout = engine::LayoutReader::createNode("korvane/ads_native_1.csb");
    ASSERT_NE(layout, nullptr);
    engine::Node* item = layout->getChildByName("item");
    // One call does two things: it writes the advert's texts into the node's named children and
    // sends the areas of those children to the Java part.
    ads()->setNativeAdPositionWithNode(item, "default", 1.0f);
    EXPECT_EQ(static_cast<engine::ui::Text*>(item->getChildByName("headline"))->getString(),
              "second");
    const ValueMap params = lastParams("createNativeAd").asValueMap();
    EXPECT_EQ(engine::valueAt(params, "name").asString(), "default");
    EXPECT_EQ(params.count("adsize"), 1u);
    EXPECT_EQ(params.count("callToAction"), 1u);
    EXPECT_EQ(params.count("icon"), 0u) << "the icon file does not exist";
    const ValueMap button = engine::valueAt(params, "callToAction").asValueMap();
    EXPECT_EQ(engine::valueAt(button, "width").getType(), Value::Type::DOUBLE);
}

TEST_F(NativeAdverts, NodesWithFewPartsSendFewMembers) {
    reportAd("x");
    engine::Node* bare = engine::Node::create();
    ads()->setNativeAdPositionWithNode(bare, "default", 1.0f);
    EXPECT_EQ(lastParams("createNativeAd"), Value(ValueMap{{"name", Value("default")}}));
    engine::Node* panel = engine::Node::create();
    panel->setName("panel");
    panel->setContentSize(engine::Size(100, 50));
    panel->setPosition(10, 20);
    bare->addChild(panel);
    ads()->setNativeAdPositionWithNode(bare, "default", 2.0f);
    const float h = engine::Director::getInstance()->getWinSize().height;
    // The scale of 2 applies to the size but not to the position: 100 x 50 becomes 200 x 100,
    // while x stays 10. The engine counts y from the bottom and the message counts it from the top
    // to the panel's upper edge, hence h - 20 - 100.
    EXPECT_EQ(lastParams("createNativeAd"),
              Value(ValueMap{{"name", Value("default")},
                             {"adsize", Value(ValueMap{{"x", Value(10.0)},
                                                       {"y", Value(double(h - 20 - 100))},
                                                       {"width", Value(200.0)},
                                                       {"height", Value(100.0)}})}}));
    // No advert is stored as "unknown", so not even a message holding only the name may go out;
    // the unchanged count shows that.
    size_t count = sent().size();
    ads()->setNativeAdPositionWithNode(bare, "unknown", 1.0f);
    EXPECT_EQ(sent().size(), count);
}

TEST_F(NativeAdverts, AReportWithoutDataOnlyRemovesTheSelector) {
    ads()->loadNativeAd("", "default");
    // Handed over directly as a Value, without JSON text or a frame in between. Lacking
    // "nativeAdData", it stores no advert, yet it still uses up the selector that loadNativeAd()
    // registered.
    KrPlatform::callBackToC(Value(ValueMap{{"name", Value("default")}}), "loadNativeSuccess");
    EXPECT_EQ(ads()->getNativeAd("default"), nullptr);
    EXPECT_TRUE(NDKHelper::getSelectorList().empty());
    // Here the data is present but the selector name is a different one, so nothing may be stored
    // under "x".
    KrPlatform::callBackToC(
        Value(ValueMap{{"name", Value("x")}, {"nativeAdData", Value(ValueMap{})}}),
        "somethingElse");
    EXPECT_EQ(ads()->getNativeAd("x"), nullptr);
}
