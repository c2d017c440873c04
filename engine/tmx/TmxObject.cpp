/*
 * Looks up an object's custom properties and flattens a whole object into one string map. Both
 * give the object's own property precedence over its template's. The lookup gets this by searching
 * the own list first, the flattening by inserting in order of precedence, built-in fields before
 * either.
 */
#include "engine/tmx/TmxObject.h"

#include <tuple>
#include <utility>

namespace engine {

namespace {

template <typename T>
void putField(ValueMap& map, const char* name, T&& value) {
    // Builds key and value in place from the forwarded arguments; a key already in the map keeps
    // its old value.
    map.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                std::forward_as_tuple(std::forward<T>(value)));
}

ValueVector pointList(const std::vector<Vec2>& points) {
    ValueVector list;
    list.reserve(points.size());
    for (const Vec2& p : points) {
        ValueMap point;
        putField(point, "x", p.x);
        putField(point, "y", p.y);
        list.emplace_back(std::move(point));
    }
    return list;
}

}  // namespace

const Value* TmxProperties::find(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

// The reference holds only until another name is added, since growing the vector moves its
// entries.
Value& TmxProperties::operator[](std::string_view name) {
    for (Entry& entry : _entries) {
        if (entry.first == name) return entry.second;
    }
    if (_entries.empty()) _entries.reserve(4);  // room for what most objects carry, at once
    return _entries.emplace_back(std::string(name), Value()).second;
}

const Value& TmxObject::getProperty(const std::string& propertyName) const {
    // An own property hides the template's even when its value is null, because only the name is
    // tested.
    if (const Value* own = properties.find(propertyName)) return *own;
    return templateProperties ? valueAt(*templateProperties, propertyName) : Value::Null;
}

const char* TmxObject::getShapeName() const {
    switch (shape) {
        case Shape::RECTANGLE:
            return "rectangle";
        case Shape::ELLIPSE:
            return "ellipse";
        case Shape::POINT:
            return "point";
        case Shape::POLYGON:
            return "polygon";
        case Shape::POLYLINE:
            return "polyline";
        case Shape::TEXT:
            return "text";
        case Shape::TILE:
            return "tile";
    }
    // Reached only if shape holds a value outside the enum.
    return "rectangle";
}

ValueMap TmxObject::toValueMap() const {
    ValueMap map;
    putField(map, "id", id);
    putField(map, "name", name);
    putField(map, "type", type);
    putField(map, "x", x);
    putField(map, "y", y);
    putField(map, "width", width);
    putField(map, "height", height);
    putField(map, "rotation", rotation);
    putField(map, "shape", getShapeName());
    if (shape == Shape::TILE) {
        putField(map, "gid", gid);
        if (flippedHorizontally) putField(map, "flippedHorizontally", true);
        if (flippedVertically) putField(map, "flippedVertically", true);
        if (flippedDiagonally) putField(map, "flippedDiagonally", true);
    }
    if (shape == Shape::POLYGON) putField(map, "points", pointList(points));
    if (shape == Shape::POLYLINE) putField(map, "polylinePoints", pointList(points));
    if (shape == Shape::TEXT) putField(map, "text", text);
    // Neither this emplace nor the insert below overwrites: with own "x" and "speed" 5 and a
    // template "speed" 3, the map keeps the position under "x" and 5 under "speed".
    for (const auto& [name, value] : properties) map.emplace(name, value);  // fields stay fields
    if (templateProperties) map.insert(templateProperties->begin(), templateProperties->end());
    return map;
}

}  // namespace engine
