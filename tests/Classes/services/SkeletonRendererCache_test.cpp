/*
 * Checks a cache that loads skeleton data once per name, hands out animation nodes sharing that
 * data, and keeps a returned node for the next request. Nodes come out through take and go back
 * through giveBack, and the list owned records which references the test still has to release. The
 * index tests remove the source files after loading, so that a later lookup can succeed only from
 * memory.
 */
#include "services/SkeletonRendererCache.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/GameTest.h"

using engine::RefPtr;
using engine::SkeletonAnimation;

class SkeletonRendererCacheTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        cache()->setPath("spine/");
    }
    void TearDown() override {
        // Nodes given back have left the list, so the references released here are those still
        // held by the test.
        for (SkeletonAnimation* node : owned) node->release();
        GameTest::TearDown();
    }
    SkeletonRendererCache* cache() { return SkeletonRendererCache::share(); }
    // Takes a node from the cache; the test releases its reference at the end.
    SkeletonAnimation* take(const std::string& name) {
        SkeletonAnimation* node = cache()->getSkeletonAnimation(name);
        if (node) owned.push_back(node);
        return node;
    }
    // Hands the test's reference to the cache along with the node. The node leaves the list first,
    // or TearDown would release it a second time. It must be in the list: erasing at end() is
    // undefined.
    void giveBack(const std::string& name, SkeletonAnimation* node) {
        owned.erase(std::find(owned.begin(), owned.end(), node));
        cache()->pushSkeletonAnimation(name, node);
    }
    std::vector<SkeletonAnimation*> owned;
};

TEST_F(SkeletonRendererCacheTest, NodesOfOneNameShareTheDataLoadedOnce) {
    SkeletonAnimation* first = take("gohan");
    SkeletonAnimation* second = take("gohan");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getSkeletonData(), second->getSkeletonData());
    EXPECT_EQ(cache()->getSkeletonData("gohan"), first->getSkeletonData());
    EXPECT_EQ(cache()->getFullPath("gohan"), "spine/gohan");
}

TEST_F(SkeletonRendererCacheTest, AParkedNodeComesBackAsItWasParked) {
    engine::Node parent;
    SkeletonAnimation* node = take("gohan");
    parent.addChild(node);
    node->setAnimation(0, "move", true);
    node->setVisible(false);
    giveBack("gohan", node);
    // Parking takes the node out of its parent and makes it visible again, but the running "move"
    // animation stays, as the checks below show.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(node->isVisible());

    SkeletonAnimation* again = take("gohan");
    EXPECT_EQ(again, node);
    ASSERT_NE(again->getCurrent(0), nullptr);
    EXPECT_EQ(again->getCurrent(0)->getAnimationName(), "move");
}

TEST_F(SkeletonRendererCacheTest, ThePoolKeepsOneNodePerName) {
    // The extra reference keeps the node alive after the pool drops it, so that its count can
    // still be read.
    RefPtr<SkeletonAnimation> first = take("gohan");
    RefPtr<SkeletonAnimation> second = take("gohan");
    unsigned firstRefs = first->getReferenceCount();
    giveBack("gohan", first.get());
    giveBack("gohan", second.get());
    EXPECT_EQ(first->getReferenceCount(), firstRefs - 1);  // the pool let go of it
    // The node parked last replaces the earlier one of the same name.
    EXPECT_EQ(take("gohan"), second.get());
    // The pool is empty again, so a new node is built. The first node is still alive, so the new
    // one cannot have its address by chance.
    EXPECT_NE(take("gohan"), first.get());
}

TEST_F(SkeletonRendererCacheTest, ClearingNeverTakesTheDataFromALiveNode) {
    SkeletonAnimation* node = take("ene1");
    engine::SkeletonData* data = node->getSkeletonData();
    // Frames are loaded before the clearing so that the count of 0 shows that the sprite frames
    // were dropped too.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fixturesDir() +
                                                                     "/ui/sheet.plist");
    cache()->clearSkeleton();
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(cache()->getPath(), "spine/");
    EXPECT_EQ(node->getSkeletonData(), data);
    EXPECT_FALSE(node->getSkeletonData()->getAnimationNames().empty());
    // The live node still holds the old data, so a fresh load cannot land at the same address.
    EXPECT_NE(cache()->getSkeletonData("ene1"), data);  // loaded afresh
}

TEST_F(SkeletonRendererCacheTest, TheIndexPathIsTheLastFolderGiven) {
    // The skeleton is copied where only the index's last "folder_spine" points, then removed:
    // only a load under that path, at index time, can have found it.
    namespace fs = std::filesystem;
    std::string folder = writableDir() + "skel/";
    fs::create_directories(folder);
    for (const char* ext : {".json", ".atlas"}) {
        fs::copy_file(resourcesDir() + "/spine/flag" + ext, folder + "flag" + ext);
    }
    // The folder key stands before and after the list: the later value has to be found before
    // "flag" is loaded. The number under "odd" is no list of names and must be passed over.
    std::ofstream(writableDir() + "index.json")
        << R"({"folder_spine": "spine/", "level": ["flag"], "odd": 3, "folder_spine": ")" << folder
        << "\"}";
    cache()->loadAllSkeletonData(writableDir() + "index.json");
    fs::remove_all(folder);
    EXPECT_EQ(cache()->getPath(), folder);
    EXPECT_NE(cache()->getSkeletonData("flag"), nullptr);
}

TEST_F(SkeletonRendererCacheTest, MissingSkeletonsAndIndexesGiveNothing) {
    engine::LogCapture log;
    EXPECT_EQ(take("nobody"), nullptr);
    cache()->loadAllSkeletonData("missing.json");
    EXPECT_TRUE(log.contains("missing.json"));
}

TEST_F(SkeletonRendererCacheTest, TheBundledIndexLoadsEverySkeleton) {
    // Read before the search paths are emptied below, after which the file could no longer be
    // found.
    std::string index = engine::FileUtils::getInstance()->getStringFromFile("spineData.json");
    cache()->loadAllSkeletonData("spineData.json");
    // A skeleton asked for later would be loaded then; with the resources gone only what the
    // index loaded can be found.
    std::filesystem::create_directories(writableDir() + "empty");
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setResourceRoot(writableDir() + "empty");
    int listed = 0;
    rapidjson::Document doc;
    doc.Parse(index.c_str());
    // Stops the test here if the text is no object, since GetObject may only be called on one.
    ASSERT_TRUE(doc.IsObject());
    for (const auto& group : doc.GetObject()) {
        // Entries such as the folder path are not lists of skeleton names.
        if (!group.value.IsArray()) continue;
        for (const auto& name : group.value.GetArray()) {
            ++listed;
            EXPECT_NE(cache()->getSkeletonData(name.GetString()), nullptr) << name.GetString();
        }
    }
    // Without this, an index with no lists would pass, as the loop would have checked nothing.
    EXPECT_GE(listed, 4);
    EXPECT_EQ(take("not_in_the_index"), nullptr);
}
