/*
 * Checks that settings of every type come back after the store is closed and opened again, and
 * that failed writes and unreadable files destroy nothing. destroyInstance() stands for a normal
 * exit, which saves pending changes; dropInstanceForTest() stands for a crash, which loses them.
 * After either, the next settings() call opens the store from its file, so the checks that follow
 * see what reached the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "support/EngineTest.h"

using namespace engine;

class SettingsTest : public EngineTest {
protected:
    // The simulated crash belongs to the shared FileUtils instance. Disarming it here covers a
    // test that an ASSERT ended early, which would otherwise make the writes of later tests fail.
    void TearDown() override {
        FileUtils::getInstance()->simulateCrashDuringWrite(-1);
        EngineTest::TearDown();
    }
    // Asks for the instance at each call, because a pointer kept across destroyInstance() or
    // dropInstanceForTest() would dangle. Being static, it can also be called from a lambda that
    // captures nothing.
    static UserDefault* settings() { return UserDefault::getInstance(); }
};

// Keys the game really uses are not XML names: leading digits, spaces, punctuation.
TEST_F(SettingsTest, EveryTypeSurvivesANormalRestartWithoutAFlush) {
    settings()->setBoolForKey("sound on", true);
    settings()->setIntegerForKey("1_star", -42);
    settings()->setFloatForKey("volume<music>", 0.25f);
    settings()->setDoubleForKey("day\"count\"", 12345.5);
    settings()->setStringForKey("name & more", "A <b> \"c\" & d");
    UserDefault::destroyInstance();

    EXPECT_TRUE(settings()->getBoolForKey("sound on"));
    EXPECT_EQ(settings()->getIntegerForKey("1_star"), -42);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("volume<music>"), 0.25f);
    EXPECT_DOUBLE_EQ(settings()->getDoubleForKey("day\"count\""), 12345.5);
    EXPECT_EQ(settings()->getStringForKey("name & more"), "A <b> \"c\" & d");
    EXPECT_EQ(settings()->getIntegerForKey("missing", 9), 9);
}

TEST_F(SettingsTest, TextsOfBlanksAndControlCharactersSurviveARestart) {
    // Texts that plain XML would not give back: a parser turns "\r\n" and "\r" into "\n", may drop
    // text made of blanks, and XML 1.0 has no place for the character 1.
    const std::vector<std::string> texts = {
        " ", "\t", "\n", "a\r\nb", "\r", "a\x01z", "  x  ", "line\nline\tend", ""};
    for (size_t i = 0; i < texts.size(); ++i)
        settings()->setStringForKey(std::to_string(i), texts[i]);
    UserDefault::destroyInstance();
    // The default "missing" tells a stored empty text from a key that was lost.
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(settings()->getStringForKey(std::to_string(i), "missing"), texts[i]) << i;
}

TEST_F(SettingsTest, AFlushedValueSurvivesACrashAndAnUnflushedOneIsTheOnlyLoss) {
    settings()->setIntegerForKey("coins", 100);
    settings()->flush();
    // These two values are set after the flush and exist in memory only, so the drop takes them:
    // coins falls back to 100 and level was never stored.
    settings()->setIntegerForKey("coins", 150);
    settings()->setIntegerForKey("level", 3);
    UserDefault::dropInstanceForTest();

    EXPECT_EQ(settings()->getIntegerForKey("coins"), 100);
    EXPECT_FALSE(settings()->hasKey("level"));
}

TEST_F(SettingsTest, ACrashDuringAWriteKeepsTheOldFileWhole) {
    settings()->setIntegerForKey("coins", 100);
    settings()->setStringForKey("2nd key", "kept");
    ASSERT_TRUE(settings()->flush());

    settings()->setIntegerForKey("coins", 999);
    FileUtils::getInstance()->simulateCrashDuringWrite(20);
    // The failed flush has to report false and leave the file with the 100 of the earlier flush,
    // which the fresh instance then reads.
    EXPECT_FALSE(settings()->flush());
    UserDefault::dropInstanceForTest();
    FileUtils::getInstance()->simulateCrashDuringWrite(-1);

    EXPECT_EQ(settings()->getIntegerForKey("coins"), 100);
    EXPECT_EQ(settings()->getStringForKey("2nd key"), "kept");
    // The next save, after the crash, goes through despite the leftover temporary file.
    settings()->setIntegerForKey("coins", 120);
    ASSERT_TRUE(settings()->flush());
    UserDefault::dropInstanceForTest();
    EXPECT_EQ(settings()->getIntegerForKey("coins"), 120);
}

// Every write fails while the crash is armed, so a flush that succeeds wrote nothing.
TEST_F(SettingsTest, SettingTheStoredValueAgainWritesNothing) {
    auto setAll = [] {
        settings()->setBoolForKey("sound on", true);
        settings()->setIntegerForKey("1_star", 3);
        settings()->setFloatForKey("volume", 0.5f);
        settings()->setDoubleForKey("day", 12.25);
        settings()->setStringForKey("name", "Ann");
    };
    setAll();
    ASSERT_TRUE(settings()->flush());

    FileUtils::getInstance()->simulateCrashDuringWrite(0);
    setAll();
    // Success with the crash armed proves that the equal values did not mark the store as changed.
    EXPECT_TRUE(settings()->flush());
    settings()->setStringForKey("1_star", "3");  // the same text as another type is a change
    EXPECT_FALSE(settings()->flush());
    FileUtils::getInstance()->simulateCrashDuringWrite(-1);

    // The value whose write failed is written by the next flush, even when set again unchanged.
    settings()->setStringForKey("1_star", "3");
    EXPECT_TRUE(settings()->flush());
    UserDefault::dropInstanceForTest();
    EXPECT_EQ(settings()->getStringForKey("1_star"), "3");
    EXPECT_EQ(settings()->getStringForKey("name"), "Ann");
}

TEST_F(SettingsTest, DeletedKeysStayDeletedAfterARestart) {
    settings()->setIntegerForKey("a", 1);
    settings()->setIntegerForKey("b", 2);
    settings()->flush();
    // The deletion is not flushed, so it has to count as a change that destroyInstance() saves.
    settings()->deleteValueForKey("a");
    UserDefault::destroyInstance();
    EXPECT_FALSE(settings()->hasKey("a"));
    EXPECT_EQ(settings()->getIntegerForKey("b"), 2);
}

// An unreadable file (broken, or not a settings file at all) starts the store empty, but is kept
// aside first under a name of its own, so the next flush writes over nothing it held.
TEST_F(SettingsTest, AnUnreadableFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string broken = "<settings><entry key=";
    const std::string path = settings()->filePath();
    std::ofstream(path) << broken;
    UserDefault::dropInstanceForTest();
    // Armed before the store is opened again, so the failure is in force whenever the copy is
    // attempted.
    FileUtils::getInstance()->simulateKeepAsideFailure(true);
    settings()->setIntegerForKey("coins", 7);
    EXPECT_FALSE(settings()->flush());
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path), broken);
}

TEST_F(SettingsTest, AnUnreadableFileStartsEmptyAndIsKeptAsideBeforeTheNextFlush) {
    // The first text breaks off inside a tag; the second is well-formed XML with a root element
    // that is not the settings'.
    const std::vector<std::string> unreadable = {"<settings><entry key=", "<zu_red/>"};
    const std::string path = settings()->filePath();
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        std::ofstream(path) << text;
        // Dropped after the file is written, so that the next settings() call reads the bad text
        // and nothing held in memory is saved over it.
        UserDefault::dropInstanceForTest();
        LogCapture log;
        EXPECT_EQ(settings()->getIntegerForKey("coins", 5), 5);
        EXPECT_TRUE(log.contains("settings file is unreadable"));
        settings()->setIntegerForKey("coins", 7);
        EXPECT_TRUE(settings()->flush());
        UserDefault::dropInstanceForTest();
        EXPECT_EQ(settings()->getIntegerForKey("coins"), 7);
    }
    // Each round kept its own text under a new name, so the second did not replace the copy made
    // by the first.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".bak"), unreadable[0]);
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".bak2"), unreadable[1]);
}
