#pragma once
#include "engine/scene/Scene.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "play/EndScreen.h"

namespace engine {
class Timeline;
}

// The how-to-play pages: a page view of instructions, a row of page circles with a marker on
// the current page's circle, and a close button. While it is over a level, the level holds its
// start and stands still.
class TutorialLayer : public engine::Layer {
public:
    static TutorialLayer* create();
    static bool have();  // whether the running scene shows it

    void addToCurrentScene();  // and shows it at once
    // Keeps the layout hidden for `delay` seconds, then plays "in"; gives delay + its length.
    float show(float delay);
    float hide();  // plays "out"; its length

    void cb_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);

    engine::Node* getPageMarker() const { return pageMarker; }
    engine::ui::PageView* getPageView() const { return pageView; }

    bool init() override;

private:
    void moveMarkerTo(int page);  // page from 1

    engine::Timeline* timeline = nullptr;      // the layout's
    engine::Node* uiNode = nullptr;            // the layout's "ui"
    engine::Node* pageMarker = nullptr;        // "page_index" under "ui"
    engine::ui::PageView* pageView = nullptr;  // "PageView_1" under "ui"
    engine::Node* _layout = nullptr;           // child "csb"
    ScreenButtons _buttons;
};
