#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// The regions of a skeleton's atlas (the libgdx text form: a page picture line, its "size:",
// "format:" ... lines, then per region its name and "rotate:", "xy:", "size:", "orig:",
// "offset:"). Page pictures are looked up next to the atlas; a page whose picture is missing
// keeps its regions, which then draw nothing.
class SkeletonAtlas : public Ref {
public:
    struct Region {
        Texture2D* texture = nullptr;  // held by the atlas
        Rect rect;                     // on the page, rows from the top; the unrotated size
        bool rotated = false;          // stored a quarter turn clockwise
        Size originalSize;             // before whitespace was stripped
        Vec2 offset;                   // of the stripped rectangle's centre from the original's
    };

    // Autoreleased; null (with a log line) when the file cannot be read.
    static SkeletonAtlas* create(const std::string& atlasPath);
    static SkeletonAtlas* createFromText(const std::string& text, const std::string& directory);

    const Region* findRegion(const std::string& name) const;  // null when absent
    size_t getRegionCount() const { return _regions.size(); }

    bool init(const std::string& text, const std::string& directory);

private:
    std::vector<RefPtr<Texture2D>> _pages;
    std::map<std::string, Region> _regions;
};

}  // namespace engine
