#include "EndScreenTest.h"
#include "engine/base/Image.h"
#include "support/Pixels.h"

using engine::Color4B;
using engine::Rect;

class SharePictureTest : public EndScreenTest {
protected:
    // The picture the share button writes, after a won run of `score`.
    engine::RefPtr<engine::Image> sharedAfter(int score) {
        startRun(score);
        GameWin* win = openWin();
        win->cb_facebook(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        frames(2);  // the save reports back in a later frame, and the texture lets go of itself
        engine::RefPtr<engine::Image> picture(engine::Image::create());
        EXPECT_TRUE(picture->initWithImageFile(writableDir() + "/fb_bramblet_image.png"));
        return picture;
    }
    // Pixels of the picture's backdrop colour or brighter text inside `box`.
    static int textPixels(const engine::Image* picture, const Rect& box) {
        int count = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
                Color4B c = pixels::at(picture, x, y);
                if (c.r > 230 && c.g > 230 && c.b > 230) ++count;  // the texts are white
            }
        return count;
    }
};

TEST_F(SharePictureTest, IsA1200By630RgbaPictureShowingTheScore) {
    engine::RefPtr<engine::Image> picture = sharedAfter(4321);
    ASSERT_TRUE(picture->hasPixelData());
    EXPECT_EQ(picture->getWidth(), 1200);
    EXPECT_EQ(picture->getHeight(), 630);
    EXPECT_TRUE(picture->hasAlpha());
    // "lb_score" stands at (600, 260) in a 90-point font: four digits fill 180 x 90 points.
    Rect score(510, 215, 180, 90);
    int digits = textPixels(picture.get(), score);
    EXPECT_GT(digits, 1500);
    // Each digit's own cell carries ink, and the backdrop around the score carries none.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(textPixels(picture.get(), Rect(510 + 45 * i, 215, 45, 90)), 150) << i;
    EXPECT_EQ(textPixels(picture.get(), Rect(300, 215, 200, 90)), 0);
}
