/*
 * Shows A/H pairs a page at a time and lets a picker lead to another market's page. A pull in the
 * grid sets _direction and sends a request; sendRequest works out the start row without moving
 * _beginPosition, and the answer moves it, reading the direction back from the sender id. An
 * answer with an error leaves position, direction and rows as they are. The picker's choice is
 * kept in the shared table configuration, apart from the paging state.
 */
#include "markets/ZkAHContrastPage.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Touch.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkQuoteAHPacket.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkAHContrastPage::kClassName, ZkAHContrastPage::kCreator,
                                           &ZkAHContrastPage::createAHStockPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

std::shared_ptr<ZkChoiceGroup> codeOnlyGroup() {
    auto group = ZkChoiceGroup::init();
    group->addItem(zkmarkets::hkCodeSortItem());
    return group;
}

}  // namespace

// The order fixes the layout: the first and last columns stay put and the grid halves the eight
// between, columns 1 to 4 for A shares and 5 to 8 for H shares. The text after the dash is the
// caption; the whole string is the key for a cell's value.
const std::vector<std::string>& ZkAHContrastPage::columnDescriptors() {
    static const std::vector<std::string> list{
        "A股-名称", "A股-代码", "A股-现价",   "A股-涨跌幅", "A股-昨收",
        "H股-代码", "H股-现价", "H股-涨跌幅", "H股-昨收",   "H股-H股溢价",
    };
    return list;
}

ZkAHContrastPage::ZkAHContrastPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

ZkAHContrastPage::~ZkAHContrastPage() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    _timer.stop();
}

std::shared_ptr<ZkAHContrastPage> ZkAHContrastPage::init() {
    return initWithFrame({0, 0, 1024, 639});
}

std::shared_ptr<ZkAHContrastPage> ZkAHContrastPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkAHContrastPage>(frame);
    page->_ahTableView = ZkAHTableView::initWithFrame(frame);
    page->_ahTableView->setBackgroundColor(pf::Color::white(1));
    page->_ahTableView->setMultiPages(true);
    // Waits for make_shared, since the delegate pointer needs an owned page. The grid locks its
    // delegate for a call, so the two do not own each other.
    page->_ahTableView->setDelegate(std::static_pointer_cast<ZkAHTableDelegate>(page));
    page->_timeInterval = zkmarkets::refreshInterval();
    page->_ahTableView->reloadTitleData(columnDescriptors());
    page->addSubview(page->_ahTableView);
    page->setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));
    page->_initDataPicker();
    return page;
}

std::shared_ptr<ZkAHContrastPage> ZkAHContrastPage::createAHStockPage(const pf::Value&) {
    return init();
}

void ZkAHContrastPage::_initDataPicker() {
    _dataPicker = ZkDataPicker::init();
    _dataPicker->setCaption("请选择");
    _dataPicker->setDelegate(
        std::dynamic_pointer_cast<ZkDataPickerDelegate>(weak_from_this().lock()));
    const Items markets = zkmarkets::hkMarketItems();
    auto marketGroup = ZkChoiceGroup::init();
    for (const auto& item : markets) marketGroup->addItem(item);
    _dataPicker->addGroup(marketGroup);
    _sortTypeGroup = ZkChoiceGroup::init();
    const Items sorts = zkmarkets::hkSortItems();
    for (const auto& item : sorts) _sortTypeGroup->addItem(item);
    // The second column starts with the code sort alone; _sortTypeGroup is kept aside until a
    // market row is selected that takes the full list.
    _dataPicker->addGroup(codeOnlyGroup());
    const auto saved = tableConfig()->hkItems();
    // Fewer than two saved items cannot fill both columns, so the first market and the first sort
    // are stored, provided neither list is empty.
    if ((!saved || saved->size() < 2) && !sorts.empty() && !markets.empty())
        tableConfig()->setHkItems(Items{markets.front(), sorts.front()});
}

void ZkAHContrastPage::componentDidDisplay() {
    _dataPicker->setFocusWithItemArray(tableConfig()->hkItems());
    if (auto root = ZkViewController::sharedManager()) root->hideRightPageAnimated(false);
    _timer.startFor(*this, _timeInterval);
}

void ZkAHContrastPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    _timer.stop();
}

void ZkAHContrastPage::handleTransition() {
    sendRequest();
}

void ZkAHContrastPage::sendRequest() {
    // From position 16 a forward turn asks from 32 with sender id 101, a backward one from 0 with
    // id 99, and a refresh from 16 with id 100.
    int32_t begin = _beginPosition;
    if (_direction > 0) begin = _beginPosition + _pageItemCount;
    if (_direction < 0) begin = std::max(0, _beginPosition - _pageItemCount);
    auto packet = ZkQuoteAHPacket::init();
    packet->setBegin(static_cast<int16_t>(begin));
    // One row more than a page shows, 17 for 16: its arrival tells that a next page exists.
    packet->setCount(static_cast<int16_t>(_pageItemCount + 1));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(_direction + 100);
    lastEventId_ = event->getEventID();
    sendRequest_Delegate(event);
}

bool ZkAHContrastPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // _direction stays set here, so the next request repeats the page turn.
    if (!event || event->getErrorNO() != 0 || event->getReturnCode() != 0) return false;
    auto packet = ZkQuoteAHPacket::initWithStream(event->getMessageBody());
    // An answer that does not read whole keeps the page shown; a page turn asked for is made by
    // the next refresh.
    if (!event->getMessageBody() || packet->readError()) return true;
    // The turn is over once its answer is read; later refreshes then ask from _beginPosition
    // itself.
    _direction = 0;
    const int32_t n = packet->getDataCount();
    std::vector<std::shared_ptr<ZkStockTableDataModel>> rows;
    for (int32_t i = 0; i < n && i < _pageItemCount; ++i) {
        packet->setIndex(i);
        ZkSimpleAHData pair;
        pair.setCodeInfoA(packet->getCodeInfoA());
        pair.setCodeNameA(packet->getCodeNameA());
        pair.setPreClosePriceA(packet->getPreClosePriceA());
        pair.setNewPriceA(packet->getNewPriceA());
        pair.setCodeInfoH(packet->getCodeInfoH());
        pair.setCodeNameH(packet->getCodeNameH());
        pair.setPreClosePriceH(packet->getPreClosePriceH());
        pair.setNewPriceH(packet->getNewPriceH());
        auto row = ZkStockTableDataModel::init();
        row->setAnimated(false);
        row->setZkSimpleAHData(pair);
        rows.push_back(std::move(row));
    }
    // An empty answer leaves the position, the page flags and the grid as they were.
    if (n == 0) return true;
    const int32_t d = event->getSenderId() - 100;
    const int32_t step = n > _pageItemCount ? _pageItemCount : n;
    // A full page forward from 16 gives 32. A full page back from 5 gives -11, brought up to 0
    // below, which matches the start row sendRequest asked for.
    if (d < 0) _beginPosition -= step;
    if (d > 0) _beginPosition += step;
    if (_beginPosition < 1) _beginPosition = 0;
    _ahTableView->setPageDownEnable(n > _pageItemCount);
    _ahTableView->setPageUpEnable(_beginPosition >= 1);
    rows_ = rows;
    _ahTableView->reloadData(rows);
    return true;
}

bool ZkAHContrastPage::scrollToNextPage() {
    // Set before the request goes out, since sendRequest reads it.
    _direction = 1;
    if (_timer.running()) {
        _timer.fireNow();
    } else {
        sendRequest();
    }
    return true;
}

bool ZkAHContrastPage::scrollToPrePage() {
    // The first page has none before it, so _direction is left alone and no request goes out.
    if (_beginPosition < 1) return false;
    _direction = -1;
    if (_timer.running()) {
        _timer.fireNow();
    } else {
        sendRequest();
    }
    return true;
}

void ZkAHContrastPage::clickedChangeButton_event(pf::Button&, const pf::TouchEvent* event) {
    pf::Point at{0, 0};
    // The picker is anchored to a one-point square at the touch, or at the page's corner when no
    // touch came.
    if (event && !event->allTouches.empty())
        at = (*event->allTouches.begin())->locationInView(this);
    _dataPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

void ZkAHContrastPage::selectRow_dataPicker_didSelectWithItems(int row, ZkDataPicker& picker,
                                                               ZkChoiceGroup& firstColumn) {
    const int last = static_cast<int>(firstColumn.itemArray().size()) - 1;
    // With four markets, row 3 gets the code sort alone and rows 0 to 2 the full list.
    picker.replaceGroupWithComponent_choiceGroup(1, row == last ? codeOnlyGroup() : _sortTypeGroup);
}

ZkStockTableConfig::Items ZkAHContrastPage::focusItemsForDataPicker(ZkDataPicker&) {
    return tableConfig()->hkItems();
}

void ZkAHContrastPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    // Stored before the test below, so picking the A/H market is remembered too, although the page
    // stays.
    tableConfig()->setHkItems(items);
    if (!items[0] || items[0]->caption() == zkmarkets::kAHMarketCaption) return;
    pf::Value::Array chosen;
    for (const auto& item : items) chosen.push_back(pf::Value(std::shared_ptr<pf::Object>(item)));
    pf::Value::Dictionary params{{"HKMarket", pf::Value(chosen)}};
    auto page =
        std::dynamic_pointer_cast<ZkPage>(ZkComponentFactory::createAndRegComponent_withParam_ID(
            "HKStockPage", pf::Value(params), "HKStockPage"));
    if (auto root = ZkViewController::sharedManager()) root->switchToMarketPage_withType(page, 7);
}
