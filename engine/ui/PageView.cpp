/*
 * Turns a list view into a pager in which each list item is a page. `showPage` clamps the index,
 * stores it in `_currentPage` and aligns the inner container with that page; layout and child
 * changes call it again to stay aligned. A drag's release ends either in `scrollToPage`, which
 * also reports TURNING, or in a silent `showPage` that snaps back.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

PageView* PageView::create() {
    return createAutoreleased<PageView>();
}

bool PageView::init() {
    ListView::init();
    setDirection(Direction::HORIZONTAL);
    setGravity(Gravity::CENTER_VERTICAL);
    return true;
}

void PageView::addPage(Widget* page) {
    pushBackCustomItem(page);
}

void PageView::insertPage(Widget* page, int index) {
    insertCustomItem(page, index);
}

void PageView::removePage(Widget* page) {
    removeItem(getIndex(page));
}

void PageView::removePageAtIndex(ssize_t index) {
    removeItem(index);
}

void PageView::removeAllPages() {
    removeAllItems();
}

void PageView::doLayout() {
    ListView::doLayout();
    // Layout may move the items, so the current page is aligned again; the guard covers a layout
    // that runs before the container exists.
    if (_inner) showPage(_currentPage);
}

void PageView::onInnerChildrenChanged() {
    ListView::onInnerChildrenChanged();
    // Removals can leave the index past the end: index 4 with 3 pages left becomes 2, and with
    // none left 0.
    if (_currentPage >= ssize_t(_items.size()))
        _currentPage = std::max<ssize_t>(0, ssize_t(_items.size()) - 1);
    showPage(_currentPage);
}

void PageView::showPage(ssize_t index) {
    if (_items.empty()) {
        _currentPage = 0;
        setInnerContainerPosition(Vec2(0, _inner->getPositionY()));
        return;
    }
    _currentPage = std::max<ssize_t>(0, std::min<ssize_t>(index, ssize_t(_items.size()) - 1));
    Widget* page = _items[size_t(_currentPage)];
    Rect box = page->getBoundingBox();
    if (getDirection() == Direction::VERTICAL)
        setInnerContainerPosition(
            Vec2(_inner->getPositionX(), _contentSize.height - box.getMaxY()));
    else
        setInnerContainerPosition(Vec2(-box.getMinX(), _inner->getPositionY()));
}

void PageView::setCurrentPageIndex(ssize_t index) {
    showPage(index);
}

void PageView::scrollToPage(ssize_t index) {
    showPage(index);
    if (!_pageCallback) return;
    // The listener may release this view or replace `_pageCallback`; the reference and the copy
    // keep both alive until the call returns.
    RefPtr<PageView> keep(this);
    ccPageViewCallback callback = _pageCallback;
    callback(this, EventType::TURNING);
}

void PageView::handleRelease(const Vec2& point) {
    // Read before the base call, because the scroll view's release handling clears the flag.
    bool wasDragging = _dragging;
    Vec2 travel = convertToNodeSpace(point) - convertToNodeSpace(_pressPoint);
    ListView::handleRelease(point);
    if (!wasDragging) return;
    bool vertical = getDirection() == Direction::VERTICAL;
    float along = vertical ? travel.y : -travel.x;  // positive: towards the next page
    // In a view 400 wide the limit is 100: a travel of 120 turns the page, exactly 100 snaps back.
    float quarter = (vertical ? _contentSize.height : _contentSize.width) / 4;
    if (along > quarter && _currentPage + 1 < ssize_t(_items.size()))
        scrollToPage(_currentPage + 1);
    else if (along < -quarter && _currentPage > 0)
        scrollToPage(_currentPage - 1);
    else
        showPage(_currentPage);
}

Widget* PageView::createCloneInstance() const {
    return PageView::create();
}

void PageView::copyClonedWidgetChildren(const Widget* model) {
    ListView::copyClonedWidgetChildren(model);
    // Has to follow the copying of the children, since `showPage` clamps the index to the pages
    // present.
    if (auto* pages = dynamic_cast<const PageView*>(model)) showPage(pages->_currentPage);
}

}  // namespace engine::ui
