/*
 * Carries a touch from the dispatcher to the widget's handlers, and copies node trees. A touch
 * listener is attached while the widget is running and touch-enabled. onTouchBegan stores the
 * touch id, and the later handlers ignore other ids. Each event climbs through the parent widgets
 * before the widget's own callback runs, so a container can call cancelTouch in between. clone
 * makes an instance of the right kind, copies its properties, then its children through
 * cloneNodeTree, which calls clone again for each widget it meets.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

namespace {
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

void copyNodeProperties(const Node* from, Node* to) {
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    // On a widget this virtual call also fires onSizeChanged, before the widget's own fields are
    // copied; copyProperties therefore sets the size again at its end.
    to->setContentSize(from->getContentSize());
    to->setPosition(from->getPosition());
    to->setScale(from->getScaleX(), from->getScaleY());
    to->setRotation(from->getRotation());
    to->setVisible(from->isVisible());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setLocalZOrder(from->getLocalZOrder());
}

Node* clonePlainNode(const Node* node) {
    Node* copy = nullptr;
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
        Sprite* s = Sprite::create();
        // A sprite frame takes precedence over the bare texture; a sprite with neither is copied
        // without a picture.
        if (sprite->getSpriteFrame())
            s->setSpriteFrame(sprite->getSpriteFrame());
        else if (sprite->getTexture())
            s->setTexture(sprite->getTexture());
        s->setFlippedX(sprite->isFlippedX());
        s->setFlippedY(sprite->isFlippedY());
        s->setBlendFunc(sprite->getBlendFunc());
        copy = s;
    } else if (auto* label = dynamic_cast<const Label*>(node)) {
        Label* l =
            label->getBMFontFilePath().empty()
                ? Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                              label->getSystemFontSize(), label->getDimensions())
                : Label::createWithBMFont(label->getBMFontFilePath(), label->getString());
        l->setAlignment(label->getHorizontalAlignment(), label->getVerticalAlignment());
        l->setTextColor(label->getTextColor());
        copy = l;
    } else {
        // Any other node type becomes a plain Node: its common properties and children survive,
        // its own class does not.
        copy = Node::create();
    }
    copyNodeProperties(node, copy);
    // Going back through cloneNodeTree lets a widget below a sprite or plain node be cloned as a
    // widget.
    for (Node* child : node->getChildren())
        if (Node* c = cloneNodeTree(child)) copy->addChild(c, child->getLocalZOrder());
    return copy;
}
}  // namespace

Node* cloneNodeTree(const Node* node) {
    if (!node) return nullptr;
    if (auto* widget = dynamic_cast<const Widget*>(node)) return widget->clone();
    return clonePlainNode(node);
}

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

Widget::~Widget() {
    unregisterTouchListener();
}

bool Widget::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // Brightness follows the enabled state, so a different setBright value has to be set after
    // this call. A touch held while disabling stays held and ends as CANCELED.
    _bright = enabled;
    if (!enabled) setHighlighted(false);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    // Outside a running scene only the flag is stored; onEnter registers the listener from it.
    if (!_running) return;
    if (enabled)
        registerTouchListener();
    else
        unregisterTouchListener();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    Node::onEnter();
    if (_touchEnabled) registerTouchListener();
}

void Widget::onExit() {
    unregisterTouchListener();
    // A touch held at this moment is forgotten, and no CANCELED is sent for it.
    _touchId = -1;
    _touchCancelled = false;
    setHighlighted(false);
    Node::onExit();
}

void Widget::registerTouchListener() {
    // A fresh listener each time: one removed during a dispatch stays registered until it ends.
    unregisterTouchListener();
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(_swallowTouches);
    // The handlers capture a bare `this`, which is why both onExit and the destructor must
    // unregister the listener. They call virtual methods, so a subclass's overrides are reached.
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::unregisterTouchListener() {
    if (!_touchListener) return;
    // A listener removed during a dispatch is marked and never called again, so its handlers
    // (one of which may be running right now) can stay as they are.
    dispatcher()->removeEventListener(_touchListener.get());
    _touchListener = nullptr;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in node space makes the rectangle start at the origin whatever the widget's
    // position, scale or rotation.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

// Checks every ancestor, not just the nearest: one clipping layout that misses the point is enough
// to refuse the touch, as for a button scrolled out of its container's view.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = _parent; n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    onSizeChanged();
}

Widget* Widget::getWidgetParent() const {
    return dynamic_cast<Widget*>(_parent);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // A touch still held is dropped: if the widget was hidden or left the scene while the finger
    // was down, its end never came, and holding on to it would make the widget dead.
    if (!_enabled || !_touchEnabled) return false;
    Vec2 p = touch->getLocation();
    if (!isVisibleInTree() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    _touchId = touch->getID();
    _touchCancelled = false;
    _touchBeganPosition = _touchMovePosition = p;
    // Handlers may remove the widget from its parent; this reference keeps it alive until the
    // method returns.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (touch->getID() != _touchId) return;
    RefPtr<Widget> keep(this);
    _touchMovePosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    // While the event climbed, a container may have called cancelTouch, or the widget may have
    // left the scene and had its id reset to -1.
    if (_touchCancelled || _touchId == -1) return;
    // The highlight follows the finger: sliding off clears it and sliding back restores it, while
    // MOVED is sent in both cases.
    setHighlighted(hitTest(_touchMovePosition));
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (touch->getID() != _touchId) return;
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    // The state is saved and reset before any handler runs. With the id already -1, a cancelTouch
    // called during ENDED does nothing, so the widget reports just one ending.
    bool cancelled = _touchCancelled;
    _touchId = -1;
    _touchCancelled = false;
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // cancelTouch has already sent CANCELED for this touch.
    if (cancelled) return;
    setHighlighted(false);
    // With a 100 by 40 content size, lifting at local (50, 20) sends ENDED and then the click;
    // lifting at (150, 20), or on a widget disabled meanwhile, sends CANCELED and no click.
    if (_enabled && hitTest(_touchEndPosition)) {
        sendTouchEvent(TouchEventType::ENDED);
        sendClickEvent();
    } else {
        sendTouchEvent(TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (touch->getID() != _touchId) return;
    RefPtr<Widget> keep(this);
    bool cancelled = _touchCancelled;
    _touchId = -1;
    _touchCancelled = false;
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    if (cancelled) return;
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

void Widget::cancelTouch() {
    if (_touchId == -1 || _touchCancelled) return;
    RefPtr<Widget> keep(this);
    // The id is kept, so later moves and the end still reach the containers; the flag silences the
    // widget's own callback and makes a second call harmless.
    _touchCancelled = true;
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

// Looks at the direct parent only, so the climb stops at a plain node as well as at a widget with
// propagation turned off.
void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (!_touchCallback) return;
    ccWidgetTouchCallback callback = _touchCallback;  // the handler may replace itself
    callback(this, type);
}

void Widget::sendClickEvent() {
    if (!_clickCallback) return;
    ccWidgetClickCallback callback = _clickCallback;
    callback(this);
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

void Widget::copyProperties(const Widget* model) {
    copyNodeProperties(model, this);
    // The flags are assigned directly because setEnabled would overwrite _bright, losing a model
    // whose two flags differ. Handlers and the highlight are left out.
    _enabled = model->_enabled;
    _bright = model->_bright;
    _swallowTouches = model->_swallowTouches;
    _propagateTouchEvents = model->_propagateTouchEvents;
    _ignoreSize = model->_ignoreSize;
    setTouchEnabled(model->_touchEnabled);
    copySpecialProperties(model);
    // The kind's own properties may resize; the model's size wins.
    Node::setContentSize(model->getContentSize());
    onSizeChanged();
}

void Widget::copyClonedWidgetChildren(const Widget* model) {
    for (Node* child : model->getChildren())
        if (Node* c = cloneNodeTree(child)) addChild(c, child->getLocalZOrder());
}

// Subclasses shape the copy through createCloneInstance, copySpecialProperties and
// copyClonedWidgetChildren; a kind that does not override the first is cloned as a plain Widget.
Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

// `size` is written only on success. An empty name fails without a log line. A LOCAL picture is
// loaded through the texture cache to learn its size, whereas a PLIST frame must already be
// cached.
bool pictureSize(const std::string& name, TextureResType type, Size& size) {
    if (name.empty()) return false;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            logWarning("widget: no sprite frame %s", name.c_str());
            return false;
        }
        size = frame->getOriginalSize();
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    size = texture->getContentSize();
    return true;
}

}  // namespace engine::ui
