#include "engine/tmx/TmxObjectGroup.h"

namespace engine {

TmxObjectGroup* TmxObjectGroup::create(const std::string& name, ValueVector objects,
                                       ValueMap properties) {
    return createAutoreleased<TmxObjectGroup>(name, std::move(objects), std::move(properties));
}

bool TmxObjectGroup::init(const std::string& name, ValueVector objects, ValueMap properties) {
    _name = name;
    _objects = std::move(objects);
    _properties = std::move(properties);
    return true;
}

ValueMap TmxObjectGroup::getObject(const std::string& name) const {
    for (const Value& object : _objects) {
        if (valueAt(object.asValueMap(), "name").asString() == name) return object.asValueMap();
    }
    return ValueMap();
}

}  // namespace engine
