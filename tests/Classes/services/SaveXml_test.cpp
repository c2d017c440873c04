#include "services/SaveXml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "support/GameTest.h"

class SaveXmlTest : public GameTest {
protected:
    std::string path() { return writableDir() + "com_zu_red.xml"; }
    std::string fileText(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        // A missing or empty file copies nothing into the stream and so gives an empty string.
        text << in.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& file, const std::string& text) {
        // The temporary stream replaces the old content and closes at the end of the statement, so
        // the text is written out before the next line runs.
        std::ofstream(file) << text;
    }
    // The file is opened on the first call, so a test that needs a damaged file at start writes it
    // before calling this.
    SaveXml* store() { return SaveXml::getInstance(); }
};

TEST_F(SaveXmlTest, FirstRunCreatesAnEmptyRoot) {
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(SaveXml::getXMLFilePath(), path());
    EXPECT_EQ(fileText(path()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zu_red/>\n");
    EXPECT_TRUE(store()->LoadAll().empty());
}

TEST_F(SaveXmlTest, KeysKeepTheOrderTheyWereFirstWrittenIn) {
    store()->setStringForKey("dfsdsssfsdf", "100");
    store()->setStringForKey("djcctSfsrerajtuoxssesdhf1", "3450");
    // Writing the first key again changes 100 to 120 in place; it does not move behind the second
    // key.
    store()->setStringForKey("dfsdsssfsdf", "120");
    EXPECT_EQ(fileText(path()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<zu_red>\n"
              "    <dfsdsssfsdf>120</dfsdsssfsdf>\n"
              "    <djcctSfsrerajtuoxssesdhf1>3450</djcctSfsrerajtuoxssesdhf1>\n"
              "</zu_red>\n");
}

TEST_F(SaveXmlTest, TypedGettersReadTheirTextForms) {
    store()->setStringForKey("flagYes", "yes");
    store()->setBoolForKey("flagTrue", true);
    store()->setStringForKey("number", "12abc");
    store()->setDoubleForKey("ratio", 0.25);
    store()->setIntegerForKey("count", -3);
    // The key exists, so the default true is not used, and "yes" is not a text that reads as true.
    EXPECT_FALSE(store()->getBoolForKey("flagYes", true));
    EXPECT_TRUE(store()->getBoolForKey("flagTrue"));
    // The leading digits of "12abc" are read and the rest is ignored.
    EXPECT_EQ(store()->getIntegerForKey("number"), 12);
    EXPECT_EQ(store()->getIntegerForKey("missing", 9), 9);
    EXPECT_EQ(store()->getIntegerForKey("count"), -3);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("ratio"), 0.25);
    // A double is stored with six decimals, so 0.25 becomes this text.
    EXPECT_EQ(store()->getStringForKey("ratio"), "0.250000");
    EXPECT_FLOAT_EQ(store()->getFloatForKey("ratio"), 0.25f);
    EXPECT_EQ(store()->getStringForKey("", "dflt"), "dflt");
}

TEST_F(SaveXmlTest, MarkupInValuesSurvives) {
    store()->setStringForKey("name", "Tom & <Jerry>");
    store()->setStringForKey("empty", "");
    store()->setStringForKey("blank", " \t ");
    store()->setStringForKey("padded", "  a  ");
    EXPECT_NE(fileText(path()).find("Tom &amp; &lt;Jerry&gt;"), std::string::npos);
    // From here the values come from the file, which shows that the escaping is undone on reading.
    SaveXml::resetForTest();
    auto all = store()->LoadAll();
    EXPECT_EQ(all.at("name"), "Tom & <Jerry>");
    EXPECT_EQ(all.at("empty"), "");
    // XML readers often drop text made only of white space, so this value needs care in both
    // writing and reading.
    EXPECT_EQ(all.at("blank"), " \t ");
    EXPECT_EQ(all.at("padded"), "  a  ");
    // The characters ]]> end a CDATA section and may not stand unescaped in XML text.
    store()->setStringForKey("blank", "]]> no longer blank");
    SaveXml::resetForTest();
    EXPECT_EQ(store()->getStringForKey("blank"), "]]> no longer blank");
    // This getter treats an empty element as no value and gives the default, while LoadAll lists
    // the key with an empty text.
    EXPECT_EQ(store()->getStringForKey("empty", "dflt"), "dflt");
}

TEST_F(SaveXmlTest, DeletingRemovesOnlyAnExistingKey) {
    store()->setStringForKey("a", "1");
    store()->setStringForKey("b", "2");
    std::string before = fileText(path());
    store()->deleteValueForKey("missing");
    EXPECT_EQ(fileText(path()), before);
    store()->deleteValueForKey("a");
    EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"b", "2"}}));

    // A name the file holds twice: a delete removes the first, and the second is the one read
    // and written from then on.
    writeFile(path(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zu_red>\n    <c>first</c>\n"
              "    <c>second</c>\n</zu_red>\n");
    // The file was replaced while the instance was alive, and the getter sees the new content at
    // once.
    EXPECT_EQ(store()->getStringForKey("c"), "first");
    store()->deleteValueForKey("c");
    EXPECT_EQ(store()->getStringForKey("c", "none"), "second");
    store()->setStringForKey("c", "third");
    EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"c", "third"}}));
}

TEST_F(SaveXmlTest, KeysThatAreNoXmlNamesAreRefusedAndTheFileStaysReadable) {
    store()->setStringForKey("good", "1");
    // A name may not start with a digit or hold a space. The batch is not all or nothing: "also"
    // is saved although the call reports failure.
    EXPECT_FALSE(store()->setStringsForKeys({{"1bad", "x"}, {"a b", "y"}, {"also", "2"}}))
        << "not every key was saved";
    EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"also", "2"}, {"good", "1"}}));
}

TEST_F(SaveXmlTest, AFileThatCannotBeParsedIsKeptAsideAndAFreshOneStarted) {
    writeFile(path(), "<zu_red><dfsdsssfsdf>500</dfs");  // cut off half-way
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(fileText(path() + ".bak"), "<zu_red><dfsdsssfsdf>500</dfs");
    store()->setStringForKey("dfsdsssfsdf", "7");
    SaveXml::resetForTest();
    EXPECT_EQ(store()->getIntegerForKey("dfsdsssfsdf"), 7);
}

// A relative writable directory names the same file at every start, wherever the resources
// lie: what one start saved the next one reads, and nothing is taken for unreadable.
TEST_F(SaveXmlTest, ARelativeWritableDirectoryKeepsTheSaveOverThreeStarts) {
    std::string work = writableDir() + "work";
    engine::FileUtils::getInstance()->createDirectory(work);
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(work);
    engine::FileUtils::getInstance()->setWritablePath("data");
    store()->setStringForKey("djcctSfsrerajtuoxssesdhf1", "940");
    std::filesystem::current_path(cwd);
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start);
        SaveXml::resetForTest();
        EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"djcctSfsrerajtuoxssesdhf1", "940"}}));
    }
    EXPECT_FALSE(std::filesystem::exists(work + "/data/com_zu_red.xml.bak"));
}

TEST_F(SaveXmlTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string broken = "<zu_red><dfsdsssfsdf>500</dfs";
    writeFile(path(), broken);
    engine::FileUtils::getInstance()->simulateKeepAsideFailure(true);
    if (SaveXml* saves = store()) {
        EXPECT_FALSE(saves->setStringsForKeys({{"dfsdsssfsdf", "7"}}));
    }
    EXPECT_EQ(fileText(path()), broken);
    EXPECT_FALSE(std::filesystem::exists(path() + ".bak"));
}

TEST_F(SaveXmlTest, AFileBrokenDuringTheRunIsKeptAsideOnTheNextWrite) {
    store()->setStringForKey("a", "1");
    writeFile(path(), "");  // emptied behind our back
    writeFile(path() + ".bak", "older backup");
    store()->setStringForKey("b", "2");
    // The value of "a" is not brought back from memory; the fresh file starts with what is written
    // now.
    EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"b", "2"}}));
    EXPECT_EQ(fileText(path() + ".bak"), "older backup");
    // The existing .bak is left alone, so the broken file takes the next free name.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path() + ".bak2"));
}

TEST_F(SaveXmlTest, AWriteStoppedHalfWayLeavesThePreviousFile) {
    store()->setStringsForKeys({{"a", "1"}, {"b", "2"}});
    std::string before = fileText(path());
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(20);
    // Neither the new value of "a" nor the new key "c" may be seen after the failed write.
    EXPECT_FALSE(store()->setStringsForKeys({{"a", "10"}, {"c", "3"}}));
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);
    EXPECT_EQ(fileText(path()), before);
    EXPECT_EQ(store()->getStringForKey("a"), "1");  // what the file holds, not what failed
    EXPECT_EQ(store()->getStringForKey("c", "none"), "none");
    SaveXml::resetForTest();
    EXPECT_EQ(store()->LoadAll(), (SaveXml::ValueMap{{"a", "1"}, {"b", "2"}}));
}

TEST_F(SaveXmlTest, NoInstanceWhileTheFileCannotBeCreated) {
    std::string blocked = writableDir() + "blocked";
    writeFile(blocked, "a file where the directory should be");
    // The path now leads through a plain file, so nothing can be created below it.
    engine::FileUtils::getInstance()->setWritablePath(blocked + "/");
    EXPECT_EQ(SaveXml::getInstance(), nullptr);
    std::remove(blocked.c_str());
    // The failure is not remembered. With the plain file removed, the directory itself does not
    // exist yet at this point.
    EXPECT_NE(SaveXml::getInstance(), nullptr);  // tried again
}
