/*
 * Carries named messages between native code and a Java helper class as JSON text. Outgoing values
 * are turned into a JSON tree, dumped as compact text and passed to a static Java method. Incoming
 * text takes the reverse path: it is parsed, its name is looked up in a table of selectors, and
 * the first match receives the converted parameters. Registration, removal and routing all work on
 * that one table, whose order decides which of several entries with the same name is called.
 */
#include "NDKHelper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/Jvm.h"

namespace {

const char* const kHelperClass = "com/korvane/ndkwrapper/AndroidNDKHelper";
const char* const kMethodMember = "calling_method_name";
const char* const kParamsMember = "calling_method_params";

// Built on first use, so even a static initialiser can register a selector, and still usable while
// the program exits because nothing destroys it.
std::vector<NDKCallbackNode>& table() {
    static std::vector<NDKCallbackNode>* entries =
        new std::vector<NDKCallbackNode>();  // never released
    return *entries;
}

// Gives up one owned jansson reference. Pointers from json_object_get are borrowed and must not be
// put in a JsonPtr.
struct JsonRelease {
    void operator()(json_t* json) const { json_decref(json); }
};
using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// jansson writes "\u00E9"; the Java part reads "\u00e9". Only the hex digits of "\u" escapes
// change: an escaped backslash is stepped over whole, so a text "\u00E9" stays as it was.
void lowerCaseEscapes(std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') continue;
        if (text[i + 1] == 'u' && i + 5 < text.size()) {
            for (size_t k = i + 2; k < i + 6 && isHex(text[k]); ++k)
                if (text[k] >= 'A' && text[k] <= 'F')
                    text[k] = static_cast<char>(text[k] - 'A' + 'a');
            i += 5;
        } else {
            ++i;
        }
    }
}

}  // namespace

// The function name spells out the Java package, class and method for JNI's lookup by name, so it
// has to change together with the Java side.
extern "C" JNIEXPORT void JNICALL Java_com_korvane_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(
    JNIEnv* env, jclass, jstring json) {
    NDKHelper::receiveMessage(engine::JniHelper::toString(env, json));
}

void NDKHelper::addSelector(const std::string& group, const std::string& name, NDKSelector selector,
                            engine::Node* target) {
    std::vector<NDKCallbackNode>& entries = table();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].getName() == name && entries[i].getGroup() == group) {
            removeAtIndex(i);
            break;
        }
    }
    // The new entry goes last, so re-adding can change which handler wins a shared name: with A,
    // B, C in the table, adding A again leaves C, B, A.
    entries.emplace_back(group, name, std::move(selector), target);
}

void NDKHelper::removeSelectorInGroup(const std::string& group, const std::string& name) {
    std::vector<NDKCallbackNode>& entries = table();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].getGroup() == group && entries[i].getName() == name) {
            removeAtIndex(i);
            // One removal is enough, since addSelector never leaves two entries with the same
            // group and name.
            return;
        }
    }
}

void NDKHelper::removeSelectorsInGroup(const std::string& group) {
    std::vector<NDKCallbackNode>& entries = table();
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].getGroup() == group)
            removeAtIndex(i);  // the moved-in entry is looked at next
        else
            ++i;
    }
}

void NDKHelper::removeAtIndex(size_t index) {
    std::vector<NDKCallbackNode>& entries = table();
    if (index >= entries.size()) return;
    // Filling the gap with the last entry avoids shifting the rest but does not keep the order.
    // When the last entry itself is removed, the pop alone is enough.
    if (index + 1 != entries.size()) entries[index] = std::move(entries.back());
    entries.pop_back();
}

void NDKHelper::reset() {
    table().clear();
}

void NDKHelper::printSelectorList() {
    for (const NDKCallbackNode& entry : table()) (void)entry;
}

// This is the live table, not a copy: adding or removing an entry can invalidate references and
// iterators taken from it.
const std::vector<NDKCallbackNode>& NDKHelper::getSelectorList() {
    return table();
}

void NDKHelper::handleMessage(json_t* methodJson, json_t* paramsJson) {
    if (!methodJson || !json_is_string(methodJson)) return;
    std::string method(json_string_value(methodJson), json_string_length(methodJson));
    for (const NDKCallbackNode& entry : table()) {
        if (entry.getName() != method) continue;
        // Parameters are converted only once a handler is found; a message without them passes an
        // empty value.
        engine::Value params = getValueFromJson(paramsJson);
        NDKSelector selector = entry.getSelector();
        engine::Node* target = entry.getTarget();
        engine::logDebug("function name %s", method.c_str());
        // An entry with an empty selector still consumes the message, because the search ends at
        // the first matching name.
        if (selector) selector(target, params);
        engine::logDebug("chua rash %s", method.c_str());
        // Returning here also matters for safety of the loop: the handler may have changed the
        // table, leaving the loop's iterator and the entry reference invalid.
        return;
    }
}

void NDKHelper::receiveMessage(const std::string& jsonText) {
    json_error_t error;
    JsonPtr root(json_loadb(jsonText.data(), jsonText.size(), 0, &error));
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // Both results are borrowed from the root and stay valid only while it lives, which covers the
    // routing below. If the root is an array, both are null and the message is dropped.
    json_t* method = json_object_get(root.get(), kMethodMember);
    json_t* params = json_object_get(root.get(), kParamsMember);
    // The text itself may carry player data: the log keeps the name and the size only.
    engine::logDebug("bridge: received %s (%zu bytes)",
                     method && json_is_string(method) ? json_string_value(method) : "?",
                     jsonText.size());
    handleMessage(method, params);
}

// Builds the tree recursively, and the caller owns the returned reference. A child that cannot be
// carried is skipped, so a list of 1, NaN, 2 arrives as 1, 2 and later elements move to lower
// positions.
json_t* NDKHelper::getJsonFromValue(const engine::Value& value) {
    switch (value.getType()) {
        case engine::Value::Type::MAP: {
            json_t* object = json_object();
            for (const auto& [key, member] : value.asValueMap()) {
                json_t* child = getJsonFromValue(member);
                if (child)
                    json_object_setn_new(object, key.data(), key.size(), child);  // takes the child
            }
            return object;
        }
        case engine::Value::Type::VECTOR: {
            json_t* array = json_array();
            for (const engine::Value& element : value.asValueVector()) {
                json_t* child = getJsonFromValue(element);
                if (child) json_array_append_new(array, child);
            }
            return array;
        }
        case engine::Value::Type::BOOLEAN:
            return json_boolean(value.asBool());
        case engine::Value::Type::INTEGER:
            return json_integer(value.asInt());
        case engine::Value::Type::DOUBLE:
            return json_real(value.asDouble());  // null for NaN and infinities
        case engine::Value::Type::STRING: {
            std::string text = value.asString();
            return json_stringn(text.data(), text.size());  // null for invalid UTF-8
        }
        default:
            return nullptr;
    }
}

// Copies everything out of the borrowed JSON, so the result outlives the parsed tree. Unlike on
// the way out, a null member or element keeps its place here as an empty value.
engine::Value NDKHelper::getValueFromJson(json_t* json) {
    if (!json) return engine::Value();
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            engine::ValueMap map;
            const char* key;
            size_t keyLength;
            json_t* member;
            json_object_keylen_foreach(json, key, keyLength, member) {
                map[std::string(key, keyLength)] = getValueFromJson(member);
            }
            return engine::Value(std::move(map));
        }
        case JSON_ARRAY: {
            engine::ValueVector list;
            size_t index;
            json_t* element;
            json_array_foreach(json, index, element) {
                list.push_back(getValueFromJson(element));
            }
            return engine::Value(std::move(list));
        }
        case JSON_TRUE:
            return engine::Value(true);
        case JSON_FALSE:
            return engine::Value(false);
        case JSON_INTEGER:
            // Going through uint32_t keeps the low 32 bits: 4294967297 becomes 1, and 4294967295
            // becomes -1.
            return engine::Value(static_cast<int>(static_cast<uint32_t>(json_integer_value(json))));
        case JSON_REAL:
            return engine::Value(json_real_value(json));
        case JSON_STRING:
            return engine::Value(std::string(json_string_value(json), json_string_length(json)));
        case JSON_NULL:
            return engine::Value();
    }
    return engine::Value();
}

std::string NDKHelper::getMessageText(const std::string& methodName, const engine::Value& params) {
    if (methodName.empty()) return "";
    JsonPtr message(json_object());
    json_object_set_new(message.get(), kMethodMember,
                        json_stringn(methodName.data(), methodName.size()));
    // The parameters member is left out when there is no value or it cannot be converted. A method
    // "ping" with a map of n to 1 gives
    // {"calling_method_name":"ping","calling_method_params":{"n":1}}.
    if (!params.isNull()) {
        json_t* converted = getJsonFromValue(params);
        if (converted) json_object_set_new(message.get(), kParamsMember, converted);
    }
    char* dumped = json_dumps(message.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    if (!dumped) return "";
    std::string text(dumped);
    // json_dumps hands over a malloc'ed buffer, so it is copied into the string and then freed
    // here.
    std::free(dumped);
    lowerCaseEscapes(text);
    return text;
}

bool NDKHelper::registerNatives() {
    // The name and signature must match the Java declaration: a static native method taking one
    // String and returning void. The casts are there because JNINativeMethod may declare its text
    // fields as plain char pointers.
    JNINativeMethod entry{const_cast<char*>("CPPNativeCallHandler"),
                          const_cast<char*>("(Ljava/lang/String;)V"),
                          reinterpret_cast<void*>(
                              &Java_com_korvane_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler)};
    return engine::Jvm::registerNatives(kHelperClass, &entry, 1);
}

void sendMessageWithParams(const std::string& methodName, const engine::Value& params) {
    if (methodName.empty()) return;
    // A missing Java method drops the message; the JNI helper logs the failed lookup.
    std::string text = NDKHelper::getMessageText(methodName, params);
    if (engine::JniHelper::callStaticVoidMethod(kHelperClass, "ReceiveCppMessage",
                                                "(Ljava/lang/String;)V", text))
        engine::logDebug("bridge: sent %s", methodName.c_str());
}
