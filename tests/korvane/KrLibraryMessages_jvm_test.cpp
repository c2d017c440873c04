/*
 * Checks the messages that the native library classes send to the Java part, and how its answers
 * come back. The table cases make one library call apiece and compare the single recorded message
 * by name and parameters. The remaining tests make several calls in a row, set Java-side state
 * through javaHook, or feed in answers with report and run a frame before they look at the
 * callbacks. Messages are recorded in sending order, so sent() and sentNames() also prove order
 * and absence. The Facebook callback tests need a running scene first, which their own fixture
 * starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Flurry.h"
#include "KrAdsManager.h"
#include "KrFacebook.h"
#include "KrGameServices.h"
#include "KrPlatform.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "Krlog.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "support/KorvaneJvmTest.h"

using engine::Value;
using engine::ValueMap;
using Names = std::vector<std::string>;

class LibraryMessages : public KorvaneJvmTest {};

// A row of the table. Both functions are stored and run later, inside the test body, so a row that
// reads KrSettings sees the values in force at that moment and not those at the time the table was
// built.
struct MessageCase {
    const char* name;
    std::function<void()> call;
    const char* method;
    std::function<Value()> params;
};

class OneMessage : public KorvaneJvmTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(OneMessage, CarriesItsParameters) {
    GetParam().call();
    // Comparing the whole list catches an extra message as well as a missing one. It has to be an
    // ASSERT, because sent()[0] below would read past the end if nothing had been sent.
    ASSERT_EQ(sentNames(), Names{GetParam().method});
    EXPECT_EQ(sent()[0].params, GetParam().params());
}

// Lets a nested map, such as vMap inside the logEvent parameters, be written inline as a Value.
Value map(ValueMap m) {
    return Value(std::move(m));
}

// The lambda at the end turns the name column into the gtest test name, so names must be unique
// and made of letters, digits or underscores. Rows whose params return Value() expect a default
// Value, which is not the same expectation as an empty map.
INSTANTIATE_TEST_SUITE_P(
    Library, OneMessage,
    ::testing::Values(
        MessageCase{"EventWithEmptyMap", [] { Flurry::logEvent("PlayContinue", {}, false); },
                    "logEvent",
                    [] {
                        // An empty parameter map still travels: vMap is present with no entries,
                        // not left out.
                        return map({{"eventName", Value("PlayContinue")},
                                    {"vMap", map({})},
                                    {"eventDuration", Value(false)}});
                    }},
        MessageCase{"EventWithParameters",
                    [] {
                        Flurry::logEvent("PlayContinue",
                                         {{"action", Value("watch")}, {"level", Value(3)}}, true);
                    },
                    "logEvent",
                    [] {
                        return map(
                            {{"eventName", Value("PlayContinue")},
                             {"vMap", map({{"action", Value("watch")}, {"level", Value(3)}})},
                             {"eventDuration", Value(true)}});
                    }},
        MessageCase{"EndTimedEvent", [] { Flurry::endTimedEvent("e"); }, "endTimedEvent",
                    [] {
                        return map({{"eventName", Value("e")}});
                    }},
        MessageCase{"Age", [] { Flurry::setAge(12); }, "setAge",
                    [] {
                        return map({{"age", Value(12)}});
                    }},
        MessageCase{"UserId", [] { Flurry::setUserID("u"); }, "setUserID",
                    [] {
                        return map({{"userID", Value("u")}});
                    }},
        MessageCase{"PageView", [] { Flurry::onPageView(); }, "onPageView", [] { return Value(); }},
        MessageCase{"Connect", [] { KrGameServices::getInstance()->connect(); }, "connect",
                    [] { return Value(); }},
        MessageCase{"Achievement", [] { KrGameServices::getInstance()->unlockAchievement("a1"); },
                    "unlockAchievement",
                    [] {
                        return map({{"achievementName", Value("a1")}});
                    }},
        MessageCase{"AchievementScreen",
                    [] { KrGameServices::getInstance()->showAchievementIntent(); },
                    "showAchievement", [] { return Value(); }},
        MessageCase{"RateAlert", [] { KrUtils::rateAlert("t", "m"); }, "rateAlert",
                    [] {
                        return map({{"title", Value("t")}, {"message", Value("m")}});
                    }},
        MessageCase{"DeleteData", [] { KrUtils::deleteAllLocalData(); }, "deleteAllLocalData",
                    [] { return Value(); }},
        MessageCase{"ShareFacebook", [] { KrUtils::shareFacebook(); }, "shareFacebook",
                    [] {
                        // The expected link is put together from the current package name, so the
                        // row holds for whatever settings the test runs with.
                        return map({{"url", Value("https://apps.apple.com/app/id" +
                                                  KrSettings::get().gamePackageName)},
                                    {"text", Value("")}});
                    }},
        MessageCase{"FacebookLogout", [] { KrFacebook::getInstance()->logout(); }, "facebookLogout",
                    [] { return Value(); }},
        MessageCase{"FacebookInvite", [] { KrFacebook::getInstance()->invite(); }, "facebookInvite",
                    [] { return Value(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The ids message goes out once, ahead of the first advert message, and is not repeated for the
// second call. The native advert request leaves no trace in the list.
TEST_F(LibraryMessages, AdvertExtrasFollowTheIds) {
    KrAdsManager::getInstance()->showChartBoostHome();
    KrAdsManager::getInstance()->setNativeAdVisible(false);
    KrAdsManager::getInstance()->loadFacebookNative();  // no native id: skipped
    EXPECT_EQ(sentNames(),
              (Names{"setUpAdsNetworkId", "showChartBoostHome", "setNativeAdVisible"}));
    EXPECT_EQ(lastParams("setNativeAdVisible"), Value(ValueMap{{"visible", Value(false)}}));
}

// Four scores go in and two come out: 0 and -4 are dropped, while 1200 and 9 are sent in call
// order, followed by the leaderboard request. The first recorded message is therefore the one with
// 1200, although it was the third call.
TEST_F(LibraryMessages, ScoresOfZeroAndBelowAreNotSentAndOrderIsKept) {
    KrGameServices* services = KrGameServices::getInstance();
    services->submitScore("com_pebblecrest_high_score", 0);
    services->submitScore("com_pebblecrest_high_dumpling", -4);
    services->submitScore("com_pebblecrest_high_score", 1200);
    services->submitScore("com_pebblecrest_high_dumpling", 9);
    services->showLeaderBoardIntent("All");
    EXPECT_EQ(sentNames(), (Names{"submitScore", "submitScore", "showLeaderBoard"}));
    EXPECT_EQ(sent()[0].params,
              Value(ValueMap{{"leaderBoardName", Value("com_pebblecrest_high_score")},
                             {"score", Value(1200)}}));
}

// With the switch off a log line produces no message at all. With it on, the text is limited to
// 16384 bytes, so 20000 letters arrive as the first 16384.
TEST_F(LibraryMessages, LogLinesTravelOnlyWhileTheSwitchIsOnAndAreCut) {
    Krlog::i("quiet %d", 1);
    EXPECT_TRUE(sent().empty());
    // The settings are replaced as a whole, so the test copies the current values and changes one
    // field to leave the rest as they were.
    KrSettings::Values values = KrSettings::get();
    values.showLog = true;
    KrSettings::setForTest(values);
    std::string longText(20000, 'x');
    Krlog::w("%s", longText.c_str());
    ASSERT_EQ(sentNames(), Names{"myLog"});
    const ValueMap params = sent()[0].params.asValueMap();
    EXPECT_EQ(engine::valueAt(params, "logType").asString(), "w");
    EXPECT_EQ(engine::valueAt(params, "logMessage").asString(), std::string(16384, 'x'));

    // A character that the cut would split is left out whole, not the line.
    Krlog::i("%s\u00e9", std::string(16383, 'y').c_str());
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(engine::valueAt(sent()[1].params.asValueMap(), "logMessage").asString(),
              std::string(16383, 'y'));
}

// Answers are planted on the Java side first and then read through the native calls. Both
// KrPlatform and KrFacebook must report the same login state.
TEST_F(LibraryMessages, PlatformQueriesAskTheJavaPart) {
    ASSERT_TRUE(javaHook("setDeviceId", "(Ljava/lang/String;)V", "device-42"));
    ASSERT_TRUE(javaHook("setAppInstalled", "(Ljava/lang/String;Z)V", "com.quillfen.other", true));
    ASSERT_TRUE(javaHook("setLoggedIn", "(Z)V", true));
    EXPECT_EQ(KrUtils::getDeviceId(), "device-42");
    EXPECT_TRUE(KrPlatform::isAppInstalled("com.quillfen.other"));
    // An app that was never planted reads as not installed.
    EXPECT_FALSE(KrPlatform::isAppInstalled("com.quillfen.absent"));
    EXPECT_TRUE(KrPlatform::isLoggedInFacebook());
    EXPECT_TRUE(KrFacebook::getInstance()->isLoggedIn());
    EXPECT_TRUE(KrUtils::isNetworkAvailable());
    // The arguments are text, delay and id, in that order; the recorded notification must carry
    // 3600 as the delay and 1 as the id.
    KrPlatform::showNotification("Reward time for your awesome run!", 3600, 1);
    Value notes = engine::valueAt(javaState().asValueMap(), "notifications");
    EXPECT_EQ(notes, Value(engine::ValueVector{
                         Value(ValueMap{{"text", Value("Reward time for your awesome run!")},
                                        {"delay", Value(3600)},
                                        {"id", Value(1)}})}));
}

// A failing Java call must not reach the caller as an error: the query falls back to an empty
// string, so callers have to treat empty as "unknown".
TEST_F(LibraryMessages, AThrowingJavaMethodReadsAsMissing) {
    ASSERT_TRUE(javaHook("failNext", "(Ljava/lang/String;)V", "getDeviceId"));
    EXPECT_EQ(KrPlatform::getDeviceId(), "");
}

// Unlike the login callbacks, the invitation's callback stays registered after an answer, so two
// reports give two calls. Code that passes a callback here must cope with being run again.
TEST_F(LibraryMessages, InvitationRegistersTheCallerItself) {
    int calls = 0;
    KrUtils::inviteFacebook([&](engine::Node*, const Value&) { ++calls; });
    const ValueMap params = lastParams("facebookSendRequest").asValueMap();
    // The message is built around the app name from the settings, while the title is fixed text.
    EXPECT_EQ(engine::valueAt(params, "message").asString(),
              "CLICK HERE to play " + KrSettings::get().appName + " with me!");
    EXPECT_EQ(engine::valueAt(params, "title").asString(), "You're Invited");
    report("facebookSendRequestSuccess", "{}");
    frames(1);
    report("facebookSendRequestSuccess", "{}");
    frames(1);
    EXPECT_EQ(calls, 2) << "nothing removes the invitation's selector";
}

class LibraryFacebook : public KorvaneJvmTest {
protected:
    // Starts a scene on top of the base set-up and runs one frame so that it becomes the running
    // one. KrFacebook registers no callback while there is no running scene, so the reports in
    // these tests would otherwise reach nobody.
    void SetUp() override {
        KorvaneJvmTest::SetUp();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        frames(1);
    }
};

// Each login registers its callback anew and one report uses it up, so two rounds give two
// successes and a further report adds none.
TEST_F(LibraryFacebook, LoginReportsCollectFriendsAndRunTheSuccessOnce) {
    KrFacebook* facebook = KrFacebook::getInstance();
    int successes = 0;
    const std::string profile =
        R"({"userProfile": {"userId": "u1", "fullName": "Ann"}, "friendList": [{"id": "f1", "name": "Bo"}]})";
    for (int round = 0; round < 2; ++round) {
        facebook->login([&] { ++successes; }, [] {});
        report("facebookLoginSuccess", profile);
        frames(1);
    }
    report("facebookLoginSuccess", profile);  // the selector is gone: nothing happens
    frames(1);
    EXPECT_EQ(successes, 2);
    // Friends are appended on every successful report and not replaced, so two rounds with the
    // same profile list f1 twice. The ignored third report adds no further entry.
    EXPECT_EQ(facebook->getFriendIds(), (Names{"f1", "f1"}));
    EXPECT_EQ(facebook->getFriendNameById("f1"), "Bo");
    // An unknown id gives an empty name.
    EXPECT_EQ(facebook->getFriendNameById("zz"), "");
    EXPECT_EQ(facebook->getUserId(), "u1");

    // The profile request is answered by the same facebookLoginSuccess report as a login. A null
    // profile in it still counts as success, which takes the count from 2 to 3, and a null failure
    // callback is accepted.
    facebook->loadProfile([&] { ++successes; }, nullptr);
    report("facebookLoginSuccess", R"({"userProfile": null})");
    frames(1);
    EXPECT_EQ(successes, 3);
    EXPECT_EQ(sentNames(), (Names{"facebookLogin", "facebookLogin", "facebookLoadProfile"}));
}

// Four requests wait at the same time, and each report must find its own callback by message name.
TEST_F(LibraryFacebook, RequestReportsReachTheirCallbacks) {
    KrFacebook* facebook = KrFacebook::getInstance();
    std::vector<std::string> seen;
    facebook->sendRequest(Value(ValueMap{{"to", Value("f1")}}), [&](const ValueMap& m) {
        seen.push_back("send " + engine::valueAt(m, "r").asString());
    });
    facebook->getAppRequest([&](const ValueMap&) { seen.push_back("apps"); });
    facebook->deleteRequest("7", "d", [&](const ValueMap&) { seen.push_back("delete"); });
    facebook->share(nullptr, "pic.png", [&] { seen.push_back("share"); });
    EXPECT_EQ(lastParams("facebookSendRequest"), Value(ValueMap{{"to", Value("f1")}}));
    EXPECT_EQ(lastParams("facebookDeleteRequest"),
              Value(ValueMap{{"id", Value("7")}, {"data", Value("d")}}));
    report("facebookSendRequestSuccess", R"({"r": "ok"})");
    report("facebookGetAppRequestSuccess", "[1]");  // not a map: cleared without a call
    report("facebookDeleteRequestSuccess", "{}");
    report("facebookShareSuccess", "{}");
    frames(1);
    // "apps" is missing because its answer was a list and not a map. Its selector is still
    // removed, which is why the selector list below ends up empty.
    EXPECT_EQ(seen, (Names{"send ok", "delete", "share"}));
    EXPECT_TRUE(NDKHelper::getSelectorList().empty());
}
