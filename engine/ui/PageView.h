#pragma once
#include <functional>
#include <vector>

#include "engine/ui/ListView.h"

namespace engine::ui {

// Pages side by side (horizontal by default), one page in view at a time. A drag that ends more
// than a quarter of the view's width (or height) away from where it began turns one page in
// that direction; a shorter one snaps back. Each turn, by the finger or by `scrollToPage`,
// reports TURNING with the new current page.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<Widget*>& getPages() const { return getItems(); }
    ssize_t getCurrentPageIndex() const { return _currentPage; }
    void setCurrentPageIndex(ssize_t index);  // moves without a TURNING event
    void scrollToPage(ssize_t index);         // moves and reports TURNING
    void scrollToItem(ssize_t index) { scrollToPage(index); }

    using ListView::addEventListener;
    void addEventListener(const ccPageViewCallback& callback) { _pageCallback = callback; }

    void doLayout() override;
    Kind getKind() const override { return Kind::PAGE_VIEW; }
    std::string getDescription() const override { return "PageView"; }
    bool init() override;
    PageView() = default;

protected:
    void handleRelease(const Vec2& point) override;
    void onInnerChildrenChanged() override;
    Widget* createCloneInstance() const override;
    void copyClonedWidgetChildren(const Widget* model) override;

private:
    void showPage(ssize_t index);
    ssize_t _currentPage = 0;
    ccPageViewCallback _pageCallback;
};

}  // namespace engine::ui
