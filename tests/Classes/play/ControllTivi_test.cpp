/*
 * Drives the shared registry of focus groups through its setters and key presses and reads back
 * what it stored. The setters write to the group last chosen with setCurrentGroup, so a test picks
 * a group before writing. The registry outlives a single test, so its groups are cleared before
 * each one, though the current group number survives that clearing.
 */
#include "play/ControllTivi.h"

#include <gtest/gtest.h>

class ControllTiviTest : public ::testing::Test {
protected:
    void SetUp() override { ControllTivi::share()->clearGroups(); }
    ControllTivi* keys = ControllTivi::share();
};

TEST_F(ControllTiviTest, ASetterOnANewGroupCreatesItAtTrackZero) {
    keys->setCurrentGroup(7);
    keys->setSelectActionType(1, 2);
    const auto& groups = keys->getGroups();
    ASSERT_EQ(groups.count(7), 1u);
    EXPECT_EQ(groups.at(7).currentTrack, 0);
    EXPECT_TRUE(groups.at(7).trackTypes.empty());
    EXPECT_EQ(groups.at(7).selectActionTypes.at(1), ControllTivi::CT_SELECT_CLICK);
}

TEST_F(ControllTiviTest, TrackKindResetsTheModeWhichALaterSetterOverwrites) {
    keys->setCurrentGroup(1);
    keys->setSelectActionType(0, 2);
    // Choosing the track kind puts the mode back to touch and discards the click set before it, so
    // a caller that wants another mode must set it afterwards.
    keys->setTrackType(0, 2);
    EXPECT_EQ(keys->getGroups().at(1).selectActionTypes.at(0), ControllTivi::CT_SELECT_TOUCH);
    EXPECT_EQ(keys->getGroups().at(1).trackTypes.at(0), ControllTivi::CT_TRACK_GRID);
    keys->setSelectActionType(0, 2);
    EXPECT_EQ(keys->getGroups().at(1).selectActionTypes.at(0), ControllTivi::CT_SELECT_CLICK);
}

TEST_F(ControllTiviTest, ReselectingAGroupKeepsItsTracksUntilGroupsAreCleared) {
    keys->setCurrentGroup(3);
    keys->setCurrentTrack(1);
    keys->setCurrentGroup(4);
    keys->setCurrentTrack(-1);
    keys->setCurrentGroup(3);
    keys->clearCurrentGroup();  // does nothing
    EXPECT_EQ(keys->getGroups().at(3).currentTrack, 1);
    EXPECT_EQ(keys->getGroups().at(4).currentTrack, -1);
    keys->clearGroups();
    EXPECT_TRUE(keys->getGroups().empty());
    EXPECT_EQ(keys->getCurrentGroup(), 3);
}

TEST_F(ControllTiviTest, TheArrowsMoveTheFocusAndEnterPressesNothingElseCounts) {
    using Key = engine::EventKeyboard::KeyCode;
    keys->setRecordingForTest(true);
    for (Key key : {Key::KEY_LEFT_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_UP_ARROW,
                    Key::KEY_DOWN_ARROW, Key::KEY_ENTER})
        EXPECT_TRUE(keys->pressKey(key)) << static_cast<int>(key);
    for (Key key : {Key::KEY_BACK, Key::KEY_SPACE, static_cast<Key>(30), static_cast<Key>(163)})
        EXPECT_FALSE(keys->pressKey(key)) << static_cast<int>(key);
    // Refused keys leave no entry, so the list holds just the five accepted ones in the order
    // pressed.
    EXPECT_EQ(keys->getAskedForTest(),
              (std::vector<std::string>{"left", "right", "top", "bottom", "press"}));
    // The registry is shared, so recording left on would carry over into later tests.
    keys->setRecordingForTest(false);
}
