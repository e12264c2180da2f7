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

// The securities trade tab: title bar, account bar, the function list of the chosen trade menu,
// the balance bar, the detail area where the chosen function's page runs, and the bottom bar whose
// tabs are the trade menus. The root controller makes a new one ("trademainpage") on every entry
// to the trade tab, so each visit starts from the creator's parameters; a waiting order request
// goes to the first function page the frame makes. Main thread only.
class ZkTradeMainPage : public ZkViewPage, public ZkMenuBarDelegate, public ZkTradeListDelegate {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kOrderPlacedMessage = 4005;
    static constexpr uint32_t kLogoutMenuID = 512;
    static constexpr int32_t kSuitabilityMenuType = 8;
    static constexpr const char* kLogoutTitle = "提示";
    static constexpr const char* kLogoutQuestion = "确认注销?";
    static inline const pf::Rect kPageFrame{0, 0, 1024, 689};
    static inline const pf::Rect kDetailFrame{280, 36, 744, 603};

    ZkTradeMainPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo);
    ~ZkTradeMainPage() override;

    static std::shared_ptr<ZkTradeMainPage> initWithFrame_entrust(
        const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // The creators the component factory calls with the trade tab's parameters: "entrustinfo"
    // (an order request, may be missing) and, for the first, "tabArrayNum" (text).
    static std::shared_ptr<ZkTradeMainPage> createTradeMainPage(const pf::Value& params);
    static std::shared_ptr<ZkTradeMainPage> createTradeMainPageOfLib(const pf::Value& params);

    std::string className() const override { return "ZkTradeMainPage"; }
    void setFrame(const pf::Rect& frame) override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;
    void sendRequest() override;

    // Shows the suitability menu; any other menu type does nothing.
    void switchToTabType(int32_t type);

    const std::shared_ptr<ZkEntrustInfo>& entrustInfo() const { return entrustInfo_; }
    void setEntrustInfo(std::shared_ptr<ZkEntrustInfo> info) { entrustInfo_ = std::move(info); }
    int32_t tabArrayNum() const { return _tabArrayNum; }
    void setTabArrayNum(int32_t index) { _tabArrayNum = index; }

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
    // The parts that need the page's own shared_ptr (delegates).
    void build();
    void _initialization();
    void _createSimpleTitleView();
    void _createMenuTabbarView();
    void _createMainFuncListView();
    void _createAccountInfoView();
    void _createFundStatusView();
    std::vector<std::shared_ptr<ZkMenuItemInfoEx>> tabRecords() const;
    std::map<uint32_t, EntityList> _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const;
    void _reloadMenuFuncListWithMenuID(uint32_t menuID);
    std::shared_ptr<pf::Object> _createDetailComponentWithEntity(ZkTradeMainFuncEntity& entity);
    void _replaceDetail(const std::shared_ptr<pf::Object>& component);
    void _logoutAll();
    void showTab(const ZkMenuItemInfoEx& tab);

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
    int32_t _tabArrayNum = 0;
    std::shared_ptr<pf::AlertViewDelegate> alertDelegate_;
    bool listening_ = false;
    // The menu type of the tab shown, which the bar marks again after the logout question.
    std::optional<int32_t> shownMenuType_;
};
