#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

// One object group of a tile map: its objects, in file order, each a string-keyed value map.
//
// Every object has "name" and "type" (text; "type" falls back to the newer "class"
// attribute), "x", "y", "width", "height" and "rotation" (float), "id" (int) and "shape" (text:
// "rectangle", "ellipse", "point", "polygon", "polyline", "text" or "tile"). "y" is y-up: map
// height in points - y in the file - height. A tile object also has "gid" (int, flip bits
// masked) and, for each flip bit it has, the flag "flippedHorizontally", "flippedVertically" or
// "flippedDiagonally" (true; absent when the tile is not flipped that way). A polygon has "points"
// and a polyline "polylinePoints": lists of
// {"x", "y"} maps as in the file, relative to the object's position and with y growing
// downwards. A text object has "text", its text as written. Custom properties join the map
// under their own names, typed as in the file (a class-type property is a nested map of its
// members); they never replace the fields above.
//
// An object placed from a template (.tx) reads as if the template's attributes, shape and
// properties were written on it, except where the object gives its own.
//
// The object list is mutable so the game can strike objects it has used.
class TmxObjectGroup : public Ref {
public:
    static TmxObjectGroup* create(const std::string& name, ValueVector objects,
                                  ValueMap properties);

    const std::string& getGroupName() const { return _name; }
    ValueVector& getObjects() { return _objects; }
    const ValueVector& getObjects() const { return _objects; }
    // The first object of that name; an empty map when there is none.
    ValueMap getObject(const std::string& name) const;

    const Value& getProperty(const std::string& name) const { return valueAt(_properties, name); }
    const ValueMap& getProperties() const { return _properties; }

    bool init(const std::string& name, ValueVector objects, ValueMap properties);

private:
    std::string _name;
    ValueVector _objects;
    ValueMap _properties;
};

}  // namespace engine
