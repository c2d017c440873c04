#pragma once
#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

// A scroll view whose items are stacked in order: from the top (vertical) or from the left
// (horizontal), `itemsMargin` apart, aligned across by the gravity. The inner container grows
// to hold them. A tap that ends on an item selects it (ON_SELECTED_ITEM_START, then _END).
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();

    void setItemModel(Widget* model);  // the item `pushBackDefaultItem` clones
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);  // clamped to 0 .. count
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;  // null out of range
    const std::vector<Widget*>& getItems() const { return _items; }
    ssize_t getIndex(Widget* item) const;  // -1 when not an item
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    ssize_t getCurSelectedIndex() const { return _selected; }
    void doLayout() override;

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listCallback = callback; }

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    Kind getKind() const override { return Kind::LIST_VIEW; }
    std::string getDescription() const override { return "ListView"; }
    ListView() = default;

protected:
    void onInnerChildrenChanged() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;
    Widget* itemOf(Widget* sender) const;  // the item that holds `sender`, or null

    std::vector<Widget*> _items;  // held by the inner container

private:
    RefPtr<Widget> _model;
    float _margin = 0;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    ssize_t _selected = -1;
    ccListViewCallback _listCallback;
    bool _updatingItems = false;
};

}  // namespace engine::ui
