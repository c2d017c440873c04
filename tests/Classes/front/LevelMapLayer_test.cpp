/*
 * Checks how a level map is built from its XML file and how it answers touches. Tests either write
 * a small map file with straightMap and open it as map 7, or open the bundled maps 1 and 2, and
 * then read the locations, the map node and the scene's children. Progress comes from the shared
 * UserData, so it has to be set before openMap, which builds the buttons and locks from it. Touch
 * tests first run 120 frames, because the curtain has to be open before a tap counts.
 */
#include <string>

#include "FrontTest.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Widget.h"
#include "front/LayerLevelInfo.h"
#include "services/UserData.h"

namespace {

// A map file of `spots` spots 100 apart on a line, starting at `start`.
std::string straightMap(int spots, int start, const std::string& extra = "") {
    // Spot i stands at x = 100 + 100 * i, with its two control points a third and two thirds of
    // the way to the next one: spot 1 gives 200, 233 and 266, all at y 300. `extra` goes in after
    // the locations, so it can repeat a section or add an unknown one.
    std::string xml = "<m><attributes><a size=\"3000x999\" start_level=\"" + std::to_string(start) +
                      "\"/></attributes><locations>";
    for (int i = 0; i < spots; ++i) {
        int x = 100 + 100 * i;
        xml += "<s pos=\"" + std::to_string(x) + "x300\" controlA=\"" + std::to_string(x + 33) +
               "x300\" controlB=\"" + std::to_string(x + 66) + "x300\"/>";
    }
    return xml + "</locations>" + extra + "</m>";
}

// An open level's button is a Widget and a lock is another kind of node. A spot with no button
// gives false too, so a caller that reads false as open needs a map whose spots are filled.
bool isLock(const LevelMapLayer::Location& spot) {
    return spot.button && !dynamic_cast<engine::ui::Widget*>(spot.button.get());
}

}  // namespace

class LevelMapTest : public FrontTest {};

TEST_F(LevelMapTest, NSpotsGiveNButtonsOrLocksAndNMinusOnePaths) {
    // One spot is the smallest map: it has a button but no path at all.
    for (int n : {1, 4}) {
        writeFile("layermap/7.xml", straightMap(n, 1));
        LevelMapLayer* map = openMap(7);
        ASSERT_EQ(map->getLocations().size(), size_t(n));
        int paths = 0;
        for (const auto& spot : map->getLocations()) {
            EXPECT_TRUE(spot.button);
            EXPECT_EQ(spot.button->getParent(), map->getMapNode());
            if (!spot.dots.empty()) ++paths;
        }
        // A path's dots are kept with the spot it leaves from, so the last spot has none and four
        // spots give three paths.
        EXPECT_EQ(paths, n - 1);
        EXPECT_TRUE(map->getLocations().back().dots.empty());
    }
}

TEST_F(LevelMapTest, LeavingTheMapLeavesNothingOfItRunning) {
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    runEmptyScene();
    frames(2);
    // The baseline is taken with an empty scene that has run two frames, the same state in which
    // the count is read again at the end.
    const size_t before = actions->getNumberOfRunningActions();
    // With level 1 done, levels 1 and 2 are open and 3 and 4 locked, so the four spots cover both
    // kinds of node.
    UserData::share()->setLevelMapComplete(1);  // open buttons and locks alike
    writeFile("layermap/7.xml", straightMap(4, 1));
    openMap(7);
    runEmptyScene();  // a level starts, another map opens
    frames(2);
    EXPECT_EQ(actions->getNumberOfRunningActions(), before);
}

TEST_F(LevelMapTest, LevelsOpenUpToOneAfterTheHighestCompleted) {
    struct Case {
        int map, done;
        std::string open;  // per spot: o open, l lock (first five spots)
    };
    // A level is open when it is at most done + 1. Map 2 starts at level 16, so 14 done leaves it
    // shut, 15 done opens its first spot, and 17 done opens 16, 17 and 18, which reads "oooll".
    for (const Case& c : {Case{1, 0, "ollll"}, Case{1, 3, "ooool"}, Case{2, 14, "lllll"},
                          Case{2, 15, "ollll"}, Case{2, 17, "oooll"}}) {
        UserData::share()->setLevelMapComplete(c.done);
        LevelMapLayer* map = openMap(c.map);
        ASSERT_EQ(map->getLocations().size(), 15u);
        EXPECT_EQ(map->getStartLevel(), c.map == 1 ? 1 : 16);
        std::string seen;
        for (int i = 0; i < 5; ++i) seen += isLock(map->getLocations()[i]) ? 'l' : 'o';
        EXPECT_EQ(seen, c.open) << "map " << c.map << ", done " << c.done;
    }
}

TEST_F(LevelMapTest, ButtonsShowTheLevelNumberAndItsStars) {
    UserData::share()->setLevelMapComplete(2);
    // The stars are stored as a JSON list in a string, one entry per star in order, so the gap at
    // the second entry shows that each star follows its own entry.
    UserData::share()->setNumberStar(1, "[\"enable\",\"disable\",\"enable\"]");
    LevelMapLayer* map = openMap(1);
    engine::Node* first = map->getLocations()[0].button.get();
    engine::Node* second = map->getLocations()[1].button.get();
    EXPECT_EQ(textOf(first, "level"), "1");
    EXPECT_EQ(textOf(second, "level"), "2");
    EXPECT_TRUE(first->getChildByName("star_1")->isVisible());
    EXPECT_FALSE(first->getChildByName("star_2")->isVisible());
    EXPECT_TRUE(first->getChildByName("star_3")->isVisible());
    // No list was stored for level 2, and its stars stay hidden although the level is completed.
    for (const char* star : {"star_1", "star_2", "star_3"})
        EXPECT_FALSE(second->getChildByName(star)->isVisible()) << star;
}

TEST_F(LevelMapTest, EveryYIsShiftedToKeepTheMapCentredOnTheScreenHeight) {
    for (int height : {640, 720, 800}) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->setFrameSize(1280, float(height));
        // FIXED_WIDTH keeps 1280 units across, so with a frame 1280 wide the visible height equals
        // the frame's height, as the next check confirms.
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
        ASSERT_EQ(view->getVisibleSize().height, float(height));
        writeFile("layermap/7.xml", straightMap(2, 1));
        LevelMapLayer* map = openMap(7);
        // Half the difference to the design height of 720: a 640 screen moves y 300 down to 260,
        // an 800 screen moves it up to 340.
        float shift = (height - 720) / 2.0f;
        const auto& spot = map->getLocations()[0];
        EXPECT_EQ(spot.pos, engine::Vec2(100, 300 + shift)) << height;
        EXPECT_EQ(spot.controlA, engine::Vec2(133, 300 + shift)) << height;
        EXPECT_EQ(spot.controlB, engine::Vec2(166, 300 + shift)) << height;
        // The content height is the screen's whatever "size" says; the width is the file's.
        EXPECT_EQ(map->getMapNode()->getContentSize(), engine::Size(3000, float(height)));
    }
}

TEST_F(LevelMapTest, AMissingOrBrokenMapFileGivesAnEmptyMapAndALogLine) {
    struct Case {
        int map;
        const char* content;  // null: no file
        const char* logged;
    };
    // The four ways to fail are no file, XML that is cut off, an empty file, and valid XML without
    // the attributes section. The last one does name two spots, yet they must get neither buttons
    // nor dots.
    for (const Case& c :
         {Case{8, nullptr, "level map: cannot read layermap/8.xml"},
          Case{9, "<m><locations><s pos=\"1x1\"/>", "level map: layermap/9.xml is not a map file"},
          Case{10, "", "level map: layermap/10.xml is not a map file"},
          Case{11, "<m><locations><s pos=\"100x100\"/><s pos=\"200x100\"/></locations></m>",
               "level map: layermap/11.xml has no attributes"}}) {
        if (c.content) writeFile("layermap/" + std::to_string(c.map) + ".xml", c.content);
        // The capture has to exist before the map opens, since the line is written while the file
        // is being read.
        engine::LogCapture log;
        LevelMapLayer* map = openMap(c.map);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        for (const auto& spot : map->getLocations()) {
            EXPECT_FALSE(spot.button);
            EXPECT_TRUE(spot.dots.empty());
        }
        frames(90);  // the map keeps running
        EXPECT_EQ(sceneChild("LevelMapLayer"), map);
    }
}

TEST_F(LevelMapTest, ARepeatedSectionKeepsItsLastRowsAndUnknownOnesAreIgnored) {
    // The file holds two locations sections, the first with three spots and the second with two.
    // The second replaces the first rather than adding to it, so two spots remain and the first
    // stands at 50, 50.
    writeFile("layermap/7.xml",
              straightMap(3, 1,
                          "<locations><s pos=\"50x50\"/><s pos=\"80x50\"/></locations>"
                          "<notes><n text=\"x\"/></notes>"));
    LevelMapLayer* map = openMap(7);
    ASSERT_EQ(map->getLocations().size(), 2u);
    EXPECT_EQ(map->getLocations()[0].pos, engine::Vec2(50, 50));
    // The rows of a section that the map does not use can still be read by name. An attribute that
    // a row lacks comes back as an empty string.
    EXPECT_EQ(LevelMapLayer::section("notes").size(), 1u);
    EXPECT_EQ(LevelMapLayer::attribute(LevelMapLayer::section("notes")[0], "missing"), "");
}

TEST_F(LevelMapTest, BackgroundSkeletonsBelongToTheMapNodeAlone) {
    LevelMapLayer* map = openMap(1);
    frames(1);  // the autorelease pool has drained
    int skeletons = 0;
    for (engine::Node* child : map->getMapNode()->getChildren()) {
        auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(child);
        if (!skeleton) continue;
        ++skeletons;
        // The one reference is the map node's. A second would keep the skeleton alive after the
        // map is gone.
        EXPECT_EQ(skeleton->getReferenceCount(), 1u);
        ASSERT_NE(skeleton->getCurrent(0), nullptr);
        EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "idle");
        EXPECT_TRUE(skeleton->getCurrent(0)->getLoop());
    }
    EXPECT_EQ(skeletons, 4);  // the two skies and the two hills of the bundled map 1
}

// The bundled maps as a player meets them, every level open: the map arrows leave each spot's
// button free wherever the map is scrolled to, and the backgrounds reach across the whole map.
TEST_F(LevelMapTest, TheBundledMapsLeaveTheirSpotsFreeAndTheirBackdropsWhole) {
    // Levels 1 to 30 fill both maps at 15 spots each, so every spot holds a button and none a
    // lock.
    UserData::share()->setLevelMapComplete(30);
    for (int number : {1, 2}) {
        LevelMapLayer* map = openMap(number);
        frames(1);
        engine::Node* mapNode = map->getMapNode();
        for (const char* arrow : {"back_btn", "next_btn"}) {
            engine::Node* button = map->findChildByName(arrow);
            ASSERT_NE(button, nullptr);
            engine::Rect box = button->getBoundingBox();
            // Just the origin is converted and the size is taken over as it is, so the box is
            // right as long as the arrow's parents are not scaled.
            box.origin = button->getParent()->convertToWorldSpace(box.origin);
            for (const auto& spot : map->getLocations()) {
                // This box is in the map node's coordinates, whose heights match world heights
                // while the node is unscaled and at y 0. Two height ranges overlap when each one
                // starts below the other's top, and that is what must not happen here.
                engine::Rect at = spot.button->getBoundingBox();
                // Any scroll moves the spot sideways only: compare the heights.
                EXPECT_FALSE(at.getMaxY() > box.getMinY() && at.getMinY() < box.getMaxY())
                    << "map " << number << ": " << arrow << " level spot at " << at.getMidX();
            }
        }
        // The starting values lie far outside any map, so the first skeleton sets both edges. A
        // map without skeletons keeps them and fails both checks below.
        float left = 1e9f, right = -1e9f;
        for (engine::Node* child : mapNode->getChildren())
            if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(child)) {
                left = std::min(left, skeleton->getBoundingBox().getMinX());
                right = std::max(right, skeleton->getBoundingBox().getMaxX());
            }
        EXPECT_LE(left, 0) << "map " << number;
        EXPECT_GE(right, mapNode->getContentSize().width) << "map " << number;
    }
}

TEST_F(LevelMapTest, ATapOnAnOpenButtonOpensItsLevelAndALockDoesNothing) {
    LevelMapLayer* map = openMap(1);
    frames(120);  // the curtain has opened
    // No progress is set here, so level 1 alone is open and the second spot is a lock.
    tap(map->getLocations()[1].button.get());
    EXPECT_EQ(sceneChild("LayerLevelInfo"), nullptr);
    tap(map->getLocations()[0].button.get());
    auto* info = dynamic_cast<LayerLevelInfo*>(sceneChild("LayerLevelInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getLevelMap(), 1);
}

TEST_F(LevelMapTest, ADragThatStartsOnAButtonScrollsTheMapAndOpensNothing) {
    LevelMapLayer* map = openMap(1);
    frames(120);
    // Measured before the drag, because the button moves with the map and its centre would be
    // elsewhere afterwards.
    engine::Vec2 start = centreOf(map->getLocations()[0].button.get());
    // The finger stays on the button, which moves along with the map.
    drag(start, start - engine::Vec2(60, 0), 6);
    // The finger moves 60 to the left and the map follows from x 0; the bound of -59 leaves one
    // unit of tolerance.
    EXPECT_LT(map->getMapNode()->getPositionX(), -59.0f);
    EXPECT_EQ(sceneChild("LayerLevelInfo"), nullptr);
}
