#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {

// An object's own custom properties, in the order the file first names them; a name given again
// takes the later value. An object carries a handful: a name is found by a linear search, with
// no hashing, and all of them live in one block.
class TmxProperties {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // The value under `name`, or null when there is none.
    const Value* find(std::string_view name) const;
    // The value under `name`, added as null when there is none.
    Value& operator[](std::string_view name);

    bool empty() const { return _entries.empty(); }
    size_t size() const { return _entries.size(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

// One object of a tile map's object group, its fields typed as the file gives them.
//
// "type" falls back to the newer "class" attribute. `y` is y-up: map height in points - y in
// the file - height. A tile object (shape TILE) has its `gid` with the flip bits masked and its
// flips as the three flags; other objects have gid 0 and no flips. A polygon or polyline has
// its `points` as in the file: relative to the object's position, y growing downwards. A text
// object has its `text` as written.
//
// An object placed from a template (.tx) reads as if the template's attributes, shape and
// properties were written on it, except where the object gives its own: its own custom
// properties are in `properties`, the template's (shared by every object placed from it) in
// `templateProperties`, and `getProperty` looks in both, its own first.
struct TmxObject {
    enum class Shape { RECTANGLE, ELLIPSE, POINT, POLYGON, POLYLINE, TEXT, TILE };

    int id = 0;
    std::string name;
    std::string type;
    float x = 0, y = 0, width = 0, height = 0;
    float rotation = 0;
    Shape shape = Shape::RECTANGLE;
    int gid = 0;
    bool flippedHorizontally = false, flippedVertically = false, flippedDiagonally = false;
    std::vector<Vec2> points;
    std::string text;
    TmxProperties properties;
    std::shared_ptr<const ValueMap> templateProperties;  // null without a template

    // A custom property, typed as in the file (a class-type property is a nested map of its
    // members); null when neither the object nor its template has it.
    const Value& getProperty(const std::string& propertyName) const;
    Rect getBounds() const { return Rect(x, y, width, height); }
    // "rectangle", "ellipse", "point", "polygon", "polyline", "text" or "tile".
    const char* getShapeName() const;

    // The whole object as one string map, for code that takes objects in that form: "id",
    // "name", "type", "x", "y", "width", "height", "rotation", "shape"; "gid" and the flags
    // "flippedHorizontally", "flippedVertically", "flippedDiagonally" (only those set) for a tile
    // object; "points" for a polygon and "polylinePoints" for a polyline (lists of {"x", "y"}
    // maps); "text" for a text object; then the custom properties under their own names, which
    // never replace the fields.
    ValueMap toValueMap() const;
};

}  // namespace engine
