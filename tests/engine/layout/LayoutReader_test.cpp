/*
 * Builds node trees and timelines from layout files and from JSON held in memory, and checks
 * either the result or the refusal. A refusal is a null pointer with a log line that names the
 * layout, so the tests of bad input open a LogCapture before they call the reader. The tree and
 * the timeline of one layout are read by separate calls on the same data. The fixture points the
 * search paths at the UI fixtures, so names such as cos/popup.csb resolve there.
 */
#include "engine/layout/LayoutReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"

using namespace engine;

class LayoutReaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/ui"});
    }
    // Copies the characters without a terminating null, so the reader has to go by the size.
    static Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }
};

// name/type/children, depth first: two builds of one file must print the same.
std::string describe(const Node* node) {
    // Positions are cut to whole numbers and no addresses are printed, so separate trees can
    // compare equal. A plain node named a at (1.5, 2) without children gives "a@1,2()".
    std::string out = node->getName() + "@" + std::to_string(int(node->getPositionX())) + "," +
                      std::to_string(int(node->getPositionY()));
    // The cast gives null for a node that is no widget, and such a node prints only its name,
    // position and children.
    if (auto* w = dynamic_cast<const ui::Widget*>(node)) out += ":" + w->getDescription();
    out += "(";
    for (const Node* c : node->getChildren()) out += describe(c) + " ";
    return out + ")";
}

TEST_F(LayoutReaderTest, BuildsNamedNestedTreeTheSameTwice) {
    Node* first = LayoutReader::createNode("cos/popup.csb");
    Node* second = LayoutReader::createNode("cos/popup.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second call must build a tree of its own, not hand out the first one again.
    EXPECT_NE(first, second);
    EXPECT_EQ(describe(first), describe(second));

    Node* panel = first->getChildByName("node")->getChildByName("panel");
    ASSERT_NE(panel, nullptr);
    auto* button = panel->getChildByName<ui::Button*>("btn_close");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getContentSize(), Size(60, 60));
    EXPECT_TRUE(button->isTouchEnabled());
    auto* text = panel->getChildByName<ui::Text*>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Settings");
    EXPECT_EQ(text->getContentSize(), Size(160, 40));  // 8 characters of half of 40
    auto* field = dynamic_cast<ui::TextField*>(first->findChildByName("textbox"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "Your name");
    EXPECT_FALSE(field->getChildByName("lb_")->isVisible());
    auto* list = panel->getChildByName<ui::ListView*>("listView");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_NE(dynamic_cast<ui::TextBMFont*>(list->getItem(0)->getChildByName("number")), nullptr);
    // The row counts both as a list item and as a named child, and both ways lead to the same
    // object.
    EXPECT_EQ(list->getChildByName("row"), list->getItem(0));
}

struct MalformedCase {
    const char* label;
    const char* json;
    const char* logged;  // a fragment of the log line
};
// GoogleTest finds this function through the type of its argument and uses it to print a failing
// case. Without it the report would show the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.label;
}

class MalformedLayout : public LayoutReaderTest,
                        public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedLayout, GivesNullAndNamesTheFile) {
    const MalformedCase& c = GetParam();
    LogCapture log;
    // The file name serves only the messages here, as the content comes from memory.
    EXPECT_EQ(LayoutReader::createNodeWithData(bytes(c.json), "cos/bad.csb"), nullptr);
    EXPECT_TRUE(log.contains("layout cos/bad.csb")) << log.text();
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
}

// The expected fragment is either the message or the path of the faulty value, with list positions
// counted from 0: a number as the name of the first child gives root.children[0].name. Rows that
// leave out the version still reach their own fault, so a missing version is accepted, while
// version 2 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLayout,
    ::testing::Values(
        MalformedCase{"badJson", "{\"root\": {", "bad JSON"},
        MalformedCase{"notObject", "[1, 2]", "expected an object"},
        MalformedCase{"noRoot", "{\"version\": 1}", "document.root: missing"},
        MalformedCase{"wrongVersion", "{\"version\": 2, \"root\": {}}", "unsupported version"},
        MalformedCase{"unknownType", "{\"root\": {\"type\": \"Spaceship\"}}", "unknown node type"},
        MalformedCase{"positionText", "{\"root\": {\"position\": \"1x2\"}}", "root.position"},
        MalformedCase{"nameNumber", "{\"root\": {\"children\": [{\"name\": 5}]}}",
                      "root.children[0].name"},
        MalformedCase{"childrenObject", "{\"root\": {\"children\": {}}}", "root.children"},
        MalformedCase{"childNotObject", "{\"root\": {\"children\": [3]}}", "root.children[0]"},
        MalformedCase{"opacityRange", "{\"root\": {\"opacity\": 300}}", "root.opacity"},
        MalformedCase{"sheetsNotTexts", "{\"spriteSheets\": [1], \"root\": {}}", "spriteSheets"},
        MalformedCase{"enumValue", "{\"root\": {\"type\": \"ListView\", \"direction\": \"up\"}}",
                      "unknown value"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LayoutReaderTest, MissingFileGivesNullAndALogLine) {
    LogCapture log;
    EXPECT_EQ(LayoutReader::createNode("cos/none.csb"), nullptr);
    EXPECT_EQ(LayoutReader::createTimeline("cos/none.csb"), nullptr);
    EXPECT_TRUE(log.contains("layout cos/none.csb: cannot read the file")) << log.text();
}

TEST_F(LayoutReaderTest, MalformedTimelineGivesNull) {
    // Among the faults are an animation that ends before it starts (10 to 5), one without a name,
    // a speed given as text, a single number as a position and a frame below zero. None of the
    // texts has a root, and the log line must still point into the timeline.
    const char* cases[] = {
        "{\"timeline\": {\"animations\": [{\"name\": \"in\", \"start\": 10, \"end\": 5}]}}",
        "{\"timeline\": {\"animations\": [{\"start\": 0, \"end\": 5}]}}",
        "{\"timeline\": {\"speed\": \"fast\"}}",
        "{\"timeline\": {\"tracks\": [{\"node\": \"a\", \"property\": \"size\", \"keys\": []}]}}",
        "{\"timeline\": {\"tracks\": [{\"property\": \"position\", \"keys\": [{\"frame\": 0, "
        "\"value\": 3}]}]}}",
        "{\"timeline\": {\"events\": [{\"frame\": -1, \"event\": \"x\"}]}}",
    };
    for (const char* json : cases) {
        // A new capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(LayoutReader::createTimelineWithData(bytes(json), "cos/t.csb"), nullptr) << json;
        EXPECT_TRUE(log.contains("layout cos/t.csb: timeline")) << log.text();
    }
}

TEST_F(LayoutReaderTest, TimelineOfAFileWithoutOneIsEmpty) {
    // Having no timeline is not an error: the result is an empty timeline at normal speed, while a
    // faulty one gives null.
    Timeline* t = LayoutReader::createTimelineWithData(bytes("{\"root\": {}}"), "cos/plain.csb");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->getAnimationInfos().empty());
    EXPECT_FLOAT_EQ(t->getTimeSpeed(), 1.0f);
}

// Every prefix of a real layout is either a whole document or refused: never a crash.
TEST_F(LayoutReaderTest, TruncatedCopiesNeverCrash) {
    Data whole = FileUtils::getInstance()->getDataFromFile("cos/popup.csb");
    ASSERT_FALSE(whole.empty());
    LogCapture log;
    // Cuts at every seventh byte, starting with empty data and stopping short of the full size.
    for (size_t n = 0; n < whole.size(); n += 7) {
        // The cast is there because iterator arithmetic takes a signed distance.
        Data cut(whole.begin(), whole.begin() + long(n));
        EXPECT_EQ(LayoutReader::createNodeWithData(cut, "cut"), nullptr) << n;
        EXPECT_EQ(LayoutReader::createTimelineWithData(cut, "cut"), nullptr) << n;
    }
    // The uncut data must build, which shows that the refusals above came from the cutting.
    EXPECT_NE(LayoutReader::createNodeWithData(whole, "whole"), nullptr);
}

TEST_F(LayoutReaderTest, RegistersItsSpriteSheetsBeforeBuilding) {
    const char* json = R"({"spriteSheets": ["sheet.plist"], "root": {"children": [
        {"type": "Sprite", "name": "star", "frame": "star.png"},
        {"type": "ImageView", "name": "avatar", "frame": "av5.png"},
        {"type": "Sprite", "name": "gone", "image": "missing.png", "size": [7, 7],
         "autoSize": false}]}})";
    LogCapture log;
    Node* root = LayoutReader::createNodeWithData(bytes(json), "cos/sheet.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("star.png"), nullptr);
    // The layout gives no size for the star or the avatar, so 5 by 4 and 2 by 2 can only come from
    // their frames. That works only if the sheet was registered before the nodes were built.
    EXPECT_EQ(root->getChildByName("star")->getContentSize(), Size(5, 4));
    EXPECT_EQ(root->getChildByName("avatar")->getContentSize(), Size(2, 2));
    // A missing picture leaves the node blank but the layout whole.
    EXPECT_EQ(root->getChildByName("gone")->getContentSize(), Size(7, 7));
    EXPECT_TRUE(log.contains("missing.png"));
}

// The example of the format's reference must stay a layout the reader accepts.
TEST_F(LayoutReaderTest, TheReferenceExampleBuilds) {
    // The path starts at the source directory, a macro set by the build, so the document is read
    // from the sources and not from the fixtures.
    std::string doc = FileUtils::getInstance()->getStringFromFile(std::string(PC_SOURCE_DIR) +
                                                                  "/engine/layout/LayoutFormat.md");
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, the four letters of json and the line break make 8
    // characters. Without this the search for the closing fence would find the opening one and the
    // example would be empty.
    start += 8;
    std::string json = doc.substr(start, doc.find("```", start) - start);
    Node* root = LayoutReader::createNodeWithData(bytes(json), "LayoutFormat.md");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->findChildByName("btn_close"), nullptr);
    // The same text has to hold both a tree and a timeline, so the example in the document cannot
    // lose either part.
    Timeline* timeline = LayoutReader::createTimelineWithData(bytes(json), "LayoutFormat.md");
    ASSERT_NE(timeline, nullptr);
    // The number is taken from the example, so changing the end of that animation in the document
    // means changing it here too.
    EXPECT_EQ(timeline->getAnimationInfo("out").endIndex, 45);
}
