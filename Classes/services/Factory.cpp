/*
 * Hands out UI nodes by layout path, preferring a node parked by addToStore over building a new
 * one. A build goes through getDataCSB, which fills the byte cache on the first request, and then
 * makes the node and its timeline from the same bytes. Clearing drops the parked nodes but leaves
 * the cached bytes in place.
 */
#include "services/Factory.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"

namespace {
Factory* instance = nullptr;
}  // namespace

Factory* Factory::share() {
    if (!instance) {
        instance = new Factory();
        instance->clear();
    }
    return instance;
}

void Factory::resetForTest() {
    if (instance) instance->release();
    instance = nullptr;
}

void Factory::clear() {
    _totalNodes.clear();
}

engine::Node* Factory::getNodeCSB(const std::string& path) {
    auto parked = _totalNodes.find(path);
    if (parked != _totalNodes.end() && !parked->second.empty()) {
        engine::Node* node = parked->second.front().get();
        node->retain();  // handed to the autorelease pool below, like a freshly built node
        // The erase gives up the list's reference, so the retain must come first.
        parked->second.erase(parked->second.begin());
        node->setVisible(true);
        node->autorelease();
        return node;
    }
    engine::Data bytes = getDataCSB(path);
    if (bytes.empty()) return nullptr;
    engine::Node* node = engine::LayoutReader::createNodeWithData(bytes, path);
    if (!node) return nullptr;
    if (engine::Timeline* timeline = engine::LayoutReader::createTimelineWithData(bytes, path)) {
        node->runAction(timeline);
        node->setUserObject(timeline);
    }
    return node;
}

engine::Data Factory::getDataCSB(const std::string& path) {
    if (!_dataCSB.count(path)) addDataCSB(path);
    // After a failed read the index operator inserts empty bytes here, and that entry makes the
    // count above non-zero from then on.
    return _dataCSB[path];
}

bool Factory::addDataCSB(const std::string& path) {
    engine::Data bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return false;
    _dataCSB[path] = std::move(bytes);
    return true;
}

void Factory::addToStore(const std::string& path, engine::Node* node) {
    if (!node) return;
    node->setVisible(false);
    _totalNodes[path].emplace_back(node);
}
