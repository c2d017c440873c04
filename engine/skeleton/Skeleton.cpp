/*
 * Changes the skin only after the skeleton's data has confirmed the name, so a refused name alters
 * nothing.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

bool Skeleton::setSkin(const std::string& name) {
    if (!_data->hasSkin(name)) {
        logWarning("skeleton %s has no skin %s", _data->getName().c_str(), name.c_str());
        return false;
    }
    _skin = name;
    return true;
}

}  // namespace engine
