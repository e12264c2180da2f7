#include "markets/ZkHKStockPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkHKStockPage::kClassName, ZkHKStockPage::kCreator,
                                           &ZkHKStockPage::createHKStockPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

// The column id of a ranking value "caption-id", trimmed.
int32_t sortTypeOfValue(const std::string& value) {
    const auto parts = pf::text::split(value, "-");
    return parts.size() > 1 ? pf::text::intValue(pf::text::trim(parts[1])) : 0;
}

// The sort order sent for a ranking's order flag: the flag 1 (falls first) asks ascending.
int8_t sortOrderOfFlag(int16_t flag) {
    return flag == 1 ? 0 : 1;
}

}  // namespace

const std::vector<zkmarkets::Column>& ZkHKStockPage::columnTable() {
    static const std::vector<zkmarkets::Column> list{
        {"名称", "", 120},     {"现价", "现价", 80},      {"涨跌幅", "涨跌幅", 80},
        {"涨跌", "涨跌", 100}, {"成交量", "成交量", 100}, {"现手", "现手", 100},
        {"昨收", "昨收", 100}, {"今开", "今开", 100},     {"最高", "最高", 100},
        {"最低", "最低", 100}, {"振幅", "振幅", 100},     {"总金额", "总金额", 100},
    };
    return list;
}

ZkHKStockPage::ZkHKStockPage() {
    _timeInterval = zkmarkets::refreshInterval();
}

ZkHKStockPage::~ZkHKStockPage() {
    _timer.stop();
}

std::shared_ptr<ZkHKStockPage> ZkHKStockPage::init() {
    auto page = std::make_shared<ZkHKStockPage>();
    page->setUpSortDataRequest(kPageType);
    page->_sortDataRequest->setSortType(10057);
    page->_sortDataRequest->setOrderType(1);
    page->setUpPage();
    page->_initDataPicker();
    return page;
}

std::shared_ptr<ZkHKStockPage> ZkHKStockPage::createHKStockPage(const pf::Value& param) {
    auto page = init();
    if (param.isDictionary()) {
        auto it = param.asDictionary().find(kParamHKMarket);
        if (it != param.asDictionary().end() && it->second.isArray()) {
            Items items;
            for (const auto& v : it->second.asArray()) {
                if (auto item = v.asObjectOf<ZkChoiceItem>()) items.push_back(item);
            }
            if (!items.empty()) tableConfig()->setHkItems(items);
        }
    }
    return page;
}

void ZkHKStockPage::_initDataPicker() {
    _dataPicker = ZkDataPicker::init();
    _dataPicker->setCaption("请选择");
    _dataPicker->setDelegate(
        std::dynamic_pointer_cast<ZkDataPickerDelegate>(weak_from_this().lock()));
    _sortTypeGroup = ZkChoiceGroup::init();
    const Items markets = zkmarkets::hkMarketItems();
    const Items sorts = zkmarkets::hkSortItems();
    for (const auto& item : sorts) _sortTypeGroup->addItem(item);
    if (markets.empty() || sorts.empty()) return;
    auto marketGroup = ZkChoiceGroup::init();
    for (const auto& item : markets) marketGroup->addItem(item);
    _dataPicker->addGroup(marketGroup);
    _dataPicker->addGroup(_sortTypeGroup);
    const auto saved = tableConfig()->hkItems();
    if (!saved || saved->size() < 2) {
        // The second ranking is the default; with a single one, that one.
        tableConfig()->setHkItems(Items{markets.front(), sorts.size() > 1 ? sorts[1] : sorts[0]});
    }
}

// --- Choices -------------------------------------------------------------------------------------

bool ZkHKStockPage::applyItems(const Items& items) {
    if (!items.empty() && items[0]) {
        _captionString += items[0]->caption();
        if (items[0]->caption() == zkmarkets::kAHMarketCaption) {
            openAHPage();
            return true;
        }
        _marketType = static_cast<int16_t>(pf::text::intValue(items[0]->value()));
        _sortDataRequest->setMarketType(_marketType);
    }
    if (items.size() > 1 && items[1]) {
        _captionString += "-" + items[1]->caption();
        _orderType = static_cast<int16_t>(pf::text::intValue(items[1]->miniCaption()));
        _sortType = sortTypeOfValue(items[1]->value());
        _sortDataRequest->setSortType(static_cast<int16_t>(_sortType));
        // The list follows the chosen order too, so that "跌幅" lists the falls first.
        _sortDataRequest->setOrderType(sortOrderOfFlag(_orderType));
    }
    return false;
}

void ZkHKStockPage::openAHPage() {
    auto message = ZkMessage::create(kMessageAddPage);
    message->params()["targetpage"] = pf::Value(
        ZkComponentFactory::createAndRegComponent_withParam_ID("AHStockPage", {}, "AHStockPage"));
    ZkMessageCenter::sendMessage(message);
}

void ZkHKStockPage::componentDidDisplay() {
    const Items chosen = _dataPicker->setFocusWithItemArray(tableConfig()->hkItems());
    if (!chosen.empty()) {
        _captionString.clear();
        if (applyItems(chosen)) return;
    }
    _currentSeclected = 0;
    showTableWithCaption(_captionString);
    _timer.startFor(*this, _timeInterval);
}

void ZkHKStockPage::componentDidDisappear() {
    _timer.stop();
}

void ZkHKStockPage::handleTransition() {
    _sortDataRequest->sendRequest();
}

void ZkHKStockPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    tableConfig()->setHkItems(items);
    _captionString.clear();
    // The market's own caption: the item application below adds it.
    if (applyItems(items)) return;
    _requestBegin = 0;
    _pageNum = 0;
    _sortDataRequest->setRequestBegin(0);
    _autoSelect = true;
    _currentSeclected = 0;
    setHeaderTitle(_captionString);
    _sortDataRequest->sendRequest();
}

void ZkHKStockPage::selectRow_dataPicker_didSelectWithItems(int row, ZkDataPicker& picker,
                                                            ZkChoiceGroup& firstColumn) {
    const int last = static_cast<int>(firstColumn.itemArray().size()) - 1;
    if (row == last) {
        auto codeOnly = ZkChoiceGroup::init();
        codeOnly->addItem(zkmarkets::hkCodeSortItem());
        picker.replaceGroupWithComponent_choiceGroup(1, codeOnly);
    } else {
        picker.replaceGroupWithComponent_choiceGroup(1, _sortTypeGroup);
    }
}

ZkStockTableConfig::Items ZkHKStockPage::focusItemsForDataPicker(ZkDataPicker&) {
    return tableConfig()->hkItems();
}

// --- The list answers ----------------------------------------------------------------------------

void ZkHKStockPage::didClickedChangeBlockButtonInTableHeaderView_event(Header&,
                                                                       const pf::TouchEvent*) {
    const pf::Point at = headerActionPoint();
    _dataPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

// --- The own chain
// ---------------------------------------------------------------------------------

void ZkHKStockPage::sendRequest() {
    // Without a connection the list keeps what it shows and says why nothing comes.
    if (!ZkNetworkController::isNetWorkAvailable()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::NoConnection);
        return;
    }
    auto packet = ZkQuoteGeneralSort::init();
    packet->setMarketType(_marketType);
    packet->setSortType(static_cast<int16_t>(_sortType));
    packet->setBegin(static_cast<int16_t>(_requestBegin));
    packet->setCount(static_cast<int16_t>(_requestCount));
    packet->setSortOrder(sortOrderOfFlag(_orderType));
    basicDataNetID_ = 0;
    realTimeDataNetID_ = 0;
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), _quoteGeneralSortEventId);
}

void ZkHKStockPage::quoteFieldRequest() {
    sendFieldRequest({1, 77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41, 50});
}

void ZkHKStockPage::realTimeDataRequest() {
    sendRequestForRealTimeData();
}

bool ZkHKStockPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    if (ZkNetworkManager::isNoAnswer(*event)) return takeNoAnswer(*event);
    const int32_t id = event->getEventID();
    if (id != 0 && id == _quoteGeneralSortEventId) {
        takeRanking(event);
    } else if (id != 0 && id == basicDataNetID_) {
        if (takeBasicData(event)) realTimeDataRequest();
    } else {
        ZkQuoteListPage::onNetResponse(event);
    }
    return true;
}

void ZkHKStockPage::takeRanking(const std::shared_ptr<ZkNetEvent>& event) {
    const auto count = takeGeneralSortRows(event, _showCount);
    if (!count) return;
    _currentCount = *count;
    quoteFieldRequest();
}

void ZkHKStockPage::takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    ZkQuoteListPage::takeRealTimeData(records);
    if (!stockTableView_) return;
    stockTableView_->setPageUpEnable(_requestBegin != 0);
    if (_currentCount == _requestCount) stockTableView_->setPageDownEnable(true);
    if (_currentCount < _requestCount) stockTableView_->setPageDownEnable(false);
}

void ZkHKStockPage::didLoadRows() {
    selectRowOnce(_currentSeclected);
}
