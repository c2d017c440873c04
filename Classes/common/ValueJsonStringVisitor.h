#pragma once
#include <string>

#include "engine/base/Value.h"

// Writes generic values as compact JSON text (no spaces). Texts and keys are escaped, so the
// result always parses; map entries come in the map's own order.
class ValueJsonStringVisitor {
public:
    static std::string visit(const engine::Value& value);
    static std::string visit(const engine::ValueVector& list);
    static std::string visitMap(const engine::ValueMap& map);
    static std::string visitMap(const engine::ValueMapIntKey& map);

    // The text between double quotes with quotes, backslashes and control characters escaped.
    static std::string quote(const std::string& text);
};
