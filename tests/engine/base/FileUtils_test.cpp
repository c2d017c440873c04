#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/EngineTest.h"

using engine::FileUtils;

class FileUtilsTest : public EngineTest {
protected:
    // A resource tree under the writable directory: root/a.txt, root/pack/a.txt, root/pack/b.txt.
    std::string makeTree() {
        std::string root = writableDir() + "res";
        std::filesystem::create_directories(root + "/pack");
        std::ofstream(root + "/a.txt") << "root";
        std::ofstream(root + "/pack/a.txt") << "pack";
        std::ofstream(root + "/pack/b.txt") << "b";
        return root;
    }
};

TEST_F(FileUtilsTest, SearchPathsComeBeforeTheRootWhichIsSearchedLast) {
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(makeTree());
    EXPECT_EQ(files->getStringFromFile("a.txt"), "root");
    files->setSearchPaths({"pack"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
    EXPECT_EQ(files->getStringFromFile("b.txt"), "b");
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.txt").empty());
}

TEST_F(FileUtilsTest, SearchPathsThatLeaveTheRootAreNotSearched) {
    auto* files = FileUtils::getInstance();
    std::string root = makeTree();
    // Decoys beside the tree, where "../" paths from the root lead.
    std::filesystem::create_directories(writableDir() + "Resources");
    std::ofstream(writableDir() + "a.txt") << "decoy";
    std::ofstream(writableDir() + "Resources/a.txt") << "decoy";
    files->setResourceRoot(root);
    files->setSearchPaths({"..", "../Resources", "pack/../../Resources", "../../x"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "root");
    EXPECT_FALSE(files->isFileExist("Resources/a.txt"));
    // ".." parts that stay inside the tree still count.
    files->setSearchPaths({"../Resources", "other/../pack"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
    files->setSearchPaths({"../res/pack"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
}

TEST_F(FileUtilsTest, AFullPathFromARelativeRootStillNamesTheFile) {
    auto* files = FileUtils::getInstance();
    std::string root = makeTree();
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(writableDir());
    files->setResourceRoot("res");
    std::string full = files->fullPathForFilename("a.txt");
    std::filesystem::current_path(cwd);
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(files->isAbsolutePath(full));
    EXPECT_TRUE(files->isFileExist(full));
    EXPECT_EQ(files->getStringFromFile(full), "root");
}

TEST_F(FileUtilsTest, ACrashedWriteLeavesTheOldFileWhole) {
    auto* files = FileUtils::getInstance();
    std::string path = writableDir() + "save.txt";
    ASSERT_TRUE(files->writeStringToFile("old content", path));
    files->simulateCrashDuringWrite(3);
    EXPECT_FALSE(files->writeStringToFile("new content", path));
    files->simulateCrashDuringWrite(-1);
    EXPECT_EQ(files->getStringFromFile(path), "old content");
    ASSERT_TRUE(files->writeStringToFile("new content", path));
    EXPECT_EQ(files->getStringFromFile(path), "new content");
}

TEST_F(FileUtilsTest, TheNextStartRemovesWhatCrashedWritesLeftBehind) {
    auto* files = FileUtils::getInstance();
    std::string dir = writableDir();
    files->simulateCrashDuringWrite(3);
    EXPECT_FALSE(files->writeStringToFile("new content", dir + "save.txt"));
    EXPECT_FALSE(files->writeStringToFile("new picture", dir + "pictures/a.png"));
    files->simulateCrashDuringWrite(-1);
    std::filesystem::create_directories(dir + "a/b");
    std::ofstream(dir + "a/b/deep.tmp") << "two levels down: not ours";
    std::ofstream(dir + "keep.txt") << "kept";
    ASSERT_TRUE(std::filesystem::exists(dir + "save.txt" + FileUtils::TEMPORARY_SUFFIX));

    files->setWritablePath(dir);  // the next start
    EXPECT_EQ(files->getWritablePath(), dir);
    EXPECT_FALSE(std::filesystem::exists(dir + "save.txt" + FileUtils::TEMPORARY_SUFFIX));
    EXPECT_FALSE(std::filesystem::exists(dir + "pictures/a.png" + FileUtils::TEMPORARY_SUFFIX));
    EXPECT_TRUE(std::filesystem::exists(dir + "a/b/deep.tmp"));
    EXPECT_EQ(files->getStringFromFile(dir + "keep.txt"), "kept");
}
