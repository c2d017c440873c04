// The bundled layouts as a player meets them: each is built, placed where its screen places it,
// posed as the screen shows it (after its opening animation, or as built when nothing plays
// one) and drawn at 1280 x 720. A layout fails when a text runs outside the board it stands on
// or over a button, when a button has neither a title nor a picture of its own, or when a node
// of a screen lies more than half off the screen. With PC_CONTENT_SHOTS=DIR the drawings are
// kept as PNG files there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Image.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

namespace {

const Rect kScreen(0, 0, 1280, 720);

// Where the game puts a layout's root.
enum class Place { CENTER, TOP, BOTTOM, RIGHT, LEFT, ORIGIN, PIECE };

struct LayoutCase {
    const char* file;
    Place place;
    // The animation that has played when the player sees it, a frame number the screen plays
    // up to, or "" for none.
    const char* pose;
    // Texts the game writes into named nodes, at their longest.
    std::vector<std::pair<const char*, const char*>> texts = {};
    // Nodes the game shows (templates it clones, overlays it opens).
    std::vector<const char*> shown = {};
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.file;
}

// World positions with y growing upward, so TOP is y = 720 and BOTTOM is y = 0. CENTER and PIECE
// both fall through to the middle of the screen; for a PIECE that is just a spot to draw it, since
// its real place depends on the layout it goes into.
Vec2 placeOf(Place place) {
    switch (place) {
        case Place::TOP:
            return Vec2(640, 720);
        case Place::BOTTOM:
            return Vec2(640, 0);
        case Place::RIGHT:
            return Vec2(1280, 360);
        case Place::LEFT:
            return Vec2(0, 360);
        case Place::ORIGIN:
            return Vec2(0, 0);
        default:
            return Vec2(640, 360);
    }
}

// The box a node fills on the screen (its content rectangle through its transforms).
Rect worldBox(const Node* node) {
    const Size& s = node->getContentSize();
    // All four corners are taken because a rotated or mirrored node can have any of them at an
    // extreme. A 100 x 50 node turned by 90 degrees gives a box 50 wide and 100 high, which two
    // opposite corners in fixed roles would report with a negative side.
    Vec2 corners[4] = {node->convertToWorldSpace(Vec2(0, 0)),
                       node->convertToWorldSpace(Vec2(s.width, 0)),
                       node->convertToWorldSpace(Vec2(0, s.height)),
                       node->convertToWorldSpace(Vec2(s.width, s.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Visibility is inherited: a node whose own flag is set still does not show under a hidden
// ancestor, so the whole chain is checked. Opacity plays no part here.
bool shows(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The text a node sets, if it is a text.
const std::string* textOf(const Node* node) {
    // Points at the node's own string, so use the result before the node is changed or freed. A
    // button's title is not covered here; faultsOf() measures it separately.
    if (auto* t = dynamic_cast<const ui::Text*>(node)) return &t->getString();
    if (auto* t = dynamic_cast<const ui::TextField*>(node)) return &t->getString();
    if (auto* t = dynamic_cast<const ui::TextBMFont*>(node)) return &t->getString();
    if (auto* t = dynamic_cast<const Label*>(node)) return &t->getString();
    return nullptr;
}

// Whether the node paints a surface a text can stand on.
bool isBoard(const Node* node) {
    // A panel with neither a visible background colour nor a background image merely groups its
    // children and does not count. A panel with a colour type set but opacity 0 is such a case.
    // The first type that matches decides.
    if (auto* panel = dynamic_cast<const ui::Layout*>(node))
        return (panel->getBackGroundColorType() != ui::Layout::BackGroundColorType::NONE &&
                panel->getBackGroundColorOpacity() > 0) ||
               !panel->getBackGroundImageFile().empty();
    if (auto* button = dynamic_cast<const ui::Button*>(node))
        return !button->getNormalFile().empty();
    if (auto* image = dynamic_cast<const ui::ImageView*>(node))
        return !image->getTextureFile().empty();
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) return sprite->getTexture() != nullptr;
    return false;
}

// The board a text stands on: the nearest of its ancestors, and of the nodes drawn before each
// of them among their siblings, that paints a surface under the text's anchor.
const Node* boardOf(const Node* text, const Node* root) {
    // The anchor is the point by which the text is placed, so it stays on the intended board even
    // when the text is far too long for it. Testing the whole box here would lose the very boards
    // that long texts overrun.
    Vec2 anchor =
        text->convertToWorldSpace(Vec2(text->getContentSize().width * text->getAnchorPoint().x,
                                       text->getContentSize().height * text->getAnchorPoint().y));
    for (const Node* at = text; at && at != root; at = at->getParent()) {
        const Node* parent = at->getParent();
        if (!parent) break;
        const auto& siblings = parent->getChildren();
        auto self = std::find(siblings.begin(), siblings.end(), at);
        // Runs backwards from the text, because the sibling drawn last before it lies on top. With
        // siblings bg, btn, lb the search for lb tries btn, then bg, then the parent, then the
        // parent's earlier siblings. Later siblings are drawn over the text and are not
        // candidates. Children of a sibling are not looked into.
        for (auto it = self; it != siblings.begin();) {
            const Node* before = *--it;
            if (shows(before) && isBoard(before) && worldBox(before).containsPoint(anchor))
                return before;
        }
        // The parent comes after the siblings because it is drawn beneath them. The root itself is
        // still tried, as the parent of its direct children, before the loop stops.
        if (shows(parent) && isBoard(parent) && worldBox(parent).containsPoint(anchor))
            return parent;
    }
    return nullptr;
}

bool contains(const Rect& outer, const Rect& inner) {
    // One unit of tolerance on each side absorbs rounding in the transforms: a text starting at
    // 99.5 on a board starting at 100 passes, one starting at 98.5 does not.
    const float slack = 1;
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Whether an ancestor clips the node (pages and rows a scroll view keeps out of sight).
bool isClipped(const Node* node) {
    // getChildClipRect() needs a rectangle to fill, but only its answer matters here. The search
    // starts at the parent, since a node that clips its children may itself lie in full view.
    Rect clip;
    for (const Node* at = node->getParent(); at; at = at->getParent())
        if (at->getChildClipRect(clip)) return true;
    return false;
}

bool isAncestor(const Node* maybe, const Node* of) {
    // Starts at the parent, so a node is not its own ancestor.
    for (const Node* at = of->getParent(); at; at = at->getParent())
        if (at == maybe) return true;
    return false;
}

float overlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    // Both sides must be positive before they are multiplied: two boxes apart in both directions
    // give two negative numbers, whose product would look like an overlap. Boxes 0 to 100 and 80
    // to 180 wide, both 0 to 50 high, share 20 * 50 = 1000; boxes that merely touch share 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// Visits a node before its children. The loops run over the live child lists, so a visitor must
// not add or remove siblings of the node it is given.
void walk(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* child : node->getChildren()) walk(child, visit);
}

std::string nameOf(const Node* node) {
    return node->getName().empty() ? "(unnamed)" : node->getName();
}

// What is wrong with a built and placed layout, one line a fault.
std::vector<std::string> faultsOf(Node* root, bool screen, const Rect& target) {
    std::vector<std::string> faults;
    // Collected in a walk of their own, because a text may come before the button it runs over,
    // and the second walk needs the full list.
    std::vector<Node*> buttons;
    walk(root, [&](Node* node) {
        if (shows(node) && dynamic_cast<ui::Button*>(node)) buttons.push_back(node);
    });
    walk(root, [&](Node* node) {
        if (!shows(node)) return;
        if (auto* button = dynamic_cast<ui::Button*>(node)) {
            if (button->getNormalFile().empty() && button->getTitleText().empty())
                faults.push_back("button " + nameOf(node) + " has neither title nor picture");
            // An estimate of half the font size for each byte of the title. "Continue" at size 30
            // gives 8 * 30 / 2 = 120, too wide for a button of 80. Title and button are both
            // measured before scaling, so the button's scale does not matter.
            float titleWidth =
                float(button->getTitleText().size()) * button->getTitleFontSize() / 2;
            if (titleWidth > button->getContentSize().width)
                faults.push_back("the title of button " + nameOf(node) + " runs outside it");
        }
        const std::string* text = textOf(node);
        if (text && !text->empty()) {
            Rect box = worldBox(node);
            // A text with no board under its anchor cannot run outside one, so a null board raises
            // no fault.
            const Node* board = boardOf(node, root);
            if (board && !contains(worldBox(board), box))
                faults.push_back("text " + nameOf(node) + " runs outside its board " +
                                 nameOf(board));
            // A text inside a button is that button's caption and may cover it. For other buttons
            // the smallest overlap is a fault.
            for (Node* button : buttons)
                if (!isAncestor(button, node) && overlapArea(worldBox(button), box) > 0)
                    faults.push_back("text " + nameOf(node) + " runs over button " +
                                     nameOf(button));
        }
        // The root is left out because it only carries the layout, and clipped nodes because a
        // scroll view may keep pages and rows beyond its edge on purpose.
        if (screen && node != root && !isClipped(node)) {
            Rect box = worldBox(node);
            float area = box.size.width * box.size.height;
            // The strip in kBroken shows the sum: its centre lies at 640 - 700 = -60, so its 1100
            // units run from -610 to 490. The visible part is 490 * 220 = 107800, less than half
            // of 242000. Nodes without an area are skipped, as they would have nothing to compare.
            if (area > 0 && overlapArea(box, target) < area / 2)
                faults.push_back("node " + nameOf(node) + " lies more than half off the screen");
        }
    });
    return faults;
}

// A new landscape layout needs a row here, or NamesEveryLandscapeLayout fails. Give each text the
// longest value the game can write, since short samples would hide an overrun. A pose made of
// digits, such as "30", is the frame to play up to; other poses name an animation in the file.
const std::vector<LayoutCase> kBundled = {
    {"cos/transcene.csb", Place::CENTER, "fadeIn"},
    {"cos/layer_welcome_logo.csb", Place::CENTER, ""},
    {"cos/menu.csb", Place::CENTER, ""},
    {"cos/loading.csb", Place::CENTER, ""},
    {"cos/hud.csb", Place::TOP, "", {{"lb_score", "999999"}, {"coin_text", "99999"}}},
    {"cos/banh_bao.csb", Place::PIECE, "enable"},
    {"cos/controll.csb", Place::BOTTOM, ""},
    {"cos/enemy_score.csb", Place::PIECE, ""},
    {"cos/pause.csb", Place::CENTER, ""},
    {"cos/game_win.csb", Place::CENTER, "in", {{"lb_score", "999999"}, {"lb_best", "999999"}}},
    {"cos/game_over.csb", Place::CENTER, "in", {{"lb_score", "999999"}, {"lb_best", "999999"}}},
    {"cos/play_continue.csb", Place::CENTER, "in"},
    {"cos/play_continue_1.csb", Place::CENTER, "in"},
    {"cos/tutorial.csb", Place::CENTER, "in"},
    {"cos/fb_share_image.csb", Place::ORIGIN, "", {{"lb_score", "999999"}, {"lb_level", "30"}}},
    {"cos/button_level_map.csb", Place::PIECE, "", {{"level", "30"}}},
    {"cos/selectlevel_hud_top.csb",
     Place::TOP,
     "",
     {{"lb_star", "135/135"}, {"Text_1_1", "99999"}}},
    {"cos/selectlevel_hud_bot.csb", Place::BOTTOM, ""},
    {"cos/selectlevel_hud_center.csb", Place::CENTER, ""},
    {"cos/level_info.csb",
     Place::CENTER,
     "in",
     {{"lb_number_0", "LEVEL: 30"}, {"lb_number_0_0", "BEST: 999999"}}},
    {"cos/layer_setting.csb", Place::CENTER, "in", {{"textbox", "nnnnnnnnnnnnnnnnnnnn"}}},
    {"cos/layer_rate.csb", Place::CENTER, "in"},
    {"cos/layer_daily_reward.csb",
     Place::CENTER,
     "in",
     {{"lb_text", "Dinner Time 6:00pm - 7:00pm"}, {"lb_reward", "200"}}},
    {"cos/layer_dailybonus.csb", Place::CENTER, "30"},
    {"cos/alert.csb", Place::CENTER, "40"},
    {"cos/alert_stars.csb", Place::CENTER, "", {{"lb_star", "30"}}},
    {"cos/friend_score.csb",
     Place::RIGHT,
     "",
     {{"name", "nnnnnnnnnnnnnnnnnnnn"}, {"score", "999999"}},
     {"avatar"}},
    {"cos/layer_missioninfo_challenge.csb",
     Place::CENTER,
     "in",
     {{"lb_name", "nnnnnnnnnnnnnnnnnnnn"}, {"lb_score", "999999"}, {"lbCoin", "99999"}}},
    {"cos/layer_challenge_info.csb", Place::CENTER, "in"},
    {"cos/layer_endgame_challenge.csb",
     Place::CENTER,
     "in",
     {{"lb_name", "nnnnnnnnnnnnnnnnnnnn"}, {"lb_score", "999999"}}},
    {"cos/ask_change_name.csb", Place::CENTER, "in", {{"textbox", "nnnnnnnnnnnnnnnnnnnn"}}},
    {"cos/ask_invite_facebook.csb", Place::CENTER, "in"},
    {"cos/ask_login_facebook.csb", Place::CENTER, "in", {{"text", "Logout"}}},
    {"cos/layer_facebook_info.csb", Place::CENTER, "in", {{"text", "Logout"}}},
    {"korvane/lanscape/moregame_inters_default.csb", Place::CENTER, "in"},
    {"korvane/lanscape/moregame_listview_default.csb", Place::LEFT, "in_left"},
    {"korvane/lanscape/moregame_listview.csb", Place::PIECE, ""},
    {"korvane/lanscape/moregame_inters.csb", Place::PIECE, ""},
    {"korvane/lanscape/moregame_pageview_inters_default.csb", Place::CENTER, "in"},
    {"korvane/lanscape/moregame_pageview_icon_default.csb", Place::CENTER, "in"},
    {"korvane/lanscape/moregame_reward_default.csb", Place::CENTER, "in"},
    {"korvane/lanscape/moregame_reward_list_default.csb", Place::CENTER, "in"},
    {"korvane/lanscape/moregame_pageview_inters.csb", Place::CENTER, ""},
    {"korvane/lanscape/moregame_pageview_icon.csb", Place::CENTER, ""},
    {"korvane/lanscape/moregame_reward.csb", Place::CENTER, ""},
    {"korvane/lanscape/moregame_reward_list.csb", Place::PIECE, ""},
    {"korvane/moregame_icon.csb", Place::PIECE, ""},
    {"korvane/moregame_icon_default.csb", Place::PIECE, ""},
    {"korvane/ads_native_1.csb", Place::PIECE, ""},
};

// A fresh empty scene, running, that the layouts are added to.
class OnAScene : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _scene = Scene::create();
        Director::getInstance()->replaceScene(_scene);
        frames(1);
    }

    Scene* _scene = nullptr;
};

class BundledLayout : public OnAScene, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Builds the layout, writes the game's texts, places and poses it; null when it cannot be
    // read.
    Node* build(const LayoutCase& c) {
        Node* root = LayoutReader::createNode(c.file);
        if (!root) return nullptr;
        // Texts are written before the checks measure anything, because a label's box may grow
        // with its string. A name that the layout lacks is passed over without a failure, so a
        // row's node names must match the layout exactly.
        for (const auto& [name, value] : c.texts)
            if (Node* node = root->findChildByName(name)) setText(node, value);
        for (const char* name : c.shown)
            if (Node* node = root->findChildByName(name)) node->setVisible(true);
        root->setPosition(placeOf(c.place));
        _scene->addChild(root);
        // The timeline is read from the same file but is an object of its own: it moves nothing
        // until it runs on the root and is told what to play. With an empty pose it is attached
        // and left alone.
        Timeline* timeline = LayoutReader::createTimeline(c.file);
        root->runAction(timeline);
        // A tenth of a second on top of the playing time, so that the last frame has been reached
        // when the layout is checked.
        double seconds = 0.1;
        // For pose "30" this plays frames 0 to 30 once and adds 30 / FRAMES_PER_SECOND to the
        // waiting time. The cast is needed because std::isdigit() is undefined for negative char
        // values.
        if (std::isdigit(static_cast<unsigned char>(*c.pose))) {
            timeline->gotoFrameAndPlay(0, std::atoi(c.pose), false);
            seconds += std::atoi(c.pose) / Timeline::FRAMES_PER_SECOND;
        } else if (*c.pose) {
            AnimationInfo info = timeline->getAnimationInfo(c.pose);
            // Records the failure but carries on, so the layout is still drawn and checked.
            EXPECT_TRUE(info.exists()) << c.file << " has no animation " << c.pose;
            timeline->play(c.pose, false);
            seconds += (info.endIndex - info.startIndex) / Timeline::FRAMES_PER_SECOND;
        }
        advance(seconds);
        return root;
    }

    // A node that is none of these types is left as it is.
    static void setText(Node* node, const std::string& value) {
        if (auto* t = dynamic_cast<ui::Text*>(node)) t->setString(value);
        if (auto* t = dynamic_cast<ui::TextField*>(node)) t->setString(value);
        if (auto* t = dynamic_cast<ui::TextBMFont*>(node)) t->setString(value);
        if (auto* t = dynamic_cast<Label*>(node)) t->setString(value);
    }

    void keepDrawing(const std::string& file) {
        const char* dir = std::getenv("PC_CONTENT_SHOTS");
        // Drawn whether or not the pictures are wanted, so a layout that cannot be drawn fails in
        // an ordinary run too.
        RefPtr<Image> image = pixels::draw(_scene, 1280, 720);
        ASSERT_NE(image.get(), nullptr);
        if (!dir) return;
        std::string name = file;
        // The slashes would name folders: "cos/hud.csb" is kept as "cos_hud.csb.png".
        std::replace(name.begin(), name.end(), '/', '_');
        image->saveToFile(std::string(dir) + "/" + name + ".png", false);
    }
};

TEST_P(BundledLayout, ShowsEveryTextOnItsBoardEveryButtonAndStaysOnScreen) {
    const LayoutCase& c = GetParam();
    Node* root = build(c);
    ASSERT_NE(root, nullptr) << c.file << " cannot be built";
    keepDrawing(c.file);
    // The one ORIGIN layout, the share image, is a picture of 1200 x 630 and not a screen, so its
    // nodes are held to that smaller area.
    Rect target = c.place == Place::ORIGIN ? Rect(0, 0, 1200, 630) : kScreen;
    // A PIECE is checked for its texts and buttons but not for leaving the screen, because it does
    // not stand where the game would put it.
    std::vector<std::string> faults = faultsOf(root, c.place != Place::PIECE, target);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << c.file << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(Content, BundledLayout, ::testing::ValuesIn(kBundled),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in a case name,
                             // so "cos/alert.csb" becomes "cos_alert_csb". Names must also be
                             // unique: two files that differ only in punctuation would clash.
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// No bundled layout of a landscape screen escapes the table (the portrait ones are made for a
// 720 x 1280 screen the game never has).
class BundledLayoutTable : public EngineTest {};

TEST_F(BundledLayoutTable, NamesEveryLandscapeLayout) {
    std::set<std::string> listed;
    for (const LayoutCase& c : kBundled) listed.insert(c.file);
    const std::string root = resourcesDir();
    // directory_iterator does not go into subfolders, which is why "korvane/lanscape" is named
    // beside "korvane" and why other subfolders stay out of the check.
    for (const char* folder : {"cos", "korvane", "korvane/lanscape"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder)) {
            if (entry.path().extension() != ".csb") continue;
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            // Looks from the folders to the table. The other direction, a row whose file is gone,
            // is caught by BundledLayout when the layout cannot be built.
            EXPECT_EQ(listed.count(file), 1u) << file;
        }
    }
}

// Layouts made to break one rule each: the check names the fault.
struct BrokenCase {
    const char* what;
    const char* json;
    // The whole message is compared, so rewording a fault in faultsOf() means changing it here
    // too.
    const char* fault;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

// Each layout must break a single rule, because the test expects exactly one fault. The button
// with the wide title, for instance, has no picture, but its title keeps it from also counting as
// blank.
const std::vector<BrokenCase> kBroken = {
    {"a label wider than its board",
     R"({"root": {"children": [{"type": "Panel", "name": "board", "size": [200, 100],
         "position": [-100, -50], "backgroundColor": [250, 236, 200], "backgroundOpacity": 255,
         "children": [{"type": "Text", "name": "lb", "text": "far too long for it", "fontSize": 30,
                       "position": [100, 50]}]}]}})",
     "text lb runs outside its board board"},
    {"a label over the board drawn before it",
     R"({"root": {"children": [{"type": "ImageView", "name": "bg", "image": "ui/popup.png"},
         {"type": "Text", "name": "lb", "text": "x", "fontSize": 300, "position": [0, 200]}]}})",
     "text lb runs outside its board bg"},
    {"a label over a button",
     R"({"root": {"children": [{"type": "Button", "name": "btn", "image": "ui/sq_close.png"},
         {"type": "Text", "name": "lb", "text": "x", "fontSize": 20, "position": [20, 0]}]}})",
     "text lb runs over button btn"},
    {"a blank button",
     R"({"root": {"children": [{"type": "Button", "name": "btn", "autoSize": false,
         "size": [80, 80]}]}})",
     "button btn has neither title nor picture"},
    {"a title wider than its button",
     R"({"root": {"children": [{"type": "Button", "name": "btn", "autoSize": false,
         "size": [80, 80], "title": "Continue", "titleFontSize": 30}]}})",
     "the title of button btn runs outside it"},
    {"a strip centred on the left edge",
     R"({"root": {"children": [{"type": "Panel", "name": "strip", "size": [1100, 220],
         "anchor": [0.5, 0.5], "position": [-700, 0]}]}})",
     "node strip lies more than half off the screen"},
};

class BrokenLayout : public OnAScene, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLayout, IsFoundOut) {
    const BrokenCase& c = GetParam();
    std::string json = c.json;
    Node* root = LayoutReader::createNodeWithData(Data(json.begin(), json.end()), c.what);
    ASSERT_NE(root, nullptr);
    root->setPosition(640, 360);
    _scene->addChild(root);
    frames(1);
    std::vector<std::string> faults = faultsOf(root, true, kScreen);
    // Asserted and not just expected, since the next line reads the first entry. A count above one
    // would mean that another rule also objects to a layout made to break only one.
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0], c.fault);
}

INSTANTIATE_TEST_SUITE_P(Content, BrokenLayout, ::testing::ValuesIn(kBroken));

// The welcome screen shows its logo as built for a second before the logo's timeline starts at
// frame 0: that frame, and the last, are the pose the logo already had.
class BundledLayoutPoses : public OnAScene {};

TEST_F(BundledLayoutPoses, TheWelcomeLogoStartsAndEndsItsTimelineAtRest) {
    Node* root = LayoutReader::createNode("cos/layer_welcome_logo.csb");
    ASSERT_NE(root, nullptr);
    _scene->addChild(root);
    Node* logo = root->getChildByName("logo");
    ASSERT_NE(logo, nullptr);
    // The resting pose is noted before the timeline is attached, so that it comes from the layout
    // alone.
    const Vec2 place = logo->getPosition();
    const float scale = logo->getScale();
    const int opacity = logo->getOpacity();
    Timeline* timeline = LayoutReader::createTimeline("cos/layer_welcome_logo.csb");
    root->runAction(timeline);
    for (int frame : {0, 150}) {
        timeline->gotoFrameAndPause(frame);
        // The jump is followed by a frame so that the pose is applied before it is read.
        frames(1);
        EXPECT_EQ(logo->getPosition(), place) << "frame " << frame;
        EXPECT_FLOAT_EQ(logo->getScale(), scale) << "frame " << frame;
        EXPECT_EQ(logo->getOpacity(), opacity) << "frame " << frame;
        EXPECT_TRUE(logo->isVisible()) << "frame " << frame;
    }
}

// The level backgrounds: the game lays each strip one point over the one before it and the
// first again after the last, so where two strips meet their touching columns must match, or
// the player sees clouds cut and hills jump.
class BackgroundStrips : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BackgroundStrips, MeetWithoutASeam) {
    std::vector<RefPtr<Image>> strips;
    // The number of strips is not fixed: files are read from _1 upward until one is missing. The
    // numbering must therefore have no gap, as strips after a gap would not be looked at.
    for (int i = 1;; ++i) {
        RefPtr<Image> image(Image::create());
        if (!image->initWithImageFile("bg/" + std::string(GetParam()) + "_" + std::to_string(i) +
                                      ".png"))
            break;
        strips.push_back(image);
    }
    // Without this a misspelt name would find no strips, and the loop below would pass without
    // comparing anything.
    ASSERT_GE(strips.size(), 2u);
    for (size_t k = 0; k < strips.size(); ++k) {
        const Image* left = strips[k].get();
        // The remainder brings the last strip round to the first: three strips give the pairs 1-2,
        // 2-3 and 3-1.
        const Image* right = strips[(k + 1) % strips.size()].get();
        ASSERT_EQ(left->getHeight(), right->getHeight());
        int differing = 0;
        for (int y = 0; y < left->getHeight(); ++y) {
            Color4B a = pixels::at(left, left->getWidth() - 1, y), b = pixels::at(right, 0, y);
            // Adds up the differences of the four channels and counts the row when the sum exceeds
            // 24. A difference of 6 in each channel makes 24 and passes; 7, 6, 6 and 6 make 25 and
            // count as one differing row.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) +
                             std::abs(a.a - b.a) >
                         24;
        }
        // One row in a hundred may differ, rounded down: 7 rows for a strip 720 high, and none for
        // one lower than 100.
        EXPECT_LE(differing, left->getHeight() / 100)
            << GetParam() << " " << k + 1 << " meets the next strip with a seam";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, BackgroundStrips, ::testing::Values("sky", "hill"));

}  // namespace
