/*
 * Tests the native side of the message bridge without a JVM: turning a Value into message text,
 * turning message text into a Value, and the table that maps names to handlers. Incoming tests
 * register a handler with addSelector(), pass a text to receiveMessage() and look at what the
 * handler recorded. The table is static and shared by the tests, so the fixtures that register
 * handlers empty it in TearDown().
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "NDKHelper.h"
#include "engine/base/Log.h"
#include "support/EngineTest.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

// Whether two JSON texts hold the same value (member order aside).
bool sameJson(const std::string& a, const std::string& b) {
    json_error_t error;
    json_t* x = json_loads(a.c_str(), 0, &error);
    json_t* y = json_loads(b.c_str(), 0, &error);
    // A text that does not parse gives null and makes the result false, so two broken texts never
    // count as equal. json_decref() accepts null, so no check is needed before the release.
    bool same = x && y && json_equal(x, y);
    json_decref(x);
    json_decref(y);
    return same;
}

struct OutgoingCase {
    const char* label;
    Value params;
    const char* expected;  // the whole message, compared as JSON
};

// GoogleTest finds this by argument type and prints the label on failure; otherwise it would dump
// the bytes of the struct.
void PrintTo(const OutgoingCase& c, std::ostream* os) {
    *os << c.label;
}

class OutgoingMessage : public ::testing::TestWithParam<OutgoingCase> {};

}  // namespace

TEST_P(OutgoingMessage, CarriesWhatJsonCanHold) {
    const OutgoingCase& c = GetParam();
    std::string text = NDKHelper::getMessageText("m", c.params);
    EXPECT_TRUE(sameJson(text, c.expected)) << text;
}

// Null, float, unsigned, byte, int-keyed map, invalid UTF-8 and NaN are left out. Only the unfit
// entry goes: the list [3, null, 2.5, "x", true, 1u] becomes [3, 2.5, "x", true], and a map that
// loses its one member is still sent as {}. At the top level an unfit value drops the whole
// "calling_method_params" member.
INSTANTIATE_TEST_SUITE_P(
    Values, OutgoingMessage,
    ::testing::Values(
        OutgoingCase{"null", Value(), R"({"calling_method_name":"m"})"},
        OutgoingCase{
            "flagAndText",
            Value(ValueMap{{"eventName", Value("Play")}, {"eventDuration", Value(false)}}),
            R"({"calling_method_name":"m","calling_method_params":{"eventName":"Play","eventDuration":false}})"},
        OutgoingCase{"floatMemberLeftOut", Value(ValueMap{{"a", Value(1)}, {"f", Value(1.5f)}}),
                     R"({"calling_method_name":"m","calling_method_params":{"a":1}})"},
        OutgoingCase{
            "listKeepsOrderDropsNull",
            Value(ValueVector{Value(3), Value(), Value(2.5), Value("x"), Value(true), Value(1u)}),
            R"({"calling_method_name":"m","calling_method_params":[3,2.5,"x",true]})"},
        OutgoingCase{"nested",
                     Value(ValueMap{{"v", Value(ValueMap{{"k", Value(ValueVector{Value(-7)})}})}}),
                     R"({"calling_method_name":"m","calling_method_params":{"v":{"k":[-7]}}})"},
        OutgoingCase{"topLevelByte", Value(static_cast<unsigned char>(4)),
                     R"({"calling_method_name":"m"})"},
        OutgoingCase{"topLevelFloat", Value(2.0f), R"({"calling_method_name":"m"})"},
        OutgoingCase{"intKeyMap", Value(ValueMapIntKey{{1, Value(2)}}),
                     R"({"calling_method_name":"m"})"},
        OutgoingCase{"invalidUtf8", Value(ValueMap{{"t", Value("bad \xC3")}, {"ok", Value("y")}}),
                     R"({"calling_method_name":"m","calling_method_params":{"ok":"y"}})"},
        OutgoingCase{"notANumber", Value(ValueMap{{"d", Value(std::nan(""))}}),
                     R"({"calling_method_name":"m","calling_method_params":{}})"}),
    [](const ::testing::TestParamInfo<OutgoingCase>& info) {
        // The label becomes part of the test name, so it must be unique and hold only letters,
        // digits and underscores.
        return std::string(info.param.label);
    });

// Compares the exact text, since spacing and the case of escapes would not show in a comparison as
// JSON. U+1F600 becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D
// give d83d and lower ten bits 0x200 give de00. An "E9" typed after a literal backslash must keep
// its capital.
TEST(OutgoingMessageText, IsCompactAsciiWithLowerCaseEscapes) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"\xC3\xA9", R"("\u00e9")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"\\u00E9 typed as text",
         R"("\\u00E9 typed as text")"},  // a backslash of the text is not an escape
        {"\x1F", R"("\u001f")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NDKHelper::getMessageText("m", Value(c.text)),
                  R"({"calling_method_name":"m","calling_method_params":)" + c.expected + "}");
    }
    EXPECT_EQ(NDKHelper::getMessageText("showAdmobInters", Value()),
              R"({"calling_method_name":"showAdmobInters"})");
    // Without a method name there is no message at all, even when parameters are given.
    EXPECT_EQ(NDKHelper::getMessageText("", Value(1)), "");
}

struct IncomingCase {
    const char* label;
    const char* params;  // JSON text of "calling_method_params"; null: no member
    Value expected;
};

void PrintTo(const IncomingCase& c, std::ostream* os) {
    *os << c.label;
}

class IncomingMessage : public ::testing::TestWithParam<IncomingCase> {
protected:
    // The handlers hold references to locals of the test body, so an entry left in the table would
    // dangle in the next test.
    void TearDown() override { NDKHelper::reset(); }
};

TEST_P(IncomingMessage, ReachesTheHandlerAsValue) {
    const IncomingCase& c = GetParam();
    std::vector<Value> got;
    NDKHelper::addSelector(
        "g", "sel", [&](engine::Node*, const Value& v) { got.push_back(v); }, nullptr);
    std::string text = R"({"calling_method_name":"sel")";
    // A null `params` leaves the member out, which is a different message from one carrying the
    // JSON value null, though both must arrive as a null Value.
    if (c.params) text += std::string(R"(,"calling_method_params":)") + c.params;
    NDKHelper::receiveMessage(text + "}");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);  // compares types as well
}

// Integers keep only their low 32 bits: 4294967301 is 2^32 + 5 and arrives as 5, while 2147483648
// is 2^31 and arrives as INT_MIN. A null inside a list keeps its place here, unlike in outgoing
// lists.
INSTANTIATE_TEST_SUITE_P(
    Values, IncomingMessage,
    ::testing::Values(
        IncomingCase{"reward", R"({"isComplete": true, "rewardValue": 5})",
                     Value(ValueMap{{"isComplete", Value(true)}, {"rewardValue", Value(5)}})},
        IncomingCase{"absent", nullptr, Value()}, IncomingCase{"null", "null", Value()},
        IncomingCase{"aboveInt32", "4294967301", Value(5)},
        IncomingCase{"justAboveInt32", "2147483648", Value(INT_MIN)},
        IncomingCase{"negative", "-1", Value(-1)}, IncomingCase{"real", "2.5", Value(2.5)},
        IncomingCase{"text", R"("\u00e9\ud83d\ude00")", Value("\xC3\xA9\xF0\x9F\x98\x80")},
        IncomingCase{"list", R"([1, "a", false, null])",
                     Value(ValueVector{Value(1), Value("a"), Value(false), Value()})},
        IncomingCase{
            "nested", R"({"p": {"userId": "7", "friends": [{"id": "1"}]}})",
            Value(ValueMap{{"p", Value(ValueMap{{"userId", Value("7")},
                                                {"friends", Value(ValueVector{Value(ValueMap{
                                                                {"id", Value("1")}})})}})}})}),
    [](const ::testing::TestParamInfo<IncomingCase>& info) {
        return std::string(info.param.label);
    });

class SelectorTable : public ::testing::Test {
protected:
    void TearDown() override { NDKHelper::reset(); }
    // Gives the entries as "group:name" in table order, because removal changes that order and the
    // tests pin it down.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const NDKCallbackNode& e : NDKHelper::getSelectorList())
            out.push_back(e.getGroup() + ":" + e.getName());
        return out;
    }
    static NDKSelector noop() {
        return [](engine::Node*, const Value&) {};
    }
};

// Adding an existing group and name first removes the old entry by moving the last one into its
// slot, then appends: a, b, c becomes c, b and finally c, b, a.
TEST_F(SelectorTable, ReRegisteringMovesTheLastEntryIntoItsPlace) {
    NDKHelper::addSelector("g", "a", noop(), nullptr);
    NDKHelper::addSelector("g", "b", noop(), nullptr);
    NDKHelper::addSelector("g", "c", noop(), nullptr);
    NDKHelper::addSelector("g", "a", noop(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"g:c", "g:b", "g:a"}));
    NDKHelper::addSelector("h", "a", noop(), nullptr);  // another group: a separate entry
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(SelectorTable, RemovalsTouchOnlyTheirEntries) {
    for (const char* n : {"a", "b", "c"}) NDKHelper::addSelector("g", n, noop(), nullptr);
    for (const char* n : {"x", "y"}) NDKHelper::addSelector("h", n, noop(), nullptr);
    // Group and name must both match, so neither "h:a" nor "g:x" removes anything although each
    // half exists.
    NDKHelper::removeSelectorInGroup("h", "a");  // no such entry
    NDKHelper::removeSelectorInGroup("g", "x");
    EXPECT_EQ(names().size(), 5u);
    // The last entry fills the gap: from g:a, g:b, g:c, h:x, h:y the entry h:y moves to the front.
    // Indexes held from before a removal are therefore stale.
    NDKHelper::removeAtIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"h:y", "g:b", "g:c", "h:x"}));
    // An index past the end is ignored.
    NDKHelper::removeAtIndex(99);
    NDKHelper::removeSelectorsInGroup("g");
    EXPECT_EQ(names(), (std::vector<std::string>{"h:y", "h:x"}));
    NDKHelper::removeSelectorInGroup("h", "x");
    EXPECT_EQ(names(), (std::vector<std::string>{"h:y"}));
    NDKHelper::reset();
    EXPECT_TRUE(names().empty());
}

TEST_F(SelectorTable, OnlyTheFirstEntryOfANameIsCalledWhateverItsGroup) {
    std::vector<std::string> calls;
    // Not a real node: the bridge may only hand the pointer on, and reading through it would
    // crash.
    engine::Node* target = reinterpret_cast<engine::Node*>(0x10);
    NDKHelper::addSelector(
        "first", "x",
        [&](engine::Node* t, const Value&) { calls.push_back(t ? "first+t" : "first"); }, target);
    NDKHelper::addSelector(
        "second", "x", [&](engine::Node*, const Value&) { calls.push_back("second"); }, nullptr);
    // A message carries no group, so the lookup goes by name alone and stops at the first match in
    // table order.
    NDKHelper::receiveMessage(R"({"calling_method_name":"x"})");
    EXPECT_EQ(calls, (std::vector<std::string>{"first+t"}));
}

TEST_F(SelectorTable, AHandlerMayChangeTheTableWhileItRuns) {
    int runs = 0;
    NDKHelper::addSelector(
        "KrAdsManager", "done",
        [&](engine::Node*, const Value& v) {
            ++runs;
            // From here on the table no longer holds the running handler, so the caller must keep
            // the function and its value alive by other means until the call returns.
            NDKHelper::removeSelectorInGroup("KrAdsManager", "done");  // its own entry
            // Sixty-four additions make the table grow during the call, so a reference or iterator
            // into it would not survive.
            for (int i = 0; i < 64; ++i)
                NDKHelper::addSelector("g", std::to_string(i), noop(), nullptr);
            NDKHelper::removeSelectorsInGroup("g");
            EXPECT_EQ(v.asValueMap().at("n").asInt(), 1);  // the value outlives the entry
        },
        nullptr);
    NDKHelper::addSelector("KrAdsManager", "other", noop(), nullptr);
    NDKHelper::receiveMessage(R"({"calling_method_name":"done","calling_method_params":{"n":1}})");
    // The handler removed itself in the first round, so the same message now finds nobody and
    // `runs` stays at 1.
    NDKHelper::receiveMessage(R"({"calling_method_name":"done","calling_method_params":{"n":1}})");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"KrAdsManager:other"}));
}

TEST_F(SelectorTable, MessagesWithoutAUsableNameCallNothing) {
    int calls = 0;
    NDKHelper::addSelector(
        "g", "x", [&](engine::Node*, const Value&) { ++calls; }, nullptr);
    // Registered under "5" so that a numeric method name turned into text would be noticed; only a
    // JSON string counts as a name.
    NDKHelper::addSelector(
        "g", "5", [&](engine::Node*, const Value&) { ++calls; }, nullptr);
    for (const char* text :
         {R"({"calling_method_params":1})", R"({"calling_method_name":5})",
          R"({"calling_method_name":"y"})", R"([1,2])", R"({"calling_method_name":null})"})
        NDKHelper::receiveMessage(text);
    // A null message must be tolerated as well.
    NDKHelper::handleMessage(nullptr, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(SelectorTable, AnUnparsableTextWritesTheParseErrorAndCallsNothing) {
    int calls = 0;
    NDKHelper::addSelector(
        "g", "x", [&](engine::Node*, const Value&) { ++calls; }, nullptr);
    ::testing::internal::CaptureStderr();
    NDKHelper::receiveMessage("{");
    std::string err = ::testing::internal::GetCapturedStderr();
    // rfind() with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(err.rfind("error: on line 1: ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(calls, 0);
}

// Uses no JVM fixture: both a named and an unnamed message must return without a crash and without
// the log line that reports a sent message.
TEST(BridgeWithoutJvm, SendingIsDroppedQuietly) {
    engine::LogCapture log;
    sendMessageWithParams("showAdmobInters", Value());
    sendMessageWithParams("", Value());
    EXPECT_FALSE(log.contains("bridge: sent"));  // nothing went out
}
