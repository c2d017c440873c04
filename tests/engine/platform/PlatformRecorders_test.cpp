/*
 * Checks that the analytics and link-opening recorders store what callers pass them, in order,
 * where a test can read it back, and that opening a link keeps its address out of the log.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/UrlOpener.h"
#include "support/EngineTest.h"

namespace {

using PlatformRecorders = EngineTest;

TEST_F(PlatformRecorders, AnalyticsRecordsProgressionAndDesignEvents) {
    GameAnalytics::addProgressionEvent(GameAnalytics::PROGRESSION_COMPLETE, "LayerAsk",
                                       "AskInviteFriend", "Press");
    GameAnalytics::addDesignEvent("DailyBonus", 3);
    GameAnalytics::addDesignEvent("Opened");
    const auto& events = GameAnalytics::getEventsForTest();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, GameAnalytics::Event::Kind::PROGRESSION);
    // Fixes the number stored for PROGRESSION_COMPLETE.
    EXPECT_EQ(events[0].status, 2);
    EXPECT_EQ(events[0].parts, (std::vector<std::string>{"LayerAsk", "AskInviteFriend", "Press"}));
    EXPECT_EQ(events[1].kind, GameAnalytics::Event::Kind::DESIGN);
    EXPECT_EQ(events[1].parts, std::vector<std::string>{"DailyBonus"});
    EXPECT_TRUE(events[1].hasValue);
    EXPECT_EQ(events[1].value, 3.0);
    // An event sent without a value is marked as such, so it differs from one sent with zero.
    EXPECT_FALSE(events[2].hasValue);
}

TEST_F(PlatformRecorders, UrlOpenerRecordsWithoutLoggingTheAddress) {
    engine::LogCapture log;
    EXPECT_TRUE(engine::UrlOpener::open("market://details?id=com.example.secretpkg"));
    // An empty address is refused and leaves no entry, so the list below holds just the first one.
    EXPECT_FALSE(engine::UrlOpener::open(""));
    EXPECT_EQ(engine::UrlOpener::getOpenedForTest(),
              std::vector<std::string>{"market://details?id=com.example.secretpkg"});
    EXPECT_FALSE(log.contains("secretpkg")) << log.text();
}

}  // namespace
