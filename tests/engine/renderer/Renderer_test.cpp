#include "engine/renderer/Renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/renderer/Surfaces.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextMetric.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TmxLayer.h"
#include "engine/tmx/TmxMap.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
// NONE is the fully transparent pixel expected where nothing was drawn.
const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255),
    WHITE(255, 255, 255, 255), NONE(0, 0, 0, 0);

// Equal but for rounding.
bool looksLike(const Color4B& a, const Color4B& b) {
    // Each channel, alpha included, may differ by 3: 128 matches 126 but not 64.
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}
}  // namespace

class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        quarters = pixels::writeQuarters(writableDir() + "quarters.png");
    }
    // A 100 x 100 picture holding `node` under a plain root.
    RefPtr<Image> drawn(Node* node) {
        RefPtr<Node> root(Node::create());
        root->addChild(node);
        RefPtr<Image> image = pixels::draw(root.get(), 100, 100);
        node->removeFromParentAndCleanup(false);  // free to be drawn again
        return image;
    }
    // The same drawn as a frame is: over a pending clear (to dark blue unless asked), on a
    // target that held magenta before.
    RefPtr<Image> framed(Node* node, const Color4F& clear = Color4F(0, 0, 0.5f, 1)) {
        RefPtr<Node> root(Node::create());
        root->addChild(node);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        {
            Renderer renderer(surface);
            renderer.clearLater(clear);
            renderer.drawTree(root.get());
            renderer.settleClear();
        }
        cairo_surface_flush(surface);
        RefPtr<Image> image(imageFromSurface(surface, true));
        cairo_surface_destroy(surface);
        node->removeFromParentAndCleanup(false);
        return image;
    }
    std::string quarters;
};

// The quarters picture as a sprite centred at (50, 50) covers x 40..60, y 45..55: red top left.
struct TransformCase {
    // `setup` changes a sprite that already stands at (50, 50), and `probe` is the one pixel
    // looked at, with y counted upwards.
    const char* name;
    std::function<void(Sprite*)> setup;
    Vec2 probe;
    Color4B expected;
};

class SpriteTransform : public RendererTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(SpriteTransform, PutsThePicturesPixelsWhereTheTransformSays) {
    const TransformCase& c = GetParam();
    Sprite* sprite = Sprite::create(quarters);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 50);
    c.setup(sprite);
    RefPtr<Image> image = drawn(sprite);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), int(c.probe.x), int(c.probe.y)), c.expected)
        << c.name;
}

// The probes follow from the box x 40..60, y 45..55. Scaled by 2 it covers 30..70 by 40..60, so
// (32, 58) is still top left. Anchored at its bottom left it covers 50..70 by 50..60. Turned by 90
// degrees it is 10 wide and 20 high, so (42, 52) is empty. Skewed, the row 4 above the centre
// moves 4 to the right, so (63, 54) shows what was at 59, which is green. The tint multiplies, so
// the white quarter turns green.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteTransform,
    ::testing::Values(
        TransformCase{"top left", [](Sprite*) {}, {45, 52}, RED},
        TransformCase{"top right", [](Sprite*) {}, {55, 52}, GREEN},
        TransformCase{"bottom left", [](Sprite*) {}, {45, 47}, BLUE},
        TransformCase{"outside the box", [](Sprite*) {}, {35, 50}, NONE},
        TransformCase{"flipped x", [](Sprite* s) { s->setFlippedX(true); }, {45, 52}, GREEN},
        TransformCase{"flipped y", [](Sprite* s) { s->setFlippedY(true); }, {45, 52}, BLUE},
        // A quarter turn clockwise takes the top left quarter to the top right.
        TransformCase{"rotated", [](Sprite* s) { s->setRotation(90); }, {52, 57}, RED},
        TransformCase{"rotated, old place", [](Sprite* s) { s->setRotation(90); }, {42, 52}, NONE},
        TransformCase{
            "anchor bottom left", [](Sprite* s) { s->setAnchorPoint(Vec2::ZERO); }, {55, 57}, RED},
        TransformCase{"scaled", [](Sprite* s) { s->setScale(2); }, {32, 58}, RED},
        // Leaning 45 degrees: x moves right by y, about the anchor point.
        TransformCase{"skewed", [](Sprite* s) { s->setSkewX(45); }, {63, 54}, GREEN},
        TransformCase{
            "tinted", [](Sprite* s) { s->setColor(Color3B(0, 255, 0)); }, {55, 47}, GREEN},
        TransformCase{"hidden", [](Sprite* s) { s->setVisible(false); }, {45, 52}, NONE}),
    [](const ::testing::TestParamInfo<TransformCase>& info) {
        std::string name = info.param.name;
        // GoogleTest takes just letters, digits and underscores in a test name, so "rotated, old
        // place" becomes "rotated__old_place". Two case names must not become equal this way.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(RendererTest, SheetFramesDrawUprightAndKeepTheirTrimmedPlace) {
    // The quarters stored a quarter turn clockwise, as a sheet packer rotates a frame.
    RefPtr<Image> upright(Image::create());
    ASSERT_TRUE(upright->initWithImageFile(quarters));
    // Sheet pixel (x, y from the top) holds the picture's column y, row 9 - x from the top.
    std::string sheet =
        pixels::writePicture(writableDir() + "sheet.png", 10, 20, [&](int x, int y) {
            // Column y and row x from the bottom is row 9 - x from the top. The sheet's top left
            // pixel (0, 0) thus gets the picture's bottom left one, blue, as a clockwise turn
            // requires.
            return pixels::at(upright.get(), y, x);  // `at` counts rows from the bottom
        });
    Texture2D* texture = TextureCache::getInstance()->addImage(sheet);
    ASSERT_NE(texture, nullptr);
    // The rectangle has the upright size, 20 x 10, although the frame takes up 10 x 20 in the
    // sheet; the `true` marks it as turned.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, 20, 10), true, Vec2::ZERO, Size(20, 10)), "turned");
    // Trimmed: the quarters sit 10 points right of the middle of a 40 x 20 original.
    Texture2D* plain = TextureCache::getInstance()->addImage(quarters);
    // The last two values are the shift of the trimmed picture from the middle and the size before
    // trimming.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(plain, Rect(0, 0, 20, 10), false, Vec2(10, 0), Size(40, 20)),
        "trimmed");

    Sprite* turned = Sprite::createWithSpriteFrameName("turned");
    turned->setPosition(50, 50);
    RefPtr<Image> image = drawn(turned);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 45, 52), RED);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 55, 52), GREEN);
    // The white corner is checked too, because a half turn or a mirrored frame would put another
    // colour there.
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 55, 47), WHITE);

    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed");
    trimmed->setPosition(50, 50);
    image = drawn(trimmed);
    // The sprite has its untrimmed size, so it covers 30..70 by 40..60 and the quarters sit at
    // 50..70 by 45..55. That makes (45, 50) empty although it lies inside the sprite.
    EXPECT_EQ(trimmed->getContentSize(), Size(40, 20));
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 55, 52), RED);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 65, 47), WHITE);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 45, 50), NONE);
}

// The two switches are independent: with one off, the child keeps its own value for that property
// and still takes the other.
struct CascadeCase {
    const char* name;
    bool cascadeOpacity, cascadeColor;
    Color4B expected;  // a white layer under a half-transparent red parent
};

class Cascading : public RendererTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(Cascading, ChildrenTakeTheParentsOpacityAndColourOnlyWhenItCascades) {
    const CascadeCase& c = GetParam();
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    // A white, opaque child shows the parent's colour and opacity unchanged when they cascade.
    LayerColor* child = LayerColor::create(WHITE, 100, 100);
    parent->addChild(child);
    RefPtr<Image> image = drawn(parent);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 50, 50), c.expected) << c.name;
}

// The expected colours keep full red or white beside an alpha of 128, so the image holds colour
// that is not multiplied by alpha.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cascading,
    ::testing::Values(CascadeCase{"none", false, false, WHITE},
                      CascadeCase{"opacity", true, false, Color4B(255, 255, 255, 128)},
                      CascadeCase{"colour", false, true, RED},
                      CascadeCase{"both", true, true, Color4B(255, 0, 0, 128)}));

TEST_F(RendererTest, OpacityMultipliesDownACascadingChain) {
    Node* grand = Node::create();
    grand->setOpacity(128);
    grand->setCascadeOpacityEnabled(true);
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    grand->addChild(parent);
    parent->addChild(LayerColor::create(WHITE, 100, 100));
    RefPtr<Image> image = drawn(grand);
    // 128 / 255 taken twice is about 0.25, and 0.25 * 255 is about 64. Applying one level alone
    // would give 128.
    EXPECT_NEAR(pixels::at(image.get(), 50, 50).a, 64, 2);
}

TEST_F(RendererTest, AClippingScrollViewHidesWhatLiesOutsideIt) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(40, 40));
    view->setPosition(Vec2(10, 10));
    // The content is far larger than the 40 x 40 window, so without clipping it would spill over
    // the rest of the picture.
    view->setInnerContainerSize(Size(200, 200));
    view->addChild(LayerColor::create(GREEN, 200, 200));
    RefPtr<Image> image = drawn(view);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 20, 20), GREEN);
    EXPECT_EQ(pixels::inkOutside(image.get(), Rect(10, 10, 40, 40)), 0);

    view->setClippingEnabled(false);
    image = drawn(view);
    // This point lies outside the window at 10..50, so green here shows that the earlier limit
    // came from the clipping and not from the size of the content.
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 80, 30), GREEN);
}

// Both layers fill the picture, so the colour in the middle is that of the layer drawn last.
struct ZCase {
    const char* name;
    int redZ, blueZ;  // red is added first
    Color4B top;
};

class DrawOrder : public RendererTest, public ::testing::WithParamInterface<ZCase> {};

TEST_P(DrawOrder, FollowsZOrderThenOrderOfAddition) {
    const ZCase& c = GetParam();
    Node* parent = Node::create();
    parent->addChild(LayerColor::create(RED, 100, 100), c.redZ);
    parent->addChild(LayerColor::create(BLUE, 100, 100), c.blueZ);
    RefPtr<Image> image = drawn(parent);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 50, 50), c.top) << c.name;
}

// Red is added first, so it wins just when its z is higher: 1 over 0, or 0 over -1. With equal z
// the later blue covers it.
INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder,
                         ::testing::Values(ZCase{"same z: later on top", 0, 0, BLUE},
                                           ZCase{"higher z on top", 1, 0, RED},
                                           ZCase{"negative z below", 0, -1, RED}));

TEST_F(RendererTest, ANodeDrawsBetweenItsNegativeAndOtherChildren) {
    LayerColor* parent = LayerColor::create(RED, 100, 100);
    // Both probes have x 25, inside this blue half. At (25, 75) the parent must cover it, and at
    // (25, 25) the green child must cover the parent.
    parent->addChild(LayerColor::create(BLUE, 50, 100), -1);  // hidden under the parent
    parent->addChild(LayerColor::create(GREEN, 100, 50), 0);  // over it
    RefPtr<Image> image = drawn(parent);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 25, 75), RED);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 25, 25), GREEN);
}

TEST_F(RendererTest, ALabelsGlyphsFillItsMetricBoxAndNothingOutside) {
    // At size 40 a character cell is 20 wide and 40 high, so "HW" measures 40 x 40 and, centred at
    // (50, 50), fills 30..70 both ways. The H has the cell from 30 to 50 and the W the one from 50
    // to 70.
    Label* label = Label::createWithSystemFont("HW", "", 40);
    label->setPosition(50, 50);
    Rect box(30, 30, 40, 40);  // two characters of half the size, one line of the size
    ASSERT_EQ(label->getContentSize(), TextMetric::measure("HW", 40));
    RefPtr<Image> image = drawn(label);
    EXPECT_GT(pixels::inkInside(image.get(), Rect(30, 30, 20, 40)), 40);  // the H in its cell
    EXPECT_GT(pixels::inkInside(image.get(), Rect(50, 30, 20, 40)), 40);  // the W in its cell
    EXPECT_EQ(pixels::inkOutside(image.get(), box), 0);
    EXPECT_GT(pixels::at(image.get(), 33, 50).a, 200);  // the H's left stem
}

TEST_F(RendererTest, ARenderTextureSavesWhatWasDrawnAndCaptureDrawsTheRunningScene) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(BLUE, 1280, 720));
    Sprite* sprite = Sprite::create(quarters);
    sprite->setPosition(640, 360);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    std::string captured;
    // The capture is just requested here; the picture is made and the callback called in the frame
    // below. An empty path stands for failure.
    RenderTexture::captureScreen(
        [&](bool ok, const std::string& path) { captured = ok ? path : ""; }, "screen.png");
    frames(1);
    ASSERT_FALSE(captured.empty());
    RefPtr<Image> screen(Image::create());
    ASSERT_TRUE(screen->initWithImageFile(captured));
    EXPECT_EQ(screen->getWidth(), 1280);
    EXPECT_PRED2(looksLike, pixels::at(screen.get(), 10, 10), BLUE);
    // The sprite covers 630..650 by 355..365, so (635, 362) is in its red quarter.
    EXPECT_PRED2(looksLike, pixels::at(screen.get(), 635, 362), RED);

    RenderTexture* target = RenderTexture::create(100, 100);
    // Visiting a node between begin and end draws it into the target, with no parent or running
    // scene needed.
    target->beginWithClear(0, 0, 0, 0);
    Sprite* small = Sprite::create(quarters);
    small->setPosition(50, 50);
    small->visit();
    target->end();
    ASSERT_TRUE(target->saveToFile("drawn.png"));
    RefPtr<Image> saved(Image::create());
    // The bare file name given to saveToFile ends up in the writable directory.
    ASSERT_TRUE(saved->initWithImageFile(writableDir() + "drawn.png"));
    EXPECT_PRED2(looksLike, pixels::at(saved.get(), 45, 52), RED);
    EXPECT_PRED2(looksLike, pixels::at(saved.get(), 10, 10), NONE);
}

TEST_F(RendererTest, VisitsOutsideARenderTextureDrawNothing) {
    RenderTexture* target = RenderTexture::create(10, 10);
    LayerColor* layer = LayerColor::create(RED, 10, 10);
    // The layer is visited before the target opens and again after it closes, so a draw that was
    // queued or left over would show as ink.
    layer->visit();  // not between begin and end
    target->begin();
    target->end();
    layer->visit();
    RefPtr<Image> image(target->newImage());
    EXPECT_EQ(pixels::inkInside(image.get(), Rect(0, 0, 10, 10)), 0);
}

TEST_F(RendererTest, ATileLayerDrawsEachCellsTileFromTheTileset) {
    // Tiles of 8 x 8 in a 16 x 16 picture: gid 1 red on its left half and black on its right,
    // 2 green (top row), 3 blue, 4 white.
    const Color4B BLACK(0, 0, 0, 255);
    pixels::writePicture(writableDir() + "tiles.png", 16, 16, [&](int x, int y) {
        // `y` counts from the top here. The top row holds the two-coloured first tile and the
        // green one; the split first tile is what makes a flip visible.
        if (y < 8) return x < 4 ? RED : x < 8 ? BLACK : GREEN;
        return x < 8 ? BLUE : WHITE;
    });
    // Row 0 is the top row; the gid 0x80000001 is gid 1 flipped across.
    std::ofstream(writableDir() + "tiny.tmx") << R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="3" height="2"
     tilewidth="8" tileheight="8" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2">
  <image source="tiles.png" width="16" height="16"/>
 </tileset>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">1,0,4,
3,2,2147483649</data>
 </layer>
</map>)";
    TmxMap* map = TmxMap::create(writableDir() + "tiny.tmx");
    ASSERT_NE(map, nullptr);
    RefPtr<Image> image = drawn(map);
    // One pixel to check: a cell, a distance into it and the colour expected there. The first tile
    // gets two probes wherever it is used, one for each half.
    struct Cell {
        int col, row;  // row 0 at the top
        int dx;        // from the cell's left edge
        Color4B color;
    };
    for (const Cell& c :
         {Cell{0, 0, 2, RED}, Cell{0, 0, 6, BLACK}, Cell{1, 0, 4, NONE}, Cell{2, 0, 4, WHITE},
          Cell{0, 1, 4, BLUE}, Cell{1, 1, 4, GREEN}, Cell{2, 1, 2, BLACK}, Cell{2, 1, 6, RED}}) {
        // Turns a row counted from the top into a height: row 0 gives 12 and row 1 gives 4. Cell
        // (2, 1) with dx 2 is the pixel (18, 4), which is black and not red because that tile is
        // flipped.
        int x = c.col * 8 + c.dx, y = (1 - c.row) * 8 + 4;  // y up
        EXPECT_PRED2(looksLike, pixels::at(image.get(), x, y), c.color)
            << "cell " << c.col << ", " << c.row;
    }
    // Three by two cells of 8 make 24 x 16, and nothing may be drawn beyond them.
    EXPECT_EQ(pixels::inkOutside(image.get(), Rect(0, 0, 24, 16)), 0);

    // A tile set later shows at once; a cleared one is gone.
    map->getLayer("ground")->setTileGID(2, Vec2(1, 0));
    // A gid of 0 empties the cell.
    map->getLayer("ground")->setTileGID(0, Vec2(0, 0));
    image = drawn(map);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 12, 12), GREEN);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 4, 12), NONE);
}

TEST_F(RendererTest, ASkeletonDrawsItsSetupPoseFromTheAtlasMirroredWithTheSkeleton) {
    // One child bone 10 points right of the root; its slot shows the quarters, 20 x 10, centred
    // 5 points above the bone. The "alt" skin shows them twice as wide instead.
    std::ofstream(writableDir() + "fig.atlas") << "\nfig.png\nsize: 20,10\nformat: RGBA8888\n"
                                                  "filter: Linear,Linear\nrepeat: none\nbody\n"
                                                  "  rotate: false\n  xy: 0, 0\n  size: 20, 10\n"
                                                  "  orig: 20, 10\n  offset: 0, 0\n  index: -1\n";
    // The atlas names one page, fig.png, and its single region covers that whole picture.
    pixels::writeQuarters(writableDir() + "fig.png");
    std::ofstream(writableDir() + "fig.json") << R"({
 "skeleton": {"width": 20, "height": 10},
 "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10}],
 "slots": [{"name": "body", "bone": "arm", "attachment": "body"}],
 "skins": [
  {"name": "default", "attachments": {"body": {"body": {"y": 5, "width": 20, "height": 10}}}},
  {"name": "alt", "attachments": {"body": {"body": {"y": 5, "width": 40, "height": 10}}}}
 ],
 "animations": {"idle": {}}
})";
    SkeletonAnimation* figure =
        SkeletonAnimation::createWithFile(writableDir() + "fig.json", writableDir() + "fig.atlas");
    ASSERT_NE(figure, nullptr);
    // The bone is at 50 + 10 = 60 and the picture's centre 5 above it, at (60, 55), which with 20
    // x 10 gives the box below. The one animation is empty and is not started here, so the setup
    // pose is what gets drawn.
    figure->setPosition(50, 50);
    // Setup pose: the quarters cover x 50..70, y 50..60.
    RefPtr<Image> image = drawn(figure);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 55, 57), RED);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 65, 52), WHITE);
    EXPECT_EQ(pixels::inkOutside(image.get(), Rect(50, 50, 20, 10)), 0);

    // The mirror runs through the skeleton's root at x 50, not through the picture's own middle,
    // so the picture changes sides as well as direction.
    figure->getSkeleton()->setFlipX(true);  // now x 30..50, red on the right
    image = drawn(figure);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 45, 57), RED);
    EXPECT_EQ(pixels::inkOutside(image.get(), Rect(30, 50, 20, 10)), 0);

    // The flip is undone first, so the skin alone accounts for the next picture: 40 wide around x
    // 60.
    figure->getSkeleton()->setFlipX(false);
    figure->setSkin("alt");  // x 40..80
    image = drawn(figure);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 42, 57), RED);
    EXPECT_PRED2(looksLike, pixels::at(image.get(), 78, 52), WHITE);
}

TEST_F(RendererTest, AParallaxChildDrawsWhereItsRatioPutsIt) {
    // The child's x is 30 * ratio + 5: 5 for a ratio of 0, 35 for 1 and 20 for 0.5. The parallax
    // node stays at height 0, so y is 5 whatever the ratio.
    struct Case {
        Vec2 ratio;
        Vec2 drawnAt;  // the child's bottom left, for a parallax node moved 30 points right
    };
    for (const Case& c : {Case{Vec2(0, 0), Vec2(5, 5)}, Case{Vec2(1, 1), Vec2(35, 5)},
                          Case{Vec2(0.5f, 1), Vec2(20, 5)}}) {
        ParallaxNode* parallax = ParallaxNode::create();
        parallax->setPosition(30, 0);
        LayerColor* child = LayerColor::create(GREEN, 10, 10);
        parallax->addChild(child, 0, c.ratio, Vec2(5, 5));
        RefPtr<Image> image = drawn(parallax);
        EXPECT_PRED2(looksLike, pixels::at(image.get(), int(c.drawnAt.x) + 5, 10), GREEN)
            << c.ratio.x;
        EXPECT_EQ(pixels::inkOutside(image.get(), Rect(c.drawnAt, Size(10, 10))), 0) << c.ratio.x;
    }
}

namespace {
// Bytes this process has read from files so far.
long bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}
}  // namespace

TEST_F(RendererTest, APictureFileIsReadOnceWhetherItDecodesAtLoadOrAtItsFirstDraw) {
    // Noise does not compress: the file is as large as its pixels, far above whatever else a
    // load reads.
    uint32_t seed = 7;
    auto noise = [&seed](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return Color4B(uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255);
    };
    for (bool onLoad : {false, true}) {
        std::string file = pixels::writePicture(writableDir() + "noise.png", 200, 200, noise);
        const long size = FileUtils::getInstance()->getFileSize(file);
        ASSERT_GT(size, 100000) << onLoad;
        TextureCache::getInstance()->setDecodeOnLoad(onLoad);
        const long before = bytesRead();
        ASSERT_GE(before, 0) << "no /proc/self/io";
        Texture2D* texture = TextureCache::getInstance()->addImage(file);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->getSurface(), nullptr);
        const long read = bytesRead() - before;
        EXPECT_GE(read, size) << onLoad;
        EXPECT_LT(read, size + size / 2) << onLoad;
        TextureCache::getInstance()->removeAllTextures();
    }
}

TEST_F(RendererTest, PicturePixelsDrawPremultipliedFromEitherKindOfFile) {
    // Opaque, transparent and half-covered pixels, in a picture with alpha and in one without.
    const Color4B colors[] = {Color4B(200, 100, 50, 255), Color4B(200, 100, 50, 0),
                              Color4B(200, 100, 50, 128), Color4B(255, 255, 255, 1)};
    const int count = int(sizeof colors / sizeof colors[0]);
    for (bool onLoad : {false, true}) {
        TextureCache::getInstance()->setDecodeOnLoad(onLoad);
        std::string withAlpha = pixels::writePicture(writableDir() + "alpha.png", count, 1,
                                                     [&](int x, int) { return colors[x]; });
        cairo_surface_t* surface = TextureCache::getInstance()->addImage(withAlpha)->getSurface();
        ASSERT_NE(surface, nullptr);
        cairo_surface_flush(surface);
        const auto* argb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
        EXPECT_EQ(argb[0], 0xffc86432u) << onLoad;
        EXPECT_EQ(argb[1], 0u) << onLoad;
        EXPECT_EQ(argb[2], 0x80643219u) << onLoad;  // 200, 100, 50 times 128 / 255, rounded
        EXPECT_EQ(argb[3], 0x01010101u) << onLoad;

        Image opaque;
        const uint8_t rgb[] = {10, 20, 30, 250, 240, 230};
        ASSERT_TRUE(opaque.initWithRawData(rgb, sizeof rgb, 2, 1, false));
        ASSERT_TRUE(opaque.saveToFile(writableDir() + "opaque.png", true));
        surface = TextureCache::getInstance()->addImage(writableDir() + "opaque.png")->getSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_RGB24);
        argb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
        EXPECT_EQ(argb[0] & 0xffffffu, 0x0a141eu) << onLoad;
        EXPECT_EQ(argb[1] & 0xffffffu, 0xfaf0e6u) << onLoad;
        TextureCache::getInstance()->removeAllTextures();
    }
}

TEST_F(RendererTest, PicturesDecodeOnTheirFirstDrawUnlessAskedToDecodeAsTheyLoad) {
    // The file is gone by the time of the draw: only a picture decoded at load still shows.
    for (bool onLoad : {false, true}) {
        std::string file = pixels::writeQuarters(writableDir() + "gone.png");
        // Has to be set before the sprite is created, since that is when the file is loaded.
        TextureCache::getInstance()->setDecodeOnLoad(onLoad);
        Sprite* sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        // Deleting the file between load and draw separates the two modes: decoding at the first
        // draw finds no file, so the picture stays empty.
        std::remove(file.c_str());
        sprite->setPosition(50, 50);
        RefPtr<Image> image = drawn(sprite);
        EXPECT_EQ(pixels::inkInside(image.get(), Rect(0, 0, 100, 100)) > 0, onLoad) << onLoad;
        // Both passes use the same file name. Without this the second would get the first one's
        // texture from the cache and not load the file again.
        TextureCache::getInstance()->removeAllTextures();
    }
}

// A zoomed layer is drawn at its own size and then scaled as one picture; the pixels must be
// those of its pictures drawn scaled one by one, but for filtering. The reference is the same
// content under a plain node, which draws each picture scaled; both are drawn into a render
// texture and as a frame (where the zoomed picture takes the frame's clear into itself and
// replaces the target's pixels).
struct ZoomCase {
    const char* name;
    float zoom;
    Vec2 pivot;                    // the layer's position, about which it zooms
    bool anchored = false;         // placed by its middle rather than its bottom left
    Vec2 boardShift = Vec2::ZERO;  // moves the board off part of the target
};

class ZoomedLayer : public RendererTest, public ::testing::WithParamInterface<ZoomCase> {
protected:
    // A 300 x 300 checkerboard of 25-pixel cells with a gradient, and a half-transparent
    // square over it, under `root` at the case's position, the picture's own pixels on whole
    // pixels of the target while unzoomed.
    void fill(Node* root, const std::string& board) {
        const ZoomCase& c = GetParam();
        root->setContentSize(Size(100, 100));
        root->setIgnoreAnchorPointForPosition(!c.anchored);
        root->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        root->setPosition(c.pivot);
        root->setScale(c.zoom);
        Sprite* picture = Sprite::create(board);
        picture->setAnchorPoint(Vec2::ZERO);
        picture->setPosition(-c.pivot - Vec2(100, 100) + c.boardShift);
        root->addChild(picture);
        LayerColor* veil = LayerColor::create(Color4B(255, 255, 255, 128), 30, 30);
        veil->setPosition(Vec2(35, 35) - c.pivot);
        root->addChild(veil);
    }
    // Pixels more than rounding apart, away from the veil's edges.
    static int differingPixels(const Image* expected, const Image* zoomed);
};

TEST_P(ZoomedLayer, ShowsWhatItsPicturesDrawnScaledShowButForFiltering) {
    std::string board =
        pixels::writePicture(writableDir() + "board.png", 300, 300, [](int x, int y) {
            bool dark = (x / 25 + y / 25) % 2 == 0;
            return Color4B(uint8_t(dark ? 40 : 220), uint8_t(x * 255 / 299), uint8_t(y * 255 / 299),
                           255);
        });
    RefPtr<Node> plain(Node::create());
    fill(plain.get(), board);
    RefPtr<Layer> layer(Layer::create());
    fill(layer.get(), board);
    for (bool asFrame : {false, true}) {
        RefPtr<Image> expected = asFrame ? framed(plain.get()) : drawn(plain.get());
        RefPtr<Image> zoomed = asFrame ? framed(layer.get()) : drawn(layer.get());
        EXPECT_EQ(differingPixels(expected.get(), zoomed.get()), 0)
            << GetParam().name << (asFrame ? ", as a frame" : ", in a render texture");
    }
}

int ZoomedLayer::differingPixels(const Image* expected, const Image* zoomed) {
    // Filled edges, the veil's and the board's, come out a pixel softer (filtered once more);
    // every other pixel is the same.
    const ZoomCase& c = GetParam();
    auto placed = [&](Vec2 inLayer) {  // a point of the layer on the target
        return c.pivot + (inLayer - (c.anchored ? Vec2(50, 50) : Vec2::ZERO)) * c.zoom;
    };
    struct Box {
        Vec2 low, high;
        bool nearEdge(float x, float y) const {
            bool inX = x > low.x - 1.5f && x < high.x + 1.5f;
            bool inY = y > low.y - 1.5f && y < high.y + 1.5f;
            bool nearX = std::fabs(x - low.x) < 1.5f || std::fabs(x - high.x) < 1.5f;
            bool nearY = std::fabs(y - low.y) < 1.5f || std::fabs(y - high.y) < 1.5f;
            return (nearX && inY) || (nearY && inX);
        }
    };
    const Box veil{placed(Vec2(35, 35) - c.pivot), placed(Vec2(65, 65) - c.pivot)};
    const Vec2 board = -c.pivot - Vec2(100, 100) + c.boardShift;
    const Box boardBox{placed(board), placed(board + Vec2(300, 300))};
    auto nearAnEdge = [&](float x, float y) {
        return veil.nearEdge(x, y) || boardBox.nearEdge(x, y);
    };
    int off = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color4B a = pixels::at(expected, x, y), b = pixels::at(zoomed, x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                              std::abs(a.a - b.a)});
            if (d > 2 && !nearAnEdge(float(x) + 0.5f, float(y) + 0.5f)) ++off;
        }
    return off;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomedLayer,
    ::testing::Values(ZoomCase{"about_the_corner", 1.2f, Vec2(0, 0)},
                      ZoomCase{"about_the_middle", 1.5f, Vec2(50, 40)},
                      ZoomCase{"about_a_point_off_the_target", 1.1f, Vec2(150, -30)},
                      ZoomCase{"placed_by_its_middle", 1.3f, Vec2(50, 40), true},
                      ZoomCase{"leaving_the_clear_showing", 1.2f, Vec2(50, 40), false,
                               Vec2(160, 150)}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// The frame's clear is left out under opaque pictures that cover the target; whatever they
// leave uncovered must still come out black, whatever the surface held before.
TEST_F(RendererTest, AFrameClearsWhatItsOpaquePicturesDoNotCover) {
    std::string opaque = pixels::writePicture(
        writableDir() + "opaque.png", 60, 100, [](int, int) { return Color4B(0, 0, 255, 255); },
        true);
    std::string seeThrough = pixels::writePicture(
        writableDir() + "see.png", 60, 100,
        [](int x, int) { return x < 30 ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 0, 0); });
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Vec2>> pictures;  // file, bottom left
        float opacity;
        Vec2 black, blue;  // a point left black, one that shows the opaque picture
    };
    const Case cases[] = {
        {"half covered", {{opaque, Vec2(0, 0)}}, 1, Vec2(80, 50), Vec2(20, 50)},
        {"covered by two",
         {{opaque, Vec2(0, 0)}, {opaque, Vec2(50, 0)}},
         1,
         Vec2(-1, -1),
         Vec2(90, 50)},
        {"a picture with holes first",
         {{seeThrough, Vec2(0, 0)}, {opaque, Vec2(50, 0)}},
         1,
         Vec2(40, 50),
         Vec2(90, 50)},
        {"half transparent",
         {{opaque, Vec2(0, 0)}, {opaque, Vec2(50, 0)}},
         0.5f,
         Vec2(-1, -1),
         Vec2(-1, -1)},
        {"between whole pixels", {{opaque, Vec2(0.5f, 0)}}, 1, Vec2(80, 50), Vec2(20, 50)},
    };
    for (const Case& c : cases) {
        RefPtr<Scene> scene(Scene::create());
        for (const auto& p : c.pictures) {
            Sprite* sprite = Sprite::create(p.first);
            sprite->setAnchorPoint(Vec2::ZERO);
            sprite->setPosition(p.second);
            sprite->setOpacity(uint8_t(c.opacity * 255));
            scene->addChild(sprite);
        }
        RefPtr<Image> frame = framed(scene.get(), Color4F(0, 0, 0, 1));
        auto pixel = [&](int x, int y) {  // y up, as the scene has it
            const Color4B c = pixels::at(frame.get(), x, y);
            return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        };
        int magenta = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) magenta += pixel(x, y) == 0xff00ff;
        EXPECT_EQ(magenta, 0) << c.name;
        if (c.black.x >= 0) {
            EXPECT_EQ(pixel(int(c.black.x), int(c.black.y)), 0u) << c.name;
        }
        if (c.blue.x >= 0) {
            EXPECT_EQ(pixel(int(c.blue.x), int(c.blue.y)), 0x0000ffu) << c.name;
        }
    }
}
