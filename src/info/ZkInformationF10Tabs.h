/*
 * Declares a tab button and the paged strip that holds a list of such buttons. The strip owns its
 * tabs while each tab points back weakly, so the two don't keep each other alive. Both are meant
 * to be made through initWithFrame, since the strip's constructor alone leaves its scroll view
 * null.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "info/ZkInformationSecondMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZkInformationF10Tabs;

// One chapter tab of the F10 strip.
class ZkInformationF10TabsItem : public pf::Button {
public:
    ZkInformationF10TabsItem() : pf::Button(pf::ButtonType::Custom) {}
    static std::shared_ptr<ZkInformationF10TabsItem> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationF10TabsItem"; }

    void onItemPressed();
    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    // Null when no strip was set or the strip is gone.
    std::shared_ptr<ZkInformationF10Tabs> menu() const { return menu_.lock(); }
    void setMenu(std::weak_ptr<ZkInformationF10Tabs> menu) { menu_ = std::move(menu); }

private:
    // Stands until setIndex; addMenuItem_andIndex_andType puts the caller's index here.
    int32_t index_ = 999;
    std::string name_;
    std::weak_ptr<ZkInformationF10Tabs> menu_;
};

// The chapter tabs at the top of the F10 page: pages of two rows (7 a row in 750 points, 9 in
// 1024), scrolled a page at a time, with page dots under them. Main thread only.
class ZkInformationF10Tabs : public ZkInformationPagedMenu {
public:
    // RemoveAllItems keeps the subview with this tag and takes off the others.
    static constexpr int kScrollTag = 758;
    // Pages are tagged 100, 101 and so on, which is how place() finds a page again.
    static constexpr int kPageTagBase = 100;
    static constexpr int32_t kNarrowWidth = 750;
    static constexpr int32_t kWideWidth = 1024;

    explicit ZkInformationF10Tabs(const pf::Rect& frame) : ZkInformationPagedMenu(frame, -1) {}
    static std::shared_ptr<ZkInformationF10Tabs> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationF10Tabs"; }

    void setFrame(const pf::Rect& rect) override;
    void addMenuItem_andIndex_andType(const std::string& title, int32_t index, int32_t type);
    void RemoveAllItems();
    void ResizeTabsPosition(int32_t value);
    void ResizeTabsItem(int32_t value);
    void RemoveAllTagViewItems();
    void refresh() override;
    void setItemSelected(int32_t position);
    // Two narrow pages give 1500 by 70. Right once place() has updated the count and the width.
    pf::Size countForNewSize() const { return {static_cast<double>(pageCount_) * pageWidth_, 70}; }

    const std::shared_ptr<pf::ScrollView>& contentView() const { return contentView_; }
    const std::vector<std::shared_ptr<ZkInformationF10TabsItem>>& menuItemArray() const {
        return menuItemArray_;
    }
    const std::vector<std::shared_ptr<pf::ImageView>>& imageArray() const { return imageArray_; }
    int32_t pageWidth() const { return pageWidth_; }

private:
    void build();
    void place(ZkInformationF10TabsItem& item, int32_t position, bool wide);

    std::shared_ptr<pf::ScrollView> contentView_;
    std::vector<std::shared_ptr<ZkInformationF10TabsItem>> menuItemArray_;
    // Can hold more dots than there are pages; refresh() shows the first pageCount_ of them.
    std::vector<std::shared_ptr<pf::ImageView>> imageArray_;
    // Set by place() and ResizeTabsItem. Page offsets, content width and the centring of the dots
    // are worked out from it.
    int32_t pageWidth_ = kNarrowWidth;
};
