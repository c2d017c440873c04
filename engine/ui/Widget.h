#pragma once
#include <functional>
#include <string>

#include "engine/base/Events.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace engine::ui {

// Where a widget's picture comes from: a file, or a sprite frame already in the frame cache.
enum class TextureResType { LOCAL, PLIST };

// Base of the UI widgets: a node that takes touches.
//
// Touches: a touch-enabled widget listens one by one at scene-graph priority and swallows the
// touches it takes, so the front-most widget under the finger wins. It takes a touch when it is
// enabled, touch-enabled, visible with all its ancestors (the dispatcher checks that), the point
// lies in its content rectangle and inside every clipping ancestor. It then reports BEGAN,
// MOVED for each move, and ENDED (followed by the click event) when the finger lifts on it, or
// CANCELED when it lifts elsewhere. A scroll container that starts dragging takes the touch
// over: the widget gets CANCELED at once and nothing more of that touch.
//
// `clone` copies the tree with its names, tags and looks but without any handler.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // The runtime type test of the widget kinds.
    enum class Kind {
        WIDGET,
        BUTTON,
        TEXT,
        TEXT_BMFONT,
        IMAGE_VIEW,
        TEXT_FIELD,
        LAYOUT,
        SCROLL_VIEW,
        LIST_VIEW,
        PAGE_VIEW,
        LOADING_BAR
    };
    using TextureResType = ui::TextureResType;
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    ~Widget() override;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }
    bool hasTouchEventListener() const { return bool(_touchCallback); }
    bool hasClickEventListener() const { return bool(_clickCallback); }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setBright(bool bright) { _bright = bright; }
    bool isBright() const { return _bright; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // `worldPoint` in world space; true when it lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Whether the content size follows the widget's own content (a text, a picture).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The natural size of what the widget shows; the content size unless a kind knows better.
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    Widget* clone() const;
    virtual Kind getKind() const { return Kind::WIDGET; }
    virtual std::string getDescription() const { return "Widget"; }
    Widget* getWidgetParent() const;

    // A container above `sender` hears each of its touch events first (see ScrollView).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Ends the current touch as CANCELED; later events of that touch go only to the containers.
    void cancelTouch();

    void onEnter() override;
    void onExit() override;
    bool init() override;
    Widget() = default;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onPressStateChanged() {}
    virtual void onSizeChanged() {}

    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(const Widget* model);
    void copyProperties(const Widget* model);
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void sendTouchEvent(TouchEventType type);
    void sendClickEvent();

    bool _enabled = true;
    bool _touchEnabled = false;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _ignoreSize = false;
    bool _touchCancelled = false;  // the current touch was taken over by a container
    int _touchId = -1;             // the touch this widget holds, or -1
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
    RefPtr<EventListenerTouchOneByOne> _touchListener;

private:
    void registerTouchListener();
    void unregisterTouchListener();
};

// Copies a node tree that is not all widgets (sprites, labels and plain nodes are copied too).
Node* cloneNodeTree(const Node* node);

// The size of a picture by file or frame name; false (and a log line) when it does not exist.
bool pictureSize(const std::string& name, TextureResType type, Size& size);
}  // namespace engine::ui
