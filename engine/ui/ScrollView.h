#pragma once
#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

// A clipping window on a larger inner container. Children added to the scroll view go into the
// inner container, and name and tag lookups answer from it. A drag (on the view or on a widget
// in it) moves the container along the scroll direction, kept inside its bounds; once a drag
// has gone further than a few points the widget under the finger gets CANCELED. Headless there
// is no inertia or bounce: the container stays where the finger left it, and the scrollTo
// calls arrive at once.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;
    // How far a finger must travel before a drag takes the touch from the widget under it.
    static constexpr float DRAG_THRESHOLD = 8.0f;

    static ScrollView* create();
    ~ScrollView() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _inner; }
    void setInnerContainerSize(const Size& size);  // never smaller than the view
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);  // clamped to the bounds
    const Vec2& getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);    // 0 is the top
    void jumpToPercentHorizontal(float percent);  // 0 is the left
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }
    bool isScrolling() const { return _dragging; }
    void addEventListener(const ccScrollViewCallback& callback) { _scrollCallback = callback; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    Kind getKind() const override { return Kind::SCROLL_VIEW; }
    std::string getDescription() const override { return "ScrollView"; }
    bool init() override;
    ScrollView() = default;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onSizeChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;

    virtual void handlePress(const Vec2& point);
    virtual void handleMove(const Vec2& point, Widget* sender);
    virtual void handleRelease(const Vec2& point);
    // The inner container's children changed (an item was added or removed).
    virtual void onInnerChildrenChanged() {}
    void moveInnerContainer(const Vec2& delta);
    void sendScrollEvent(EventType type);
    Vec2 minInnerPosition() const;  // the lowest x and y the container may take

    Layout* _inner = nullptr;  // held by the child list
    Direction _direction = Direction::VERTICAL;
    bool _dragging = false;
    bool _pressed = false;
    Vec2 _pressPoint, _lastPoint;

private:
    friend class ScrollInnerContainer;
    bool _bounce = false, _inertia = true, _scrollBar = true;
    ccScrollViewCallback _scrollCallback;
};

}  // namespace engine::ui
