#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/tmx/TmxObject.h"

namespace engine {

// One object group of a tile map: its objects, in file order (see TmxObject), and its
// properties. The object list is mutable so the game can strike objects it has used.
class TmxObjectGroup : public Ref {
public:
    static TmxObjectGroup* create(const std::string& name, std::vector<TmxObject> objects,
                                  ValueMap properties);

    const std::string& getGroupName() const { return _name; }
    std::vector<TmxObject>& getObjects() { return _objects; }
    const std::vector<TmxObject>& getObjects() const { return _objects; }
    // The first object of that name; null when there is none.
    const TmxObject* getObject(const std::string& name) const;

    const Value& getProperty(const std::string& name) const { return valueAt(_properties, name); }
    const ValueMap& getProperties() const { return _properties; }

    bool init(const std::string& name, std::vector<TmxObject> objects, ValueMap properties);

private:
    std::string _name;
    std::vector<TmxObject> _objects;
    ValueMap _properties;
};

}  // namespace engine
