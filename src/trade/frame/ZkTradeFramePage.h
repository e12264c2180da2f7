#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/ZkMenuBar.h"
#include "frame/ZkViewPage.h"
#include "platform/base/Value.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFrameParts.h"
#include "widgets/ZkTradeListTable.h"

namespace pf {
class AlertView;
class AlertViewDelegate;
class Label;
}  // namespace pf
class ZkAccountInfoView;
class ZkEntrustInfo;
class ZkFundStatusViewCtrller;
class ZkMenuItemInfo;
class ZkMenuItemInfoEx;
class ZkTradeMainFuncEntity;

// What every trade tab frame is and does alike: title bar, account bar, the function list of the
// chosen menu, the balance bar, the detail area where the chosen function's page runs, and the
// bottom bar whose tabs are the frame's menus; display and disappearance, message 4005, a chosen
// tab or function, and the logout question. A frame gives its menus, their lists, which menu a
// display shows and which entry a list opens. Main thread only.
class ZkTradeFramePage : public ZkViewPage, public ZkMenuBarDelegate, public ZkTradeListDelegate {
public:
    using EntityList = ZkTradeFrameParts::EntityList;

    static constexpr uint32_t kOrderPlacedMessage = zkorder::kOrderPlacedMessage;
    static constexpr uint32_t kLogoutMenuID = ZkTradeFrameParts::kLogoutMenuID;
    static inline const pf::Rect kDetailFrame = ZkTradeFrameParts::kDetailFrame;

    ZkTradeFramePage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo);
    ~ZkTradeFramePage() override;

    void setFrame(const pf::Rect& frame) override;

    // The balance bar asks again, the frame hears of orders, the menu's page is made anew.
    void componentDidDisplay() override;
    // The detail page is taken down: it must not go on running (quote pushes, queries) behind
    // a hidden tab.
    void componentDidDisappear() override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    const std::shared_ptr<ZkEntrustInfo>& entrustInfo() const { return entrustInfo_; }
    void setEntrustInfo(std::shared_ptr<ZkEntrustInfo> info) { entrustInfo_ = std::move(info); }

    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override;
    void listTable_selectedWithItem(ZkTradeListTable& table,
                                    const std::shared_ptr<ZkTradeListItem>& item) override;
    // Index 0 ("确定") of the logout question logs the current account out.
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);

    // What the tests and the screenshots look at.
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ZkAccountInfoView>& accountInfoView() const { return _accountInfoView; }
    const std::shared_ptr<ZkFundStatusViewCtrller>& fundStatusCtrlView() const {
        return _fundStatusCtrlView;
    }
    const std::shared_ptr<ZkMenuBar>& menuBar() const { return _menuBar; }
    const std::shared_ptr<ZkTradeListTable>& tradeMainFuncListView() const {
        return _tradeMainFuncListView;
    }
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& mainMenuArray() const {
        return _mainMenuArray;
    }
    const std::map<uint32_t, EntityList>& mainPageMenuFuncDic() const {
        return _mainPageMenuFuncDic;
    }
    const std::shared_ptr<pf::Object>& detailComponent() const { return _detailComponent; }
    const std::shared_ptr<pf::View>& containerView() const { return _containerView; }

protected:
    // How a frame looks where frames differ.
    struct Look {
        bool marginAccount = false;   // the balance bar asks the margin counter
        bool menuDivider = false;     // a line between the function list and the menu bar
        std::string menuBarColour;    // empty: clear
        bool futuresAccount = false;  // the balance bar asks the futures counter
        std::optional<pf::Rect> balanceBarFrame;  // none: where the bar itself says
    };
    // Builds the frame's parts in their order, with the frame's menus.
    void build(const Look& look, std::span<const ZkTradeFrameParts::TabRow> tabs);
    // The function list of every menu, by menu id.
    virtual std::map<uint32_t, EntityList> _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const = 0;
    // Shows the menu the frame shows on display.
    virtual void showMenuOnDisplay() = 0;
    // Lists the menu's functions and opens the entry the frame chooses (entryToOpen); a menu
    // without a list changes nothing.
    void _reloadMenuFuncListWithMenuID(uint32_t menuID);
    // The entry a newly listed menu opens, and the type the list marks; none opens nothing.
    virtual std::shared_ptr<ZkTradeMainFuncEntity> entryToOpen(const EntityList& list,
                                                               int32_t& type) = 0;
    // The list's first function: its first entry, or a group's first function; none for a group
    // without functions.
    static std::shared_ptr<ZkTradeMainFuncEntity> firstFunctionOf(const EntityList& list,
                                                                  int32_t& type);
    // For a waiting buy or sell request, the entry of that side's type wherever the list holds it:
    // a request must never reach another function's page. None for any other request, or when
    // that function is not offered (the request then waits).
    std::shared_ptr<ZkTradeMainFuncEntity> orderEntryOf(const EntityList& list, int32_t buyType,
                                                        int32_t sellType, int32_t& type) const;

    // Shows a menu: its title, its list and its tab marked in the bar.
    void showMenu(const ZkMenuItemInfoEx& menu);
    // Marks the entry in the list, shows its page in the detail area and its title in the bar.
    void openEntry(ZkTradeMainFuncEntity& entry, int32_t type);
    std::shared_ptr<pf::Object> _createDetailComponentWithEntity(ZkTradeMainFuncEntity& entity);
    void _replaceDetail(const std::shared_ptr<pf::Object>& component);
    void _logoutAll();

    std::shared_ptr<pf::View> _containerView;
    std::shared_ptr<pf::View> _titleView;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<ZkAccountInfoView> _accountInfoView;
    std::shared_ptr<ZkFundStatusViewCtrller> _fundStatusCtrlView;
    std::shared_ptr<ZkMenuBar> _menuBar;
    std::shared_ptr<ZkTradeListTable> _tradeMainFuncListView;
    std::vector<std::shared_ptr<ZkMenuItemInfoEx>> _mainMenuArray;
    std::map<uint32_t, EntityList> _mainPageMenuFuncDic;
    std::shared_ptr<pf::Object> _detailComponent;
    std::shared_ptr<ZkEntrustInfo> entrustInfo_;
    // The menu type of the menu whose list is shown, which the bar marks again after the logout
    // question; none before the first.
    std::optional<int32_t> shownMenuType_;

private:
    void _initialization(const Look& look);
    void _createSimpleTitleView();
    void _createMainFuncListView();
    void _createMenuTabbarView(const Look& look, std::span<const ZkTradeFrameParts::TabRow> tabs);
    void _createAccountInfoView();
    void _createFundStatusView(const Look& look);

    std::shared_ptr<pf::AlertViewDelegate> alertDelegate_;
    bool listening_ = false;
};
