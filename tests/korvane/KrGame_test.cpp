/*
 * Checks how a configuration answer is requested, applied and cached, and what remains when an
 * answer cannot be used. A usable answer sets the switches, the custom text, the advert network
 * and the list of other apps, and is then stored compressed under CACHE_KEY. Several cases first
 * handle a good answer and then call resetKorvane(), which clears the state in memory but leaves
 * the settings store, so values seen afterwards must come from the cache. For a request,
 * requestData() starts it and deliverHttp() must run before the outcome can be checked.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>
#include <string>

#include "KrAdsManager.h"
#include "KrGame.h"
#include "KrSettings.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "support/KorvaneTest.h"

namespace {

// Built from the same settings the library reads. Scripted replies are registered under this exact
// address, so it has to match the one requestData() asks for.
std::string requestUrl() {
    const KrSettings::Values& s = KrSettings::get();
    return s.managementBaseUrl + "getdata/api_key=" + s.apiKey + "&id=" + s.promotionId;
}

// Unpacks the stored text so that cases compare JSON and not packed bytes. With nothing stored,
// the empty default goes through deCompress() as well.
std::string cachedAnswer() {
    return KrUtils::deCompress(
        engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY, ""));
}

// The fixture answer holds only members the library reads: its cached form is the same JSON
// written compactly.
std::string compact(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

}  // namespace

class RemoteConfiguration : public KorvaneTest {};

struct AnswerCase {
    const char* name;
    const char* before;  // an answer handled first ("" for none)
    const char* answer;
    // The expected result of handleData(). When it is false the `cache` field is not used, and the
    // cache must equal its state just before the call.
    bool handled;
    bool rewardReview;
    bool appflyer;
    // Expected to be true unless an answer sends "isUseAdmob" as false.
    bool admob;
    const char* customJson;
    const char* cache;  // what the cache holds afterwards ("" for the cache before)
};

class RemoteAnswer : public KorvaneTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RemoteAnswer, SetsSwitchesCustomTextAndCache) {
    const AnswerCase& c = GetParam();
    KrGame* game = KrGame::getInstance();
    if (*c.before) {
        ASSERT_TRUE(game->handleData(c.before));
    }
    // Read after the `before` answer was handled, so a refused answer is measured against the
    // cache which that earlier answer left.
    std::string cacheBefore = cachedAnswer();

    EXPECT_EQ(game->handleData(c.answer), c.handled);
    EXPECT_EQ(game->isRewardReview(), c.rewardReview);
    EXPECT_EQ(game->isAppflyer(), c.appflyer);
    EXPECT_EQ(KrAdsManager::getInstance()->isAdmobEnabled(), c.admob);
    EXPECT_EQ(game->getCustomJsonString(), c.customJson);
    EXPECT_EQ(cachedAnswer(), c.handled ? std::string(c.cache) : cacheBefore);
}

// Two rows show how memory and cache differ. In NoCustomJsonKeepsSwitches the switch and custom
// text of the earlier answer survive in memory, while the cache is replaced by {"otherapp":[]}:
// the unread "news" member is dropped and the old customjson is not merged in. In
// NumberIsNoBoolean the 1 does not turn the switch on, but it is kept in both the custom text and
// the cache.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteAnswer,
    ::testing::Values(
        AnswerCase{
            "AllSwitches", "",
            R"({"customjson": {"isRewardReview": true, "isAppflyer": true,
                       "isUseAdmob": false, "isRewardMoreGameNative": true}})",
            true, true, true, false,
            R"({"isRewardReview":true,"isAppflyer":true,"isUseAdmob":false,"isRewardMoreGameNative":true})",
            R"({"customjson":{"isRewardReview":true,"isAppflyer":true,"isUseAdmob":false,"isRewardMoreGameNative":true}})"},
        AnswerCase{"NumberIsNoBoolean", "", R"({"customjson": {"isRewardReview": 1}})", true, false,
                   false, true, R"({"isRewardReview":1})",
                   R"({"customjson":{"isRewardReview":1}})"},
        AnswerCase{"NoCustomJsonKeepsSwitches", R"({"customjson": {"isRewardReview": true}})",
                   R"({"otherapp": [], "news": "unused"})", true, true, false, true,
                   R"({"isRewardReview":true})", R"({"otherapp":[]})"},
        AnswerCase{"CustomJsonNotAnObject", "", R"({"customjson": [true]})", true, false, false,
                   true, "", R"({"customjson":[true]})"},
        AnswerCase{"NotAnObject", R"({"customjson": {"isAppflyer": true}})", "[1, 2]", false, false,
                   true, true, R"({"isAppflyer":true})", ""},
        AnswerCase{"NotJson", "", "<html>oops</html>", false, false, false, true, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfiguration, TheRequestCarriesKeyAndIdAndAppliesTheAnswer) {
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), 0);
    httpScript().reply(requestUrl(), 200, fixtureText("config_answer.json"));
    // Applying the answer starts picture downloads, so their replies are scripted before the
    // request goes out. The configuration request comes before them, which is why seen[0] is the
    // one checked.
    scriptFixturePictures();
    KrGame::getInstance()->requestData();
    deliverHttp();

    auto seen = httpScript().exchanges();
    ASSERT_FALSE(seen.empty());
    // Compared without printing: the address holds the key.
    EXPECT_TRUE(seen[0].url == requestUrl());
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), 200);
    EXPECT_TRUE(KrGame::getInstance()->isRewardReview());
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 3);
    EXPECT_EQ(cachedAnswer(), compact(fixtureText("config_answer.json")));
}

TEST_F(RemoteConfiguration, AFailedRequestReplaysTheCachedAnswer) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    // Kept in its packed form and compared with the store at the end: replaying the cache must
    // leave the entry as it was.
    std::string cache = engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY);
    resetKorvane();  // a new start, the settings store stays

    httpScript().reply(requestUrl(), 503, "busy");
    KrGame::getInstance()->requestData();
    deliverHttp();
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), 503);
    EXPECT_TRUE(KrGame::getInstance()->isRewardReview());
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY), cache);
}

TEST_F(RemoteConfiguration, AnOversizedAnswerIsRefusedAndTheCacheServes) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    resetKorvane();
    // Over this endpoint's cap, far below the client's own.
    std::string huge = "{\"otherapp\": [" + std::string(KrGame::MAX_ANSWER_BYTES, ' ') + "]}";
    ASSERT_LT(huge.size(), engine::HttpClient::getInstance()->getMaxBodySize());
    httpScript().reply(requestUrl(), 200, huge);
    KrGame::getInstance()->requestData();
    deliverHttp();
    // The 200 from the server is replaced by -1 when the body is over the cap.
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), -1);
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 3);
    EXPECT_EQ(cachedAnswer(), compact(fixtureText("config_answer.json")));
}

TEST_F(RemoteConfiguration, AnAnswerThatCannotBePackedIsAppliedAndKeepsTheOldCache) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(R"({"customjson": {"isAppflyer": true}})"));
    std::string cache = engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY);
    // Switched on only after the first answer was cached, so there is an older entry that has to
    // survive.
    KrUtils::setCompressionFailureForTest(true);
    EXPECT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    EXPECT_TRUE(KrGame::getInstance()->isRewardReview());
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(KrGame::CACHE_KEY), cache);
    // Confirms that packing really was failing during the case, and that handleData() above coped
    // with this exception.
    EXPECT_THROW(KrUtils::compress("x"), std::runtime_error);
}

TEST_F(RemoteConfiguration, AMissingResponseOnlyRecordsTheCode) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    resetKorvane();
    // The cache holds a good answer, but unlike a 503 or an oversized body a null response does
    // not replay it: the switches and the app count stay at their starting values.
    KrGame::getInstance()->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), KrGame::NO_RESPONSE);
    EXPECT_FALSE(KrGame::getInstance()->isRewardReview());
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 0);
}

TEST_F(RemoteConfiguration, AReplyOfAnotherTagOnlyRecordsTheCode) {
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    request->setTag("other");
    // This body would turn the switch on if it were applied, so only the tag can be what keeps it
    // out.
    std::string body = R"({"customjson": {"isRewardReview": true}})";
    engine::RefPtr<engine::HttpResponse> response(engine::HttpResponse::create(
        request.get(), 201, std::vector<char>(body.begin(), body.end()), ""));
    KrGame::getInstance()->onHttpRequestCompleted(nullptr, response.get());
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), 201);
    EXPECT_FALSE(KrGame::getInstance()->isRewardReview());
}

TEST_F(RemoteConfiguration, ADeeplyNestedAnswerChangesNothingAndKeepsTheCache) {
    ASSERT_TRUE(KrGame::getInstance()->handleData(fixtureText("config_answer.json")));
    resetKorvane();
    const size_t depth = KrGame::MAX_NESTING;  // and one more level below
    // The brackets alone reach MAX_NESTING. Inside "customjson" two objects enclose them, making
    // MAX_NESTING + 2 levels; in the "otherapp" text further down one object does, making
    // MAX_NESTING + 1.
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    httpScript().reply(requestUrl(), 200,
                       "{\"customjson\": {\"isAppflyer\": true, \"x\": " + deep + "}}");
    KrGame::getInstance()->requestData();
    deliverHttp();
    EXPECT_EQ(KrGame::getInstance()->getResponseCode(), 200);
    EXPECT_FALSE(KrGame::getInstance()->isAppflyer());
    // An empty text also shows that the cached answer was not replayed, since its customjson would
    // have filled it.
    EXPECT_EQ(KrGame::getInstance()->getCustomJsonString(), "");
    EXPECT_EQ(cachedAnswer(), compact(fixtureText("config_answer.json")));

    EXPECT_FALSE(KrGame::getInstance()->handleData(std::string(depth, '[')));
    // Goes straight to the app list, which has to refuse the depth without KrGame checking first.
    KrZovoDozoda::getInstance()->handleAppData("{\"otherapp\": " + deep + "}");
    EXPECT_EQ(KrZovoDozoda::getInstance()->getTotalAppLink(), 0);
}

TEST_F(RemoteConfiguration, AManagementAddressAwayFromLoopbackMustBeHttps) {
    struct Case {
        const char* address;
        bool kept;
    } cases[] = {{"https://kr.example.com/api/", true},
                 {"http://127.0.0.1:9/api/", true},
                 {"http://localhost/api/", true},
                 {"http://kr.example.com/api/", false},
                 {"http://127.0.0.1.example.com/", false},
                 {"ftp://127.0.0.1/api/", false},
                 {"https://", false}};
    // Plain http is kept only for a loopback host, with or without a port. The host must match as
    // a whole: 127.0.0.1.example.com merely begins like loopback and is refused. So are ftp on
    // loopback and https without a host. A refused address leaves the setting empty.
    for (const Case& c : cases) {
        setenv("PEBBLECREST_KR_BASE_URL", c.address, 1);
        // The reset has to follow setenv(), because the variable is read when the settings are
        // next built.
        KrSettings::resetForTest();
        EXPECT_EQ(KrSettings::get().managementBaseUrl, c.kept ? c.address : "") << c.address;
    }
    // The environment belongs to the whole process, so a leftover value would reach settings built
    // by later cases.
    unsetenv("PEBBLECREST_KR_BASE_URL");
}
