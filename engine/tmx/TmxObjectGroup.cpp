/*
 * Takes over a group's objects and finds them by name.
 */
#include "engine/tmx/TmxObjectGroup.h"

namespace engine {

TmxObjectGroup* TmxObjectGroup::create(const std::string& name, std::vector<TmxObject> objects,
                                       ValueMap properties) {
    return createAutoreleased<TmxObjectGroup>(name, std::move(objects), std::move(properties));
}

bool TmxObjectGroup::init(const std::string& name, std::vector<TmxObject> objects,
                          ValueMap properties) {
    _name = name;
    _objects = std::move(objects);
    _properties = std::move(properties);
    return true;
}

// Names may repeat: the first in stored order wins. The pointer refers into the group's own
// vector, so it is valid only while the group lives.
const TmxObject* TmxObjectGroup::getObject(const std::string& name) const {
    for (const TmxObject& object : _objects) {
        if (object.name == name) return &object;
    }
    return nullptr;
}

}  // namespace engine
