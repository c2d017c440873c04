/*
 * Checks the tutorial overlay: its page marker, its closing animation and its hold on the start of
 * a level. Turning a page moves the marker onto the circle that the layout names for that page.
 * One test puts a changed copy of the layout into the writable directory, which must happen before
 * the overlay is created.
 */
#include <fstream>

#include "EndScreenTest.h"
#include "engine/ui/PageView.h"
#include "play/TutorialLayer.h"

class TutorialLayerTest : public EndScreenTest {
protected:
    TutorialLayer* open() {
        // The overlay joins the running scene, so there has to be one first.
        runEmptyScene();
        TutorialLayer* tutorial = TutorialLayer::create();
        tutorial->addToCurrentScene();
        return tutorial;
    }
    // Circle names count from 1 while the page view counts from 0, so page index 2 belongs to
    // circle 3.
    static engine::Vec2 circle(TutorialLayer* tutorial, int page) {
        return find(tutorial, "ui_page_circle_22_" + std::to_string(page))->getPosition();
    }
};

TEST_F(TutorialLayerTest, PageTurnsMoveTheMarkerOntoTheirCircle) {
    TutorialLayer* tutorial = open();
    ASSERT_NE(tutorial->getPageView(), nullptr);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 1));
    tutorial->getPageView()->scrollToPage(2);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 3));
    tutorial->getPageView()->scrollToPage(1);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 2));
}

TEST_F(TutorialLayerTest, APageWithoutACircleLeavesTheMarkerWhereItIs) {
    // The bundled layout without its second circle, found first in the writable directory.
    std::ifstream in(resourcesDir() + "/cos/tutorial.csb");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = json.find("\"ui_page_circle_22_2\"");
    ASSERT_NE(at, std::string::npos);
    // The name and its two quotes are 21 characters, so the replacement keeps the JSON intact.
    json.replace(at, 21, "\"some_other_circle\"");
    engine::FileUtils::getInstance()->createDirectory(writableDir() + "/cos");
    std::ofstream(writableDir() + "/cos/tutorial.csb") << json;

    TutorialLayer* tutorial = open();
    tutorial->getPageView()->scrollToPage(1);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 1));
    // A page that lacks its circle must not stop later turns from moving the marker.
    tutorial->getPageView()->scrollToPage(2);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 3));
}

TEST_F(TutorialLayerTest, ClosingRemovesItAfterTheOutAnimation) {
    TutorialLayer* tutorial = open();
    EXPECT_TRUE(tutorial->getChildByName("csb")->isVisible());
    advance(0.5);
    tapOn(tutorial, "btn_close");
    // "out" lasts 15 frames; the tap's own frame was the first of them.
    frames(12);
    EXPECT_TRUE(TutorialLayer::have());
    frames(3);
    EXPECT_FALSE(TutorialLayer::have());
    EXPECT_EQ(timesPlayed("click"), 1);
}

TEST_F(TutorialLayerTest, ALevelHoldsItsStartWhileTheTutorialIsOpen) {
    flat().write(writableDir(), kLevel);
    startLevel(kLevel);
    TutorialLayer::create()->addToCurrentScene();
    // Four seconds go by with the overlay open, and the level must still not have started.
    advance(4.0);
    EXPECT_FALSE(world()->getStartGame());
}
