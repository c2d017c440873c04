// Screenshots of the host at 1280 x 720, read back pixel by pixel: the pause overlay once its
// promotion frame is closed, and the level complete screen three seconds after it opens, as a
// player sees them on a sketched level.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../Classes/play/LevelSketch.h"
#include "engine/base/Image.h"
#include "support/GameTest.h"
#include "support/HostProcess.h"
#include "support/Pixels.h"

namespace fs = std::filesystem;
using engine::Color4B;

namespace {

// The colours of the bundled buttons' bodies (the lower half of a body is shaded to 90 %).
const Color4B kGreen(50, 150, 60, 255), kBlue(40, 110, 200, 255), kOrange(220, 110, 40, 255),
    kPurple(110, 70, 170, 255), kFacebook(60, 90, 170, 255), kStar(250, 200, 40, 255);

bool near(const Color4B& a, const Color4B& b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 12; };
    auto shaded = [](uint8_t c) { return int(c * 0.9f); };
    return (close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b)) ||
           (close(a.r, shaded(b.r)) && close(a.g, shaded(b.g)) && close(a.b, shaded(b.b)));
}

float luminance(const Color4B& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// How many pixels of the rectangle (design points, y up) are dark text ink.
int darkInk(const engine::Image* image, int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) count += luminance(pixels::at(image, x, y)) < 90;
    return count;
}

struct ButtonSpot {
    const char* name;
    int x, y, w, h;  // centre and size on the screen
    Color4B body;
};

}  // namespace

class OverlayScreenshots : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        _resources = writableDir() + "/resources";
        _data = writableDir() + "/data/";
        fs::create_directories(_data);
        linkBundledContent(_resources);
        // Flat ground with the three stars on the way: the hero runs to the exit untouched.
        LevelSketch()
            .terrain("ground", {{0, 64}, {2600, 64}})
            .player(200, 64)
            .tile("items", LevelSketch::STAR, 400, 100)
            .tile("items", LevelSketch::STAR, 600, 100)
            .tile("items", LevelSketch::STAR, 800, 100)
            .line("win", 1300)
            .line("door", 1500)
            .write(_resources, kLevel);
    }

    // Runs the host on the level for `seconds`; its log.
    std::string run(double seconds, const std::string& script,
                    const std::vector<std::string>& extra = {}, int level = kLevel) const {
        std::string scriptFile = writableDir() + "/input.txt";
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {
            "--resources",          _resources, "--no-jvm", "--level",  std::to_string(level),
            "--writable",           _data,      "--script", scriptFile, "--seconds",
            std::to_string(seconds)};
        args.insert(args.end(), extra.begin(), extra.end());
        return runHost(args);
    }

    std::vector<std::string> shot(double at, const std::string& file) const {
        return {"--screenshot", std::to_string(at), writableDir() + "/" + file};
    }

    engine::RefPtr<engine::Image> read(const std::string& file) const {
        engine::RefPtr<engine::Image> image(engine::Image::create());
        EXPECT_TRUE(image->initWithImageFile(writableDir() + "/" + file)) << file;
        return image;
    }

    // Every button shows its own body at the corners of its full size: nothing covers it and it
    // is not drawn smaller.
    static void expectUncovered(const engine::Image* image, const ButtonSpot& b) {
        const int inX = b.w / 2 - 10, inY = b.h / 2 - 10;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                Color4B c = pixels::at(image, b.x + sx * inX, b.y + sy * inY);
                EXPECT_TRUE(near(c, b.body)) << b.name << " at corner " << sx << ", " << sy;
            }
    }

    static constexpr int kLevel = 960;
    std::string _resources, _data;
};

TEST_F(OverlayScreenshots,
       PauseShowsItsButtonsAtFullSizeOverADimmedPlayFieldOnceThePromotionCloses) {
    // In level 1 over its sky: pause at 3 s (the hud's pause button), close the promotion frame
    // at 4 s (its red button).
    const std::string script =
        "3.00 down 0 1220 660\n3.05 up 0 1220 660\n4.00 down 0 1090 590\n4.05 up 0 1090 590\n";
    std::vector<std::string> extra = shot(2.5, "before.png");
    std::vector<std::string> after = shot(5.0, "pause.png");
    extra.insert(extra.end(), after.begin(), after.end());
    std::string log = run(5.2, script, extra, 1);
    ASSERT_TRUE(inOrder(log, {"screen: PauseLayer", "host: screenshot"}));
    engine::RefPtr<engine::Image> before = read("before.png"), pause = read("pause.png");
    for (const ButtonSpot& b : {ButtonSpot{"btn_resume", 640, 440, 200, 90, kGreen},
                                ButtonSpot{"btn_menu", 490, 260, 160, 80, kBlue},
                                ButtonSpot{"btn_restart", 790, 260, 160, 80, kBlue}})
        expectUncovered(pause.get(), b);
    // The overlay's board at its full size (520 x 440 round the centre).
    for (int x : {400, 880})
        for (int y : {160, 560})
            EXPECT_TRUE(near(pixels::at(pause.get(), x, y), Color4B(250, 236, 200, 255)))
                << "the board at " << x << ", " << y;
    // The promotion frame is gone: above the overlay's board the play field shows, dimmed.
    float lit = 0, dimmed = 0;
    for (int y = 200; y < 500; y += 10)
        for (int x = 10; x < 110; x += 10) {
            lit += luminance(pixels::at(before.get(), x, y));
            dimmed += luminance(pixels::at(pause.get(), x, y));
        }
    EXPECT_LT(dimmed, lit * 0.6f);
    EXPECT_FALSE(near(pixels::at(pause.get(), 640, 620), Color4B(250, 236, 200, 255)))
        << "the promotion frame's board still shows";
}

TEST_F(OverlayScreenshots, TheLevelCompleteScreenShowsTitleScoreStarsAndEveryButtonUncovered) {
    std::string log = run(12, "");
    size_t at = log.find("screen: GameWin");
    ASSERT_NE(at, std::string::npos) << log.substr(0, 2000);
    double opened = std::atof(log.substr(log.rfind('\n', at) + 1).c_str());
    log = run(opened + 3.2, "", shot(opened + 3.0, "win.png"));
    ASSERT_TRUE(inOrder(log, {"screen: GameWin", "screen: FriendScoreNode", "host: screenshot"}));
    engine::RefPtr<engine::Image> win = read("win.png");
    EXPECT_GT(darkInk(win.get(), 450, 560, 280, 36), 300) << "the title \"Level complete\"";
    EXPECT_GT(darkInk(win.get(), 530, 370, 120, 50), 200) << "the score";
    for (int x : {460, 590, 720}) {
        int y = x == 590 ? 505 : 485;
        EXPECT_TRUE(near(pixels::at(win.get(), x, y), kStar)) << "the star at " << x;
    }
    for (const ButtonSpot& b : {ButtonSpot{"rate_btn", 260, 160, 80, 80, kOrange},
                                ButtonSpot{"replay_btn", 440, 160, 160, 80, kBlue},
                                ButtonSpot{"ld_btn", 580, 160, 80, 80, kPurple},
                                ButtonSpot{"fb_btn", 700, 160, 80, 80, kFacebook},
                                ButtonSpot{"next_btn", 840, 160, 160, 80, kGreen}})
        expectUncovered(win.get(), b);
}
