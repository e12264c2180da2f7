#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "widgets/ZkBarItem.h"

// One main tab: a bar item in the "maintab" colours, its badge over the top right of its image.
class ZkTabBarItem : public ZkBarItem {
public:
    explicit ZkTabBarItem(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTabBarItem> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTabBarItem"; }

    void layoutSubviews() override;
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

// The row of main tabs, 93 x 33 points each (narrower when more than the bar holds), kept by
// their tags (the tab numbers). Main thread only.
class ZkTabBar : public pf::View {
public:
    // The items by their tag in decimal.
    using ItemDictionary = std::map<std::string, std::shared_ptr<ZkTabBarItem>>;

    static constexpr double kItemWidth = 93;
    static constexpr double kItemHeight = 33;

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
