#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name, filled from sprite-sheet descriptions: XML property lists with a
// "frames" dictionary (each frame's "frame" or "textureRect" as "{{x,y},{w,h}}", "offset" or
// "spriteOffset", "rotated" or "textureRotated", "sourceSize" or "spriteSourceSize") and a
// "metadata" dictionary naming the picture ("textureFileName", relative to the sheet). A sheet
// without metadata uses its own name with ".png". A later sheet's frame replaces an earlier
// frame of the same name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void resetForTest();

    // False (and a log line) when the sheet is missing or malformed; nothing is added then.
    bool addSpriteFramesWithFile(const std::string& sheet);
    bool addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& sheet) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null when unknown
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheet);
    void removeSpriteFrames();  // all of them
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    bool addFromDictionary(const ValueMap& root, const std::string& sheetKey,
                           const std::string& textureFile);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::set<std::string>> _framesOfSheet;
};

// Reads an XML property list into values (dict, array, string, integer, real, true, false).
// False when the text is not a property list.
bool parsePropertyList(const std::string& xml, Value& out);

}  // namespace engine
