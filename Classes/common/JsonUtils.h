#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/base/Value.h"

// JSON text to and from the engine's generic values. Readers never throw: what does not parse,
// or is not of the expected kind, gives an empty result.
class JsonUtils {
public:
    static std::string toJsonString(const engine::ValueVector& list);
    static std::string toJsonString(const std::vector<std::string>& texts);
    static std::string toJsonString(const engine::ValueMap& map);
    static std::string toJsonString(const engine::Value& value);

    // null, flags, texts, numbers (a floating-point number as a double, an integer that fits in
    // 32 bits as an integer, anything larger as null), objects and arrays.
    static engine::Value parseValueFromJsonValue(const rapidjson::Value& json);

    // Whether arrays and objects nest deeper than `limit` levels (the top level is level 1).
    // Walks with a list of its own, so a hostile depth cannot exhaust the stack.
    static bool isNestedDeeperThan(const rapidjson::Value& root, size_t limit);

    static engine::ValueMap getValueMapFromJsonString(const std::string& text);
    static engine::ValueVector getValueVectorFromJsonString(const std::string& text);
    static engine::ValueMap getValueMapFromJsonFile(const std::string& path);
    static engine::ValueVector getValueVectorFromJsonFile(const std::string& path);
};
