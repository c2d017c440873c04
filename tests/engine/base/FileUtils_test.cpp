/*
 * Checks file lookup, partial reads, interrupted writes, the writable directory and the keeping of
 * old copies, with real files under the test's own directory. Every test works on the one
 * FileUtils instance, so the resource root, search paths, writable path and an armed crash stay in
 * force from one call to the next. A test therefore builds its tree first, then points the
 * instance at it, and disarms the crash before it needs a write to succeed. Tests that change the
 * working directory or the environment put them back, since these belong to the whole process.
 */
#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/EngineTest.h"

using engine::FileUtils;

class FileUtilsTest : public EngineTest {
protected:
    // A resource tree under the writable directory: root/a.txt, root/pack/a.txt, root/pack/b.txt.
    std::string makeTree() {
        // Names are appended directly here, so writableDir() has to end in a slash. The content of
        // each file names its place, so the text read back tells which copy was found.
        std::string root = writableDir() + "res";
        std::filesystem::create_directories(root + "/pack");
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // its content is on disk before anything reads it.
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
    // "a.txt" exists both in the root and in pack, so the answer changes from "root" to "pack"
    // only if the search path is tried first.
    files->setSearchPaths({"pack"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
    EXPECT_EQ(files->getStringFromFile("b.txt"), "b");
    EXPECT_EQ(files->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.txt").empty());
}

// The root is the directory "res", so "../Resources" and "pack/../../Resources" both lead to the
// decoy beside it. Reading "decoy" would mean that a path got out of the tree.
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
    // The leaving path is skipped without spoiling the list, and "other/../pack" counts as "pack"
    // although no directory "other" exists.
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
    // This path steps out of the root and back in by its name "res", so it ends inside the tree
    // and is accepted.
    files->setSearchPaths({"../res/pack"});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "pack");
}

TEST_F(FileUtilsTest, AFullPathFromARelativeRootStillNamesTheFile) {
    auto* files = FileUtils::getInstance();
    std::string root = makeTree();
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(writableDir());
    // The relative root is given while the working directory is its parent. The full path is then
    // used from the old working directory, where a path that was still relative would miss the
    // file.
    files->setResourceRoot("res");
    std::string full = files->fullPathForFilename("a.txt");
    // Restored ahead of the checks, because a failing ASSERT returns at once and would leave later
    // tests in the wrong directory.
    std::filesystem::current_path(cwd);
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(files->isAbsolutePath(full));
    EXPECT_TRUE(files->isFileExist(full));
    EXPECT_EQ(files->getStringFromFile(full), "root");
}

TEST_F(FileUtilsTest, AReadOfTheFirstBytesStopsThereOrAtTheEnd) {
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("0123456789", writableDir() + "digits.txt"));
    const std::string path = writableDir() + "digits.txt";
    // The limits cover nothing, a part, exactly the ten bytes of the file and more than it holds.
    // A limit of 64 yields the ten bytes there are, without padding.
    struct Case {
        size_t maxBytes;
        const char* expected;
    } cases[] = {{0, ""}, {4, "0123"}, {10, "0123456789"}, {64, "0123456789"}};
    for (const Case& c : cases) {
        engine::Data got = files->getDataFromFile(path, c.maxBytes);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.expected) << c.maxBytes;
    }
    EXPECT_TRUE(files->getDataFromFile(writableDir() + "missing.txt", 4).empty());
}

TEST_F(FileUtilsTest, ACrashedWriteLeavesTheOldFileWhole) {
    auto* files = FileUtils::getInstance();
    std::string path = writableDir() + "save.txt";
    ASSERT_TRUE(files->writeStringToFile("old content", path));
    // The crash stays armed until -1 is passed, so the write after that line is the first that can
    // succeed.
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
    // This target lies one directory down, to show that the cleanup looks below the writable
    // directory itself and not just at its top.
    EXPECT_FALSE(files->writeStringToFile("new picture", dir + "pictures/a.png"));
    files->simulateCrashDuringWrite(-1);
    std::filesystem::create_directories(dir + "a/b");
    std::ofstream(dir + "a/b/deep.tmp") << "two levels down: not ours";
    std::ofstream(dir + "keep.txt") << "kept";
    // Without this check the later ones would also pass if the failed write had left nothing to
    // remove.
    ASSERT_TRUE(std::filesystem::exists(dir + "save.txt" + FileUtils::TEMPORARY_SUFFIX));

    // Setting the path again, even to the same directory, is what triggers the cleanup.
    files->setWritablePath(dir);  // the next start
    EXPECT_EQ(files->getWritablePath(), dir);
    EXPECT_FALSE(std::filesystem::exists(dir + "save.txt" + FileUtils::TEMPORARY_SUFFIX));
    EXPECT_FALSE(std::filesystem::exists(dir + "pictures/a.png" + FileUtils::TEMPORARY_SUFFIX));
    EXPECT_TRUE(std::filesystem::exists(dir + "a/b/deep.tmp"));
    EXPECT_EQ(files->getStringFromFile(dir + "keep.txt"), "kept");
}

// The writable directory can be given relative to the working directory, on the command line or
// in the environment; files written there are read back from the same place even though
// relative names are otherwise looked up under the resource root, and even after the working
// directory changes.
struct RelativeWritableCase {
    const char* name;
    const char* variable;  // null: set directly, as the host's --writable does
    const char* expected;  // under the working directory
};

class RelativeWritableDirectory : public FileUtilsTest,
                                  public ::testing::WithParamInterface<RelativeWritableCase> {
protected:
    // Puts both variables back as keepEnvironment() found them: one without a saved value was
    // unset before and is unset again. This relies on keepEnvironment() having run, as an empty
    // map would remove both.
    void TearDown() override {
        for (const char* variable : {"PEBBLECREST_WRITABLE_DIR", "XDG_DATA_HOME"}) {
            auto saved = _saved.find(variable);
            if (saved == _saved.end())
                ::unsetenv(variable);
            else
                ::setenv(variable, saved->second.c_str(), 1);
        }
        FileUtilsTest::TearDown();
    }
    // Clears both variables, so that the settings of the machine running the tests cannot decide a
    // case. The value is copied into the map before unsetenv, which may invalidate the pointer
    // from getenv. A variable that is set but empty is saved too, and so comes back as set.
    void keepEnvironment() {
        for (const char* variable : {"PEBBLECREST_WRITABLE_DIR", "XDG_DATA_HOME"}) {
            if (const char* value = std::getenv(variable)) _saved[variable] = value;
            ::unsetenv(variable);
        }
    }
    std::map<std::string, std::string> _saved;
};

TEST_P(RelativeWritableDirectory, IsMadeAbsoluteOnceFromTheWorkingDirectory) {
    const RelativeWritableCase& c = GetParam();
    auto* files = FileUtils::getInstance();
    files->setResourceRoot(makeTree());
    keepEnvironment();
    std::string work = writableDir() + "work";
    std::filesystem::create_directories(work);
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(work);
    if (c.variable) {
        ::setenv(c.variable, "data", 1);
        files->setWritablePath("");
    } else {
        files->setWritablePath("data");
    }
    std::string writable = files->getWritablePath();
    // The result is kept and asserted only after the working directory is restored, for an ASSERT
    // here would return early and skip that.
    bool written = files->writeStringToFile("progress", writable + "save.txt");
    std::filesystem::current_path(cwd);

    // With XDG_DATA_HOME set to "data" the path has to be work/data/pebblecrest/, while the other
    // two sources give work/data/ without a directory of the game's own.
    EXPECT_EQ(writable, work + "/" + c.expected);
    ASSERT_TRUE(written);
    EXPECT_EQ(files->getWritablePath(), writable);
    EXPECT_TRUE(files->isFileExist(writable + "save.txt"));
    EXPECT_EQ(files->getStringFromFile(writable + "save.txt"), "progress");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RelativeWritableDirectory,
    ::testing::Values(RelativeWritableCase{"Option", nullptr, "data/"},
                      RelativeWritableCase{"Variable", "PEBBLECREST_WRITABLE_DIR", "data/"},
                      RelativeWritableCase{"DataHome", "XDG_DATA_HOME", "data/pebblecrest/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileUtilsTest, AFileKeptAsideNeverReplacesAnEarlierCopy) {
    auto* files = FileUtils::getInstance();
    std::string path = writableDir() + "save.xml";
    std::ofstream(path + ".bak") << "first";
    std::ofstream(path) << "second";
    // ".bak" is taken, so the number starts at 2 and goes up with each name in use. The file is
    // moved, not copied, which is why the test writes it anew before the next call.
    EXPECT_EQ(files->keepAside(path), path + ".bak2");
    std::ofstream(path) << "third";
    EXPECT_EQ(files->keepAside(path), path + ".bak3");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(files->getStringFromFile(path + ".bak"), "first");
    EXPECT_EQ(files->getStringFromFile(path + ".bak2"), "second");
    EXPECT_EQ(files->getStringFromFile(path + ".bak3"), "third");
    EXPECT_EQ(files->keepAside(writableDir() + "missing.xml"), "");
}
