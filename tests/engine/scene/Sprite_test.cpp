/*
 * Checks the sizes that sprites, sheet frames and texts report, what the texture and frame caches
 * share and forget, and how parallax children are placed. No pixels are compared: the tests read
 * content sizes, pointers, cache counts and positions. Most inputs are fixtures found through the
 * search path set in SetUp(). Expected text sizes come from simple rules, characters times a width
 * and lines times a height, so they can be worked out by hand.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"
#include "support/EngineTest.h"

using namespace engine;

class SpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/ui"});
    }
};

TEST_F(SpriteTest, FromAFileTakesThePngSizeAndSharesTheTexture) {
    Sprite* a = Sprite::create("dot.png");
    // The same file by its full path, so the shared texture shows that the cache goes by the
    // resolved file and not by the name as given.
    Sprite* b = Sprite::create(fixturesDir() + "/ui/dot.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(3, 2));
    EXPECT_EQ(a->getTexture(), b->getTexture());  // one cache entry per file
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, MissingPicturesGiveNull) {
    LogCapture log;
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::create("sheet.plist"), nullptr);  // a file, but not a PNG
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_TRUE(log.contains("nothing.png"));
}

TEST_F(SpriteTest, SheetFramesGiveSpritesTheirOriginalSize) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
    Sprite* star = Sprite::createWithSpriteFrameName("star.png");
    ASSERT_NE(star, nullptr);
    // The sheet holds only a 4 by 3 part of this 5 by 4 picture; the sprite reports the full size
    // and keeps the smaller part as its texture rectangle.
    EXPECT_EQ(star->getContentSize(), Size(5, 4));
    EXPECT_EQ(star->getTextureRect(), Rect(0, 0, 4, 3));
    EXPECT_EQ(star->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
    SpriteFrame* av = frames->getSpriteFrameByName("av5.png");
    ASSERT_NE(av, nullptr);
    EXPECT_TRUE(av->isRotated());
    EXPECT_EQ(av->getOriginalSize(), Size(2, 2));
    // With PLIST the name is looked up among the loaded frames, so this has to come before they
    // are removed.
    ui::ImageView* image = ui::ImageView::create("av5.png", ui::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(2, 2));

    frames->removeSpriteFrames();
    EXPECT_EQ(frames->getSpriteFrameByName("star.png"), nullptr);
    EXPECT_NE(star->getSpriteFrame(), nullptr);  // a sprite keeps what it shows
}

TEST_F(SpriteTest, MalformedSheetAddsNothing) {
    std::string path = writableDir() + "bad.plist";
    // The text breaks off inside a key, so there is no complete sheet to read.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>frames", path));
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(log.contains("not a sprite sheet"));
}

TEST_F(SpriteTest, TextureCacheRemovesOneOrAll) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* dot = cache->addImage("dot.png");
    ASSERT_NE(cache->addImage("sheet.png"), nullptr);
    // Counts are exact, so the test relies on starting with an empty cache.
    EXPECT_EQ(cache->getTextureCount(), 2u);
    cache->removeTexture(dot);
    EXPECT_EQ(cache->getTextureForKey("dot.png"), nullptr);
    cache->removeTextureForKey("sheet.png");
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // Loaded again so that removeAllTextures() has something to remove.
    cache->addImage("dot.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

struct MetricCase {
    const char* text;
    float fontSize;
    Size expected;
};

class LabelMetric : public SpriteTest, public ::testing::WithParamInterface<MetricCase> {};

// A character is half the font size wide and a line is the font size high; the longest line sets
// the width. "ab\nabcd" at size 10 gives 4 * 5 = 20 by 2 * 10 = 20, and an empty text has no
// height either.
TEST_P(LabelMetric, SizeFollowsCharactersAndLines) {
    const MetricCase& c = GetParam();
    Label* label = Label::createWithSystemFont(c.text, "Arial", c.fontSize);
    EXPECT_EQ(label->getContentSize(), c.expected);
}

// The third text is 5 bytes of UTF-8 but 3 characters, so its width is 3 * 15 = 45. Its last
// escape ends before "p" because that is no hex digit; a letter from a to f there would be read as
// part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, LabelMetric,
                         ::testing::Values(MetricCase{"", 20, Size(0, 0)},
                                           MetricCase{"Coins", 20, Size(50, 20)},
                                           MetricCase{"\xC4\x90\xC3\xA9p", 30, Size(45, 30)},
                                           MetricCase{"ab\nabcd", 10, Size(20, 20)}));

TEST_F(SpriteTest, BitmapFontTextsUseTheDeclaredSize) {
    // Each digit takes 20 by 48, whence 60, 40 and 80. Label takes the font first, TextBMFont the
    // text first.
    Label* label = Label::createWithBMFont("digits.fnt", "123");
    EXPECT_EQ(label->getContentSize(), Size(60, 48));
    ui::TextBMFont* text = ui::TextBMFont::create("12", "digits.fnt");
    EXPECT_EQ(text->getContentSize(), Size(40, 48));
    text->setString("1234");
    EXPECT_EQ(text->getContentSize(), Size(80, 48));
}

TEST_F(SpriteTest, ParallaxChildrenMoveByTheirRatio) {
    Node* camera = Node::create();
    ParallaxNode* parallax = ParallaxNode::create();
    camera->addChild(parallax);
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, -1, Vec2(0.5f, 0), Vec2(10, 20));
    parallax->addChild(near, 0, Vec2(1, 1), Vec2(0, 0));
    camera->setPosition(Vec2(-100, -40));
    parallax->setPosition(Vec2(-100, 0));
    // The children's positions are read only after this visit, which works them out from where the
    // parallax node and its parent now are.
    camera->visit(AffineTransform::IDENTITY);
    // P = (-200, -40): far sits at 200 - 100 + 10 and 40 + 0 + 20.
    EXPECT_EQ(far->getPosition(), Vec2(110, 60));
    // Ratio 1 cancels the shift: 200 - 200 and 40 - 40 leave the child at its offset, so it moves
    // fully with the camera.
    EXPECT_EQ(near->getPosition(), Vec2(0, 0));
    // In the world that is -200 + 110 = -90 and -40 + 60 = 20: half of the sideways movement plus
    // 10, and none of the vertical, just the offset 20.
    EXPECT_EQ(far->convertToWorldSpace(Vec2()), Vec2(-90, 20));
    near->removeFromParent();
    Vec2 ratio, offset;
    // Removing a child also drops its stored ratio and offset, while those of its sibling stay.
    EXPECT_FALSE(parallax->getRatioOf(near, ratio, offset));
    EXPECT_TRUE(parallax->getRatioOf(far, ratio, offset));
}
