/*
 * Shows a movable window on a larger inner container and turns touches into movement of that
 * container. Touches on the view itself and those passed on by widgets inside it meet in
 * `handlePress`, `handleMove` and `handleRelease`, which share the press point, the last point and
 * the drag flags. Movement ends in `setInnerContainerPosition`, which clamps to the range from
 * `minInnerPosition` up to 0. Child operations are forwarded to the container, which in turn tells
 * its owner when its children change.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// The inner container tells its scroll view when items come and go.
class ScrollInnerContainer : public Layout {
public:
    // Not owned. The scroll view sets it in `init` and clears it in its destructor.
    ScrollView* owner = nullptr;

protected:
    void onChildrenChanged() override {
        Layout::onChildrenChanged();
        if (owner) owner->onInnerChildrenChanged();
    }
};

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView::~ScrollView() {
    // A reference held elsewhere can keep the container alive longer than the view; without this
    // its next child change would call into a destroyed owner.
    if (auto* inner = dynamic_cast<ScrollInnerContainer*>(_inner)) inner->owner = nullptr;
}

bool ScrollView::init() {
    Layout::init();
    auto* inner = createAutoreleased<ScrollInnerContainer>();
    inner->owner = this;
    _inner = inner;
    // Calls the `Node` version on purpose: this class's own `addChild` forwards to `_inner` and
    // would add the container to itself.
    Node::addChild(_inner, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!_inner) return;
    // Keep the container at least as large as the view and its top edge in place.
    setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    Size s(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    // The top edge in view coordinates, where y grows upwards. A container 500 high at y = -300
    // has its top at 200; grown to 800 it goes to y = -600 and the top stays at 200.
    float fromTop = _inner->getContentSize().height + _inner->getPositionY();
    _inner->setContentSize(s);
    Vec2 p = _inner->getPosition();
    p.y = fromTop - s.height;
    setInnerContainerPosition(p);
}

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

// A view 200 high on a container 500 high may take y from -300, where the container's top is in
// view, to 0, where its bottom is. An axis on which the container is no larger than the view gives
// 0 and so cannot move.
Vec2 ScrollView::minInnerPosition() const {
    Size s = _inner->getContentSize();
    return Vec2(std::min(0.0f, _contentSize.width - s.width),
                std::min(0.0f, _contentSize.height - s.height));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    Vec2 low = minInnerPosition();
    _inner->setPosition(Vec2(std::min(0.0f, std::max(low.x, position.x)),
                             std::min(0.0f, std::max(low.y, position.y))));
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), minInnerPosition().y));
}
void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), 0));
}
void ScrollView::jumpToLeft() {
    setInnerContainerPosition(Vec2(0, _inner->getPositionY()));
}
void ScrollView::jumpToRight() {
    setInnerContainerPosition(Vec2(minInnerPosition().x, _inner->getPositionY()));
}
void ScrollView::jumpToPercentVertical(float percent) {
    float low = minInnerPosition().y;
    // Counts from the top, which is the lowest y: with low = -300, 0 percent gives -300, 25 gives
    // -225 and 100 gives 0. Percentages outside 0 to 100 end at the nearest edge through the
    // clamp.
    setInnerContainerPosition(Vec2(_inner->getPositionX(), low - low * percent / 100.0f));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    setInnerContainerPosition(
        Vec2(minInnerPosition().x * percent / 100.0f, _inner->getPositionY()));
}

void ScrollView::scrollToTop(float, bool) {
    jumpToTop();
    // Sent even if the container was already at the edge, so a caller waiting for the end of the
    // scroll gets its event.
    sendScrollEvent(EventType::AUTOSCROLL_ENDED);
}
void ScrollView::scrollToBottom(float, bool) {
    jumpToBottom();
    sendScrollEvent(EventType::AUTOSCROLL_ENDED);
}
void ScrollView::scrollToLeft(float, bool) {
    jumpToLeft();
    sendScrollEvent(EventType::AUTOSCROLL_ENDED);
}
void ScrollView::scrollToRight(float, bool) {
    jumpToRight();
    sendScrollEvent(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _inner->addChild(child, localZOrder);
}

// Removes from the container what lives there and leaves other nodes to the base class. A request
// to remove the container itself is ignored, because the other methods use `_inner` without
// checking it.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == _inner)
        _inner->removeChild(child, cleanup);
    else if (child != _inner)
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _inner->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _inner->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return _inner->getChildByTag(tag);
}

void ScrollView::sendScrollEvent(EventType type) {
    if (!_scrollCallback) return;
    // Called through a copy, so that a listener that replaces the callback does not destroy the
    // function while it runs.
    ccScrollViewCallback callback = _scrollCallback;
    callback(this, type);
}

void ScrollView::moveInnerContainer(const Vec2& delta) {
    Vec2 d = delta;
    if (_direction == Direction::VERTICAL) d.x = 0;
    if (_direction == Direction::HORIZONTAL) d.y = 0;
    if (_direction == Direction::NONE) return;
    Vec2 before = _inner->getPosition();
    setInnerContainerPosition(before + d);
    Vec2 after = _inner->getPosition();
    // Compared after clamping, so pushing against an edge already reached sends no events.
    if (after == before) return;
    sendScrollEvent(EventType::SCROLLING);
    sendScrollEvent(EventType::CONTAINER_MOVED);
    // Edge events need a change on their own axis; a purely vertical move reports neither left nor
    // right, even though x may be 0. The exact comparison works because the clamp yields the bound
    // itself.
    Vec2 low = minInnerPosition();
    if (after.y != before.y && after.y == low.y) sendScrollEvent(EventType::SCROLL_TO_TOP);
    if (after.y != before.y && after.y == 0) sendScrollEvent(EventType::SCROLL_TO_BOTTOM);
    if (after.x != before.x && after.x == 0) sendScrollEvent(EventType::SCROLL_TO_LEFT);
    if (after.x != before.x && after.x == low.x) sendScrollEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::handlePress(const Vec2& point) {
    _pressed = true;
    _dragging = false;
    _pressPoint = _lastPoint = point;
}

void ScrollView::handleMove(const Vec2& point, Widget* sender) {
    if (!_pressed) return;
    if (!_dragging) {
        // Only travel along the scroll direction counts: in a vertical view 20 sideways and 5 up
        // does not start a drag. With both directions the straight distance counts, so (6, 6),
        // about 8.5 long, does.
        Vec2 travel = point - _pressPoint;
        float along = _direction == Direction::VERTICAL     ? std::fabs(travel.y)
                      : _direction == Direction::HORIZONTAL ? std::fabs(travel.x)
                                                            : travel.length();
        if (_direction == Direction::NONE || along < DRAG_THRESHOLD) return;
        _dragging = true;
        // The widget inside has to give up the touch now that it scrolls the view; when the view
        // itself is the sender there is nothing to take away.
        if (sender && sender != this) sender->cancelTouch();
        sendScrollEvent(EventType::SCROLLING_BEGAN);
    }
    // Work in this view's space so a scaled or rotated view scrolls under the finger.
    Vec2 delta = convertToNodeSpace(point) - convertToNodeSpace(_lastPoint);
    // Not reached below the threshold, so `_lastPoint` stays at the press until the drag starts.
    // The first step therefore includes the distance used to reach the threshold, and the content
    // does not lag behind the finger.
    _lastPoint = point;
    moveInnerContainer(delta);
}

void ScrollView::handleRelease(const Vec2& /*point*/) {
    bool wasDragging = _dragging;
    // Cleared before the event goes out, so a listener that asks `isScrolling` gets false.
    _pressed = _dragging = false;
    if (wasDragging) sendScrollEvent(EventType::SCROLLING_ENDED);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    // Recorded only once the base class has accepted the touch; a refused one leaves the drag
    // state alone.
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    if (touch->getID() != _touchId) return;
    handleMove(touch->getLocation(), this);
    Layout::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    if (touch->getID() != _touchId) return;
    Layout::onTouchEnded(touch, event);
    handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    if (touch->getID() != _touchId) return;
    Layout::onTouchCancelled(touch, event);
    handleRelease(touch->getLocation());
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The view's own touches come through its handlers; here only those of widgets inside.
    if (sender == this || !_enabled) return;
    switch (type) {
        case TouchEventType::BEGAN:
            handlePress(touch->getLocation());
            break;
        case TouchEventType::MOVED:
            handleMove(touch->getLocation(), sender);
            break;
        // A cancelled touch ends the drag just as a lifted finger does, and the container stays
        // where it is.
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleRelease(touch->getLocation());
            break;
    }
}

Widget* ScrollView::createCloneInstance() const {
    return ScrollView::create();
}

// Copies the settings and the scroll position, but not the scroll listener, which a clone has to
// be given anew.
void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return;
    _direction = view->_direction;
    _bounce = view->_bounce;
    _inertia = view->_inertia;
    _scrollBar = view->_scrollBar;
    Node::setContentSize(view->getContentSize());
    // Set directly on the container, past the clamping setters, so that size and position match
    // the model's exactly.
    _inner->setContentSize(view->getInnerContainerSize());
    _inner->setPosition(view->getInnerContainerPosition());
}

// Clones the container's children, not the container, since `init` has already given the clone its
// own. `addChild` forwards each copy into it, and a child for which no copy comes back is skipped.
void ScrollView::copyClonedWidgetChildren(const Widget* model) {
    auto* view = dynamic_cast<const ScrollView*>(model);
    if (!view) return Layout::copyClonedWidgetChildren(model);
    for (Node* child : view->_inner->getChildren())
        if (Node* c = cloneNodeTree(child)) addChild(c, child->getLocalZOrder());
}

}  // namespace engine::ui
