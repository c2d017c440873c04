/*
 * Loads skeleton files on demand and hands out animation nodes that share the loaded data. An
 * index file can load a whole set up front; a name not loaded by then is loaded at its first
 * request. Data and parked nodes are both keyed by the path joined with the name, so the path has
 * to be set before names are used. A node taken out belongs to the caller until it is pushed back.
 */
#include "services/SkeletonRendererCache.h"

#include <rapidjson/document.h>

#include <memory>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

using engine::SkeletonAnimation;
using engine::SkeletonData;

namespace {

std::unique_ptr<SkeletonRendererCache>& instance() {
    static std::unique_ptr<SkeletonRendererCache> cache;
    return cache;
}

std::string text(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

}  // namespace

SkeletonRendererCache* SkeletonRendererCache::share() {
    if (!instance()) {
        instance().reset(new SkeletonRendererCache());
        instance()->init();
    }
    return instance().get();
}

void SkeletonRendererCache::resetForTest() {
    instance().reset();
}

// The pool holds plain pointers with one counted reference each, so these are given back by hand;
// the RefPtr entries in renderers release themselves.
SkeletonRendererCache::~SkeletonRendererCache() {
    for (auto& parked : pool) parked.second->release();
}

void SkeletonRendererCache::init() {
    path.clear();
    renderers.clear();
}

const std::string& SkeletonRendererCache::getPath() const {
    return path;
}

void SkeletonRendererCache::setPath(const std::string& newPath) {
    path = newPath;
}

std::string SkeletonRendererCache::getFullPath(const std::string& name) const {
    return path + name;
}

void SkeletonRendererCache::clearSkeleton() {
    for (auto& parked : pool) parked.second->release();
    pool.clear();
    renderers.clear();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// The cache is cleared before the index is read, so an unreadable index leaves it empty with the
// former path still set. Entries that are not strings are skipped.
void SkeletonRendererCache::loadAllSkeletonData(const std::string& indexFile) {
    clearSkeleton();
    std::string json = engine::FileUtils::getInstance()->getStringFromFile(indexFile);
    rapidjson::Document index;
    index.Parse(json.c_str(), json.size());
    if (index.HasParseError() || !index.IsObject()) {
        engine::logError("the skeleton index %s is missing or not a JSON object",
                         indexFile.c_str());
        return;
    }
    // Every name is collected before any is loaded, so the last "folder_spine" is the path.
    std::vector<std::string> names;
    for (auto member = index.MemberBegin(); member != index.MemberEnd(); ++member) {
        std::string group = text(member->name);
        if (group == "folder_spine") {
            if (member->value.IsString()) setPath(text(member->value));
            continue;
        }
        if (!member->value.IsArray()) {
            engine::logWarning("skeleton group %s is not a list of names", group.c_str());
            continue;
        }
        for (const auto& name : member->value.GetArray()) {
            if (name.IsString()) names.push_back(text(name));
        }
    }
    for (const std::string& name : names) loadSkeletonData(name, 1.0f);
}

// The full path is the key: with path "a/" the name "hero" is kept as "a/hero" and read from
// a/hero.json and a/hero.atlas. A failed load stores nothing, so the next request tries the files
// again.
void SkeletonRendererCache::loadSkeletonData(const std::string& name, float /*scale*/) {
    engine::logDebug("skeleton %s", name.c_str());
    std::string fullPath = getFullPath(name);
    if (renderers.count(fullPath)) return;
    SkeletonData* data = SkeletonData::create(fullPath + ".json", fullPath + ".atlas");
    if (data) renderers[fullPath] = data;
}

SkeletonData* SkeletonRendererCache::getSkeletonData(const std::string& name) {
    loadSkeletonData(name, 1.0f);
    auto it = renderers.find(getFullPath(name));
    return it == renderers.end() ? nullptr : it->second.get();
}

SkeletonAnimation* SkeletonRendererCache::getSkeletonAnimation(const std::string& name) {
    auto parked = pool.find(getFullPath(name));
    if (parked != pool.end()) {
        SkeletonAnimation* node = parked->second;  // the pool's reference passes to the caller
        pool.erase(parked);
        return node;
    }
    SkeletonAnimation* node = SkeletonAnimation::createWithData(getSkeletonData(name));
    if (!node) return nullptr;
    node->setSlotsToSetupPose();
    node->update(0);
    // This is the reference the caller owns. It matches the one a parked node hands over, so both
    // ways of getting a node leave the caller with the same duty.
    node->retain();
    return node;
}

void SkeletonRendererCache::pushSkeletonAnimation(const std::string& name,
                                                  SkeletonAnimation* node) {
    if (!node) return;
    if (node->getPhysicsBody()) node->setPhysicsBody(nullptr);
    SkeletonAnimation*& slot = pool[getFullPath(name)];
    if (slot == node) {
        node->release();  // already parked: the pool keeps its one reference
    } else {
        if (slot) slot->release();
        slot = node;
    }
    node->setVisible(true);
    // Leaving the parent drops the parent's reference, so this comes after parking, when the
    // pool's reference keeps the node alive.
    node->removeFromParent();
}
