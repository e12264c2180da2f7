#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "widgets/ZkBarItem.h"

// One main tab: a bar item in the "maintab" colours, its badge over the top right of its image.
// Its image stands beside its title, or over it when the bar says so.
class ZkTabBarItem : public ZkBarItem {
public:
    explicit ZkTabBarItem(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTabBarItem> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTabBarItem"; }

    bool imageAboveTitle() const { return imageAboveTitle_; }
    void setImageAboveTitle(bool above);
    // The title's size in points; the bar gives every item the same one.
    void setTitleFontSize(double size);
    // The room the image and the title need beside each other, and the title's width, at the
    // title's present size.
    double widthBeside() const;
    double titleWidth() const;

    void layoutSubviews() override;

private:
    bool imageAboveTitle_ = false;
};

class ZkTabBar;

// The tab bar's owner (the root controller); both operations are optional.
class ZkTabBarDelegate {
public:
    virtual ~ZkTabBarDelegate() = default;
    // Asked before a touched item is selected; false keeps the old selection. None: not asked.
    virtual std::optional<bool> tabBar_willSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
        (void)tabBar;
        (void)item;
        return std::nullopt;
    }
    virtual void tabBar_didSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
        (void)tabBar;
        (void)item;
    }
    // A touch on the item that is selected already; it stays selected.
    virtual void tabBar_didReselectItem(ZkTabBar& tabBar, ZkTabBarItem& item) {
        (void)tabBar;
        (void)item;
    }
};

// The row of main tabs, kept by their tags (the tab numbers): 93 x 33 points each, image beside
// title, while every item fits so at the titles' full size; otherwise the items share the bar's
// width, as high as the bar, each image over its title, every title at one size. Main thread only.
class ZkTabBar : public pf::View {
public:
    // The items by their tag in decimal.
    using ItemDictionary = std::map<std::string, std::shared_ptr<ZkTabBarItem>>;

    static constexpr double kItemWidth = 93;
    static constexpr double kItemHeight = 33;
    static constexpr double kTitleFontSize = 15;
    // Above and below the items that stand as high as the bar.
    static constexpr double kTallItemMargin = 2;

    explicit ZkTabBar(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTabBar> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTabBar"; }

    // Replaces the items and selects the first one without telling the delegate. `animated` is
    // not used.
    void setItems_animated(const std::vector<std::shared_ptr<ZkTabBarItem>>& items, bool animated);
    // An item was touched; the selected one is told to the delegate as touched again.
    void tabItemPressed(ZkTabBarItem& item);
    // Deselects the previous item, then selects this one (none: nothing is selected).
    void setSelectedItem(const std::shared_ptr<ZkTabBarItem>& item);
    // Selects the item with that tag; none when no item has it.
    void setSelectedIndex(int index);
    // As setSelectedIndex; with `action`, then tells the delegate about the selected item.
    void setSelectedIndex_action(int index, bool action);
    // In no fixed order.
    std::vector<std::shared_ptr<ZkTabBarItem>> items() const;

    const ItemDictionary& objectArrayInDic() const { return objectArrayInDic_; }
    void setObjectArrayInDic(ItemDictionary dic) { objectArrayInDic_ = std::move(dic); }
    std::shared_ptr<ZkTabBarItem> selectedItem() const { return selectedItem_.lock(); }
    std::weak_ptr<ZkTabBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTabBarDelegate> delegate) { delegate_ = std::move(delegate); }
    int32_t space() const { return space_; }
    void setSpace(int32_t space) { space_ = space; }

private:
    ItemDictionary objectArrayInDic_;
    // Every item placed by the last setItems_animated, also those a later tag replaced.
    std::vector<std::shared_ptr<ZkTabBarItem>> placedItems_;
    std::weak_ptr<ZkTabBarItem> selectedItem_;
    std::weak_ptr<ZkTabBarDelegate> delegate_;
    int32_t space_ = 0;
};
