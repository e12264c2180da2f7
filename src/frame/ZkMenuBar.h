#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"
#include "widgets/ZkBarItem.h"

class ZkMenuItemInfo;
class ZkMenuBar;
class ZkBasicMenuBar;

// The menu records a bar is loaded from.
using ZkMenuSource = std::vector<std::shared_ptr<ZkMenuItemInfo>>;

// Ids of the built-in menu table end here; from kFirstPageMenuID on, ids belong to the page that
// shows the menu.
inline constexpr uint32_t kLastSystemMenuID = 4095;
inline constexpr uint32_t kFirstPageMenuID = 4096;

// One menu button: icon over a short title, 56 points wide.
class ZkMenuItem : public ZkBarItem {
public:
    static constexpr double kWidth = 56;

    explicit ZkMenuItem(const pf::Rect& frame = {});
    static std::shared_ptr<ZkMenuItem> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkMenuItem"; }

    uint32_t menuID() const { return menuID_; }
    void setMenuID(uint32_t menuID) { menuID_ = menuID; }

    // Keeps the image insets in step with the width.
    void setFrame(const pf::Rect& frame) override;

private:
    uint32_t menuID_ = 0;
};

// Receiver of a menu bar's events. Both operations are optional: a receiver says which it takes.
class ZkMenuBarDelegate {
public:
    virtual ~ZkMenuBarDelegate() = default;
    virtual bool respondsToMenuBar_clickedWithMenuItem() const { return false; }
    // `menuBar` is null when the event is handed on by id routing.
    virtual void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) {
        (void)menuBar;
        (void)item;
    }
    virtual bool respondsToMenuBar_clickedWithMenuID() const { return false; }
    virtual void menuBar_clickedWithMenuID(ZkMenuBar* menuBar, uint32_t menuID) {
        (void)menuBar;
        (void)menuID;
    }
};

// A row of menu items built from menu records. Clips its subviews.
class ZkBasicMenuBar : public pf::View {
public:
    explicit ZkBasicMenuBar(const pf::Rect& frame = {});

    std::string className() const override { return "ZkBasicMenuBar"; }

    // Replaces the items with one per record that is not hidden, in order.
    virtual void loadItemsFromSource(const ZkMenuSource& source);
    virtual void clearMenuBar();
    // Position of the first item whose tag is `type`; -1 when none.
    int indexOfMenuType(int type) const;
    // The item's x, truncated; 0 for an index outside the items.
    int xOffsetOfItemIndex(int index) const;
    // An item's tap; hands the event to the enclosing menu bar.
    virtual void menuItemClicked(ZkMenuItem& item);

    const std::vector<std::shared_ptr<ZkMenuItem>>& menuItems() const { return menuItems_; }

    // y of the items in a bar of that height.
    static int itemTop(double barHeight);

    // The look every item of a menu bar shares: 11-point title under the image.
    static void applyItemLook(ZkMenuItem& item);

protected:
    std::shared_ptr<ZkMenuItem> menuItemWithMenuInfo(const ZkMenuItemInfo& info);
    // Sends the item's event to the enclosing ZkMenuBar, if any.
    void sendEventToParent(ZkMenuItem& item);

    std::vector<std::shared_ptr<ZkMenuItem>> menuItems_;
};

// The left bar: items spread evenly over the slots that fit; the overflow goes into the "more"
// list, reached through the "more" item in the last slot.
class ZkFlexibleMenuBar : public ZkBasicMenuBar {
public:
    static constexpr uint32_t kMoreItemTag = 4095;
    static constexpr double kMoreRowHeight = 40;
    static constexpr double kMoreRowButtonHeight = 30;
    static constexpr double kMoreListWidth = 320;

    explicit ZkFlexibleMenuBar(const pf::Rect& frame = {});
    ~ZkFlexibleMenuBar() override;

    std::string className() const override { return "ZkFlexibleMenuBar"; }

    void loadItemsFromSource(const ZkMenuSource& source) override;
    void clearMenuBar() override;
    void menuItemClicked(ZkMenuItem& item) override;
    void setSelectedIndex_action(int index, bool action);
    // Leaves no item selected, the "more" item neither.
    void clearSelection();
    // The "more" item's tap: shows the "more" list when items overflow.
    void moreCtrlPressed_withEvent(const pf::TouchEvent* event);
    // A row of the "more" list was chosen.
    void moreMenuItemPressed(pf::Control& rowButton);

    std::shared_ptr<ZkMenuItem> selectItem() const { return selectedItem_.lock(); }
    const std::shared_ptr<ZkMenuItem>& ctrlItem() const { return ctrlItem_; }
    int32_t allowCount() const { return allowCount_; }
    // None until the "more" item was first tapped with items overflowing.
    const std::shared_ptr<pf::PopoverController>& popover() const { return popover_; }

    void layoutSubviews() override;

private:
    void selectMenuItem(const std::shared_ptr<ZkMenuItem>& item);
    void rebuildMoreList();
    bool overflows() const { return static_cast<int>(menuItems_.size()) > allowCount_; }

    std::shared_ptr<ZkMenuItem> ctrlItem_;
    std::weak_ptr<ZkMenuItem> selectedItem_;
    int32_t allowCount_ = 0;
    std::shared_ptr<pf::PopoverController> popover_;
    std::shared_ptr<pf::PopoverControllerDelegate> popoverDelegate_;
};

// The right bar: fixed-width items, centred, 76 points apart.
class ZkFixedMenuBar : public ZkBasicMenuBar {
public:
    static constexpr double kPitch = 76;

    explicit ZkFixedMenuBar(const pf::Rect& frame = {});

    std::string className() const override { return "ZkFixedMenuBar"; }

    void layoutSubviews() override;
};

// The bottom bar of a frame: left and right menu bars, a separator between them, a background
// and room for the index ticker at the right end. Routes its items' events by menu id unless it
// has a delegate. Main thread only.
class ZkMenuBar : public pf::View {
public:
    static constexpr double kDefaultSplit = 280;
    static constexpr double kMarqueeWidth = 170;

    explicit ZkMenuBar(const pf::Rect& frame = {});
    static std::shared_ptr<ZkMenuBar> initWithFrame(const pf::Rect& frame);
    ~ZkMenuBar() override;

    std::string className() const override { return "ZkMenuBar"; }

    void setFrame(const pf::Rect& frame) override;

    void loadLeftItemsFromSource(const ZkMenuSource& source);
    void loadRightItemsFromSource(const ZkMenuSource& source);
    void clearLeftItems();
    void clearRightItems();
    // Moves the split between the bars; at most the width less the ticker's.
    void setSplitOffset(double offset);
    // Selects the left bar's first item of the type, without an event.
    void selectItemWithType(int type);
    // Marks the left bar's first item of the type, without an event; with no item of the type,
    // none, so that the bar never marks a page other than the one shown.
    void markItemWithType(int type);
    // The tag of the left bar's selected item; 0 when none.
    int selectedType() const;
    void setSelectedIndex_action(int index, bool action);
    // The index ticker at the right end and its quote request.
    void addMarqee();
    void sendRequest();
    // Hides or shows the bar; the ticker stops rolling while hidden. Hides pf::View::setHidden:
    // call it on the menu bar itself.
    void setHidden(bool hidden);
    // Routes an item's event: the delegate, else the root controller for built-in ids, else the
    // page on the sending bar's side.
    void menuBar_clickedWithMenuItem(ZkBasicMenuBar* sender, ZkMenuItem& item);

    std::weak_ptr<ZkMenuBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkMenuBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ZkFlexibleMenuBar>& leftMenuBar() const { return leftMenuBar_; }
    const std::shared_ptr<ZkFixedMenuBar>& rightMenuBar() const { return rightMenuBar_; }
    const std::shared_ptr<pf::ImageView>& backgroundImageView() const {
        return backgroundImageView_;
    }
    const std::shared_ptr<pf::ImageView>& separatorImageView() const { return separatorImageView_; }
    // The index ticker (a ZkIndexMarqueeView), once addMarqee made it.
    const std::shared_ptr<pf::View>& marqeeView() const { return marqeeView_; }

private:
    std::weak_ptr<ZkMenuBarDelegate> delegate_;
    // Negative until setSplitOffset.
    double splitOffset_ = -1;
    std::shared_ptr<ZkFlexibleMenuBar> leftMenuBar_;
    std::shared_ptr<ZkFixedMenuBar> rightMenuBar_;
    std::shared_ptr<pf::View> marqeeView_;
    std::shared_ptr<pf::ImageView> backgroundImageView_;
    std::shared_ptr<pf::ImageView> separatorImageView_;
};
