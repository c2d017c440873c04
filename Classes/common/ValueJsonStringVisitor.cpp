/*
 * Turns a value tree into JSON text by recursion. visit picks the form by the value's type, and
 * lists and maps call it again for their elements, so nesting is followed to its full depth. Both
 * map kinds share writeMap and differ only in how a key becomes text; keys and text values pass
 * through quote.
 */
#include "common/ValueJsonStringVisitor.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"

using engine::Value;

namespace {

// A number JSON cannot hold (infinity, not-a-number) is written as null.
std::string numberText(double number, const Value& value) {
    return std::isfinite(number) ? value.asString() : "null";
}

// keyText turns a map's key into the text to quote, which lets text and integer keys share the
// loop.
template <class Map, class KeyText>
std::string writeMap(const Map& map, KeyText keyText) {
    std::string out = "{";
    bool first = true;
    for (const auto& entry : map) {
        // The comma goes before every entry but the first, so an empty map gives {}.
        if (!first) out += ",";
        first = false;
        out += ValueJsonStringVisitor::quote(keyText(entry.first));
        out += ":";
        out += ValueJsonStringVisitor::visit(entry.second);
    }
    return out + "}";
}

}  // namespace

std::string ValueJsonStringVisitor::quote(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up do not compare as negative and thus below 0x20; UTF-8
    // sequences pass through byte by byte.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string ValueJsonStringVisitor::visit(const Value& value) {
    switch (value.getType()) {
        case Value::Type::STRING:
            return quote(value.asString());
        case Value::Type::VECTOR:
            return visit(value.asValueVector());
        case Value::Type::MAP:
            return visitMap(value.asValueMap());
        case Value::Type::INT_KEY_MAP:
            return visitMap(value.asIntKeyMap());
        case Value::Type::NONE:
            return "null";
        case Value::Type::FLOAT:
            return numberText(value.asFloat(), value);
        case Value::Type::DOUBLE:
            return numberText(value.asDouble(), value);
        case Value::Type::UNSIGNED:
            // The error is only logged; the number is still written.
            engine::logError("Assert failed: %s", "Invalid type!");
            return value.asString();
        // Other types are written as their bare text, without quotes.
        default:
            return value.asString();
    }
}

std::string ValueJsonStringVisitor::visit(const engine::ValueVector& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ",";
        out += visit(list[i]);
    }
    return out + "]";
}

std::string ValueJsonStringVisitor::visitMap(const engine::ValueMap& map) {
    return writeMap(map, [](const std::string& key) { return key; });
}

std::string ValueJsonStringVisitor::visitMap(const engine::ValueMapIntKey& map) {
    // JSON keys must be strings, so the key 7 is written as "7".
    return writeMap(map, [](int key) { return std::to_string(key); });
}
