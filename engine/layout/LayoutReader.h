#pragma once
#include <string>

#include "engine/base/FileUtils.h"

namespace engine {

class Node;
class Timeline;

// Builds node trees and timelines from layout files (the JSON format of LayoutFormat.md, kept
// under the names the game asks for, such as "cos/menu.csb"). Every failure (a missing file,
// bad JSON, a member of the wrong type, an unknown node type) gives null and one error line
// naming the file and the member; nothing is half built.
class LayoutReader {
public:
    // An autoreleased node tree. Registers the sprite sheets the file names first.
    static Node* createNode(const std::string& path);
    static Node* createNodeWithData(const Data& bytes, const std::string& name = "(bytes)");

    // A fresh, autoreleased timeline of the file (an empty one when the file has none). The
    // parsed timeline is cached per file name and content, so later calls only clone it.
    static Timeline* createTimeline(const std::string& path);
    static Timeline* createTimelineWithData(const Data& bytes, const std::string& name = "(bytes)");

    static void purgeTimelineCache();
};

}  // namespace engine
