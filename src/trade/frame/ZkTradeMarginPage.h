#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkMenuBar.h"
#include "frame/ZkViewPage.h"
#include "platform/base/Value.h"
#include "widgets/ZkTradeListTable.h"

namespace pf {
class AlertView;
class AlertViewDelegate;
class Label;
}  // namespace pf
class ZkAccountInfoView;
class ZkEntrustInfo;
class ZkFundStatusViewCtrller;
class ZkMenuItemInfoEx;
class ZkTradeMainFuncEntity;

// The trade tab of a margin (credit) account: title bar, account bar, the function list of the
// chosen menu, the credit balance bar, the detail area where the chosen function's page runs, and
// the bottom bar with the five margin menus. The root controller makes it ("trademarginpage") for
// the trade tab while the current trade type is margin. A waiting order request opens the credit
// account's buy or sell page, and goes to the first page the frame makes. Main thread only.
class ZkTradeMarginPage : public ZkViewPage, public ZkMenuBarDelegate, public ZkTradeListDelegate {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kOrderPlacedMessage = 4005;
    static constexpr uint32_t kMenuMargin = 688;
    static constexpr uint32_t kMenuOrdinary = 515;
    static constexpr uint32_t kLogoutMenuID = 512;
    // The function types of the credit account's buy and sell pages in the ordinary menu.
    static constexpr int32_t kBuyType = 115;
    static constexpr int32_t kSellType = 116;
    static inline const pf::Rect kPageFrame{0, 0, 1024, 688};

    ZkTradeMarginPage(const pf::Rect& frame);
    ~ZkTradeMarginPage() override;

    // The page, its container and background pictures, without the bars and menus.
    static std::shared_ptr<ZkTradeMarginPage> initWithFrame(const pf::Rect& frame);
    // The whole frame; `entrustInfo` may be none.
    static std::shared_ptr<ZkTradeMarginPage> initWithFrame_entrust(
        const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // The creators the component factory and the embedding interface call with the trade tab's
    // parameters: "entrustinfo" (an order request, may be missing).
    static std::shared_ptr<ZkTradeMarginPage> createTradeMarginPage(const pf::Value& params);
    static std::shared_ptr<ZkTradeMarginPage> createTradeMarginPageOfLib(const pf::Value& params);

    std::string className() const override { return "ZkTradeMarginPage"; }
    void setFrame(const pf::Rect& frame) override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;
    // Queries the balances again, as an order does.
    void sendRequest() override;

    const std::shared_ptr<ZkEntrustInfo>& entrustInfo() const { return entrustInfo_; }
    void setEntrustInfo(std::shared_ptr<ZkEntrustInfo> info) { entrustInfo_ = std::move(info); }

    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override;
    void listTable_selectedWithItem(ZkTradeListTable& table,
                                    const std::shared_ptr<ZkTradeListItem>& item) override;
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

private:
    void _initialization();
    void _createTitleView();
    void _createMainFuncListView();
    void _createMenuTabbarView();
    void _createAccountInfoView();
    void _createFundStatusView();
    void _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& menus);
    static EntityList _entityListWithArray_count(const std::vector<int32_t>& types);
    void _reloadMenuFuncListWithMenuID(uint32_t menuID);
    std::shared_ptr<pf::Object> _createDetailComponentWithEntity(ZkTradeMainFuncEntity& entity);
    void _replaceDetail(const std::shared_ptr<pf::Object>& component);
    void _logoutAll();
    void chooseMenu(const ZkMenuItemInfoEx& menu);

    std::shared_ptr<pf::View> _containerView;
    std::shared_ptr<pf::View> _titleView;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<ZkAccountInfoView> _accountInfoView;
    std::shared_ptr<ZkFundStatusViewCtrller> _fundStatusCtrlView;
    std::shared_ptr<ZkTradeListTable> _tradeMainFuncListView;
    std::shared_ptr<ZkMenuBar> _menuBar;
    std::vector<std::shared_ptr<ZkMenuItemInfoEx>> _mainMenuArray;
    std::map<uint32_t, EntityList> _mainPageMenuFuncDic;
    std::shared_ptr<pf::Object> _detailComponent;
    std::shared_ptr<ZkEntrustInfo> entrustInfo_;
    std::shared_ptr<pf::AlertViewDelegate> alertDelegate_;
    // The menu type of the menu whose list is shown; none before the first.
    std::optional<int32_t> shownMenuType_;
    bool listening_ = false;
};
