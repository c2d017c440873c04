#include <tinyxml2.h>

#include <map>
#include <set>

#include "PlayTest.h"
#include "engine/tmx/TmxLayer.h"
#include "engine/tmx/TmxMap.h"
#include "engine/tmx/TmxObjectGroup.h"
#include "levelplay/LevelRunner.h"
#include "levelplay/TapList.h"
#include "support/ShippedLevels.h"

// The shipped content as a whole: every level spot of the level maps has its level, every level
// has three stars, and every kind of deadly terrain, enemy and item is used by some level and
// met in the solved run of one.
namespace {

const std::vector<std::string> kDeadlyKinds = {"die", "die_top", "die_bot", "die_left",
                                               "die_right"};

// The level numbers of the spots of level map `map`, or nothing when the map has no file:
// "start_level" of its attributes and one level per row of its locations.
std::vector<int> levelSpots(int map) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(
        "layermap/" + std::to_string(map) + ".xml");
    tinyxml2::XMLDocument doc;
    if (text.empty() || doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement())
        return {};
    int start = 0, spots = 0;
    for (auto* section = doc.RootElement()->FirstChildElement(); section;
         section = section->NextSiblingElement()) {
        std::string name = section->Name();
        if (name == "attributes" && section->FirstChildElement())
            start = section->FirstChildElement()->IntAttribute("start_level");
        if (name == "locations") {
            spots = 0;
            for (auto* row = section->FirstChildElement(); row; row = row->NextSiblingElement())
                ++spots;
        }
    }
    std::vector<int> levels;
    for (int i = 0; i < spots; ++i) levels.push_back(start + i);
    return levels;
}

std::string levelFile(int level) {
    return "map/lv_" + std::to_string(level) + ".tmx";
}

// The kinds a level uses: terrain polyline names, enemy skeletons, item skeletons and abilities.
std::set<std::string> kindsIn(engine::TmxMap* map) {
    std::set<std::string> kinds;
    if (auto* terrain = map->getObjectGroup("terrain"))
        for (const engine::TmxObject& object : terrain->getObjects()) kinds.insert(object.name);
    if (auto* enemies = map->getObjectGroup("enemies"))
        for (const engine::TmxObject& object : enemies->getObjects())
            kinds.insert(TmxGidData::share()->getDataWithGid(object.gid)["name"]);
    if (engine::TmxLayer* items = map->getLayer("items")) {
        const engine::Size size = map->getMapSize();
        for (int c = 0; c < int(size.width); ++c)
            for (int r = 0; r < int(size.height); ++r) {
                int gid = items->getTileGIDAt(engine::Vec2(float(c), float(r)));
                if (gid > 0) kinds.insert(TmxGidData::share()->getDataWithGid(gid)["name"]);
            }
    }
    return kinds;
}

int starsIn(engine::TmxMap* map) {
    int stars = 0;
    engine::TmxLayer* items = map->getLayer("items");
    const engine::Size size = map->getMapSize();
    for (int c = 0; items && c < int(size.width); ++c)
        for (int r = 0; r < int(size.height); ++r) {
            int gid = items->getTileGIDAt(engine::Vec2(float(c), float(r)));
            stars += gid > 0 && TmxGidData::share()->getDataWithGid(gid)["name"] == "bao_cake";
        }
    return stars;
}

// The enemy and item kinds of the tile table, by skeleton name.
std::set<std::string> tableKinds() {
    std::set<std::string> kinds;
    for (int gid = 1; gid <= 64; ++gid) {
        std::map<std::string, std::string> attrs = TmxGidData::share()->getDataWithGid(gid);
        const std::string& name = attrs["name"];
        if (!attrs["speed"].empty() || !attrs["ability"].empty() || name == "tien" ||
            name == "bao_cake")
            kinds.insert(name);
    }
    return kinds;
}

}  // namespace

class LevelContent : public PlayTest {
protected:
    engine::TmxMap* map(int level) { return engine::TmxMap::create(levelFile(level)); }
};

TEST_F(LevelContent, EveryLevelSpotHasItsLevelAndEveryLevelThreeStars) {
    std::set<int> levels;
    for (int m : {1, 2}) {
        std::vector<int> spots = levelSpots(m);
        if (engine::FileUtils::getInstance()->isFileExist("layermap/" + std::to_string(m) +
                                                          ".xml")) {
            EXPECT_EQ(spots.size(), 15u) << "level map " << m;
        }
        levels.insert(spots.begin(), spots.end());
    }
    for (int n = 1; n <= kShippedLevelCount; ++n) levels.insert(n);  // the two maps of fifteen
    for (int level : levels) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(levelFile(level))) << level;
        engine::TmxMap* m = map(level);
        ASSERT_NE(m, nullptr) << level;
        EXPECT_EQ(starsIn(m), 3) << "level " << level;
    }
}

class KindMet : public PlayTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Whether the kind was met in a run: an enemy killed, an item taken, terrain touched.
    static bool met(const std::string& kind, const LevelRunner::RunStats& s) {
        if (kind == "tien") return s.coins > 0;
        if (kind == "bao_cake") return s.stars > 0;
        if (s.kills.count(kind)) return true;
        if (s.terrainTouched.count(kind)) return true;
        for (const std::string& ability : s.abilities)
            if (kind == "item_" + std::string(ability == "jump_the_air" ? "tail" : ability))
                return true;
        return false;
    }
};

// Each kind in the tile table (enemies and items) and each deadly terrain kind is used by some
// level, and the solved run of the first level that uses it meets it (looking further only if
// that one does not).
TEST_P(KindMet, InTheSolvedRunOfALevelThatUsesIt) {
    const std::string kind = GetParam();
    std::vector<int> users;
    for (int n = 1; n <= kShippedLevelCount; ++n) {
        engine::TmxMap* m = engine::TmxMap::create(levelFile(n));
        ASSERT_NE(m, nullptr);
        if (kindsIn(m).count(kind)) users.push_back(n);
    }
    ASSERT_FALSE(users.empty()) << "no level uses " << kind;
    for (int level : users) {
        TapList taps;
        std::string error;
        ASSERT_TRUE(TapList::load(
            fixturesDir() + "/level/taps/lv_" + std::to_string(level) + ".txt", taps, error))
            << error;
        LevelRunner runner;
        bool found = false;
        runner.playTapList(level, taps, [&](size_t, LevelRunner::Outcome) {
            found = found || met(kind, runner.stats());
        });
        if (found) return;
    }
    ADD_FAILURE() << kind << " is used by " << users.size()
                  << " levels and met in none of their solved runs";
}

std::vector<std::string> allKinds() {
    // Named here, as the test names are made before any fixture has read the tile table; the
    // test below keeps the list in step with the table.
    std::vector<std::string> kinds = kDeadlyKinds;
    for (const char* k :
         {"ene1", "ene2", "ene_fly", "tien", "bao_cake", "item_tail", "item_sword", "item_cloud"})
        kinds.push_back(k);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindMet, ::testing::ValuesIn(allKinds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST_F(LevelContent, TheKindsCheckedAreThoseOfTheTileTable) {
    std::set<std::string> checked;
    for (const std::string& k : allKinds()) checked.insert(k);
    for (const std::string& k : tableKinds()) EXPECT_TRUE(checked.count(k)) << k;
}
