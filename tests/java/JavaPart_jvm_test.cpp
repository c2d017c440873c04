#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NDKHelper.h"
#include "engine/jni/JniHelper.h"
#include "support/JvmTest.h"

using engine::JniHelper;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// JNI wants class names with slashes instead of dots.
const char* const kUtils = "com/korvane/lib/KrUtils";
const char* const kAds = "com/korvane/lib/KrAdsManager";

// The signature "()Z" means no arguments and a boolean result; it must match the Java method
// exactly or the lookup fails.
bool intersReady() {
    return JniHelper::callStaticBooleanMethod(kAds, "isIntersReady", "()Z");
}
bool rewardReady() {
    return JniHelper::callStaticBooleanMethod(kUtils, "isRewardAdReady", "()Z");
}
std::string deviceId() {
    return JniHelper::callStaticStringMethod(kUtils, "getDeviceId", "()Ljava/lang/String;");
}

// Returns a reference, so a result taken from a temporary javaState() has to be used or copied
// within the same statement. Tests that need it for longer keep the state in a local variable
// first.
const Value& member(const Value& map, const std::string& key) {
    return engine::valueAt(map.asValueMap(), key);
}

}  // namespace

class JavaPartTest : public JvmTest {
protected:
    // Registers `name` in the advert group and collects what reaches it.
    std::vector<Value>& collect(const std::string& name) {
        // The selector writes through this, so it must not be called once the fixture is gone.
        NDKHelper::addSelector(
            "KrAdsManager", name, [this](engine::Node*, const Value& v) { _got.push_back(v); },
            nullptr);
        // Hands out the member itself, so a test sees reports that arrive later. There is one
        // vector for all names: collecting two names in a test would mix their reports.
        return _got;
    }
    std::vector<Value> _got;
};

TEST_F(JavaPartTest, AnInterstitialIsReadyTheFrameAfterALoadAndReportsItsDismissal) {
    std::vector<Value>& dismissed = collect("interstitialDidDismissScreenComplete");
    EXPECT_FALSE(intersReady());
    // With nothing loaded this request is dropped: no dismissal follows it, and intersShown below
    // counts just the later show.
    sendMessageWithParams("showAdmobInters", Value());  // nothing to show yet
    sendMessageWithParams("loadAdmobInters",
                          Value(ValueMap{{"intersId", Value("unit-0123456789")}}));
    EXPECT_FALSE(intersReady());
    frames(1);
    EXPECT_TRUE(intersReady());
    EXPECT_TRUE(dismissed.empty());

    sendMessageWithParams("showMopubInters", Value());  // both networks share the slot
    // Showing uses up the advert at once, while the dismissal is reported a frame later.
    EXPECT_FALSE(intersReady());
    frames(1);
    ASSERT_EQ(dismissed.size(), 1u);
    EXPECT_TRUE(dismissed[0].isNull());
    // The state is a temporary here, but it lives until the end of the statement, and asInt has
    // finished by then.
    EXPECT_EQ(member(member(javaState(), "adverts"), "intersShown").asInt(), 1);
}

TEST_F(JavaPartTest, ALoadAskedByAReportIsReadyOnlyAFrameLater) {
    // The handler asks for a new load while the frame is still handing out reports, so the load
    // must wait for the next frame instead of finishing in the same one.
    NDKHelper::addSelector(
        "KrAdsManager", "interstitialDidDismissScreenComplete",
        [](engine::Node*, const Value&) { sendMessageWithParams("loadAdmobInters", Value()); },
        nullptr);
    // Marks an advert as ready without a load, so the frames counted below belong to the dismissal
    // and the second load.
    ASSERT_TRUE(javaHook("setIntersReady", "(Z)V", true));
    sendMessageWithParams("showAdmobInters", Value());
    frames(1);  // the dismissal runs and asks for the next one
    EXPECT_FALSE(intersReady());
    frames(1);
    EXPECT_TRUE(intersReady());
}

TEST_F(JavaPartTest, WithoutFillALoadLeavesTheAdvertsNotReady) {
    ASSERT_TRUE(javaHook("setFill", "(ZZ)V", false, false));
    sendMessageWithParams("loadAdmobInters", Value());
    sendMessageWithParams("loadAdmobReward", Value());
    // One frame more than a successful load needs, so a false answer means no fill and not a load
    // still under way.
    frames(2);
    EXPECT_FALSE(intersReady());
    EXPECT_FALSE(rewardReady());
}

TEST_F(JavaPartTest, ARewardedVideoReportsItsOutcome) {
    // A video that was loaded but not completed still reports its value of 5. With nothing loaded
    // the report says incomplete with value 0, whatever outcome the hook has set.
    struct Case {
        bool loaded, complete;
        int value;
        Value expected;
    } cases[] = {
        {true, true, 5, Value(ValueMap{{"isComplete", Value(true)}, {"rewardValue", Value(5)}})},
        {true, false, 5, Value(ValueMap{{"isComplete", Value(false)}, {"rewardValue", Value(5)}})},
        {false, true, 5, Value(ValueMap{{"isComplete", Value(false)}, {"rewardValue", Value(0)}})},
    };
    for (const Case& c : cases) {
        // Registers the same name again on each pass. The size of 1 checked below shows that the
        // new selector replaces the earlier one; if both stayed, the second pass would collect two
        // reports.
        std::vector<Value>& got = collect("showRewardAdComplete");
        // The vector still holds the report of the pass before.
        got.clear();
        ASSERT_TRUE(javaHook("setRewardOutcome", "(ZI)V", c.complete, c.value));
        if (c.loaded)
            sendMessageWithParams("loadMopubReward", Value(ValueMap{{"rewardId", Value("r")}}));
        frames(1);
        EXPECT_EQ(rewardReady(), c.loaded);
        // Loaded through one network's message and shown through the other's: rewarded videos
        // share one slot as well.
        sendMessageWithParams("showAdmobReward", Value());
        EXPECT_FALSE(rewardReady());
        frames(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected);
    }
}

TEST_F(JavaPartTest, BannerAndAdvertIdsFollowTheMessages) {
    sendMessageWithParams(
        "setUpAdsNetworkId",
        Value(ValueMap{{"AdmobBannerId", Value("b")}, {"BannerPosition", Value("Bottom")}}));
    sendMessageWithParams("showAdmobBanner", Value());
    // A copy, because the state it comes from ends with this statement. It is also a snapshot, so
    // the check after hiding has to ask for the state anew.
    Value ads = member(javaState(), "adverts");
    EXPECT_TRUE(member(ads, "bannerVisible").asBool());
    EXPECT_EQ(member(member(ads, "ids"), "BannerPosition").asString(), "Bottom");
    sendMessageWithParams("hideMopubBanner", Value());
    EXPECT_FALSE(member(member(javaState(), "adverts"), "bannerVisible").asBool());
}

TEST_F(JavaPartTest, ALaterNotificationWithTheSameIdReplacesTheEarlier) {
    // Text, delay and id, in that order, with no result.
    const char* sig = "(Ljava/lang/String;II)V";
    JniHelper::callStaticVoidMethod("com/korvane/lib/KrNotification", "showNotification", sig,
                                    "lunch", 3600, 1);
    JniHelper::callStaticVoidMethod("com/korvane/lib/KrNotification", "showNotification", sig,
                                    "dinner", 7200, 2);
    JniHelper::callStaticVoidMethod("com/korvane/lib/KrNotification", "showNotification", sig,
                                    "lunch again", 60, 1);
    // Kept in a variable because list refers into it.
    Value state = javaState();
    const ValueVector& list = member(state, "notifications").asValueVector();
    ASSERT_EQ(list.size(), 2u);
    // The replaced entry does not keep its place: id 2 moves to the front and the new text for id
    // 1 comes last.
    EXPECT_EQ(list[0],
              Value(ValueMap{{"text", Value("dinner")}, {"delay", Value(7200)}, {"id", Value(2)}}));
    EXPECT_EQ(
        list[1],
        Value(ValueMap{{"text", Value("lunch again")}, {"delay", Value(60)}, {"id", Value(1)}}));
}

TEST_F(JavaPartTest, TheDeviceIdIsMadeOncePerInstallAndStored) {
    std::string first = deviceId();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(deviceId(), first);
    // The same directory gives the same id after the reset, so the id must have come from storage
    // and not from memory.
    ASSERT_TRUE(javaHook("reset", "(Ljava/lang/String;)V", writableDir()));  // a restart of the app
    EXPECT_EQ(deviceId(), first);

    std::string other = writableDir() + "other/";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(javaHook("reset", "(Ljava/lang/String;)V", other));  // another install
    EXPECT_NE(deviceId(), first);

    // The temporary stream closes at the end of this statement, so the blanks are on disk before
    // the reset. A file of blanks counts as having no id, and a new one is made.
    std::ofstream(writableDir() + "device_id.txt") << "  \n";  // an emptied file
    ASSERT_TRUE(javaHook("reset", "(Ljava/lang/String;)V", writableDir()));
    std::string remade = deviceId();
    EXPECT_EQ(remade.size(), 36u);
    // An id set from outside is stored as it is, even though it is shorter than a generated one,
    // and it survives the reset.
    ASSERT_TRUE(javaHook("setDeviceId", "(Ljava/lang/String;)V", "734662"));
    ASSERT_TRUE(javaHook("reset", "(Ljava/lang/String;)V", writableDir()));
    EXPECT_EQ(deviceId(), "734662");
}

// The first advert, upload and report of a run meet a Java part that has loaded everything
// they need when it started: no class is read from the jar or the runtime inside a frame.
TEST_F(JavaPartTest, TheFirstCallsOfARunLoadNoClass) {
    auto loaded = [] { return JniHelper::callStaticIntMethod(kHooks, "loadedClasses", "()I"); };
    loaded();  // the hook's own classes
    std::vector<Value>& dismissed = collect("interstitialDidDismissScreenComplete");
    const int before = loaded();
    ASSERT_GT(before, 0);

    // What the level complete screen asks for, in its order, then the reports of later frames.
    EXPECT_FALSE(intersReady());
    sendMessageWithParams("loadAdmobInters", Value(ValueMap{{"intersId", Value("i")}}));
    sendMessageWithParams("showAdmobInters", Value());
    sendMessageWithParams("showAdmobBanner", Value());
    EXPECT_EQ(deviceId().size(), 36u);  // made and stored: a new install
    frames(1);
    EXPECT_TRUE(intersReady());
    sendMessageWithParams("showAdmobInters", Value());
    sendMessageWithParams("loadAdmobReward", Value());
    frames(1);
    EXPECT_EQ(dismissed.size(), 1u);
    EXPECT_TRUE(rewardReady());
    EXPECT_EQ(loaded(), before);
}

TEST_F(JavaPartTest, DeviceQuestionsAnswerWhatTheHooksSet) {
    const char* installed = "(Ljava/lang/String;)Z";
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kUtils, "isAppInstalled", installed,
                                                    "com.example.other"));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kUtils, "isLoggedIn", "()Z"));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kUtils, "isNetworkAvailable", "()Z"));
    ASSERT_TRUE(javaHook("setAppInstalled", "(Ljava/lang/String;Z)V", "com.example.other", true));
    ASSERT_TRUE(javaHook("setLoggedIn", "(Z)V", true));
    ASSERT_TRUE(javaHook("setNetworkAvailable", "(Z)V", false));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kUtils, "isAppInstalled", installed,
                                                   "com.example.other"));
    // The name must match in full: "com.example" is a prefix of the installed "com.example.other"
    // but does not count as installed.
    EXPECT_FALSE(
        JniHelper::callStaticBooleanMethod(kUtils, "isAppInstalled", installed, "com.example"));
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod(kUtils, "isLoggedIn", "()Z"));
    // Both classes answer from the same login state, which one hook sets.
    EXPECT_TRUE(
        JniHelper::callStaticBooleanMethod("com/korvane/lib/KrFacebook", "isLoggedIn", "()Z"));
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod(kUtils, "isNetworkAvailable", "()Z"));
}

TEST_F(JavaPartTest, AnalyticsLogsAndLeaderboardsAreRecorded) {
    sendMessageWithParams("setUp", Value(ValueMap{{"isEnabled", Value(true)}}));
    // Used again in the expected event, so the nested map has to come back from Java unchanged.
    ValueMap params{{"action", Value("watch")}, {"level", Value("3")}};
    sendMessageWithParams("logEvent", Value(ValueMap{{"eventName", Value("PlayContinue")},
                                                     {"vMap", Value(params)},
                                                     {"eventDuration", Value(false)}}));
    sendMessageWithParams("myLog",
                          Value(ValueMap{{"logType", Value("i")}, {"logMessage", Value("hello")}}));
    sendMessageWithParams("submitScore", Value(ValueMap{{"leaderBoardName", Value("board")},
                                                        {"score", Value(1234)}}));
    sendMessageWithParams("showLeaderBoard", Value(ValueMap{{"leaderBoardName", Value("board")}}));
    sendMessageWithParams("rateAlert", Value());  // known to the library only: just recorded
    Value state = javaState();
    EXPECT_TRUE(member(state, "analyticsEnabled").asBool());
    EXPECT_EQ(member(state, "events").asValueVector(),
              (ValueVector{Value(ValueMap{{"eventName", Value("PlayContinue")},
                                          {"vMap", Value(params)},
                                          {"eventDuration", Value(false)}})}));
    EXPECT_EQ(
        member(state, "logs").asValueVector(),
        (ValueVector{Value(ValueMap{{"logType", Value("i")}, {"logMessage", Value("hello")}})}));
    EXPECT_EQ(member(state, "scores").asValueVector(),
              (ValueVector{
                  Value(ValueMap{{"leaderBoardName", Value("board")}, {"score", Value(1234)}})}));
    EXPECT_EQ(member(state, "leaderboardsShown").asValueVector(), (ValueVector{Value("board")}));
    // Six messages were sent, so rateAlert is at index 5. With a null parameter the record holds
    // nothing but the method name.
    const ValueVector& messages = member(state, "messages").asValueVector();
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[5], Value(ValueMap{{"calling_method_name", Value("rateAlert")}}));
}

TEST_F(JavaPartTest, ARecordKeepsTheLatestEntriesOnly) {
    // The cap has to equal the limit on the Java side. Of the messages 0 to 1004 the first five
    // fall out, which leaves "5" at the front and "1004" at the back.
    const int cap = 1000, sent = cap + 5;
    for (int i = 0; i < sent; ++i) {
        sendMessageWithParams("myLog", Value(ValueMap{{"logType", Value("i")},
                                                      {"logMessage", Value(std::to_string(i))}}));
    }
    Value state = javaState();
    const ValueVector& logs = member(state, "logs").asValueVector();
    ASSERT_EQ(logs.size(), size_t(cap));
    EXPECT_EQ(member(logs.front(), "logMessage").asString(), "5");  // the oldest five dropped
    EXPECT_EQ(member(logs.back(), "logMessage").asString(), std::to_string(sent - 1));
    // The general message list has the same cap as the logs.
    EXPECT_EQ(member(state, "messages").asValueVector().size(), size_t(cap));
}

TEST_F(JavaPartTest, AFailingReceiverDropsOneMessageOnly) {
    // The hook affects a single call of the named method: the first message is lost and the second
    // gets through with no repair in between.
    ASSERT_TRUE(javaHook("failNext", "(Ljava/lang/String;)V", "ReceiveCppMessage"));
    sendMessageWithParams("myLog", Value(ValueMap{{"logMessage", Value("lost")}}));
    sendMessageWithParams("myLog", Value(ValueMap{{"logMessage", Value("kept")}}));
    Value state = javaState();
    const ValueVector& logs = member(state, "logs").asValueVector();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(member(logs[0], "logMessage").asString(), "kept");
}
