/*
 * Keeps an ordered list of items beside the children of the scroll view's inner container, and
 * places them from that list. Insertion adds to the container first and then to `_items`; removal
 * goes only through the container, and onInnerChildrenChanged() brings `_items` into line. Each
 * change of items, margin or gravity ends in doLayout(), which sizes the container before it
 * places anything. Touches pass through the scroll view first, and what remains a tap is reported
 * as a selection.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine::ui {

ListView* ListView::create() {
    return createAutoreleased<ListView>();
}

void ListView::setItemModel(Widget* model) {
    // With a null model the default-item methods do nothing.
    _model = model;
}

void ListView::pushBackDefaultItem() {
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (_model) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, ssize_t(_items.size()));
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // An item that already has a parent is refused, not moved.
    if (!item || item->getParent()) return;
    index = std::max<ssize_t>(0, std::min<ssize_t>(index, ssize_t(_items.size())));
    // Holds off onInnerChildrenChanged() while the container has the new item but `_items` does
    // not.
    _updatingItems = true;
    _inner->addChild(item);
    _updatingItems = false;
    // The index applies to `_items` alone, which sets the stacking order; the container is given
    // no position.
    _items.insert(_items.begin() + index, item);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    // `_items` is not touched here: onInnerChildrenChanged() drops the entry once the container
    // has let the item go.
    if (Widget* item = getItem(index)) _inner->removeChild(item, true);
}

void ListView::removeLastItem() {
    // On an empty list this asks for index -1, which getItem() answers with null, so nothing
    // happens.
    removeItem(ssize_t(_items.size()) - 1);
}

void ListView::removeAllItems() {
    _inner->removeAllChildrenWithCleanup(true);
}

Widget* ListView::getItem(ssize_t index) const {
    return index >= 0 && index < ssize_t(_items.size()) ? _items[size_t(index)] : nullptr;
}

ssize_t ListView::getIndex(Widget* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : it - _items.begin();
}

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    doLayout();
}

void ListView::onInnerChildrenChanged() {
    if (_updatingItems) return;
    // An item removed by any route leaves the list; a node added to the container directly
    // is not an item.
    const auto& children = _inner->getChildren();
    // Compares pointers without following them, since a removed item may already be destroyed.
    auto gone = [&](Widget* item) {
        return std::find(children.begin(), children.end(), item) == children.end();
    };
    size_t before = _items.size();
    _items.erase(std::remove_if(_items.begin(), _items.end(), gone), _items.end());
    if (_items.size() != before) doLayout();
}

void ListView::doLayout() {
    if (!_inner) return;
    // Any direction but HORIZONTAL stacks from the top.
    bool vertical = getDirection() != Direction::HORIZONTAL;
    float total = 0;
    for (Widget* item : _items) {
        Size s = item->getBoundingBox().size;
        total += vertical ? s.height : s.width;
    }
    // Margins lie only between items: three items with a margin of 10 add 20. The test for empty
    // keeps the unsigned count from wrapping below zero.
    if (!_items.empty()) total += _margin * float(_items.size() - 1);
    Size view = getContentSize();
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back after the resize, so the stacking starts from the size the container really has.
    Size inner = _inner->getContentSize();
    float cursor = vertical ? inner.height : 0;
    for (Widget* item : _items) {
        Size s = item->getBoundingBox().size;
        Vec2 a = item->getAnchorPoint();
        if (vertical) {
            // Any gravity other than LEFT or RIGHT centres the items in a vertical list, including
            // TOP and BOTTOM.
            float left = _gravity == Gravity::LEFT    ? 0
                         : _gravity == Gravity::RIGHT ? inner.width - s.width
                                                      : (inner.width - s.width) / 2;
            // In a container 200 high with a margin of 10, an item 50 high with anchor y 0.5 goes
            // to 200 - 25 = 175; the cursor moves on to 140.
            item->setPosition(Vec2(left + s.width * a.x, cursor - s.height * (1 - a.y)));
            cursor -= s.height + _margin;
        } else {
            float bottom = _gravity == Gravity::BOTTOM ? 0
                           : _gravity == Gravity::TOP  ? inner.height - s.height
                                                       : (inner.height - s.height) / 2;
            item->setPosition(Vec2(cursor + s.width * a.x, bottom + s.height * a.y));
            cursor += s.width + _margin;
        }
    }
}

Widget* ListView::itemOf(Widget* sender) const {
    // Climbs from the touched widget to the direct child of the container that holds it, so a
    // touch on a button inside an item counts for the item.
    for (Node* n = sender; n && n != this; n = n->getParent())
        if (n->getParent() == _inner) {
            auto* item = dynamic_cast<Widget*>(n);
            // A node added to the container directly is not in `_items` and gives null.
            return getIndex(item) >= 0 ? item : nullptr;
        }
    return nullptr;
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Read before the base call, which handles the same event and may change the flag.
    bool wasDragging = _dragging;
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (type != TouchEventType::ENDED || wasDragging || !_listCallback) return;
    Widget* item = itemOf(sender);
    // The finger must also lift over the widget it pressed; a release elsewhere selects nothing.
    if (!item || !sender->hitTest(touch->getLocation())) return;
    _selected = getIndex(item);
    // The callback may release the list or set another listener, so both the list and the function
    // are held until the second call is done.
    RefPtr<ListView> keep(this);
    ccListViewCallback callback = _listCallback;
    callback(this, EventType::ON_SELECTED_ITEM_START);
    callback(this, EventType::ON_SELECTED_ITEM_END);
}

Widget* ListView::createCloneInstance() const {
    return ListView::create();
}

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<const ListView*>(model);
    if (!list) return;
    // Cloned so that the two lists do not share one model widget.
    _model = list->_model ? list->_model->clone() : nullptr;
    _margin = list->_margin;
    _gravity = list->_gravity;
}

void ListView::copyClonedWidgetChildren(const Widget* model) {
    auto* list = dynamic_cast<const ListView*>(model);
    if (!list) return ScrollView::copyClonedWidgetChildren(model);
    // Adds the copies as items, in list order, so that the new list's `_items` is filled along
    // with its container.
    for (Widget* item : list->_items) pushBackCustomItem(item->clone());
}

}  // namespace engine::ui
