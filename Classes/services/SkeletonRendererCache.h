#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

// Skeleton data loaded once per name and shared by every animation node of that name, and a
// pool of one parked node per name for figures that scroll in and out of view.
//
// A name's files are path + name + ".json" and ".atlas". Nodes keep their own reference to the
// data, so clearing the cache never takes the data from a node still in use.
class SkeletonRendererCache {
public:
    static SkeletonRendererCache* share();
    static void resetForTest();
    virtual ~SkeletonRendererCache();

    virtual const std::string& getPath() const;
    virtual void setPath(const std::string& path);
    std::string getFullPath(const std::string& name) const;

    // Lets go of every parked node and cached skeleton and purges the texture and frame caches;
    // the path stays.
    void clearSkeleton();
    // Clears, then loads every name listed in the index file: a JSON object whose "folder_spine"
    // member is the path and whose other members are arrays of names.
    void loadAllSkeletonData(const std::string& indexFile);
    // Loads once per full path; the scale is not used (skeletons load at 1.0).
    void loadSkeletonData(const std::string& name, float scale);
    engine::SkeletonData* getSkeletonData(const std::string& name);  // null when not loadable

    // A parked node as it was parked, else a new one in the setup pose; null when the skeleton
    // cannot be loaded. The caller owns one reference to it.
    engine::SkeletonAnimation* getSkeletonAnimation(const std::string& name);
    // Parks the node (without its physics body, visible, out of its parent); the caller's
    // reference passes to the pool, and a different node parked under the name is released.
    void pushSkeletonAnimation(const std::string& name, engine::SkeletonAnimation* node);

private:
    SkeletonRendererCache() = default;
    void init();

    std::string path;
    std::map<std::string, engine::RefPtr<engine::SkeletonData>> renderers;
    std::map<std::string, engine::SkeletonAnimation*> pool;  // one reference each
};
