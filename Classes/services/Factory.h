#pragma once
#include <map>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// Builds UI nodes from layout files under "cos/". Each file is read from storage once per run;
// every node gets its own running copy of the file's timeline as its user object, so a screen
// can play "in" or "out" on it without moving other nodes built from the same file.
class Factory : public engine::Ref {
public:
    static Factory* share();
    static void resetForTest();

    void clear();
    // An autoreleased node, or null when the file is missing or not a layout.
    engine::Node* getNodeCSB(const std::string& path);
    // The file's bytes (empty when it could not be read); a failed read is not tried again.
    engine::Data getDataCSB(const std::string& path);
    bool addDataCSB(const std::string& path);
    // Parks a node for reuse by the next getNodeCSB of the path.
    void addToStore(const std::string& path, engine::Node* node);

private:
    Factory() = default;

    std::map<std::string, engine::Data> _dataCSB;
    std::map<std::string, std::vector<engine::RefPtr<engine::Node>>> _totalNodes;
};
