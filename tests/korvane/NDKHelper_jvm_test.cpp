/*
 * Tests the message bridge against a running JVM, in both directions. Hooks prepare the Java side,
 * sendMessageWithParams() carries a message over, and answers reach the handlers registered with
 * NDKHelper only when frames() runs the game loop. Handlers fill local variables by reference, so
 * those must outlive the frames that call them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/jni/Jvm.h"
#include "support/JvmTest.h"

using engine::Value;
using engine::ValueMap;

class BridgeThroughJvm : public JvmTest {};

TEST_F(BridgeThroughJvm, RewardedVideoAnswersOnTheGameThreadInALaterFrame) {
    ASSERT_TRUE(javaHook("setRewardReady", "(Z)V", true));
    // The signature takes a boolean and an int; the 5 set here comes back as "rewardValue".
    ASSERT_TRUE(javaHook("setRewardOutcome", "(ZI)V", true, 5));
    std::vector<Value> received;
    bool onGameThread = false;
    unsigned frameSeen = 0;
    NDKHelper::addSelector(
        "KrAdsManager", "showRewardAdComplete",
        [&](engine::Node* target, const Value& value) {
            EXPECT_EQ(target, nullptr);
            received.push_back(value);
            onGameThread = engine::Jvm::isGameThread();
            frameSeen = engine::Director::getInstance()->getTotalFrames();
        },
        nullptr);
    frames(1);
    sendMessageWithParams("showAdmobReward", Value());
    EXPECT_TRUE(received.empty()) << "the answer must wait for a later frame";
    frames(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(onGameThread);
    // One frame ran before the message and one after it, so the handler sees a count of 2.
    EXPECT_EQ(frameSeen, 2u);
    EXPECT_EQ(received[0], Value(ValueMap{{"isComplete", Value(true)}, {"rewardValue", Value(5)}}));
}

// JNI's modified UTF-8 writes U+1F600 as two surrogates of three bytes each, so plain four-byte
// UTF-8 needs converting on both ways.
TEST_F(BridgeThroughJvm, AFourByteCharacterSurvivesBothWays) {
    const std::string text = "coin \xF0\x9F\x98\x80 \xC3\xA9";  // U+1F600 and U+00E9
    sendMessageWithParams("myLog",
                          Value(ValueMap{{"logType", Value("d")}, {"logMessage", Value(text)}}));
    Value logs = javaState().asValueMap()["logs"];
    ASSERT_EQ(logs.asValueVector().size(), 1u);
    EXPECT_EQ(logs.asValueVector()[0].asValueMap().at("logMessage").asString(), text);

    std::string back;
    NDKHelper::addSelector(
        "g", "echo",
        [&](engine::Node*, const Value& v) {
            back = engine::valueAt(v.asValueMap(), "t").asString();
        },
        nullptr);
    ASSERT_TRUE(javaHook("queueReport", "(Ljava/lang/String;Ljava/lang/String;)V", "echo",
                         "{\"t\":\"" + text + "\"}"));
    frames(1);
    EXPECT_EQ(back, text);
}
