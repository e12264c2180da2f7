#include "trade/frame/ZkTradeMainPage.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/frame/ZkAccountInfoView.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeFrameParts.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkTradeMainPage", "createTradeMainPage:",
                                           &ZkTradeMainPage::createTradeMainPage);
const ZkComponentClassRegistrar kLibRegistrar("ZkTradeMainPage", "createTradeMainPageOfLib:",
                                              &ZkTradeMainPage::createTradeMainPageOfLib);

// The trade menus, in tab order.
using TabTitle = ZkTradeFrameParts::TabTitle;
using TabRow = ZkTradeFrameParts::TabRow;
constexpr TabRow kTabs[] = {
    {576, nullptr, 0, "trade/mi_securities", TabTitle::Fixed, "证券交易", true},
    {640, "1-21-5", 1, "trade/mi_fund", TabTitle::AddedName, nullptr, true},
    {652, "1-21-17", 3, "trade/mi_mintora", TabTitle::AddedName, nullptr, true},
    {769, "1-21-8", 5, "trade/mi_sanban", TabTitle::AddedName, nullptr, true},
    {779, "1-21-11", 6, "trade/mi_baojiahuigou", TabTitle::AddedName, nullptr, true},
    {516, "1-21-7", 7, "trade/mi_duoyinhang", TabTitle::AddedName, nullptr, true},
    {518, "1-21-4-27", 8, "trade/mi_pwd", TabTitle::AddedName, nullptr, false},
    {519, "1-21-13", 12, "trade/mi_etf", TabTitle::EtfName, "ETF交易", false},
    {514, nullptr, 4, "trade/mi_yinzheng", TabTitle::Fixed, "银证转账", true},
    {513, nullptr, 9, "trade/mi_pwd", TabTitle::Fixed, "密码修改", true},
    {512, nullptr, 10, "trade/mi_logout", TabTitle::BuiltIn, nullptr, true},
};

// The function type an order request from the quote side or the fund list opens: buy, sell, and
// the fund purchase and subscription entries, whose numbering is crossed with the request's.
int32_t functionTypeForEntrustType(int32_t type) {
    switch (ZkTradeFrameParts::orderSideOf(type)) {
        case ZkTradeFrameParts::OrderSide::Buy:
            return 2;
        case ZkTradeFrameParts::OrderSide::Sell:
            return 3;
        case ZkTradeFrameParts::OrderSide::None:
            break;
    }
    switch (type) {
        case 11:
            return 12;
        case 12:
            return 11;
        case 13:
            return 13;
        default:
            return 2;
    }
}

using LogoutAlertDelegate = ZkTradeFrameAlertRelay<ZkTradeMainPage>;

}  // namespace

ZkTradeMainPage::ZkTradeMainPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo)
    : ZkViewPage(frame), entrustInfo_(std::move(entrustInfo)) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

ZkTradeMainPage::~ZkTradeMainPage() {
    if (_menuBar) _menuBar->setHidden(true);
}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::initWithFrame_entrust(
    const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    auto page = std::make_shared<ZkTradeMainPage>(frame, entrustInfo);
    page->build();
    return page;
}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::createTradeMainPage(const pf::Value& params) {
    auto page = initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
    int32_t index = 0;
    if (params.isDictionary()) {
        const auto& dict = params.asDictionary();
        auto it = dict.find("tabArrayNum");
        // Text as the quick orders send it; anything unreadable counts as the first tab.
        if (it != dict.end() && it->second.isText())
            index = static_cast<int32_t>(std::strtol(it->second.asText().c_str(), nullptr, 10));
        else if (it != dict.end() && it->second.isInteger())
            index = static_cast<int32_t>(it->second.asInteger());
    }
    page->setTabArrayNum(index);
    return page;
}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::createTradeMainPageOfLib(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

void ZkTradeMainPage::build() {
    alertDelegate_ = std::make_shared<LogoutAlertDelegate>(
        std::static_pointer_cast<ZkTradeMainPage>(shared_from_this()));
    _initialization();
    _createSimpleTitleView();
    _createMenuTabbarView();
    _createAccountInfoView();
    _createFundStatusView();
}

void ZkTradeMainPage::_initialization() {
    setAutoresizesSubviews(true);
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    _containerView = std::make_shared<pf::View>(bounds());
    _containerView->setAutoresizesSubviews(false);
    addSubview(_containerView);
    auto menuBackground = std::make_shared<pf::ImageView>(pf::Rect{280, 639, 744, 49});
    menuBackground->setImage(ZkConfigration::getImgFile("bottom_menu_bgd"));
    _containerView->addSubview(menuBackground);
    _mainPageMenuFuncDic.clear();
    _mainMenuArray.clear();
}

void ZkTradeMainPage::_createSimpleTitleView() {
    _titleView = ZkTradeFrameParts::createTitleBar(titleLabel_);
    _containerView->addSubview(_titleView);
}

void ZkTradeMainPage::_createMainFuncListView() {
    _tradeMainFuncListView = ZkTradeListTable::initWithFrame({0, 70, 280, 569});
    _tradeMainFuncListView->setBackgroundColor(ZkConfigration::uiColorFromString("#1b1b1b"));
    _tradeMainFuncListView->setDelegate(
        std::static_pointer_cast<ZkTradeMainPage>(shared_from_this()));
    _containerView->addSubview(_tradeMainFuncListView);
}

void ZkTradeMainPage::_createMenuTabbarView() {
    _createMainFuncListView();
    _menuBar = ZkMenuBar::initWithFrame({0, 639, 1024, 49});
    _menuBar->setBackgroundColor(ZkConfigration::uiColorFromString("#FF0000"));
    _menuBar->setDelegate(std::static_pointer_cast<ZkTradeMainPage>(shared_from_this()));
    _menuBar->setSplitOffset(281);
    _menuBar->addMarqee();
    _containerView->addSubview(_menuBar);

    _mainMenuArray = tabRecords();
    _menuBar->loadLeftItemsFromSource(ZkMenuSource(_mainMenuArray.begin(), _mainMenuArray.end()));
    _mainPageMenuFuncDic = _createEntityListWithMenuArray(_mainMenuArray);
}

std::vector<std::shared_ptr<ZkMenuItemInfoEx>> ZkTradeMainPage::tabRecords() const {
    return ZkTradeFrameParts::tabRecords(kTabs);
}

std::map<uint32_t, ZkTradeMainPage::EntityList> ZkTradeMainPage::_createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const {
    return ZkTradeMainMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(tabs.begin(), tabs.end()));
}

void ZkTradeMainPage::_createAccountInfoView() {
    _accountInfoView = ZkAccountInfoView::initWithFrame(ZkAccountInfoView::kFrame);
    _containerView->addSubview(_accountInfoView);
}

void ZkTradeMainPage::_createFundStatusView() {
    _fundStatusCtrlView = ZkFundStatusViewCtrller::initWithNibName_bundle();
    _fundStatusCtrlView->setMarginAccount(false);
    _fundStatusCtrlView->view()->setClipsToBounds(true);
    _fundStatusCtrlView->setViewsFrame(ZkFundStatusViewCtrller::kFrame);
    _containerView->addSubview(_fundStatusCtrlView->view());
}

void ZkTradeMainPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (_containerView) _containerView->setFrame(bounds());
}

// --- Display ----------------------------------------------------------------------------------

void ZkTradeMainPage::componentDidDisplay() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
    if (!listening_) {
        ZkMessageCenter::registerListener_withEvent(
            std::static_pointer_cast<ZkTradeMainPage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = true;
    }
    if (!_mainMenuArray.empty()) {
        // Compared unsigned, so that a negative index counts as too large.
        const auto index = static_cast<uint32_t>(_tabArrayNum);
        const auto& tab = _mainMenuArray[index < _mainMenuArray.size() ? index : 0];
        titleLabel_->setText(tab->title());
        _reloadMenuFuncListWithMenuID(tab->menuID());
        _menuBar->selectItemWithType(tab->type());
        shownMenuType_ = tab->type();
    }
    _menuBar->setHidden(false);
    _menuBar->sendRequest();
}

void ZkTradeMainPage::componentDidDisappear() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisappear();
    if (listening_) {
        ZkMessageCenter::cancelListener_withEvent(
            std::static_pointer_cast<ZkTradeMainPage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = false;
    }
    _menuBar->setHidden(true);
    // The next display makes the tab's page anew; until then the page must not go on running
    // (quote pushes, queries) behind a hidden tab.
    _replaceDetail(nullptr);
}

bool ZkTradeMainPage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (message && message->number == kOrderPlacedMessage && _fundStatusCtrlView)
        _fundStatusCtrlView->componentDidDisplay();
    return true;
}

// The balance bar has no refresh of its own beyond its display, which the frame already drives.
void ZkTradeMainPage::sendRequest() {}

// --- Menus and functions ----------------------------------------------------------------------

void ZkTradeMainPage::_reloadMenuFuncListWithMenuID(uint32_t menuID) {
    auto found = _mainPageMenuFuncDic.find(menuID);
    if (found == _mainPageMenuFuncDic.end() || found->second.empty()) return;
    const EntityList& list = found->second;
    _tradeMainFuncListView->setAllItemArray(
        std::vector<std::shared_ptr<ZkTradeListItem>>(list.begin(), list.end()));
    _tradeMainFuncListView->reloadData();

    std::shared_ptr<ZkTradeMainFuncEntity> entry;
    int32_t type = 0;
    if (entrustInfo_) {
        type = functionTypeForEntrustType(entrustInfo_->type());
        entry = ZkTradeFrameParts::entryOfType(list, type);
    }
    // Without a request, or when the request's entry is not offered, the first entry is shown,
    // and chosen in the list so that the list and the detail agree.
    if (!entry) {
        const auto& first = list.front();
        if (first->type() == 0 && !first->subItems().empty()) {
            entry = first->subItems().front();
            type = entry->type();
        } else {
            entry = first;
            type = first->type() == 0 ? 2 : first->type();
        }
    }
    _tradeMainFuncListView->selectItemWithType(type);
    _replaceDetail(_createDetailComponentWithEntity(*entry));
    _fundStatusCtrlView->setTitle(entry->title());
}

std::shared_ptr<pf::Object> ZkTradeMainPage::_createDetailComponentWithEntity(
    ZkTradeMainFuncEntity& entity) {
    return ZkTradeFrameParts::createDetailComponent(entity, entrustInfo_);
}

void ZkTradeMainPage::_replaceDetail(const std::shared_ptr<pf::Object>& component) {
    ZkTradeFrameParts::replaceDetail(*_containerView, _detailComponent, component);
}

void ZkTradeMainPage::showTab(const ZkMenuItemInfoEx& tab) {
    titleLabel_->setText(tab.title());
    _reloadMenuFuncListWithMenuID(tab.menuID());
}

void ZkTradeMainPage::menuBar_clickedWithMenuItem(ZkMenuBar*, ZkMenuItem& item) {
    if (item.menuID() == kLogoutMenuID) {
        // Logout is a question, not a tab to stay on: the bar marks the tab still shown, so that
        // the list and the bar agree and the logout item can be tapped again.
        if (shownMenuType_) _menuBar->selectItemWithType(*shownMenuType_);
        _logoutAll();
        return;
    }
    shownMenuType_ = item.tag();
    titleLabel_->setText(item.title());
    _reloadMenuFuncListWithMenuID(item.menuID());
}

void ZkTradeMainPage::listTable_selectedWithItem(ZkTradeListTable&,
                                                 const std::shared_ptr<ZkTradeListItem>& item) {
    auto entity = std::dynamic_pointer_cast<ZkTradeMainFuncEntity>(item);
    if (!entity) return;
    _replaceDetail(_createDetailComponentWithEntity(*entity));
    _fundStatusCtrlView->setTitle(entity->title());
}

void ZkTradeMainPage::switchToTabType(int32_t type) {
    if (type != kSuitabilityMenuType || _mainMenuArray.empty()) return;
    _menuBar->selectItemWithType(kSuitabilityMenuType);
    for (const auto& tab : _mainMenuArray) {
        if (tab->type() != kSuitabilityMenuType) continue;
        shownMenuType_ = kSuitabilityMenuType;
        showTab(*tab);
    }
}

// --- Logout -----------------------------------------------------------------------------------

void ZkTradeMainPage::_logoutAll() {
    ZkTradeFrameParts::showLogoutAlert(alertDelegate_);
}

void ZkTradeMainPage::alertView_clickedButtonAtIndex(pf::AlertView&, int buttonIndex) {
    if (buttonIndex == 0) ZkTradeConfigration::tradeLogout();
}
