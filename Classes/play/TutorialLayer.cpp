/*
 * Shows the how-to-play pages over the running scene. init loads the layout and finds its parts,
 * addToCurrentScene puts the layer under a fixed name and starts its entrance, page turns move the
 * marker, and the close button plays the layer out and removes it.
 */
#include "play/TutorialLayer.h"

#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "play/ControllTivi.h"
#include "play/OverlayNames.h"
#include "services/Factory.h"
#include "services/Sound.h"

namespace {
// The layer is added under this name and have() searches for it, which is how the level knows to
// hold its start.
const char* const kName = "TutorialLayer";
const int kZOrder = 2;
}  // namespace

TutorialLayer* TutorialLayer::create() {
    return engine::createAutoreleased<TutorialLayer>();
}

bool TutorialLayer::have() {
    return runningSceneHas(kName);
}

bool TutorialLayer::init() {
    if (!Layer::init()) return false;
    selectFocusGroup(2, {});

    _layout = Factory::share()->getNodeCSB("cos/tutorial.csb");
    if (!_layout) return false;
    _layout->setPosition(VisibleRect::center());
    addChild(_layout, 0, "csb");
    uiNode = _layout->getChildByName("ui");
    if (!uiNode) return false;
    pageMarker = uiNode->getChildByName("page_index");
    pageView = dynamic_cast<engine::ui::PageView*>(uiNode->getChildByName("PageView_1"));
    using Type = engine::ui::Widget::TouchEventType;
    _buttons.bind(uiNode, "btn_close", [this](engine::Ref* s, Type t) { cb_close(s, t); });
    if (pageView)
        pageView->addEventListener(
            [this](engine::Ref* s, engine::ui::PageView::EventType t) { pageViewEvent(s, t); });
    timeline = timelineOf(_layout);
    moveMarkerTo(1);

    ControllTivi::share()->setCurrentButton(_buttons.pushKey(0, "btn_close"));
    return true;
}

void TutorialLayer::moveMarkerTo(int page) {
    // A layout with fewer circles than pages leaves the marker where it is.
    engine::Node* circle = uiNode->getChildByName("ui_page_circle_22_" + toStr(page));
    // Marker and circle are both children of "ui", so the position can be copied without
    // converting it.
    if (pageMarker && circle) pageMarker->setPosition(circle->getPosition());
}

void TutorialLayer::pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type) {
    if (type != engine::ui::PageView::EventType::TURNING) return;
    auto* view = dynamic_cast<engine::ui::PageView*>(sender);
    // The page view counts from 0 and the circles from 1: index 0 moves the marker to
    // "ui_page_circle_22_1".
    if (view) moveMarkerTo(int(view->getCurrentPageIndex()) + 1);
}

void TutorialLayer::addToCurrentScene() {
    addToRunningScene(this, kName, kZOrder);
    show(0);
}

float TutorialLayer::show(float delay) {
    return showAfter(this, _layout, timeline, delay);
}

float TutorialLayer::hide() {
    return playOnce(timeline, "out");
}

void TutorialLayer::cb_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // leave() is asked only once the touch has ended, so earlier phases of the same touch do not
    // reach it.
    if (!touchEnded(type) || !_buttons.leave()) return;
    ControllTivi::share()->backGroup();
    Sound::share()->PlaySoundEffect("click");
    playOutAndRemove(this, timeline);
}
