/*
 * Checks pictures on their way in and out: decoding PNG data into pixels, refusing damaged or
 * oversized data with a log line, and saving images, render textures and the screen. Saved files
 * are decoded again with Image, so the round trip is judged by size, alpha and sample pixels.
 * Render texture saves and screen captures report through a callback, so those tests must run
 * frames before they look at the result.
 */
#include "engine/base/Image.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/RenderTexture.h"
#include "support/EngineTest.h"

using namespace engine;

class ImageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Lets the tests name fixtures such as "sheet.png" without a directory.
        FileUtils::getInstance()->setSearchPaths({fixturesDir() + "/ui"});
    }
};

TEST_F(ImageTest, DecodesAPngFileWithItsPixels) {
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile("sheet.png"));
    EXPECT_TRUE(image->hasPixelData());
    EXPECT_EQ(image->getWidth(), 6);
    EXPECT_EQ(image->getHeight(), 4);
    // Four bytes a pixel, 96 in all, with the rows one after another. The pixel read below starts
    // at byte (6 + 2) * 4 = 32, so the length is asserted first.
    ASSERT_EQ(image->getDataLen(), 6u * 4u * 4u);
    // Pixel (x 2, y 1) of the fixture is (80, 80, 100, 255).
    const uint8_t* px = image->getData().data() + (1 * 6 + 2) * 4;
    EXPECT_EQ(px[0], 80);
    EXPECT_EQ(px[1], 80);
    EXPECT_EQ(px[2], 100);
    EXPECT_EQ(px[3], 255);
}

TEST_F(ImageTest, CorruptPngIsRefusedWithALogLine) {
    Data good = FileUtils::getInstance()->getDataFromFile("sheet.png");
    ASSERT_FALSE(good.empty());
    Data truncated(good.begin(), good.begin() + long(good.size() / 2));
    Data flipped = good;
    flipped[good.size() - 20] ^= 0xFF;  // inside the compressed pixels: the checksum fails
    // Leaves out the 8 signature bytes that open a PNG file.
    Data notPng(good.begin() + 8, good.end());
    for (const Data* bad : {&truncated, &flipped, &notPng}) {
        LogCapture log;
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageData(*bad));
        EXPECT_FALSE(image->hasPixelData());
        EXPECT_TRUE(log.contains("image:")) << log.text();
    }
}

TEST_F(ImageTest, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    Data png = FileUtils::getInstance()->getDataFromFile("sheet.png");
    // 33 bytes are the 8 of the signature and the 25 of the header chunk, the part edited below.
    ASSERT_GE(png.size(), 33u);
    // 20000 x 20000 in the header chunk (1.6 GB of pixels), with its checksum made right again.
    for (int at : {16, 20}) {
        // Width is at byte 16 and height at 20, both with the high byte first: 0x4E20 is 20000.
        png[at] = png[at + 1] = 0;
        png[at + 2] = 0x4E;
        png[at + 3] = 0x20;
    }
    // A chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from byte 12, and is
    // stored behind them at byte 29, high byte first. Left stale, it could cause a refusal that
    // has nothing to do with the size.
    uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    LogCapture log;
    EXPECT_FALSE(Image::create()->initWithImageData(png));
    EXPECT_TRUE(log.contains("too large")) << log.text();
}

TEST_F(ImageTest, RgbSaveDropsAlphaAndDecodesBack) {
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile("sheet.png"));
    std::string path = writableDir() + "copy.png";
    ASSERT_TRUE(image->saveToFile(path, true));
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(path));
    EXPECT_FALSE(back->hasAlpha());
    EXPECT_EQ(back->getWidth(), 6);
    // Without alpha a pixel takes 3 bytes, so the same pixel (2, 1) now starts at byte 24.
    EXPECT_EQ(back->getData()[((1 * 6) + 2) * 3], 80);
}

TEST_F(ImageTest, RenderTextureSavesAPngOfItsSizeAndCallsBackInALaterFrame) {
    RenderTexture* texture = RenderTexture::create(120, 63);
    ASSERT_NE(texture, nullptr);
    texture->beginWithClear(1, 0, 0, 1);
    texture->end();
    // The callback writes to this variable by reference, so it has to outlive the frames run
    // below.
    std::string savedPath;
    ASSERT_TRUE(texture->saveToFile(
        "shot.png", true, [&](RenderTexture*, const std::string& path) { savedPath = path; }));
    EXPECT_EQ(savedPath, "");  // not yet: the callback comes on a later frame
    frames(2);
    EXPECT_EQ(savedPath, writableDir() + "shot.png");
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(savedPath));
    EXPECT_EQ(back->getWidth(), 120);
    EXPECT_EQ(back->getHeight(), 63);
    // The flag true keeps the alpha here, while in Image::saveToFile above true drops it.
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_EQ(back->getData()[0], 255);  // the clear colour
    EXPECT_EQ(back->getData()[1], 0);
}

TEST_F(ImageTest, RenderTextureRefusesNamesOutsideTheWritableDirectory) {
    RenderTexture* texture = RenderTexture::create(4, 4);
    LogCapture log;
    bool called = false;
    // One name climbs out at once, one is absolute, one climbs out after a step down, and one is
    // empty.
    for (const char* name : {"../escape.png", "/tmp/abs.png", "a/../../b.png", ""})
        EXPECT_FALSE(texture->saveToFile(name, true, [&](RenderTexture*, const std::string&) {
            called = true;
        })) << name;
    // A callback would come on a later frame, so only after these can its absence be checked.
    frames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("refused file name"));
}

TEST_F(ImageTest, CaptureScreenWritesTheVisibleSize) {
    bool ok = false;
    std::string path;
    RenderTexture::captureScreen(
        [&](bool succeeded, const std::string& p) {
            ok = succeeded;
            path = p;
        },
        "screen.png");
    frames(1);
    // Starts out false, so this also fails if the callback never ran.
    ASSERT_TRUE(ok);
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(path));
    EXPECT_EQ(back->getWidth(), 1280);
    EXPECT_EQ(back->getHeight(), 720);
}
