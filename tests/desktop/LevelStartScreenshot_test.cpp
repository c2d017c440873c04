#include <gtest/gtest.h>

#include <string>

#include "engine/base/Image.h"
#include "support/EngineTest.h"
#include "support/HostProcess.h"
#include "support/Pixels.h"

using namespace engine;

// The start of level 1 as the host shows it at 1280 x 720: the ready sign pops up over the
// play field reading "Ready", turns to "Go" and leaves the field clear for the run.
class LevelStartScreenshot : public EngineTest {
protected:
    // The share of the sign's place (x 440..840, y 360..560 above the bottom) that shows one
    // of the board colours given.
    static double boardShare(const Image* shot, std::initializer_list<Color4B> board) {
        int matching = 0, all = 0;
        for (int y = 362; y < 558; y += 2)
            for (int x = 442; x < 838; x += 2) {
                const Color4B c = pixels::at(shot, x, y);
                ++all;
                for (const Color4B& b : board)
                    if (c.r == b.r && c.g == b.g && c.b == b.b) ++matching;
            }
        return double(matching) / all;
    }
};

TEST_F(LevelStartScreenshot, TheReadySignReadsReadyThenGoAndLeavesThePlayFieldByFourSeconds) {
    const std::string ready = writableDir() + "ready.png", go = writableDir() + "go.png",
                      play = writableDir() + "play.png";
    std::string log =
        runHost({"--writable", writableDir(), "--no-jvm", "--headless", "--level", "1", "--taps",
                 fixturesDir() + "/level/taps/lv_1.txt", "--seconds", "4.1", "--screenshot", "1.8",
                 ready, "--screenshot", "2.6", go, "--screenshot", "4", play});
    const std::initializer_list<Color4B> readyBoard = {Color4B(60, 170, 70, 255),
                                                       Color4B(120, 220, 120, 255)},
                                         goBoard = {Color4B(230, 150, 30, 255),
                                                    Color4B(250, 200, 80, 255)};
    RefPtr<Image> shot(Image::create());
    ASSERT_TRUE(shot->initWithImageFile(ready)) << log;
    ASSERT_EQ(shot->getWidth(), 1280);
    ASSERT_EQ(shot->getHeight(), 720);
    EXPECT_GT(boardShare(shot.get(), readyBoard), 0.5);
    EXPECT_LT(boardShare(shot.get(), goBoard), 0.01);

    shot = Image::create();
    ASSERT_TRUE(shot->initWithImageFile(go)) << log;
    EXPECT_GT(boardShare(shot.get(), goBoard), 0.5);
    EXPECT_LT(boardShare(shot.get(), readyBoard), 0.01);

    shot = Image::create();
    ASSERT_TRUE(shot->initWithImageFile(play)) << log;
    EXPECT_LT(boardShare(shot.get(), readyBoard), 0.001);
    EXPECT_LT(boardShare(shot.get(), goBoard), 0.001);
    EXPECT_NE(log.find("the hero wakes"), std::string::npos) << log;
}
