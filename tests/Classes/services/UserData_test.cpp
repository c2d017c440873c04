/*
 * Follows player values from memory to disk and back. Progress such as coins, scores and stars is
 * set in memory, reaches the XML file through save() and returns through Load(), so most tests
 * set, save, restart and read again. Failing writes, a damaged file and an unwritable key show
 * what must outlive trouble. Settings such as the player's name take another path, through
 * engine::UserDefault, and need neither save() nor Load() here. Two tables of cases run one shared
 * check per store, with the differing steps held in lambdas.
 */
#include "services/UserData.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "services/SaveXml.h"
#include "support/GameTest.h"

class UserDataTest : public GameTest {
protected:
    // Fetches the singleton at each call, so no test carries a pointer over restart(), after which
    // nothing in memory can be relied on.
    UserData* user() { return UserData::share(); }
    // Must name the very file that save() writes, because tests delete it, damage it and edit it
    // in place behind the back of UserData.
    std::string dataFile() { return writableDir() + "com_zu_red.xml"; }
    // A new run of the game: everything in memory is gone, the files stay.
    void restartAndLoad() {
        restart();
        // Without this Load() a test would be reading a fresh UserData rather than what the file
        // holds.
        user()->Load();
    }
};

// Pins what a player sees before any save file exists. Levels and scores fall back to fixed values
// instead of reporting an error.
TEST_F(UserDataTest, ANewDeviceReadsTheDefaults) {
    user()->Load();
    EXPECT_EQ(user()->getMapIndex(), 1);
    EXPECT_EQ(user()->getCoin(), 0);
    EXPECT_EQ(user()->getScore(4), 0);
    // The stars of a level are JSON text with three entries, not a number, so the default must
    // itself be a full array of "disable".
    EXPECT_EQ(user()->getNumberStar(1), R"(["disable","disable","disable"])");
    EXPECT_FALSE(user()->getLoadTut());
    EXPECT_EQ(user()->getLevelMapComplete(), 0);
}

TEST_F(UserDataTest, ProgressLastsOnlyOnceSaved) {
    user()->Load();
    user()->setCoin(120);
    user()->setScore(12, 3450);
    user()->setLoadTut(true);
    ASSERT_TRUE(user()->save());
    // The file still holds 120 at this point, so reading 120 after the restart shows that 50
    // stayed in memory and that setters do not write by themselves.
    user()->setCoin(50);  // never saved
    restartAndLoad();
    EXPECT_EQ(user()->getCoin(), 120);
    EXPECT_EQ(user()->getScore(12), 3450);
    EXPECT_TRUE(user()->getLoadTut());
    // Checks the stored form, not just the round trip. The level number is appended to the score
    // key, hence the ending 12, numbers are kept as text and true is kept as "yes". Changing a key
    // or a form would leave existing save files unread, and this test would fail.
    EXPECT_EQ(SaveXml::getInstance()->getStringForKey("djcctSfsrerajtuoxssesdhf12"), "3450");
    EXPECT_EQ(SaveXml::getInstance()->getStringForKey("djcaTxsgoetttufssdLdhf"), "yes");
}

// A save with nothing pending must succeed without touching the disk.
TEST_F(UserDataTest, ASaveWithoutChangesWritesNothing) {
    user()->Load();
    user()->setCoin(5);
    ASSERT_TRUE(user()->save());
    // Deleting the file makes a write visible: if the second save() wrote anything, the file would
    // be back.
    std::remove(dataFile().c_str());
    EXPECT_TRUE(user()->save());
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dataFile()));
}

// reset() goes back to the last saved state, not to the defaults: 5 was saved, 9 was not, so 5 is
// read.
TEST_F(UserDataTest, ResetDropsUnsavedChanges) {
    user()->Load();
    user()->setCoin(5);
    user()->save();
    user()->setCoin(9);
    user()->reset();
    EXPECT_EQ(user()->getCoin(), 5);
}

TEST_F(UserDataTest, AnEmptyValueIsNotLoadedBack) {
    user()->Load();
    user()->setNumberStar(2, R"(["enable","disable","disable"])");
    user()->save();
    // An empty text replaces the earlier stars in the file, but a load treats it as no value. The
    // default array therefore comes back, and not the "enable" saved first.
    user()->setNumberStar(2, "");
    user()->save();
    restartAndLoad();
    EXPECT_EQ(user()->getNumberStar(2), R"(["disable","disable","disable"])");
}

// The totals take in levels from 1 up to getLevelMapComplete(), whatever scores exist above it.
TEST_F(UserDataTest, TotalsCountUpToTheHighestCompletedLevel) {
    user()->Load();
    user()->setScore(1, 100);
    // Level 1 has 100 points, yet the highest completed level is still 0, so no level is counted.
    EXPECT_EQ(user()->getTotalScore(), 0);
    user()->setLevelMapComplete(3);
    user()->setScore(2, 50);
    user()->setScore(4, 999);  // beyond the highest completed level
    user()->setNumberStar(1, R"(["enable","disable","enable"])");
    user()->setNumberStar(2, R"(["enable","enable","enable"])");
    // With level 3 as the limit this is 100 + 50 for levels 1 and 2. Level 3 has no score and adds
    // 0, and the 999 of level 4 is left out.
    EXPECT_EQ(user()->getTotalScore(), 150);
    // Counts the "enable" entries: two in level 1 and three in level 2. Level 3 still has the
    // default of three "disable" and adds none.
    EXPECT_EQ(user()->getTotalStar(), 5);
}

// A save that breaks off must leave the earlier file whole, with no mix of old and new values.
TEST_F(UserDataTest, ACrashDuringASaveKeepsThePreviousProgress) {
    user()->Load();
    user()->setCoin(120);
    user()->setScore(1, 3000);
    ASSERT_TRUE(user()->save());

    user()->setCoin(400);
    user()->setScore(2, 800);
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(40);
    EXPECT_FALSE(user()->save());
    // The simulated crash stays in force until it is switched off with -1. Left on, it would reach
    // into later writes.
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);

    restartAndLoad();
    EXPECT_EQ(user()->getCoin(), 120);
    EXPECT_EQ(user()->getScore(1), 3000);
    // The score of level 2 was new in the failed save, so 0 shows that no part of that save got
    // through, while the coins are back at 120.
    EXPECT_EQ(user()->getScore(2), 0);
}

// A failed save must leave its changes pending. Since a save without changes writes nothing,
// marking them as done too early would make the second save() report success while the 400 coins
// never reach the file.
TEST_F(UserDataTest, WhatAFailedSaveDidNotWriteIsWrittenByTheNextSave) {
    user()->Load();
    user()->setCoin(400);
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(0);
    EXPECT_FALSE(user()->save());
    engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);
    ASSERT_TRUE(user()->save());  // nothing changed in between
    restartAndLoad();
    EXPECT_EQ(user()->getCoin(), 400);
}

TEST_F(UserDataTest, ACorruptFileOnStartLosesNothingWrittenAfterwards) {
    // Cut-off XML, planted before the first Load(). The temporary stream closes at the end of this
    // statement, so the text is on disk when Load() reads it.
    std::ofstream(dataFile()) << "<zu_red><dfsdsssfsdf>12";
    user()->Load();
    // Damaged content counts as no progress: the load goes through and the default is read.
    EXPECT_EQ(user()->getCoin(), 0);
    user()->setCoin(30);
    user()->setScore(1, 70);
    ASSERT_TRUE(user()->save());
    restartAndLoad();
    EXPECT_EQ(user()->getCoin(), 30);
    EXPECT_EQ(user()->getScore(1), 70);
    // After the recovery a file with the added ending .bak lies beside the new save file, so the
    // recovery leaves more behind than the new save.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(dataFile() + ".bak"));
}

TEST_F(UserDataTest, AKeyTheFileCannotHoldIsReportedAsNotSaved) {
    user()->Load();
    user()->setCoin(30);
    // Keys become XML element names, and such a name can neither start with a digit nor contain a
    // space.
    user()->write_string("1 bad", "x");
    // One key that cannot be written makes the whole call return false, though the other keys
    // still reach the file. A false result therefore does not mean that nothing was saved.
    EXPECT_FALSE(user()->save());
    restartAndLoad();
    EXPECT_EQ(user()->getCoin(), 30) << "the keys that could be written were";
}

TEST_F(UserDataTest, ClearDeletesEveryValue) {
    user()->Load();
    user()->setCoin(30);
    user()->save();
    user()->clear();
    EXPECT_EQ(user()->getCoin(), 0);
    // Looks into the store itself, because getCoin() gives 0 both for a deleted value and for a
    // stored 0.
    EXPECT_TRUE(SaveXml::getInstance()->LoadAll().empty());
}

// What reads give after sets, saves, loads and resets, and what the next run reads from the file.
struct ProgressCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They get the
    // UserData and the path of the save file as arguments instead.
    void (*steps)(UserData*, const std::string& dataFile);
    const char* read;     // alpha as this run reads it
    const char* nextRun;  // alpha as the next run reads it
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class UserDataProgress : public UserDataTest, public ::testing::WithParamInterface<ProgressCase> {};

// Runs the steps of one case, then reads "alpha" twice: in the same run and after a restart. The
// fallback "none" tells a missing key from one that holds an empty text.
TEST_P(UserDataProgress, ReadsGiveTheValuesLastSetAndTheFileTheValuesLastSaved) {
    user()->Load();
    user()->write_string("beta", "kept");  // a neighbour every case saves alongside
    GetParam().steps(user(), dataFile());
    EXPECT_EQ(user()->get_string("alpha", "none"), GetParam().read);
    restartAndLoad();
    EXPECT_EQ(user()->get_string("alpha", "none"), GetParam().nextRun);
    // Holds only if the steps of the case call save() at least once, so a new case must do that
    // too.
    EXPECT_EQ(user()->get_string("beta", "none"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UserDataProgress,
    ::testing::Values(ProgressCase{"setOnly",
                                   [](UserData* u, const std::string&) {
                                       // Saved before "alpha" is set, so that "beta" reaches the
                                       // file while "alpha" stays unsaved.
                                       u->save();
                                       u->write_string("alpha", "1");
                                   },
                                   "1", "none"},
                      ProgressCase{"setAndSave",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                   },
                                   "1", "1"},
                      ProgressCase{"setAgainAfterASave",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       u->write_string("alpha", "2");
                                   },
                                   "2", "1"},
                      ProgressCase{"savedTwice",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       u->write_string("alpha", "2");
                                       u->save();
                                   },
                                   "2", "2"},
                      ProgressCase{"resetDropsTheUnsaved",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       u->write_string("alpha", "2");
                                       u->reset();
                                   },
                                   "1", "1"},
                      ProgressCase{"aLoadDropsTheUnsaved",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       u->write_string("alpha", "2");
                                       // A second Load() replaces what is in memory, so the
                                       // unsaved "2" gives way to the "1" in the file.
                                       u->Load();
                                   },
                                   "1", "1"},
                      ProgressCase{"anEmptyValueIsNotReadBack",
                                   [](UserData* u, const std::string&) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       // In this run the key exists and reads as empty. After the
                                       // restart the empty value is not loaded, so the fallback
                                       // "none" is returned.
                                       u->write_string("alpha", "");
                                       u->save();
                                   },
                                   "", "none"},
                      ProgressCase{
                          "aFailedSaveKeepsTheSetValueAndTheFileItsOwn",
                          [](UserData* u, const std::string&) {
                              u->write_string("alpha", "1");
                              u->save();
                              u->write_string("alpha", "2");
                              // The write of "2" fails: memory keeps "2" for this run, while the
                              // file keeps the "1" of the save before.
                              engine::FileUtils::getInstance()->simulateCrashDuringWrite(30);
                              u->save();
                              engine::FileUtils::getInstance()->simulateCrashDuringWrite(-1);
                          },
                          "2", "1"},
                      ProgressCase{"aFileWrittenByAnotherHandIsReadAgain",
                                   [](UserData* u, const std::string& file) {
                                       u->write_string("alpha", "1");
                                       u->save();
                                       // In place and at the same size: only the
                                       // file's time tells.
                                       std::fstream edit(file, std::ios::in | std::ios::out);
                                       std::string text((std::istreambuf_iterator<char>(edit)), {});
                                       // "<alpha>" is 7 characters long, so this is the position
                                       // of the "1" itself. A file stream also needs a seek
                                       // between reading and writing.
                                       edit.seekp(long(text.find("<alpha>1<") + 7));
                                       edit << '7';
                                       // Closing flushes the changed character, which must be on
                                       // disk before Load() looks at the file.
                                       edit.close();
                                       u->Load();
                                   },
                                   "7", "7"}));

// The settings-store values: those marked to flush survive a crash right after being set.
struct SettingCase {
    const char* name;
    void (*set)(UserData*);
    // Compares with the very value that set() stored, so it must return false on a store that lost
    // it.
    bool (*isSet)(UserData*);
    // Whether the setter writes the settings store to disk by itself.
    bool flushed;
};
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class UserDataSetting : public UserDataTest, public ::testing::WithParamInterface<SettingCase> {};

// Sets one value, drops the settings store from memory and asks again. The answer then comes from
// disk, so it is true just for the setters that flush.
TEST_P(UserDataSetting, FlushesAsItsKeyRequires) {
    GetParam().set(user());
    EXPECT_TRUE(GetParam().isSet(user()));
    engine::UserDefault::dropInstanceForTest();
    EXPECT_EQ(GetParam().isSet(user()), GetParam().flushed);
}

// A new setting belongs here with a value that differs from what an untouched store returns.
// Otherwise the check after the drop could not tell a lost value from a kept one.
INSTANTIATE_TEST_SUITE_P(
    Keys, UserDataSetting,
    ::testing::Values(SettingCase{"name", [](UserData* u) { u->setNameFacebook("Ann"); },
                                  [](UserData* u) { return u->getNameFacebook() == "Ann"; }, true},
                      SettingCase{"winNumber", [](UserData* u) { u->setWinNumber(3); },
                                  [](UserData* u) { return u->getWinNumber() == 3; }, true},
                      SettingCase{"rate", [](UserData* u) { u->setPressedRate(true); },
                                  [](UserData* u) { return u->isPressedRate(); }, true},
                      SettingCase{"challenge", [](UserData* u) { u->setPlayedChallenge(true); },
                                  [](UserData* u) { return u->isPlayedChallenge(); }, true},
                      SettingCase{"item", [](UserData* u) { u->saveItemAmount(17, 4); },
                                  [](UserData* u) { return u->getItemAmount(17, 0) == 4; }, true},
                      SettingCase{
                          "closedAsk", [](UserData* u) { u->setPressCloseWhenAskFaceBook(true); },
                          [](UserData* u) { return u->isPressCloseWhenAskFaceBook(); }, false},
                      SettingCase{"firstLogin", [](UserData* u) { u->setLoginFacebookFirst(true); },
                                  [](UserData* u) { return u->getLoginFacebookFirst(); }, false},
                      SettingCase{"rewardTime", [](UserData* u) { u->saveRewardTime(1, true); },
                                  [](UserData* u) { return u->isRewardTime(1); }, false}));

TEST_F(UserDataTest, SettingsLiveUnderTheirOwnKeys) {
    user()->saveRewardTime(1, true);
    user()->saveItemAmount(19, 8);
    auto* store = engine::UserDefault::getInstance();
    // The id goes in front of the text for reward times and behind it for items, as in "ddddd19".
    // Reward 2 has a key of its own and stays false.
    EXPECT_TRUE(store->getBoolForKey("1DSADSAheherewar"));
    EXPECT_FALSE(user()->isRewardTime(2));
    EXPECT_EQ(store->getIntegerForKey("ddddd19"), 8);
}
