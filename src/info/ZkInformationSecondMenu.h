#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// Told of the touched tab of a tab strip.
class ZkInformationSecondMenuDelegate {
public:
    virtual ~ZkInformationSecondMenuDelegate() = default;
    virtual void onSecondMenuItemPressed(int32_t index) = 0;
};

class ZkInformationSecondMenu;

// What the tab strips share: pages of tabs scrolled a page at a time (a drag ending left of where
// it began goes back a page, any other forward), the marked tab, and the listener told of a
// touched tab. Main thread only.
class ZkInformationPagedMenu : public pf::View, public pf::ScrollViewDelegate {
public:
    virtual void refresh() = 0;
    void onItemPressed(int32_t index);
    void moveToNextPage();
    void moveToPrePage();

    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    std::weak_ptr<ZkInformationSecondMenuDelegate> menuDelegate() const { return menuDelegate_; }
    void setMenuDelegate(std::weak_ptr<ZkInformationSecondMenuDelegate> d) {
        menuDelegate_ = std::move(d);
    }
    int32_t currentPage() const { return currentPage_; }
    int32_t pageCount() const { return pageCount_; }
    int32_t selectedItemIndex() const { return selectedItemIndex_; }

protected:
    ZkInformationPagedMenu(const pf::Rect& frame, int32_t selected)
        : pf::View(frame), selectedItemIndex_(selected) {}

    // Marks the item at `position` and unmarks the one marked before; a position out of range
    // marks none.
    template <class Item, class Mark>
    void moveSelection(const std::vector<std::shared_ptr<Item>>& items, int32_t position,
                       Mark mark) {
        if (position == selectedItemIndex_) return;
        auto at = [&](int32_t i) -> std::shared_ptr<Item> {
            return i >= 0 && static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)]
                                                                   : nullptr;
        };
        if (auto old = at(selectedItemIndex_)) mark(*old, false);
        selectedItemIndex_ = position;
        if (auto item = at(position)) mark(*item, true);
    }

    float beginPosition_ = 0;
    float endPosition_ = 0;
    int32_t currentPage_ = 1;
    int32_t pageCount_ = 1;
    int32_t selectedItemIndex_;
    std::weak_ptr<ZkInformationSecondMenuDelegate> menuDelegate_;
};

// One tab of the second menu: a button over the whole tab.
class ZkInformationSecondMenuItem : public pf::View {
public:
    explicit ZkInformationSecondMenuItem(const pf::Rect& frame) : pf::View(frame) {}
    static std::shared_ptr<ZkInformationSecondMenuItem> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationSecondMenuItem"; }

    void SetBKImage(int32_t index);
    void onItemPressed();

    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    std::shared_ptr<ZkInformationSecondMenu> menu() const { return menu_.lock(); }
    void setMenu(std::weak_ptr<ZkInformationSecondMenu> menu) { menu_ = std::move(menu); }
    const std::shared_ptr<pf::Button>& itembutton() const { return itembutton_; }

private:
    void build();
    int32_t index_ = 999;
    std::string name_;
    std::weak_ptr<ZkInformationSecondMenu> menu_;
    std::shared_ptr<pf::Button> itembutton_;
};

// A strip of up to three tabs over a tab background; the touched tab is marked and reported.
// Main thread only.
class ZkInformationSecondMenu : public ZkInformationPagedMenu {
public:
    static constexpr int32_t kTabsPerPage = 10;

    ZkInformationSecondMenu() : ZkInformationPagedMenu(pf::Rect{0, 0, 726, 32}, 0) {}
    static std::shared_ptr<ZkInformationSecondMenu> init();
    std::string className() const override { return "ZkInformationSecondMenu"; }

    void addMenuItem_andIndex(const std::string& name, int32_t index);
    void refresh() override;
    void setItemSelected(int32_t index);
    static pf::Rect countForNewFrame(int32_t index);
    pf::Size countForNewSize() const { return {pageCount_ * 320.0, 74}; }

    const std::vector<std::shared_ptr<ZkInformationSecondMenuItem>>& menuItemArray() const {
        return menuItemArray_;
    }
    const std::vector<std::shared_ptr<pf::ImageView>>& imageArray() const { return imageArray_; }

private:
    std::vector<std::shared_ptr<ZkInformationSecondMenuItem>> menuItemArray_;
    std::vector<std::shared_ptr<pf::ImageView>> imageArray_;
};
