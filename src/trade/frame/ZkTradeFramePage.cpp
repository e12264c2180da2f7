/*
 * Runs a trade page in which a menu bar picks a list of functions and the list picks the function
 * shown as the detail. build makes the views; the display callbacks then turn the order message
 * listener and the menu bar on and off. A menu chosen by code or by tap refills the list and opens
 * an entry from it, while a tap in the list opens its entry directly. Both routes end in
 * _replaceDetail, which swaps the component in the container. Logout leaves the shown menu in
 * place and waits for the answer to an alert.
 */
#include "trade/frame/ZkTradeFramePage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/frame/ZkAccountInfoView.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"
#include "trade/session/ZkTradeConfigration.h"

// Only stores the order info and sets page options. Views wait for build, because their delegates
// need shared_from_this, which does not work inside a constructor.
ZkTradeFramePage::ZkTradeFramePage(const pf::Rect& frame,
                                   std::shared_ptr<ZkEntrustInfo> entrustInfo)
    : ZkViewPage(frame), entrustInfo_(std::move(entrustInfo)) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

ZkTradeFramePage::~ZkTradeFramePage() {
    // The bar is null if build never ran.
    if (_menuBar) _menuBar->setHidden(true);
}

// Call it once, after a shared_ptr owns the page; shared_from_this throws otherwise.
// _initialization must come first because it makes the container the other steps add to, and the
// order of the steps is also the stacking order of the views.
void ZkTradeFramePage::build(const Look& look, std::span<const ZkTradeFrameParts::TabRow> tabs) {
    alertDelegate_ = std::make_shared<ZkTradeFrameAlertRelay<ZkTradeFramePage>>(
        std::static_pointer_cast<ZkTradeFramePage>(shared_from_this()));
    _initialization(look);
    _createSimpleTitleView();
    _createMainFuncListView();
    _createMenuTabbarView(look, tabs);
    _createAccountInfoView();
    _createFundStatusView(look);
}

void ZkTradeFramePage::_initialization(const Look& look) {
    setAutoresizesSubviews(true);
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    _containerView = std::make_shared<pf::View>(bounds());
    // The children use fixed coordinates, so resizing the container in setFrame must not stretch
    // them.
    _containerView->setAutoresizesSubviews(false);
    addSubview(_containerView);
    if (look.menuDivider) {
        auto divider = std::make_shared<pf::ImageView>(pf::Rect{278, 639, 2, 49});
        divider->setImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
        _containerView->addSubview(divider);
    }
    // The strip starts where the 280-wide function list ends and reaches 280 + 744 = 1024, the
    // full width of the menu bar laid over it.
    auto menuBackground = std::make_shared<pf::ImageView>(pf::Rect{280, 639, 744, 49});
    menuBackground->setImage(ZkConfigration::getImgFile("bottom_menu_bgd"));
    _containerView->addSubview(menuBackground);
    _mainPageMenuFuncDic.clear();
    _mainMenuArray.clear();
}

void ZkTradeFramePage::_createSimpleTitleView() {
    // titleLabel_ has to be set when createTitleBar returns: the next line and later menu changes
    // write to it.
    _titleView = ZkTradeFrameParts::createTitleBar(titleLabel_);
    titleLabel_->setFont(ZkConfigration::systemFontOfSize(18));
    _containerView->addSubview(_titleView);
}

void ZkTradeFramePage::_createMainFuncListView() {
    // The list starts at 70 and ends at 70 + 569 = 639, exactly where the menu bar begins.
    _tradeMainFuncListView = ZkTradeListTable::initWithFrame({0, 70, 280, 569});
    _tradeMainFuncListView->setBackgroundColor(ZkConfigration::uiColorFromString("#1b1b1b"));
    // Its entries' names are also the titles and cells of the pages they open.
    _tradeMainFuncListView->setIdentifier("trade-functions");
    _tradeMainFuncListView->setDelegate(
        std::static_pointer_cast<ZkTradeFramePage>(shared_from_this()));
    _containerView->addSubview(_tradeMainFuncListView);
}

void ZkTradeFramePage::_createMenuTabbarView(const Look& look,
                                             std::span<const ZkTradeFrameParts::TabRow> tabs) {
    _menuBar = ZkMenuBar::initWithFrame({0, 639, 1024, 49});
    // Without a colour the bar stays clear, so the strip picture added earlier to the container
    // shows through.
    _menuBar->setBackgroundColor(look.menuBarColour.empty()
                                     ? pf::Color::clear()
                                     : ZkConfigration::uiColorFromString(look.menuBarColour));
    _menuBar->setDelegate(std::static_pointer_cast<ZkTradeFramePage>(shared_from_this()));
    _menuBar->setSplitOffset(281);
    _menuBar->addMarqee();
    _containerView->addSubview(_menuBar);

    // The same records fill the bar and the dictionary of function lists, so the id of a tapped
    // item can be looked up there.
    _mainMenuArray = ZkTradeFrameParts::tabRecords(tabs);
    _menuBar->loadLeftItemsFromSource(ZkMenuSource(_mainMenuArray.begin(), _mainMenuArray.end()));
    _mainPageMenuFuncDic = _createEntityListWithMenuArray(_mainMenuArray);
}

void ZkTradeFramePage::_createAccountInfoView() {
    _accountInfoView = ZkAccountInfoView::initWithFrame(ZkAccountInfoView::kFrame);
    _containerView->addSubview(_accountInfoView);
}

void ZkTradeFramePage::_createFundStatusView(const Look& look) {
    // The controller is kept in a member because the container is given only its view, while later
    // title changes and refreshes go through the controller.
    _fundStatusCtrlView = ZkFundStatusViewCtrller::initWithNibName_bundle();
    _fundStatusCtrlView->setMarginAccount(look.marginAccount);
    _fundStatusCtrlView->setFuturesAccount(look.futuresAccount);
    _fundStatusCtrlView->view()->setClipsToBounds(true);
    _fundStatusCtrlView->setViewsFrame(
        look.balanceBarFrame.value_or(ZkFundStatusViewCtrller::kFrame));
    _containerView->addSubview(_fundStatusCtrlView->view());
}

void ZkTradeFramePage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The base class goes first so that bounds() already has the new size. Before build there is
    // no container to resize.
    if (_containerView) _containerView->setFrame(bounds());
}

// --- Display ----------------------------------------------------------------------------------

void ZkTradeFramePage::componentDidDisplay() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
    // The flag pairs one registration with one cancellation, so a repeated display does not
    // register the page twice.
    if (!listening_) {
        ZkMessageCenter::registerListener_withEvent(
            std::static_pointer_cast<ZkTradeFramePage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = true;
    }
    // With no menu records there is nothing to open, but the bar is still shown and sends its
    // request.
    if (!_mainMenuArray.empty()) showMenuOnDisplay();
    _menuBar->setHidden(false);
    _menuBar->sendRequest();
}

void ZkTradeFramePage::componentDidDisappear() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisappear();
    if (listening_) {
        ZkMessageCenter::cancelListener_withEvent(
            std::static_pointer_cast<ZkTradeFramePage>(shared_from_this()), kOrderPlacedMessage);
        listening_ = false;
    }
    _menuBar->setHidden(true);
    // Null means that no component follows the current one, so the open function does not stay
    // behind on a hidden page.
    _replaceDetail(nullptr);
}

bool ZkTradeFramePage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    // A placed order reuses the display callback of the balance view as its refresh. Other
    // messages, and null, are ignored, yet the answer is true for them too.
    if (message && message->number == kOrderPlacedMessage && _fundStatusCtrlView)
        _fundStatusCtrlView->componentDidDisplay();
    return true;
}

// --- Menus and functions ----------------------------------------------------------------------

void ZkTradeFramePage::showMenu(const ZkMenuItemInfoEx& menu) {
    // Remembered so that a later tap on logout can put the bar's mark back on this menu.
    shownMenuType_ = menu.type();
    titleLabel_->setText(menu.title());
    _reloadMenuFuncListWithMenuID(menu.menuID());
    _menuBar->selectItemWithType(menu.type());
}

void ZkTradeFramePage::_reloadMenuFuncListWithMenuID(uint32_t menuID) {
    auto found = _mainPageMenuFuncDic.find(menuID);
    // An unknown menu, or one without functions, leaves the current list and detail as they are.
    if (found == _mainPageMenuFuncDic.end() || found->second.empty()) return;
    const EntityList& list = found->second;
    // The list must hold the new items before openEntry runs, since that selects an entry in it by
    // type.
    _tradeMainFuncListView->setAllItemArray(ZkTradeMainMenuLists::listItemsOf(list));
    _tradeMainFuncListView->reloadData();
    int32_t type = 0;
    if (auto entry = entryToOpen(list, type)) openEntry(*entry, type);
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeFramePage::firstFunctionOf(const EntityList& list,
                                                                         int32_t& type) {
    if (list.empty()) return nullptr;
    std::shared_ptr<ZkTradeMainFuncEntity> entry = list.front();
    // Type 0 marks a group, which is replaced by its first sub-item. A list starting with a group
    // of types 5 and 6 gives the entry of type 5 and sets type to 5. An empty group gives null and
    // leaves type alone; later entries of the list are not tried.
    if (entry->type() == 0) entry = entry->subItems().empty() ? nullptr : entry->subItems().front();
    if (entry) type = entry->type();
    return entry;
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeFramePage::orderEntryOf(const EntityList& list,
                                                                      int32_t buyType,
                                                                      int32_t sellType,
                                                                      int32_t& type) const {
    if (!entrustInfo_) return nullptr;
    // The side of the order picks the type to search for: with buyType 11 and sellType 12, a sell
    // order sets type to 12. type is written before the search, so callers should trust it only
    // when an entry comes back. With no side it stays untouched.
    switch (ZkTradeFrameParts::orderSideOf(entrustInfo_->type())) {
        case ZkTradeFrameParts::OrderSide::Buy:
            type = buyType;
            break;
        case ZkTradeFrameParts::OrderSide::Sell:
            type = sellType;
            break;
        case ZkTradeFrameParts::OrderSide::None:
            return nullptr;
    }
    return ZkTradeFrameParts::entryOfType(list, type);
}

// Opens an entry chosen by code, so the list has to be told which row to mark; a tap in the list
// skips that step.
void ZkTradeFramePage::openEntry(ZkTradeMainFuncEntity& entry, int32_t type) {
    _tradeMainFuncListView->selectItemWithType(type);
    _replaceDetail(_createDetailComponentWithEntity(entry));
    _fundStatusCtrlView->setTitle(entry.title());
}

std::shared_ptr<pf::Object> ZkTradeFramePage::_createDetailComponentWithEntity(
    ZkTradeMainFuncEntity& entity) {
    // The page's order info goes along with whichever function is opened, not just the first.
    return ZkTradeFrameParts::createDetailComponent(entity, entrustInfo_);
}

void ZkTradeFramePage::_replaceDetail(const std::shared_ptr<pf::Object>& component) {
    ZkTradeFrameParts::replaceDetail(*_containerView, _detailComponent, component);
}

void ZkTradeFramePage::menuBar_clickedWithMenuItem(ZkMenuBar*, ZkMenuItem& item) {
    // Tested before shownMenuType_ is written, so the logout item never becomes the remembered
    // menu.
    if (item.menuID() == kLogoutMenuID) {
        // Logout is a question, not a menu to stay on: the bar marks the menu still shown, so
        // that the list and the bar agree and the logout item can be tapped again.
        if (shownMenuType_) _menuBar->selectItemWithType(*shownMenuType_);
        _logoutAll();
        return;
    }
    // The item's tag is stored where showMenu stores a menu's type; both are later passed to
    // selectItemWithType.
    shownMenuType_ = item.tag();
    titleLabel_->setText(item.title());
    _reloadMenuFuncListWithMenuID(item.menuID());
}

void ZkTradeFramePage::listTable_selectedWithItem(ZkTradeListTable&,
                                                  const std::shared_ptr<ZkTradeListItem>& item) {
    // List items that are not function entities are ignored and the current detail stays.
    auto entity = std::dynamic_pointer_cast<ZkTradeMainFuncEntity>(item);
    if (!entity) return;
    _replaceDetail(_createDetailComponentWithEntity(*entity));
    _fundStatusCtrlView->setTitle(entity->title());
}

// --- Logout -----------------------------------------------------------------------------------

void ZkTradeFramePage::_logoutAll() {
    // Nothing is logged out yet; the answer comes back later through the relay made in build.
    ZkTradeFrameParts::showLogoutAlert(alertDelegate_);
}

void ZkTradeFramePage::alertView_clickedButtonAtIndex(pf::AlertView&, int buttonIndex) {
    // Button 0 confirms; any other index leaves the session and the page unchanged.
    if (buttonIndex == 0) ZkTradeConfigration::tradeLogout();
}
