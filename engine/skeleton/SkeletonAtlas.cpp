/*
 * Parses atlas text into a table of named picture regions that can be looked up by name. `create`
 * reads the file and passes its text and folder through `createFromText` to `init`, which walks
 * the lines once, tracking the current page and region. A second pass over the finished table then
 * converts the offsets, so a region is ready for use only after `init` has returned.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Dropping "\r" lets files with Windows line ends parse the same way. The npos test matters
// because `substr` throws when it starts past the end of the string.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "x, y" after the key's colon.
bool pair(const std::string& value, float& a, float& b) {
    char* end = nullptr;
    // `strtof` stops at the comma, so "12, 34" gives a = 12 and the second call, starting after
    // the comma, gives b = 34. A second number that cannot be read comes out as 0.
    a = std::strtof(value.c_str(), &end);
    if (end == value.c_str()) return false;
    size_t comma = value.find(',');
    if (comma == std::string::npos) return false;
    b = std::strtof(value.c_str() + comma + 1, nullptr);
    return true;
}
}  // namespace

SkeletonAtlas* SkeletonAtlas::create(const std::string& atlasPath) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(atlasPath), text;
    if (full.empty() || !files->readFile(full, text)) {
        logError("atlas %s not found", atlasPath.c_str());
        return nullptr;
    }
    // The folder comes from the resolved path, so pages are found beside the atlas even when a
    // search path located it.
    return createFromText(text, directoryOf(full));
}

SkeletonAtlas* SkeletonAtlas::createFromText(const std::string& text,
                                             const std::string& directory) {
    return createAutoreleased<SkeletonAtlas>(text, directory);
}

bool SkeletonAtlas::init(const std::string& text, const std::string& directory) {
    std::istringstream in(text);
    std::string line;
    Texture2D* page = nullptr;
    bool expectPage = true;
    // Null while the lines describe a page; settings such as the page's own "size:" are then
    // skipped.
    Region* region = nullptr;
    while (std::getline(in, line)) {
        std::string t = trimmed(line);
        if (t.empty()) {  // a blank line ends a page
            expectPage = true;
            region = nullptr;
            continue;
        }
        size_t colon = t.find(':');
        if (colon == std::string::npos) {
            if (expectPage) {
                page = TextureCache::getInstance()->addImage(joinPath(directory, t));
                // This reference keeps the picture alive for the plain `texture` pointers in the
                // regions.
                _pages.emplace_back(page);
                expectPage = false;
                region = nullptr;
            } else {
                // Map entries do not move when others are added, so the pointer stays good while
                // the region's lines are read. A repeated name starts over from defaults, and the
                // later block wins.
                region = &_regions[t];
                *region = Region();
                region->texture = page;
            }
            continue;
        }
        if (!region) continue;  // the page's own settings
        std::string key = trimmed(t.substr(0, colon)), value = trimmed(t.substr(colon + 1));
        float a = 0, b = 0;
        if (key == "rotate") {
            region->rotated = value == "true" || value == "90";
        } else if (key == "xy" && pair(value, a, b)) {
            region->rect.origin = Vec2(a, b);
        } else if (key == "size" && pair(value, a, b)) {
            region->rect.size = Size(a, b);
            // Stands in for a missing "orig:" line. An "orig:" read earlier is kept and a later
            // one overwrites this.
            if (region->originalSize.width <= 0) region->originalSize = Size(a, b);
        } else if (key == "orig" && pair(value, a, b)) {
            region->originalSize = Size(a, b);
        } else if (key == "offset" && pair(value, a, b)) {
            // The file gives the stripped rectangle's bottom left in the original.
            region->offset = Vec2(a, b);
        }
    }
    // Offsets become centre offsets, once all sizes are known.
    for (auto& entry : _regions) {
        Region& r = entry.second;
        // For a 40 x 20 rectangle at offset (10, 5) in a 100 x 80 original this gives (10 + 20 -
        // 50, 5 + 10 - 40) = (-20, -25).
        r.offset = Vec2(r.offset.x + r.rect.size.width / 2 - r.originalSize.width / 2,
                        r.offset.y + r.rect.size.height / 2 - r.originalSize.height / 2);
    }
    return true;
}

// The pointer leads into the atlas's own table, so the caller must keep the atlas alive while
// using it.
const SkeletonAtlas::Region* SkeletonAtlas::findRegion(const std::string& name) const {
    auto it = _regions.find(name);
    return it == _regions.end() ? nullptr : &it->second;
}

}  // namespace engine
