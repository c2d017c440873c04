#pragma once
#include <string>

namespace engine {

class SkeletonData;

// The pose side of an animation node: which skin it wears and whether it is mirrored. The
// mirror lives here rather than in the node's scale, so a mirrored figure keeps a positive
// scale and its children and physics body are not flipped with it.
//
// Bones are not animated (drawing shows the setup pose), so the setup-pose calls have nothing
// to reset; they exist so that game code reads as it would with animated bones.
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

    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }
    void setBonesToSetupPose() {}
    void setSlotsToSetupPose() {}

private:
    const SkeletonData* _data;  // the node that owns this skeleton retains it
    std::string _skin;
    bool _flipX = false, _flipY = false;
};

}  // namespace engine
