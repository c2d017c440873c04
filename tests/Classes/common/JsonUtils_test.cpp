/*
 * Pins how engine values become JSON text and how such text is read back. Writing is compared with
 * exact strings, then fed through the reader, so that an escaping mistake on either side shows up.
 * Input that can't be used, be it the wrong kind, broken or absent, is expected to give an empty
 * container and no exception.
 */
#include "common/JsonUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "support/GameTest.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class JsonUtilsTest : public GameTest {};

TEST_F(JsonUtilsTest, WritesCompactJson) {
    EXPECT_EQ(JsonUtils::toJsonString(ValueVector{}), "[]");
    EXPECT_EQ(JsonUtils::toJsonString(std::vector<std::string>{"disable", "disable", "disable"}),
              R"(["disable","disable","disable"])");
    ValueVector mixed{Value(1), Value(2.5), Value(true), Value(),
                      Value(ValueMap{{"k", Value("v")}})};
    EXPECT_EQ(JsonUtils::toJsonString(mixed), R"([1,2.5,true,null,{"k":"v"}])");
}

TEST_F(JsonUtilsTest, WhatItWritesAlwaysParsesBackToTheSameTexts) {
    // The space after \x01 must stay: a hex escape takes as many hex digits as follow, so
    // "\x01end" would swallow the "e".
    std::string hostile = "say \"hi\" \\ back\nslash\t\x01 end";
    ValueMap map{{"quote\"key", Value(hostile)}};
    std::string json = JsonUtils::toJsonString(Value(ValueVector{Value(hostile), Value(map)}));
    ValueVector back = JsonUtils::getValueVectorFromJsonString(json);
    ASSERT_EQ(back.size(), 2u) << json;
    EXPECT_EQ(back[0].asString(), hostile);
    EXPECT_EQ(back[1].asValueMap().at("quote\"key").asString(), hostile);
}

TEST_F(JsonUtilsTest, ReadsNumbersByHowTheyAreWritten) {
    ValueVector v =
        JsonUtils::getValueVectorFromJsonString(R"([1,2.0,"a",null,4294967295,1e2,99999999999])");
    // The null and the number that is too big keep their places in the array, so the seven inputs
    // give seven values and later indexes don't shift.
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0].getType(), Value::Type::INTEGER);
    EXPECT_EQ(v[1].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(v[2].asString(), "a");
    EXPECT_TRUE(v[3].isNull());
    EXPECT_EQ(v[4].getType(), Value::Type::INTEGER);  // an unsigned 32-bit number keeps its bits
    EXPECT_EQ(v[4].asInt(), -1);
    EXPECT_EQ(v[5].getType(), Value::Type::DOUBLE);
    EXPECT_TRUE(v[6].isNull());  // beyond 32 bits
}

TEST_F(JsonUtilsTest, ReadersGiveEmptyResultsForTheWrongKind) {
    // The capture has to exist before the calls whose messages it looks for.
    engine::LogCapture log;
    EXPECT_TRUE(JsonUtils::getValueMapFromJsonString("[1]").empty());
    EXPECT_TRUE(log.contains("JSON wasn't a ValueMap/Dict"));
    EXPECT_TRUE(JsonUtils::getValueVectorFromJsonString("{}").empty());
    EXPECT_TRUE(log.contains("JSON wasn't a ValueVector/Array"));
    EXPECT_TRUE(JsonUtils::getValueMapFromJsonString("{broken").empty());
    EXPECT_TRUE(JsonUtils::getValueVectorFromJsonFile("missing.json").empty());
}

TEST_F(JsonUtilsTest, ReadsAFileThroughTheSearchPaths) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the reader opens it.
    std::ofstream(writableDir() + "table.json") << R"({"a":{"b":[1,"x"]},"a2":1,"a2":2})";
    ValueMap map = JsonUtils::getValueMapFromJsonFile(writableDir() + "table.json");
    EXPECT_EQ(map.at("a").asValueMap().at("b").asValueVector()[1].asString(), "x");
    EXPECT_EQ(map.at("a2").asInt(), 2);  // a later member replaces an earlier one
}
