/*
 * Loads maps through TmxMap::create and compares what comes back with values written out by hand.
 * Two fixture classes supply the input: one reads the stored encodings map or writes a small map
 * text to the writable directory, the other loads a stored map of objects before its tests run. A
 * map that loads is checked through its layers, object groups, tilesets and properties. A map that
 * must be refused has to give a null pointer and a log line, caught by a LogCapture made before
 * the load. Much of the arithmetic rests on two rules: gids carry flip bits on top, and object
 * positions are turned from the file's y-down to y-up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxMap.h"
#include "support/EngineTest.h"

using namespace engine;

// Base of the other fixture classes here. loadFixture() can return null when the load fails, so
// the tests assert on the pointer before they use it.
class TmxMapTest : public EngineTest {
protected:
    TmxMap* loadFixture() { return TmxMap::create(fixturesDir() + "/tmx/all_encodings.tmx"); }

    // Writes `text` as a map file in the writable directory and returns its path.
    std::string writeMap(const std::string& name, const std::string& text) {
        // The name is joined with no slash between, unlike the paths built on fixturesDir(), so
        // writableDir() has to end in a separator.
        std::string path = writableDir() + name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the text is complete on disk before a test hands the path to
        // TmxMap::create.
        std::ofstream(path) << text;
        return path;
    }
};

// The gids every fixture layer holds, flip bits already masked.
const int kGids[3][4] = {{1, 2, 0, 3}, {0, 5, 6, 0}, {7, 0, 8, 9}};

// The parameter is the name of a layer in the one fixture map, where layers are named after the
// way their data is stored. One expected table therefore serves the whole suite.
class TmxLayerEncoding : public TmxMapTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TmxLayerEncoding, ReadsTheSameGidsWithFlipBitsMasked) {
    TmxMap* map = loadFixture();
    // A fatal assertion, because going on would dereference null; the value checks below are
    // EXPECT, so one wrong tile does not hide the others.
    ASSERT_NE(map, nullptr);
    TmxLayer* layer = map->getLayer(GetParam());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLayerSize(), Size(4, 3));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The table is indexed row first while Vec2 takes the column first: Vec2(2, 1) is
            // compared with kGids[1][2], which is 6.
            EXPECT_EQ(layer->getTileGIDAt(Vec2(col, row)), kGids[row][col]) << col << "," << row;
        }
    }
    // Column 1, row 1 holds gid 5 and column 2, row 2 holds gid 8. The loop above read them as
    // plain numbers, so the flip bits have to come back here, through the flags.
    EXPECT_EQ(layer->getTileFlagsAt(Vec2(1, 1)), TmxLayer::FLIPPED_HORIZONTALLY);
    EXPECT_EQ(layer->getTileFlagsAt(Vec2(2, 2)),
              TmxLayer::FLIPPED_VERTICALLY | TmxLayer::FLIPPED_DIAGONALLY);
}

// These strings must match layer names in the fixture map. The test of layer order further down
// lists the same six names, so a new encoding layer has to be added in both places.
INSTANTIATE_TEST_SUITE_P(Encodings, TmxLayerEncoding,
                         ::testing::Values("csv", "base64", "zlib", "gzip", "zstd", "xml"));

// Float properties and object places read as the C library reads them, to the last bit,
// however short or long the number.
TEST_F(TmxMapTest, NumbersReadAsTheCLibraryReadsThem) {
    // The list mixes short forms (".5", "5.", "+2", "1e3") with numbers that need rounding.
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and strtof gives 16777216
    // for it.
    const std::vector<std::string> texts = {
        "0",       "7",        "-12",      "1.5",      "0.1",       "-3.25", "1234.567",
        "9999999", "999999.9", "0.000001", "12345678", "1.2345678", ".5",    "5.",
        "1e3",     "+2",       "-0.3",     "16777217", "0.3333333", "2.675", "-9999.999"};
    std::string properties;
    for (size_t i = 0; i < texts.size(); ++i) {
        properties += "<property name=\"p" + std::to_string(i) + "\" type=\"float\" value=\"" +
                      texts[i] + "\"/>";
    }
    // The object takes texts[6], "1234.567", as its x and texts[4], "0.1", as its width, so
    // reordering the list breaks the two checks at the end. Those fields are read as written,
    // whereas y goes through the y-up subtraction, which could round.
    std::string path = writeMap("numbers.tmx",
                                "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                                "<properties>" +
                                    properties +
                                    "</properties>"
                                    "<objectgroup name=\"o\"><object x=\"" +
                                    texts[6] + "\" y=\"0\" width=\"" + texts[4] +
                                    "\" height=\"0\"/></objectgroup></map>");
    TmxMap* map = TmxMap::create(path);
    ASSERT_NE(map, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The index makes the property names p0, p1 and so on, which ties a result back to its
        // source text. The text is streamed into the failure message because the name alone says
        // little.
        EXPECT_EQ(map->getProperty("p" + std::to_string(i)),
                  Value(std::strtof(texts[i].c_str(), nullptr)))
            << texts[i];
    }
    const TmxObject& object = map->getObjectGroup("o")->getObjects().at(0);
    // EXPECT_EQ compares floats exactly, without the tolerance of EXPECT_FLOAT_EQ, so a parser
    // that is off by the last bit fails.
    EXPECT_EQ(object.x, std::strtof("1234.567", nullptr));
    EXPECT_EQ(object.width, std::strtof("0.1", nullptr));
}

TEST_F(TmxMapTest, ReadsSizesAndTypedProperties) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(32, 16));
    // Map size times tile size: 4 * 32 = 128 wide and 3 * 16 = 48 high. The 48 is also the height
    // from which object positions are subtracted in later tests.
    EXPECT_EQ(map->getContentSize(), Size(128, 48));
    EXPECT_EQ(map->getProperty("speed_scroll_map"), Value(2.5f));
    EXPECT_EQ(map->getProperty("keep_jump_higher"), Value(true));
    EXPECT_EQ(map->getProperty("lives"), Value(3));
    EXPECT_EQ(map->getProperty("music"), Value("level_1"));
    EXPECT_EQ(map->getProperty("bg_1").asString(), "[\"sky\",\"-3\",\"0.5\"]");
    EXPECT_TRUE(map->getProperty("bg_2").isNull());
    EXPECT_FALSE(map->getProperty("absent").asBool());
    EXPECT_EQ(map->getLayer("csv")->getProperty("solid"), Value(false));
    // A layer or group name the map does not have gives a null pointer, so callers have to check
    // before they use the result.
    EXPECT_EQ(map->getLayer("missing"), nullptr);
    EXPECT_EQ(map->getObjectGroup("missing"), nullptr);
}

TEST_F(TmxMapTest, LayersInGroupFoldersAreChildNodesInFileOrder) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    std::vector<std::string> names;
    for (TmxLayer* layer : map->getLayers()) names.push_back(layer->getLayerName());
    EXPECT_EQ(names, (std::vector<std::string>{"csv", "base64", "zlib", "gzip", "zstd", "xml"}));
    // Compares pointers, not contents: the node found by name among the map's children is the same
    // object getLayer() returns.
    EXPECT_EQ(map->getChildByName("zlib"), map->getLayer("zlib"));
}

TEST_F(TmxMapTest, SetTileGidWritesAndZeroClears) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    TmxLayer* layer = map->getLayer("csv");
    layer->setTileGID(0, Vec2(1, 1));  // the flipped tile: clearing also drops its flags
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), 0);
    EXPECT_EQ(layer->getTileFlagsAt(Vec2(1, 1)), 0u);
    // This cell held 9 and its left neighbour 8. A write that landed one column off, or in a grid
    // shared between layers, would show in the two checks that follow.
    layer->setTileGID(42, Vec2(3, 2));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 2)), 42);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 2)), 8);                    // neighbours untouched
    EXPECT_EQ(map->getLayer("base64")->getTileGIDAt(Vec2(3, 2)), 9);  // other layers too
}

TEST_F(TmxMapTest, TilesOutsideTheGridReadZeroAndIgnoreWrites) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    TmxLayer* layer = map->getLayer("csv");
    // One point past the left, right and lower edges of the 4 by 3 grid, and one at row -0.5. The
    // last would become row 0 if it were cut toward zero first, so the sign has to be tested
    // before the cut.
    for (Vec2 outside : {Vec2(-1, 0), Vec2(4, 0), Vec2(0, 3), Vec2(0, -0.5f)}) {
        EXPECT_EQ(layer->getTileGIDAt(outside), 0);
        // Made anew for each point, so that a line logged for an earlier point cannot satisfy the
        // check.
        LogCapture log;
        layer->setTileGID(5, outside);
        EXPECT_TRUE(log.contains("no tile")) << outside.x << "," << outside.y;
    }
    // (3.9, 0.2) becomes column 3, row 0, where the table holds 3. Rounding to the nearest would
    // give column 4, outside the grid.
    EXPECT_EQ(layer->getTileGIDAt(Vec2(3.9f, 0.2f)), 3);  // fractions cut toward zero
}

TEST_F(TmxMapTest, ObjectsCarryFieldsPropertiesAndYUpPositions) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    TmxObjectGroup* enemies = map->getObjectGroup("enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->getProperty("layer_note"), Value("kept"));
    // Fatal, because the two elements are then indexed without a bounds check.
    ASSERT_EQ(enemies->getObjects().size(), 2u);
    const TmxObject& snail = enemies->getObjects()[0];
    EXPECT_EQ(snail.id, 3);
    EXPECT_EQ(snail.name, "snail");
    EXPECT_EQ(snail.type, "200x0");  // from "class"
    EXPECT_EQ(snail.shape, TmxObject::Shape::TILE);
    EXPECT_EQ(snail.gid, 12);  // flip bit masked
    EXPECT_TRUE(snail.flippedHorizontally);
    EXPECT_EQ(snail.x, 64.0f);
    // The map is 48 high, the file's y is 40 and the object is 16 high, so y is -8: the object
    // reaches below the map's lower edge and its position is not clamped.
    EXPECT_EQ(snail.y, 48.0f - 40 - 16);
    EXPECT_EQ(snail.width, 32.0f);
    EXPECT_EQ(snail.height, 16.0f);
    EXPECT_EQ(snail.rotation, 90.0f);
    EXPECT_EQ(snail.getProperty("speed"), Value(1.5f));
    EXPECT_EQ(snail.getProperty("boss"), Value(true));
    EXPECT_EQ(snail.getProperty("hp"), Value(4));
    EXPECT_EQ(snail.getProperty("note"), Value("slow"));
    // A property may share its name with a field. getProperty() reads the property's 999, while
    // the field x stays 64.
    EXPECT_EQ(snail.getProperty("x"), Value(999));
    EXPECT_TRUE(snail.getProperty("ghost").isNull());

    const TmxObject& bat = enemies->getObjects()[1];
    EXPECT_EQ(bat.type, "fly");
    // An object that shows no tile has gid 0, and toValueMap() then leaves the key out, as the
    // next test checks.
    EXPECT_EQ(bat.gid, 0);
    EXPECT_EQ(bat.shape, TmxObject::Shape::POLYGON);
    EXPECT_EQ(bat.points.size(), 3u);
    ASSERT_NE(enemies->getObject("bat"), nullptr);
    EXPECT_EQ(enemies->getObject("bat")->width, 16.0f);
    EXPECT_EQ(enemies->getObject("ghost"), nullptr);
}

TEST_F(TmxMapTest, AnObjectAsOneMapKeepsItsFieldsOverItsProperties) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    const ValueMap snail = map->getObjectGroup("enemies")->getObject("snail")->toValueMap();
    // Compared as a whole, so an extra key fails as well as a missing one. A tile object carries
    // no list of points, and the vertical and diagonal flips, which are not set, have no key here.
    const ValueMap expected = {{"id", Value(3)},
                               {"name", Value("snail")},
                               {"type", Value("200x0")},
                               {"x", Value(64.0f)},
                               {"y", Value(-8.0f)},
                               {"width", Value(32.0f)},
                               {"height", Value(16.0f)},
                               {"rotation", Value(90.0f)},
                               {"shape", Value("tile")},
                               {"gid", Value(12)},
                               {"flippedHorizontally", Value(true)},
                               {"speed", Value(1.5f)},
                               {"boss", Value(true)},
                               {"hp", Value(4)},
                               {"note", Value("slow")}};
    EXPECT_EQ(snail, expected);  // the property "x" does not replace the field
    const ValueMap bat = map->getObjectGroup("enemies")->getObject("bat")->toValueMap();
    EXPECT_EQ(valueAt(bat, "points").asValueVector().size(), 3u);
    // Uses count() because a key holding 0 must be told from a key that is not there.
    EXPECT_EQ(bat.count("gid"), 0u);
}

TEST_F(TmxMapTest, PolylinePointsStayRelativeToTheObject) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    TmxObjectGroup* terrain = map->getObjectGroup("terrain");
    ASSERT_NE(terrain, nullptr);
    const TmxObject* player = terrain->getObject("player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->y, 40.0f);  // no height: y-up is 48 - 8
    EXPECT_EQ(player->type, "");
    const TmxObject* ow = terrain->getObject("ow");
    ASSERT_NE(ow, nullptr);
    EXPECT_EQ(ow->x, 10.0f);
    EXPECT_EQ(ow->y, 28.0f);
    EXPECT_EQ(ow->shape, TmxObject::Shape::POLYLINE);
    // The points are not shifted by the object's place at (10, 28). The middle one stands at (10 +
    // 30, 28 - 4) = (40, 24) on the map.
    EXPECT_EQ(ow->points, (std::vector<Vec2>{{0, 0}, {30, -4}, {60.5f, 0}}));
    const ValueMap asMap = ow->toValueMap();
    // This reference points into asMap, which is why the map is held in a named local: a reference
    // into a temporary toValueMap() result would dangle. A polyline's points are under
    // "polylinePoints", a polygon's under "points".
    const ValueVector& points = valueAt(asMap, "polylinePoints").asValueVector();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(valueAt(points[1].asValueMap(), "x"), Value(30.0f));
    EXPECT_EQ(valueAt(points[1].asValueMap(), "y"), Value(-4.0f));
}

TEST_F(TmxMapTest, ObjectsCanBeStruckFromTheirGroup) {
    TmxMap* map = loadFixture();
    ASSERT_NE(map, nullptr);
    // getObjects() hands out the group's own vector, so erasing here changes what the group later
    // finds by name. As with any vector, erasing the first element invalidates references to the
    // elements, so none may be kept across it.
    std::vector<TmxObject>& objects = map->getObjectGroup("enemies")->getObjects();
    objects.erase(objects.begin());
    EXPECT_EQ(map->getObjectGroup("enemies")->getObjects().size(), 1u);
    EXPECT_EQ(map->getObjectGroup("enemies")->getObject("snail"), nullptr);
}

TEST_F(TmxMapTest, ReadsEmbeddedAndExternalTilesets) {
    const std::string dir = fixturesDir() + "/tmx/";
    TmxMap* map = TmxMap::create(dir + "tilesets.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTilesets().size(), 2u);

    const TmxTileset& ground = map->getTilesets()[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_EQ(ground.source, "");
    EXPECT_EQ(ground.firstGid, 1);
    EXPECT_EQ(ground.tileCount, 6);
    EXPECT_EQ(ground.columns, 3);
    EXPECT_EQ(ground.tileSize, Size(16, 16));
    EXPECT_EQ(ground.imagePath, dir + "pictures/ground.png");
    EXPECT_EQ(ground.imageSize, Size(56, 38));
    EXPECT_EQ(valueAt(ground.properties, "solid"), Value(true));
    // Gid 6 is the sixth tile, index 5, which with 3 columns is column 2 of row 1. x is 1 + 2 *
    // (16 + 2) = 37 and y is 1 + 1 * (16 + 2) = 19.
    EXPECT_EQ(ground.getTileRect(6), Rect(37, 19, 16, 16));  // margin 1, spacing 2

    // An external tileset's picture is found beside the .tsx; its counts come from the picture.
    const TmxTileset& items = map->getTilesets()[1];
    EXPECT_EQ(items.name, "items");
    EXPECT_EQ(items.source, dir + "sets/items.tsx");
    EXPECT_EQ(items.firstGid, 7);
    EXPECT_EQ(items.tileSize, Size(32, 16));
    EXPECT_EQ(items.columns, 4);
    EXPECT_EQ(items.tileCount, 8);
    // The set lies in sets/ and its picture in pictures/, so the path has to climb one folder. It
    // comes back normalised, with no step up left in it.
    EXPECT_EQ(items.imagePath, dir + "pictures/items.png");
    // Takes a gid of the map, not a tile number of the set: 14 - 7 = 7, which with 4 columns is
    // column 3 of row 1, at (3 * 32, 1 * 16).
    EXPECT_EQ(items.getTileRect(14), Rect(96, 16, 32, 16));
    // The set starts at 7 and holds 8 tiles, so 14 is its last gid; one past it gives the zero
    // rectangle rather than a place outside the picture.
    EXPECT_EQ(items.getTileRect(15), Rect::ZERO);
    ASSERT_EQ(items.tileProperties.size(), 1u);  // tile 2 of the set is gid 9 of the map
    EXPECT_EQ(valueAt(items.tileProperties.at(9), "kind"), Value("coin"));
    EXPECT_TRUE(ground.tileProperties.empty());

    struct Owner {
        uint32_t gid;
        const TmxTileset* tileset;
    };
    // Covers the first and last gid of both sets, a flipped gid whose high bit must be ignored,
    // one gid past the end, and 0, which stands for an empty cell and belongs to no set.
    for (Owner o : {Owner{1, &ground}, Owner{6, &ground}, Owner{7, &items},
                    Owner{TmxLayer::FLIPPED_HORIZONTALLY | 7, &items}, Owner{14, &items},
                    Owner{15, nullptr}, Owner{0, nullptr}}) {
        // Compares addresses, so the result must point into the map's own list, of which ground
        // and items are references.
        EXPECT_EQ(map->getTilesetForGid(o.gid), o.tileset) << o.gid;
    }
}

TEST_F(TmxMapTest, APictureWithoutItsSizeIsMeasuredFromItsPngHeader) {
    // Older editors write <image source=...> alone and leave out the tile counts too.
    RefPtr<Image> picture(Image::create());
    // Four bytes a pixel for 40 by 24 pixels. The content does not matter; the test needs a real
    // PNG with a known size.
    std::vector<uint8_t> pixels(40 * 24 * 4, 255);
    ASSERT_TRUE(picture->initWithRawData(pixels.data(), pixels.size(), 40, 24, true));
    ASSERT_TRUE(picture->saveToFile(writableDir() + "walls.png", false));
    // The layer uses gids 1 and 15, the first and last tile the picture can hold: 40 / 8 = 5
    // columns times 24 / 8 = 3 rows. The picture has to be saved before the map is loaded, since
    // its header supplies the size.
    const std::string map = writeMap(
        "walls.tmx",
        "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"walls\" tilewidth=\"8\" tileheight=\"8\">"
        "<image source=\"walls.png\"/></tileset>"
        "<layer name=\"a\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,15</data></layer>"
        "</map>");
    LogCapture log;
    TmxMap* loaded = TmxMap::create(map);
    ASSERT_NE(loaded, nullptr) << log.text();
    const TmxTileset& walls = loaded->getTilesets().at(0);
    EXPECT_EQ(walls.imageSize, Size(40, 24));
    EXPECT_EQ(walls.columns, 5);
    EXPECT_EQ(walls.tileCount, 15);
    EXPECT_EQ(walls.getTileRect(15), Rect(32, 16, 8, 8));

    // A picture that is no PNG still gives no tiles, and says so.
    std::ofstream(writableDir() + "walls.png") << "not a picture";
    LogCapture refused;
    // Loads the same map file again, with the picture's content now replaced. It has to fail, so
    // the size measured by the first load may not be reused.
    EXPECT_EQ(TmxMap::create(map), nullptr);
    EXPECT_TRUE(refused.contains("tileset walls holds no tiles")) << refused.text();
}

TEST_F(TmxMapTest, ATileNoTilesetHoldsIsLoggedOncePerLayer) {
    // The set holds gids 1 and 2, which makes 3 and 4 strays in layer a. The layers give no size
    // and take the map's 3 by 1. This test does not write t.png: with the size and counts in the
    // text, the map loads without the picture.
    std::string path = writeMap(
        "stray.tmx",
        "<map width=\"3\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
        "columns=\"2\"><image source=\"t.png\" width=\"16\" height=\"8\"/></tileset>"
        "<layer name=\"a\"><data encoding=\"csv\">2,3,4</data></layer>"
        "<layer name=\"b\"><data encoding=\"csv\">1,2,1</data></layer></map>");
    LogCapture log;
    TmxMap* map = TmxMap::create(path);
    ASSERT_NE(map, nullptr);  // still playable
    EXPECT_TRUE(log.contains("layer a uses gid 3, which no tileset holds")) << log.text();
    // Gid 4 is the second stray of the same layer. The first one found, 3, speaks for the layer,
    // which keeps a badly broken map from flooding the log.
    EXPECT_FALSE(log.contains("gid 4"));
    EXPECT_FALSE(log.contains("layer b"));
}

// A layer of 40 held tiles (1 and 2 of four) with one stray among them, at each place of the
// runs read several at a time, written as CSV or as <tile> elements.
TEST_F(TmxMapTest, AStrayTileAmongLongRunsIsLoggedWhereverItStands) {
    // The tileset ends at gid 4, so 5 is the nearest stray, and 12 adds a second digit that shifts
    // the CSV text after it. 2147483653 is 2^31 + 5.
    for (const char* stray : {"5", "12", "2147483653"}) {  // the last: gid 5, flipped
        // The first and last tile, both sides of the steps at 8 and 16, and places near the end of
        // the row, where a reader that takes several tiles at once could skip one.
        for (int place : {0, 1, 7, 8, 15, 16, 23, 38, 39}) {
            std::string csv, tiles;
            for (int i = 0; i < 40; ++i) {
                // The other tiles alternate between two held gids: 2 where i is a multiple of 3,
                // otherwise 1.
                const std::string gid = i == place ? stray : std::to_string(i % 3 ? 1 : 2);
                csv += (i ? "," : "") + gid;
                tiles += "<tile gid=\"" + gid + "\"/>";
            }
            std::string path =
                writeMap("stray_run.tmx",
                         "<map width=\"40\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                         "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" "
                         "tilecount=\"4\" columns=\"4\"><image source=\"t.png\" width=\"32\" "
                         "height=\"8\"/></tileset>"
                         "<layer name=\"csv\"><data encoding=\"csv\">\n" +
                             csv +
                             "\n</data></layer>"
                             "<layer name=\"xml\"><data>" +
                             tiles + "</data></layer></map>");
            LogCapture log;
            ASSERT_NE(TmxMap::create(path), nullptr);
            // The log names the gid without its flip bits, so both "5" and "2147483653" are
            // reported as 5. The std::string makes this a comparison of text rather than of
            // pointers.
            const std::string plain = std::string(stray) == "12" ? "12" : "5";
            for (const char* layer : {"csv", "xml"}) {
                EXPECT_TRUE(log.contains(std::string("layer ") + layer + " uses gid " + plain +
                                         ", which no tileset holds"))
                    << stray << " at " << place << "\n"
                    << log.text();
            }
        }
    }
}

TEST_F(TmxMapTest, TilesetsInARowOrWithAGapBetweenThemHoldExactlyTheirGids) {
    // Gids 1 and 2, then 3 and 4 right after them, then 7 and 8 past a gap.
    const std::string tilesets =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
        "columns=\"2\"><image source=\"t.png\" width=\"16\" height=\"8\"/></tileset>"
        "<tileset firstgid=\"3\" name=\"u\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
        "columns=\"2\"><image source=\"u.png\" width=\"16\" height=\"8\"/></tileset>"
        "<tileset firstgid=\"7\" name=\"v\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
        "columns=\"2\"><image source=\"v.png\" width=\"16\" height=\"8\"/></tileset>";
    // Layer held uses the last gid of the second set, the last of the third and a flipped 1. Layer
    // gap uses 6, which lies between the lowest and highest gid but in no set, so a check of those
    // two bounds alone would miss it.
    std::string path = writeMap(
        "sets.tmx", "<map width=\"3\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + tilesets +
                        "<layer name=\"held\"><data encoding=\"csv\">4,8,2147483649</data></layer>"
                        "<layer name=\"gap\"><data encoding=\"csv\">1,6,7</data></layer></map>");
    LogCapture log;
    ASSERT_NE(TmxMap::create(path), nullptr);
    EXPECT_FALSE(log.contains("layer held")) << log.text();  // 2147483649: gid 1, flipped
    EXPECT_TRUE(log.contains("layer gap uses gid 6, which no tileset holds")) << log.text();
}

TEST_F(TmxMapTest, WhatTheMapDoesNotKeepIsLoggedOncePerMap) {
    // Tile animations, layer offsets, parallax factors and tint colours each occur twice, spread
    // over tiles, layers, a group folder and an object group. That gives a report per occurrence
    // the chance to show itself; opacity occurs once.
    std::string path = writeMap(
        "unkept.tmx",
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"2\" "
        "columns=\"2\"><image source=\"t.png\" width=\"16\" height=\"8\"/>"
        "<tile id=\"0\"><animation><frame tileid=\"0\" duration=\"100\"/>"
        "<frame tileid=\"1\" duration=\"100\"/></animation></tile>"
        "<tile id=\"1\"><animation><frame tileid=\"1\" duration=\"100\"/></animation></tile>"
        "</tileset>"
        "<layer name=\"a\" offsetx=\"4\" opacity=\"0.5\"><data encoding=\"csv\">1</data></layer>"
        "<group name=\"g\" parallaxx=\"0.5\" tintcolor=\"#ff0000\">"
        "<layer name=\"b\" offsety=\"-2\"><data encoding=\"csv\">1</data></layer></group>"
        "<objectgroup name=\"o\" parallaxy=\"2\" tintcolor=\"#00ff00\"/></map>");
    LogCapture log;
    ASSERT_NE(TmxMap::create(path), nullptr);  // still playable
    for (const char* feature : {"unkept.tmx: tile animations are not supported",
                                "unkept.tmx: layer offsets are not supported",
                                "unkept.tmx: parallax factors are not supported",
                                "unkept.tmx: layer opacity is not supported",
                                "unkept.tmx: tint colours are not supported"}) {
        const std::string text = log.text();
        const size_t first = text.find(feature);
        EXPECT_NE(first, std::string::npos) << feature << "\n" << text;
        // Looks for a second copy after the first. If there was no first, first + 1 wraps round to
        // 0 and this search finds nothing either, so just the check above fails.
        EXPECT_EQ(text.find(feature, first + 1), std::string::npos) << "logged twice: " << feature;
    }
}

TEST_F(TmxMapTest, NeutralLayerSettingsAreNotLogged) {
    // Offset 0, parallax 1 and opacity 1 change nothing, so writing them out must not count as
    // using the feature. The warnings have to depend on the value, not on the attribute being
    // there.
    std::string path =
        writeMap("neutral.tmx",
                 "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                 "<layer name=\"a\" offsetx=\"0\" offsety=\"0\" parallaxx=\"1\" parallaxy=\"1\" "
                 "opacity=\"1\"><data encoding=\"csv\">0</data></layer></map>");
    LogCapture log;
    ASSERT_NE(TmxMap::create(path), nullptr);
    EXPECT_FALSE(log.contains("not supported")) << log.text();
}

// Loads the map of objects afresh for each test. object() flattens one object into a ValueMap, so
// the tests see fields and properties the way a caller of toValueMap() does.
class TmxObjectsTest : public TmxMapTest {
protected:
    void SetUp() override {
        // The base class sets up first, before the map is loaded.
        TmxMapTest::SetUp();
        map = TmxMap::create(fixturesDir() + "/tmx/objects.tmx");
        // A fatal failure in SetUp() makes gtest skip the test body, so the tests of this class
        // use map without checking it again.
        ASSERT_NE(map, nullptr);
    }
    // The object as one map: every field and property it reads with.
    ValueMap object(const char* group, const char* name) {
        // The group is used without a null check, so its name must exist in the file; an unknown
        // object name is handled below.
        const TmxObject* found = map->getObjectGroup(group)->getObject(name);
        // EXPECT, since gtest's fatal assertions work only in functions returning void. The empty
        // map returned afterwards lets the test fail on its values instead of crashing.
        EXPECT_NE(found, nullptr) << name;
        return found ? found->toValueMap() : ValueMap();
    }
    TmxMap* map = nullptr;
};

TEST_F(TmxObjectsTest, TemplateObjectsTakeTheTemplateWhereTheyAddNothing) {
    const ValueMap snail = object("enemies", "snail");
    EXPECT_EQ(valueAt(snail, "id"), Value(1));
    EXPECT_EQ(valueAt(snail, "type"), Value("200x0"));
    // The template counts gids from its own first gid, so the number is moved to where the map
    // places that tileset: 17 + 3 - 1 = 19.
    EXPECT_EQ(valueAt(snail, "gid"), Value(19));  // gid 3 of the template's tileset, first gid 17
    EXPECT_EQ(valueAt(snail, "width"), Value(32.0f));
    EXPECT_EQ(valueAt(snail, "height"), Value(16.0f));
    EXPECT_EQ(valueAt(snail, "x"), Value(64.0f));
    EXPECT_EQ(valueAt(snail, "y"), Value(64.0f - 40 - 16));  // y-up with the template's height
    EXPECT_EQ(valueAt(snail, "speed"), Value(1.5f));
    EXPECT_EQ(valueAt(snail, "hp"), Value(2));

    const ValueMap cloud = object("enemies", "cloud");
    EXPECT_EQ(valueAt(cloud, "shape"), Value("ellipse"));
    EXPECT_EQ(valueAt(cloud, "width"), Value(40.0f));
    EXPECT_TRUE(valueAt(cloud, "gid").isNull());
}

TEST_F(TmxObjectsTest, TheObjectsOwnAttributesAndPropertiesWinOverItsTemplate) {
    const ValueMap boss = object("enemies", "boss");
    // Beside the snail above, gid is 2 instead of 19, width 64 instead of 32 and hp 9 instead of
    // 2, while height, type and speed read the same.
    EXPECT_EQ(valueAt(boss, "gid"), Value(2));  // its own gid counts in the map's tilesets
    EXPECT_EQ(valueAt(boss, "flippedHorizontally"), Value(true));
    EXPECT_EQ(valueAt(boss, "width"), Value(64.0f));
    EXPECT_EQ(valueAt(boss, "height"), Value(16.0f));
    EXPECT_EQ(valueAt(boss, "type"), Value("200x0"));
    EXPECT_EQ(valueAt(boss, "hp"), Value(9));
    EXPECT_EQ(valueAt(boss, "speed"), Value(1.5f));
    // A flip that is not set has no key at all, so code reading the map must treat a missing key
    // as false.
    EXPECT_EQ(object("enemies", "snail").count("flippedHorizontally"), 0u);  // not flipped
}

TEST_F(TmxObjectsTest, ATemplateWhoseTilesetTheMapLacksIsRefused) {
    // The map has no tileset, so the template's gid cannot be moved into the map's numbering. The
    // load is refused instead of keeping a gid that would mean another tile. The template is named
    // by its fixtures path because this map lies in the writable directory.
    const std::string path =
        writeMap("lacking.tmx",
                 "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><objectgroup>"
                 "<object template=\"" +
                     fixturesDir() + "/tmx/templates/snail.tx\"/></objectgroup></map>");
    LogCapture log;
    EXPECT_EQ(TmxMap::create(path), nullptr);
    EXPECT_TRUE(log.contains("lacking.tmx: template file")) << log.text();
    EXPECT_TRUE(log.contains("sets/items.tsx, which the map does not hold")) << log.text();
}

TEST_F(TmxObjectsTest, EveryObjectSaysItsShape) {
    // Pairs an object's name in the group "shapes" with the text its "shape" key must hold, one
    // pair for each kind of shape tested.
    const std::pair<const char*, const char*> shapes[] = {
        {"box", "rectangle"}, {"ring", "ellipse"}, {"spot", "point"}, {"wedge", "polygon"},
        {"rail", "polyline"}, {"sign", "text"},    {"crate", "tile"}};
    for (const auto& [name, shape] : shapes) {
        EXPECT_EQ(valueAt(object("shapes", name), "shape"), Value(shape)) << name;
    }
    EXPECT_EQ(valueAt(object("shapes", "sign"), "text"), Value("Mind the gap"));
    EXPECT_EQ(valueAt(object("shapes", "spot"), "y"), Value(48.0f));
    const ValueMap wedge = object("shapes", "wedge"), rail = object("shapes", "rail");
    EXPECT_EQ(valueAt(wedge, "points").asValueVector().size(), 3u);
    EXPECT_EQ(valueAt(rail, "polylinePoints").asValueVector().size(), 2u);
}

TEST_F(TmxObjectsTest, ATileObjectKeepsItsFlipFlags) {
    const ValueMap crate = object("shapes", "crate");
    EXPECT_EQ(valueAt(crate, "gid"), Value(5));
    EXPECT_TRUE(valueAt(crate, "flippedHorizontally").isNull());
    EXPECT_EQ(valueAt(crate, "flippedVertically"), Value(true));
    EXPECT_EQ(valueAt(crate, "flippedDiagonally"), Value(true));
}

TEST_F(TmxObjectsTest, ClassPropertiesAreNestedMaps) {
    // Refers to a map owned by the TmxMap, so it is valid as long as the property stays; the
    // nested bonus is reached the same way.
    const ValueMap& rules = map->getProperty("rules").asValueMap();
    EXPECT_EQ(valueAt(rules, "lives"), Value(3));
    const ValueMap& bonus = valueAt(rules, "bonus").asValueMap();
    EXPECT_EQ(valueAt(bonus, "item"), Value("coin"));
    EXPECT_EQ(valueAt(bonus, "rate"), Value(0.25f));
    // The type is checked before the content: an empty class property is still a map, which tells
    // it apart from a property that does not exist.
    EXPECT_EQ(map->getProperty("defaults").getType(), Value::Type::MAP);
    EXPECT_TRUE(map->getProperty("defaults").asValueMap().empty());
    const ValueMap crate = object("shapes", "crate");
    EXPECT_EQ(valueAt(valueAt(crate, "stats").asValueMap(), "hp"), Value(3));
}

TEST_F(TmxMapTest, AnInfiniteMapBecomesTheSmallestGridHoldingItsChunks) {
    TmxMap* map = TmxMap::create(fixturesDir() + "/tmx/infinite.tmx");
    ASSERT_NE(map, nullptr);
    // The far corner is exclusive: 4 - (-2) = 6 columns and 4 - (-1) = 5 rows. The content size
    // then follows from tiles of 16 by 8.
    EXPECT_EQ(map->getMapSize(), Size(6, 5));  // chunks from (-2, -1) to (4, 4)
    EXPECT_EQ(map->getContentSize(), Size(96, 40));
    struct Tile {
        const char* layer;
        int col, row, gid;
    };
    // Columns and rows count from the grid's corner, not from the file's origin: the file's cell
    // (-2, -1) is read at (0, 0), so its cell (0, 0) is read at (2, 1).
    for (Tile t : {Tile{"ground", 0, 0, 1}, Tile{"ground", 1, 1, 4}, Tile{"ground", 2, 0, 0},
                   Tile{"ground", 4, 1, 5}, Tile{"ground", 5, 2, 8}, Tile{"ground", 4, 0, 0},
                   Tile{"packed", 2, 4, 9}, Tile{"packed", 3, 4, 10}, Tile{"packed", 0, 0, 0}}) {
        EXPECT_EQ(map->getLayer(t.layer)->getTileGIDAt(Vec2(t.col, t.row)), t.gid)
            << t.layer << " " << t.col << "," << t.row;
    }
    // Objects move with the tiles: the grid's corner is the map's origin.
    const TmxObjectGroup* marks = map->getObjectGroup("marks");
    ASSERT_NE(marks->getObject("origin"), nullptr);
    EXPECT_EQ(marks->getObject("origin")->getBounds().origin, Vec2(0, 40));
    ASSERT_NE(marks->getObject("start"), nullptr);
    // The grid's upper left corner is (0, 40) in y-up. Two columns of 16 to the right and one row
    // of 8 down gives (32, 32), where the file's own (0, 0) ends up after the shift.
    EXPECT_EQ(marks->getObject("start")->getBounds().origin, Vec2(32, 32));
}

// A macro rather than a string constant, because adjacent literals are joined at compile time. The
// table of bad maps needs that to build its const char* texts. It opens the map element, so each
// text has to add its own closing tag.
#define MAP_HEAD "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"

// Class properties and group folders nested `depth` levels deep.
std::string nestedProperties(int depth) {
    // Both halves grow together, which keeps the tags balanced at any depth. The innermost list
    // holds "deepest", so a test can prove that it got to the bottom.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<property name=\"p\" type=\"class\"><properties>";
        close += "</properties></property>";
    }
    return MAP_HEAD "<properties>" + open + "<property name=\"deepest\" value=\"here\"/>" + close +
           "</properties></map>";
}

std::string nestedGroups(int depth) {
    // The layer lies inside the innermost folder and has two tiles, matching the 2 by 1 map.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<group name=\"g\">";
        close += "</group>";
    }
    return MAP_HEAD + open + "<layer name=\"a\"><data encoding=\"csv\">1,2</data></layer>" + close +
           "</map>";
}

TEST_F(TmxMapTest, NestingIsReadUpToItsLimitAndRefusedBeyond) {
    // 64 is the last depth accepted and 65 the first refused. 20000 checks that absurd nesting
    // ends in the same log line rather than in a stack overflow.
    struct Case {
        std::string text;
        const char* refusal;  // null: the map loads
    } cases[] = {
        {nestedProperties(64), nullptr},
        {nestedProperties(65), "bad.tmx: properties nested deeper than 64 levels"},
        {nestedProperties(20000), "bad.tmx: properties nested deeper than 64 levels"},
        {nestedGroups(64), nullptr},
        {nestedGroups(65), "bad.tmx: group folders nested deeper than 64 levels"},
        {nestedGroups(20000), "bad.tmx: group folders nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        const std::string path = writeMap("bad.tmx", c.text);
        LogCapture log;
        TmxMap* map = TmxMap::create(path);
        // Both sides are booleans: the map must be null exactly when a refusal is expected. The
        // text's length is printed instead of the text, which runs to over a million characters in
        // the largest case.
        EXPECT_EQ(map == nullptr, c.refusal != nullptr) << c.text.size();
        if (c.refusal) {
            EXPECT_TRUE(log.contains(c.refusal)) << log.text();
        } else if (map && map->getLayer("a")) {
            // Taken for the folder maps, which have a layer "a"; the property maps have none and
            // go on to the next branch. Gid 2 in the second cell shows that the layer's data
            // survived the nesting.
            EXPECT_EQ(map->getLayer("a")->getTileGIDAt(Vec2(1, 0)), 2);
        } else if (map) {
            // Down the class members to the innermost list: nothing on the way was dropped.
            const ValueMap* members = &map->getProperties();
            // Goes into the member "p" once per level. If a level is missing or is no map, members
            // becomes null, the loop stops and the assertion below fails.
            for (int level = 0; level < 64 && members; ++level) {
                const Value& p = valueAt(*members, "p");
                members = p.getType() == Value::Type::MAP ? &p.asValueMap() : nullptr;
            }
            ASSERT_NE(members, nullptr);
            EXPECT_EQ(valueAt(*members, "deepest"), Value("here"));
        }
    }
}

// One refused map. The label becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores, as gtest demands. The last field is a part of the log line, not
// the whole of it.
struct BadMap {
    const char* label;
    const char* text;  // null: no file at all
    const char* logged;
};

class TmxBadMap : public TmxMapTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(TmxBadMap, GivesNullAndALogLine) {
    const BadMap& c = GetParam();
    // For a null text the path names a file this test does not create, since writeMap() would
    // leave one behind.
    std::string path = c.text ? writeMap("bad.tmx", c.text) : writableDir() + "absent.tmx";
    // Made after the file is written and before the load, so it catches the lines of
    // TmxMap::create.
    LogCapture log;
    EXPECT_EQ(TmxMap::create(path), nullptr);
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
}

// Apart from the rows about the file or the map element itself, a row puts one defect into an
// otherwise small map, so the expected line can come from that defect alone. The 2 by 1 map wants
// two gids, or 8 bytes unpacked, and the oversized rows unpack to three gids, 12 bytes. The far
// chunk is a single tile, refused for its place rather than its size. The lambda at the end names
// the tests by their labels instead of by index.
INSTANTIATE_TEST_SUITE_P(
    Cases, TmxBadMap,
    ::testing::Values(
        BadMap{"missing", nullptr, "not found"}, BadMap{"notXml", "<map width=", "not valid XML"},
        BadMap{"noMap", "<level/>", "no map element"},
        BadMap{"noSize", "<map tilewidth=\"8\" tileheight=\"8\"/>", "no usable map"},
        BadMap{"shortCsv",
               MAP_HEAD "<layer name=\"a\"><data encoding=\"csv\">1</data></layer></map>",
               "holds 1 tiles instead of 2"},
        BadMap{"badCsv",
               MAP_HEAD "<layer name=\"a\"><data encoding=\"csv\">1,x</data></layer></map>",
               "unreadable CSV"},
        BadMap{"badBase64",
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\">AQ*A</data></layer></map>",
               "unreadable Base64"},
        BadMap{"corruptZlib",
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\" compression=\"zlib\">"
                        "eJxjZGBg</data></layer></map>",
               "corrupt or oversized zlib"},
        BadMap{"oversizedZlib",  // three gids packed for a layer of two
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\" compression=\"zlib\">"
                        "eJxjZGBgYAJiZiAGAAA0AAc=</data></layer></map>",
               "corrupt or oversized zlib"},
        BadMap{"corruptZstd",  // plain bytes, not a zstd frame
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\" compression=\"zstd\">"
                        "AQAAAAIAAAA=</data></layer></map>",
               "corrupt or oversized zstd"},
        BadMap{"oversizedZstd",  // three gids packed for a layer of two
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\" compression=\"zstd\">"
                        "KLUv/QRYYQAAAQAAAAIAAAADAAAA/BGpAA==</data></layer></map>",
               "corrupt or oversized zstd"},
        BadMap{"unknownCompression",
               MAP_HEAD "<layer name=\"a\"><data encoding=\"base64\" compression=\"bzip2\">"
                        "AQAAAAIAAAA=</data></layer></map>",
               "unsupported compression bzip2"},
        BadMap{"xmlTooManyTiles",
               MAP_HEAD
               "<layer name=\"a\"><data><tile gid=\"1\"/><tile/><tile/></data></layer></map>",
               "holds 3 tiles instead of 2"},
        BadMap{"imageLayer", MAP_HEAD "<imagelayer name=\"sky\"/></map>",
               "bad.tmx: the image layer sky is not supported"},
        BadMap{"templateMissing",
               MAP_HEAD "<objectgroup><object template=\"gone.tx\"/></objectgroup></map>",
               "template file"},
        BadMap{"chunkTooFar",
               "<map infinite=\"1\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
               "<layer name=\"a\"><data encoding=\"csv\"><chunk x=\"2000000\" y=\"0\" "
               "width=\"1\" height=\"1\">1</chunk></data></layer></map>",
               "layer a has a chunk with no usable place or size"},
        BadMap{"noData", MAP_HEAD "<layer name=\"a\"/></map>", "no usable size or data"},
        BadMap{"isometric",
               "<map orientation=\"isometric\" width=\"2\" height=\"1\" tilewidth=\"8\" "
               "tileheight=\"8\"/>",
               "bad.tmx: isometric orientation is not supported"},
        BadMap{"tilesetFileMissing", MAP_HEAD "<tileset firstgid=\"1\" source=\"none.tsx\"/></map>",
               "none.tsx not found"},
        BadMap{"tilesetWithoutFirstGid",
               MAP_HEAD "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"/></map>",
               "no usable first gid"},
        BadMap{"embeddedPicture",
               MAP_HEAD "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                        "<image format=\"png\"><data encoding=\"base64\">AA==</data></image>"
                        "</tileset></map>",
               "tileset t holds its picture inside the file, which is not supported"},
        BadMap{"imageCollection",
               MAP_HEAD "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                        "<tile id=\"0\"><image source=\"a.png\"/></tile></tileset></map>",
               "tileset t is a collection of single images, which is not supported"}),
    [](const ::testing::TestParamInfo<BadMap>& info) { return std::string(info.param.label); });
#undef MAP_HEAD
