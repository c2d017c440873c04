#include "engine/tmx/TmxObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct PropertyCase {
    const char* label;
    std::vector<std::pair<const char*, int>> written;  // in file order
    const char* looked;
    int expected;  // -1: absent
    size_t count;  // names kept
};

class TmxPropertiesCase : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(TmxPropertiesCase, KeepsEachNameOnceWithItsLastValue) {
    const PropertyCase& c = GetParam();
    TmxObject object;
    for (const auto& [name, value] : c.written) object.properties[name] = Value(value);
    EXPECT_EQ(object.properties.size(), c.count);
    const Value* found = object.properties.find(c.looked);
    if (c.expected < 0) {
        EXPECT_EQ(found, nullptr);
        EXPECT_TRUE(object.getProperty(c.looked).isNull());
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, Value(c.expected));
        EXPECT_EQ(object.getProperty(c.looked), Value(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TmxPropertiesCase,
    ::testing::Values(PropertyCase{"none", {}, "hp", -1, 0},
                      PropertyCase{"one", {{"hp", 3}}, "hp", 3, 1},
                      PropertyCase{"absent", {{"hp", 3}, {"speed", 2}}, "h", -1, 2},
                      PropertyCase{
                          "last", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}, "e", 5, 5},
                      PropertyCase{"givenTwice", {{"hp", 3}, {"speed", 2}, {"hp", 7}}, "hp", 7, 2}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) {
        return std::string(info.param.label);
    });

TEST(TmxObject, OwnPropertiesComeBeforeTheTemplatesAndAfterTheFields) {
    TmxObject object;
    object.name = "snail";
    object.properties["hp"] = Value(4);
    object.properties["name"] = Value("shadow");
    object.templateProperties =
        std::make_shared<const ValueMap>(ValueMap{{"hp", Value(2)}, {"speed", Value(1.5f)}});
    EXPECT_EQ(object.getProperty("hp"), Value(4));
    EXPECT_EQ(object.getProperty("speed"), Value(1.5f));
    const ValueMap asMap = object.toValueMap();
    EXPECT_EQ(valueAt(asMap, "hp"), Value(4));
    EXPECT_EQ(valueAt(asMap, "speed"), Value(1.5f));
    EXPECT_EQ(valueAt(asMap, "name"), Value("snail"));
}

}  // namespace
}  // namespace engine
