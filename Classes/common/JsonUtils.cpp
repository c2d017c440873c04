/*
 * Converts between JSON text and the engine's values. Writing is delegated to
 * ValueJsonStringVisitor; reading parses with rapidjson and then copies the document recursively
 * into Values. The file readers load the text and hand it to the string readers, which share
 * parseKind to check the top-level kind. isNestedDeeperThan is a separate check that a caller can
 * run on a parsed document before the recursive conversion.
 */
#include "common/JsonUtils.h"

#include "common/ValueJsonStringVisitor.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

std::string JsonUtils::toJsonString(const ValueVector& list) {
    return ValueJsonStringVisitor::visit(list);
}

std::string JsonUtils::toJsonString(const std::vector<std::string>& texts) {
    ValueVector list;
    list.reserve(texts.size());
    for (const std::string& text : texts) list.emplace_back(text);
    return ValueJsonStringVisitor::visit(list);
}

std::string JsonUtils::toJsonString(const ValueMap& map) {
    return ValueJsonStringVisitor::visitMap(map);
}

std::string JsonUtils::toJsonString(const Value& value) {
    auto type = value.getType();
    // A scalar only causes the warning; it is still written out below.
    if (type != Value::Type::VECTOR && type != Value::Type::MAP &&
        type != Value::Type::INT_KEY_MAP) {
        engine::logWarning("Only map and vector are valid");
    }
    return ValueJsonStringVisitor::visit(value);
}

Value JsonUtils::parseValueFromJsonValue(const rapidjson::Value& json) {
    if (json.IsBool()) return Value(json.GetBool());
    // Passing the length keeps null characters inside the text, where a plain C string would end
    // early.
    if (json.IsString()) return Value(std::string(json.GetString(), json.GetStringLength()));
    // True only for numbers rapidjson stored as floating point: 1.0 lands here, 1 does not. An
    // integer too large for 64 bits is stored that way too.
    if (json.IsDouble()) return Value(json.GetDouble());
    if (json.IsInt()) return Value(json.GetInt());
    // Reached from 2147483648 upward, since IsInt has already failed. The cast keeps the 32 bits,
    // so 4294967295 arrives as -1.
    if (json.IsUint()) return Value(static_cast<int>(json.GetUint()));
    if (json.IsObject()) {
        ValueMap map;
        for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
            std::string key(it->name.GetString(), it->name.GetStringLength());
            // Assignment lets the last of several equal keys win.
            map[key] = parseValueFromJsonValue(it->value);
        }
        return Value(std::move(map));
    }
    if (json.IsArray()) {
        ValueVector list;
        list.reserve(json.Size());
        for (const auto& element : json.GetArray())
            list.push_back(parseValueFromJsonValue(element));
        return Value(std::move(list));
    }
    return Value();  // null, and integers beyond 32 bits
}

namespace {
// The parsed text when it is of the wanted kind; null otherwise (logged when it parses).
Value parseKind(const std::string& text, rapidjson::Type kind, const char* wrongKind) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // Text that does not parse is dropped without a log line; only a wrong top-level kind is
    // reported.
    if (document.HasParseError()) return Value();
    if (document.GetType() != kind) {
        engine::logWarning("%s", wrongKind);
        return Value();
    }
    return JsonUtils::parseValueFromJsonValue(document);
}
}  // namespace

ValueMap JsonUtils::getValueMapFromJsonString(const std::string& text) {
    // The map is returned by value because the parsed Value is a temporary that ends with this
    // statement.
    return parseKind(text, rapidjson::kObjectType, "JSON wasn't a ValueMap/Dict").asValueMap();
}

ValueVector JsonUtils::getValueVectorFromJsonString(const std::string& text) {
    return parseKind(text, rapidjson::kArrayType, "JSON wasn't a ValueVector/Array")
        .asValueVector();
}

ValueMap JsonUtils::getValueMapFromJsonFile(const std::string& path) {
    return getValueMapFromJsonString(engine::FileUtils::getInstance()->getStringFromFile(path));
}

ValueVector JsonUtils::getValueVectorFromJsonFile(const std::string& path) {
    return getValueVectorFromJsonString(engine::FileUtils::getInstance()->getStringFromFile(path));
}

bool JsonUtils::isNestedDeeperThan(const rapidjson::Value& root, size_t limit) {
    // Containers still to visit, each with its own level. For [[1]] and a limit of 1, the outer
    // array passes at level 1, the inner one is queued at level 2, and the answer is true.
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        // Copies the entry before pop_back destroys it; a reference would dangle.
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > limit) return true;
        if (value->IsArray()) {
            // Scalars add no level and are not queued.
            for (const rapidjson::Value& element : value->GetArray())
                if (element.IsArray() || element.IsObject())
                    pending.emplace_back(&element, depth + 1);
        } else if (value->IsObject()) {
            for (const auto& member : value->GetObject())
                if (member.value.IsArray() || member.value.IsObject())
                    pending.emplace_back(&member.value, depth + 1);
        }
    }
    return false;
}
