#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <functional>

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

    using NodeChange = std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>;
    // The bundled layout with one node changed, found first in the writable directory.
    void writeLayoutWith(const char* name, const NodeChange& change) {
        std::ifstream in(resourcesDir() + "/cos/tutorial.csb");
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        rapidjson::Value* node = findNode(doc["root"], name);
        ASSERT_NE(node, nullptr) << name;
        change(*node, doc.GetAllocator());
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        engine::FileUtils::getInstance()->createDirectory(writableDir() + "/cos");
        std::ofstream(writableDir() + "/cos/tutorial.csb") << out.GetString();
    }
    static rapidjson::Value* findNode(rapidjson::Value& node, const char* name) {
        if (node.HasMember("name") && node["name"] == name) return &node;
        if (!node.HasMember("children")) return nullptr;
        for (rapidjson::Value& child : node["children"].GetArray())
            if (rapidjson::Value* found = findNode(child, name)) return found;
        return nullptr;
    }
};

TEST_F(TutorialLayerTest, PageTurnsMoveTheMarkerOntoTheirCircle) {
    // The marker starts away from every circle: the overlay puts it on the first one.
    writeLayoutWith("page_index", [](rapidjson::Value& marker, auto& allocator) {
        rapidjson::Value at(rapidjson::kArrayType);
        at.PushBack(300, allocator).PushBack(120, allocator);
        marker["position"] = at;
    });
    TutorialLayer* tutorial = open();
    ASSERT_NE(tutorial->getPageView(), nullptr);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 1));
    tutorial->getPageView()->scrollToPage(2);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 3));
    tutorial->getPageView()->scrollToPage(1);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 2));
}

TEST_F(TutorialLayerTest, APageWithoutACircleLeavesTheMarkerWhereItIs) {
    writeLayoutWith("ui_page_circle_22_2", [](rapidjson::Value& circle, auto&) {
        circle["name"].SetString("some_other_circle");
    });
    TutorialLayer* tutorial = open();
    tutorial->getPageView()->scrollToPage(1);
    EXPECT_EQ(tutorial->getPageMarker()->getPosition(), circle(tutorial, 1));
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
