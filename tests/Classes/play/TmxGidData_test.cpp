/*
 * Checks how a table of tile attributes is read from XML and looked up by gid. An element's name
 * carries the tile id as its leading number, and the gid is that id plus one. The tests go through
 * the shared table, and each load replaces what the one before it left there.
 */
#include "play/TmxGidData.h"

#include <fstream>
#include <limits>

#include "support/EngineTest.h"

class TmxGidDataTest : public EngineTest {
protected:
    TmxGidData* table = TmxGidData::share();
    void writeFile(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before a load reads it.
        std::ofstream(writableDir() + name) << text;
    }
};

TEST_F(TmxGidDataTest, ReadsTheStoredFormWithDigitElementNames) {
    ASSERT_TRUE(
        table->loadFromText("<?xml version=\"1.0\"?>\n<tmx_data>\n"
                            "  <11 name=\"ene1\" speed=\"2.5\"></11>\n"
                            "  <tile name=\"first\"/>\n"
                            "  <3x name=\"old\"/>\n"
                            "  <3 name=\"new\" state=\"block\"/>\n"
                            "</tmx_data>\n"));
    // The element named 11 is found under gid 12. A name without a number, such as "tile", counts
    // as id 0 and is found under gid 1.
    EXPECT_EQ(table->getDataWithGid(12),
              (TmxGidData::Attributes{{"name", "ene1"}, {"speed", "2.5"}}));
    EXPECT_EQ(table->getDataWithGid(1), (TmxGidData::Attributes{{"name", "first"}}));
    // A later element with the same leading number replaces the earlier one.
    EXPECT_EQ(table->getDataWithGid(4),
              (TmxGidData::Attributes{{"name", "new"}, {"state", "block"}}));
    EXPECT_TRUE(table->getDataWithGid(99).empty());

    // The gid is the id plus one: the largest id has none and is skipped.
    ASSERT_TRUE(
        table->loadFromText("<tmx_data><2147483647 name=\"huge\"/><0 name=\"a\"/></tmx_data>"));
    // Adding one to 2147483647 would overflow an int, and the smallest int is where a wrapped gid
    // would land.
    EXPECT_TRUE(table->getDataWithGid(std::numeric_limits<int>::min()).empty());
    EXPECT_EQ(table->getDataWithGid(1), (TmxGidData::Attributes{{"name", "a"}}));
}

TEST_F(TmxGidDataTest, MissingOrMalformedFilesLeaveTheTableEmpty) {
    // The table is filled first, so that finding it empty later shows that the failed load cleared
    // it.
    table->load("tmx_data.xml");
    ASSERT_FALSE(table->getDataWithGid(1).empty());

    writeFile("broken.xml", "<tmx_data><0 name=\"tien\">");
    table->load(writableDir() + "broken.xml");
    EXPECT_TRUE(table->getDataWithGid(1).empty());

    // Filled once more, because the broken file has already emptied it and the missing file could
    // not show any effect.
    table->load("tmx_data.xml");
    table->load("no_such_table.xml");
    EXPECT_TRUE(table->getDataWithGid(1).empty());
}

TEST_F(TmxGidDataTest, TheShippedTableNamesEveryKindTheLevelsUse) {
    table->load("tmx_data.xml");
    EXPECT_EQ(table->getDataWithGid(1)["name"], "tien");
    EXPECT_EQ(table->getDataWithGid(2)["name"], "bao_cake");
    EXPECT_EQ(table->getDataWithGid(3)["ability"], "jump_the_air");
    // A brick that becomes a block turns into the next gid.
    EXPECT_EQ(table->getDataWithGid(6)["state"], "normal");
    EXPECT_EQ(table->getDataWithGid(7)["state"], "block");
    EXPECT_EQ(table->getDataWithGid(8)["name"], "ene1");
    EXPECT_EQ(table->getDataWithGid(10)["name"], "ene_fly");
}
