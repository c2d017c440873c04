/*
 * Checks what the skeleton loader takes from a JSON and atlas pair: animation lengths, event keys
 * with their fallbacks, names, skins and the declared size. The fixture tests load a skeleton by
 * its base name and assert that the pointer is not null before reading it, and the length cases
 * run one body over a table. The failure and range tests hand bad paths or JSON text straight to
 * the factories and, for refusals, look in the captured log for the reason.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"
#include "support/EngineTest.h"

using namespace engine;

class SkeletonDataTest : public EngineTest {
protected:
    // The two files of a fixture share one base name, so "hero" stands for both hero.json and
    // hero.atlas. A failed load comes back as null, which is why callers assert before they read.
    SkeletonData* load(const std::string& name) {
        std::string base = fixturesDir() + "/skeleton/" + name;
        return SkeletonData::create(base + ".json", base + ".atlas");
    }
};

struct DurationCase {
    const char* skeleton;
    const char* animation;
    float duration;  // the latest key over every timeline kind, nested ones included
};

// The parameter interface is mixed in beside the fixture, because the fixture already brings the
// test base class and TestWithParam would bring it a second time.
class SkeletonDuration : public SkeletonDataTest,
                         public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SkeletonDuration, IsTheLatestKeyTime) {
    SkeletonData* data = load(GetParam().skeleton);
    ASSERT_NE(data, nullptr);
    const SkeletonAnimationInfo* info = data->findAnimation(GetParam().animation);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->duration, GetParam().duration);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, SkeletonDuration,
    ::testing::Values(DurationCase{"hero", "idle", 1.2f},        // bone rotate
                      DurationCase{"hero", "attack_row", 0.8f},  // slot colour beats bone
                      DurationCase{"hero", "walk", 0.6f},        // deform, three levels deep
                      DurationCase{"hero", "jump", 0.9f},        // an event beats draw order
                      DurationCase{"hero", "win", 1.5f},         // ik
                      DurationCase{"flag", "show", 0.5f},        // first key without "time"
                      DurationCase{"flag", "wave", 0.7f},        // path
                      DurationCase{"flag", "lean", 0.35f},       // transform
                      DurationCase{"flag", "still", 0.0f}));

TEST_F(SkeletonDataTest, EventKeysAreSortedAndFallBackToTheirDefaults) {
    SkeletonData* data = load("hero");
    ASSERT_NE(data, nullptr);
    const auto& attack = data->findAnimation("attack_row")->events;
    // The count is asserted fatally, since the lines below index the list and would otherwise read
    // past its end.
    ASSERT_EQ(attack.size(), 2u);
    EXPECT_FLOAT_EQ(attack[0].time, 0.25f);
    EXPECT_FLOAT_EQ(attack[1].time, 0.45f);
    EXPECT_EQ(attack[0].name, "damge");

    const auto& walk = data->findAnimation("walk")->events;
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0].intValue, 1);  // the defaults of "step"
    EXPECT_FLOAT_EQ(walk[0].floatValue, 0.5f);
    EXPECT_EQ(walk[0].stringValue, "left");
    EXPECT_EQ(walk[1].intValue, 2);  // the key's own values
    EXPECT_FLOAT_EQ(walk[1].floatValue, 0.5f);
    EXPECT_EQ(walk[1].stringValue, "right");
    EXPECT_FLOAT_EQ(data->findAnimation("jump")->events[0].floatValue, 2.0f);
}

TEST_F(SkeletonDataTest, ReadsNamesSkinsOfBothFormsAndTheDeclaredSize) {
    SkeletonData* hero = load("hero");
    ASSERT_NE(hero, nullptr);
    // Vectors compare in order, so the names must come out in this sequence and not merely be
    // present.
    EXPECT_EQ(hero->getAnimationNames(),
              (std::vector<std::string>{"idle", "attack_row", "walk", "jump", "win"}));
    EXPECT_EQ(hero->getSkinNames(), (std::vector<std::string>{"default", "average", "sword"}));
    EXPECT_TRUE(hero->hasDeclaredSize());
    EXPECT_EQ(hero->getDeclaredBounds(), Rect(-30, -2, 60, 120));
    EXPECT_EQ(hero->findAnimation("fly"), nullptr);

    SkeletonData* flag = load("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getSkinNames(), (std::vector<std::string>{"default", "red"}));
    EXPECT_TRUE(flag->hasSkin("red"));
    EXPECT_FALSE(flag->hasDeclaredSize());
}

TEST_F(SkeletonDataTest, BadFilesGiveNullAndALogLine) {
    const std::string dir = fixturesDir() + "/skeleton/";
    struct Case {
        std::string json, atlas, logged;
    } cases[] = {
        {dir + "absent.json", dir + "hero.atlas", "not found"},
        {dir + "hero.json", dir + "absent.atlas", "atlas"},
        {dir + "broken.json", dir + "broken.atlas", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a line logged by an earlier case from satisfying
        // this one.
        LogCapture log;
        EXPECT_EQ(SkeletonData::create(c.json, c.atlas), nullptr) << c.json;
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    LogCapture log;
    // Well-formed JSON is still refused when its root is an array; the second argument is the name
    // that the log line must carry.
    EXPECT_EQ(SkeletonData::createFromJson("[1, 2]", "list"), nullptr);
    EXPECT_TRUE(log.contains("list"));
}

TEST_F(SkeletonDataTest, NumbersOutOfRangeAreClampedAndDeepFilesRead) {
    // The first event gives no int, so it takes the default of -1e300, clamped to the smallest
    // int. The second has its own values, each cut to the nearest end of its type's range. Its
    // time of 1e300 becomes the largest float and, being the latest key, also sets the duration.
    SkeletonData* data = SkeletonData::createFromJson(
        R"({"events": {"e": {"int": -1e300}},
            "animations": {"a": {"events": [{"name": "e", "time": 0.5}, {"name": "e", "int": 1e300,
                                             "float": -1e300, "time": 1e300}]}}})",
        "range");
    ASSERT_NE(data, nullptr);
    const SkeletonAnimationInfo* a = data->findAnimation("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->events.size(), 2u);
    EXPECT_EQ(a->events[0].intValue, std::numeric_limits<int>::min());
    EXPECT_EQ(a->events[1].intValue, std::numeric_limits<int>::max());
    EXPECT_EQ(a->events[1].floatValue, -std::numeric_limits<float>::max());
    EXPECT_EQ(a->duration, std::numeric_limits<float>::max());

    // Nesting far deeper than any exported file neither exhausts the stack nor loses the rest.
    const size_t depth = 200000;
    // The only time sits inside all 200000 arrays, so a duration of 2 can come out only if the
    // search reached the innermost level.
    std::string deep = std::string(depth, '[') + R"({"time": 2})" + std::string(depth, ']');
    data =
        SkeletonData::createFromJson(R"({"animations": {"d": {"bones": )" + deep + "}}}", "deep");
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("d")->duration, 2.0f);
}
