#pragma once
#include <string>

namespace engine {

class SkeletonData;

// The look of an animation node apart from its animations: which skin it wears and whether it
// is mirrored. The mirror lives here rather than in the node's scale, so a mirrored figure
// keeps a positive scale and its children and physics body are not flipped with it. The pose
// itself follows the node's tracks (see `SkeletonAnimation`).
class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data) : _data(data) {}

    bool getFlipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool getFlipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }

    // False, with a warning, for a skin the data does not have; the current skin stays.
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const { return _skin; }  // "" until one is set

private:
    const SkeletonData* _data;  // the node that owns this skeleton retains it
    std::string _skin;
    bool _flipX = false, _flipY = false;
};

}  // namespace engine
