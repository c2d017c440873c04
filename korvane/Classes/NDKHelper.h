#pragma once
#include <jansson.h>

#include <string>
#include <vector>

#include "NDKCallbackNode.h"
#include "engine/base/Value.h"

// The message bridge to the app's Java part. A message is one JSON object
// {"calling_method_name": text, "calling_method_params": any value}. Native code sends with
// `sendMessageWithParams`; the Java part answers through the native entry
// `CPPNativeCallHandler`, which routes the message to the first selector registered under its
// name (groups are not compared). Everything runs on the game thread; the table has no lock.
//
// Values and JSON: maps, lists, flags, integers (32 bits), doubles and UTF-8 texts cross; null,
// bytes, unsigned, floats, integer-keyed maps and invalid UTF-8 are left out, as a member or an
// element. An incoming integer keeps its low 32 bits. Outgoing texts escape every non-ASCII
// character as "\u" and four lower-case hex digits (a surrogate pair above U+FFFF).
class NDKHelper {
public:
    // Replaces an entry of the same group and name (the last entry moves into its place), then
    // appends.
    static void addSelector(const std::string& group, const std::string& name, NDKSelector selector,
                            engine::Node* target);
    static void removeSelectorInGroup(const std::string& group, const std::string& name);
    static void removeSelectorsInGroup(const std::string& group);
    // Moves the last entry into `index` and drops the last place.
    static void removeAtIndex(size_t index);
    static void reset();
    static void printSelectorList();
    static const std::vector<NDKCallbackNode>& getSelectorList();

    // Routes one incoming message; the selector is copied out of the table before it runs, so a
    // handler may add or remove entries, its own included.
    static void handleMessage(json_t* methodJson, json_t* paramsJson);
    // Parses one incoming message text and routes it; a parse error goes to the standard error
    // stream and calls nothing.
    static void receiveMessage(const std::string& jsonText);

    // A new JSON reference, or null when the value cannot be carried.
    static json_t* getJsonFromValue(const engine::Value& value);
    static engine::Value getValueFromJson(json_t* json);
    // The compact, ASCII-only text of one outgoing message; "" for an empty method name.
    static std::string getMessageText(const std::string& methodName, const engine::Value& params);

    // Binds the native entry of com/korvane/ndkwrapper/AndroidNDKHelper in the running JVM.
    static bool registerNatives();
};

// Sends one message to the Java part, synchronously; dropped when the name is empty or the Java
// method is missing.
void sendMessageWithParams(const std::string& methodName, const engine::Value& params);
