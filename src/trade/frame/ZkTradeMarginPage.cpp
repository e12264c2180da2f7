#include "trade/frame/ZkTradeMarginPage.h"

#include "config/ZkConfigration.h"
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
#include "trade/frame/ZkTradeMarginMenuLists.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkTradeMarginPage", "createTradeMarginPage:",
                                           &ZkTradeMarginPage::createTradeMarginPage);
const ZkComponentClassRegistrar kLibRegistrar("ZkTradeMarginPage", "createTradeMarginPageOfLib:",
                                              &ZkTradeMarginPage::createTradeMarginPageOfLib);

using TabTitle = ZkTradeFrameParts::TabTitle;
using TabRow = ZkTradeFrameParts::TabRow;

// The margin menus, in bar order, each from the built-in record of its id with its own picture.
constexpr TabRow kMenus[] = {
    {688, nullptr, 11, "trade/mi_rongzirongquan", TabTitle::BuiltIn, nullptr, true},
    {515, nullptr, 0, "trade/mi_securities", TabTitle::BuiltIn, nullptr, true},
    {711, nullptr, 4, "trade/mi_yinzheng", TabTitle::BuiltIn, nullptr, true},
    {710, nullptr, 9, "trade/mi_pwd", TabTitle::BuiltIn, nullptr, true},
    {512, nullptr, 10, "trade/mi_logout", TabTitle::BuiltIn, nullptr, true},
};

using LogoutAlertDelegate = ZkTradeFrameAlertRelay<ZkTradeMarginPage>;

}  // namespace

ZkTradeMarginPage::ZkTradeMarginPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

ZkTradeMarginPage::~ZkTradeMarginPage() {
    if (_menuBar) _menuBar->setHidden(true);
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeMarginPage>(frame);
    page->_initialization();
    return page;
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::initWithFrame_entrust(
    const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    auto page = initWithFrame(frame);
    if (!page) return nullptr;
    page->setEntrustInfo(entrustInfo);
    page->_createTitleView();
    page->_createMainFuncListView();
    page->_createMenuTabbarView();
    page->_createAccountInfoView();
    page->_createFundStatusView();
    return page;
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::createTradeMarginPage(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::createTradeMarginPageOfLib(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

void ZkTradeMarginPage::_initialization() {
    alertDelegate_ = std::make_shared<LogoutAlertDelegate>(
        std::static_pointer_cast<ZkTradeMarginPage>(shared_from_this()));
    setAutoresizesSubviews(true);
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    _containerView = std::make_shared<pf::View>(bounds());
    _containerView->setAutoresizesSubviews(false);
    addSubview(_containerView);
    auto divider = std::make_shared<pf::ImageView>(pf::Rect{278, 639, 2, 49});
    divider->setImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
    _containerView->addSubview(divider);
    auto menuBackground = std::make_shared<pf::ImageView>(pf::Rect{280, 639, 744, 49});
    menuBackground->setImage(ZkConfigration::getImgFile("bottom_menu_bgd"));
    _containerView->addSubview(menuBackground);
    _mainMenuArray.clear();
    _mainMenuArray.reserve(10);
    _mainPageMenuFuncDic.clear();
}

void ZkTradeMarginPage::_createTitleView() {
    _titleView = ZkTradeFrameParts::createTitleBar(titleLabel_);
    titleLabel_->setFont(ZkConfigration::systemFontOfSize(18));
    _containerView->addSubview(_titleView);
}

void ZkTradeMarginPage::_createMainFuncListView() {
    _tradeMainFuncListView = ZkTradeListTable::initWithFrame({0, 70, 280, 569});
    _tradeMainFuncListView->setBackgroundColor(ZkConfigration::uiColorFromString("#1b1b1b"));
    _tradeMainFuncListView->setDelegate(
        std::static_pointer_cast<ZkTradeMarginPage>(shared_from_this()));
    _containerView->addSubview(_tradeMainFuncListView);
}

void ZkTradeMarginPage::_createMenuTabbarView() {
    _menuBar = ZkMenuBar::initWithFrame({0, 639, 1024, 49});
    _menuBar->setBackgroundColor(pf::Color::clear());
    _menuBar->setDelegate(std::static_pointer_cast<ZkTradeMarginPage>(shared_from_this()));
    _menuBar->setSplitOffset(281);
    _menuBar->addMarqee();
    _containerView->addSubview(_menuBar);

    _mainMenuArray = ZkTradeFrameParts::tabRecords(kMenus);
    _menuBar->loadLeftItemsFromSource(ZkMenuSource(_mainMenuArray.begin(), _mainMenuArray.end()));
    _createEntityListWithMenuArray(_mainMenuArray);
}

void ZkTradeMarginPage::_createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& menus) {
    _mainPageMenuFuncDic = ZkTradeMarginMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(menus.begin(), menus.end()));
}

ZkTradeMarginPage::EntityList ZkTradeMarginPage::_entityListWithArray_count(
    const std::vector<int32_t>& types) {
    return ZkTradeMarginMenuLists::entityListWithArray_count(types);
}

void ZkTradeMarginPage::_createAccountInfoView() {
    _accountInfoView = ZkAccountInfoView::initWithFrame(ZkAccountInfoView::kFrame);
    _containerView->addSubview(_accountInfoView);
}

void ZkTradeMarginPage::_createFundStatusView() {
    _fundStatusCtrlView = ZkFundStatusViewCtrller::initWithNibName_bundle();
    _fundStatusCtrlView->setMarginAccount(true);
    _fundStatusCtrlView->view()->setClipsToBounds(true);
    _fundStatusCtrlView->setViewsFrame(ZkFundStatusViewCtrller::kFrame);
    _containerView->addSubview(_fundStatusCtrlView->view());
}

void ZkTradeMarginPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (_containerView) _containerView->setFrame(bounds());
}

// --- Display ----------------------------------------------------------------------------------

void ZkTradeMarginPage::componentDidDisplay() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
    if (!listening_) {
        ZkMessageCenter::registerListener_withEvent(
            std::static_pointer_cast<ZkTradeMarginPage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = true;
    }
    _menuBar->setHidden(false);
    _menuBar->sendRequest();
    if (_mainMenuArray.empty()) return;
    if (!entrustInfo_) {
        chooseMenu(*_mainMenuArray.front());
        return;
    }
    for (const auto& menu : _mainMenuArray)
        if (menu->menuID() == kMenuOrdinary) chooseMenu(*menu);
}

void ZkTradeMarginPage::componentDidDisappear() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisappear();
    if (listening_) {
        ZkMessageCenter::cancelListener_withEvent(
            std::static_pointer_cast<ZkTradeMarginPage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = false;
    }
    _menuBar->setHidden(true);
    // The next display makes the chosen function's page anew; until then the page must not go on
    // running (quote pushes, queries) behind a hidden tab.
    _replaceDetail(nullptr);
}

bool ZkTradeMarginPage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (message && message->number == kOrderPlacedMessage && _fundStatusCtrlView)
        _fundStatusCtrlView->componentDidDisplay();
    return true;
}

void ZkTradeMarginPage::sendRequest() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
}

// --- Menus and functions ----------------------------------------------------------------------

void ZkTradeMarginPage::chooseMenu(const ZkMenuItemInfoEx& menu) {
    shownMenuType_ = menu.type();
    titleLabel_->setText(menu.title());
    _reloadMenuFuncListWithMenuID(menu.menuID());
    _menuBar->selectItemWithType(menu.type());
}

void ZkTradeMarginPage::_reloadMenuFuncListWithMenuID(uint32_t menuID) {
    auto found = _mainPageMenuFuncDic.find(menuID);
    if (found == _mainPageMenuFuncDic.end() || found->second.empty()) return;
    const EntityList& list = found->second;
    _tradeMainFuncListView->setAllItemArray(
        std::vector<std::shared_ptr<ZkTradeListItem>>(list.begin(), list.end()));
    _tradeMainFuncListView->reloadData();

    std::shared_ptr<ZkTradeMainFuncEntity> entry;
    int32_t type = 0;
    if (entrustInfo_) {
        // The buy or sell page itself, wherever the registry left it in the list: a request must
        // never reach the page of another function. When that function is switched off nothing
        // opens and the request waits.
        switch (ZkTradeFrameParts::orderSideOf(entrustInfo_->type())) {
            case ZkTradeFrameParts::OrderSide::Buy:
                type = kBuyType;
                break;
            case ZkTradeFrameParts::OrderSide::Sell:
                type = kSellType;
                break;
            case ZkTradeFrameParts::OrderSide::None:
                break;
        }
        if (type != 0) entry = ZkTradeFrameParts::entryOfType(list, type);
    } else {
        const auto& first = list.front();
        if (first->type() != 0) {
            entry = first;
        } else if (!first->subItems().empty()) {
            entry = first->subItems().front();
        }
        if (entry) type = entry->type();
    }
    if (!entry) return;
    _tradeMainFuncListView->selectItemWithType(type);
    _replaceDetail(_createDetailComponentWithEntity(*entry));
    _fundStatusCtrlView->setTitle(entry->title());
}

std::shared_ptr<pf::Object> ZkTradeMarginPage::_createDetailComponentWithEntity(
    ZkTradeMainFuncEntity& entity) {
    return ZkTradeFrameParts::createDetailComponent(entity, entrustInfo_);
}

void ZkTradeMarginPage::_replaceDetail(const std::shared_ptr<pf::Object>& component) {
    ZkTradeFrameParts::replaceDetail(*_containerView, _detailComponent, component);
}

void ZkTradeMarginPage::menuBar_clickedWithMenuItem(ZkMenuBar*, ZkMenuItem& item) {
    if (item.menuID() == kLogoutMenuID) {
        // Logout is a question, not a menu to stay on: the bar marks the menu still shown, so
        // that the list and the bar agree and the logout item can be tapped again.
        if (shownMenuType_) _menuBar->selectItemWithType(*shownMenuType_);
        _logoutAll();
        return;
    }
    shownMenuType_ = item.tag();
    titleLabel_->setText(item.title());
    _reloadMenuFuncListWithMenuID(item.menuID());
}

void ZkTradeMarginPage::listTable_selectedWithItem(ZkTradeListTable&,
                                                   const std::shared_ptr<ZkTradeListItem>& item) {
    auto entity = std::dynamic_pointer_cast<ZkTradeMainFuncEntity>(item);
    if (!entity) return;
    _replaceDetail(_createDetailComponentWithEntity(*entity));
    _fundStatusCtrlView->setTitle(entity->title());
}

// --- Logout -----------------------------------------------------------------------------------

void ZkTradeMarginPage::_logoutAll() {
    ZkTradeFrameParts::showLogoutAlert(alertDelegate_);
}

void ZkTradeMarginPage::alertView_clickedButtonAtIndex(pf::AlertView&, int buttonIndex) {
    if (buttonIndex == 0) ZkTradeConfigration::tradeLogout();
}
