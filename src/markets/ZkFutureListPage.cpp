/*
 * Keeps a ranked list of futures contracts current through a chain of requests. sendRequest asks
 * for a ranking at the page given by _beginPosition and _direction, takeRanking moves the position
 * and asks for the fields, and once these are read the realtime records are requested, whose
 * answer the base class handles. A new ranking request zeroes the ids of the two later steps,
 * which cuts off an older chain. Market and ranking travel as two choice items through the shared
 * ZkStockTableConfig, with ownItems_ as the fallback when the shared pair does not fit this page.
 */
#include "markets/ZkFutureListPage.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Text.h"
#include "platform/ui/Touch.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkFuturesMarketModels.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFutureListPage::kClassName, ZkFutureListPage::kCreator,
                                           &ZkFutureListPage::createFutureListPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

// The optional tells a list not yet built from one that was built and came out empty; the latter
// is not built again.
std::optional<std::vector<ZkFutureListPage::MarketEntry>>& marketArray() {
    static std::optional<std::vector<ZkFutureListPage::MarketEntry>> list;
    return list;
}

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

const std::vector<zkmarkets::Column>& ZkFutureListPage::columnTable() {
    return zkmarkets::futuresColumns();
}

ZkFutureListPage::ZkFutureListPage() {
    _timeInterval = zkmarkets::refreshInterval();
}

ZkFutureListPage::~ZkFutureListPage() {
    // The timer was started with a reference to this page and must not run on after it, even if
    // the page is destroyed while shown.
    _timer.stop();
}

std::shared_ptr<ZkFutureListPage> ZkFutureListPage::init() {
    auto page = std::make_shared<ZkFutureListPage>();
    page->setUpPage();
    // The picker gets its caption and delegate here, but its two groups only in setMarketName,
    // which uses _pickerView and so has to run after this.
    page->_pickerView = ZkDataPicker::init();
    page->_pickerView->setCaption("请选择");
    page->_pickerView->setDelegate(std::static_pointer_cast<ZkDataPickerDelegate>(page));
    return page;
}

std::shared_ptr<ZkFutureListPage> ZkFutureListPage::createFutureListPage(const pf::Value& param) {
    auto page = init();
    if (param.isDictionary()) {
        auto it = param.asDictionary().find(kParamMarketName);
        if (it != param.asDictionary().end() && it->second.isText())
            page->setMarketName(it->second.asText());
    }
    return page;
}

// --- Markets and choices -----------------------------------------------------------------------

const std::vector<ZkFutureListPage::MarketEntry>& ZkFutureListPage::createFutureMarketArray() {
    auto& list = marketArray();
    if (list) return *list;
    list.emplace();
    auto table = zkmarkets::futuresBourses();
    if (!table) return *list;
    for (const auto& [id, bourse] : table->entries) {
        if (!bourse) continue;
        for (const auto& market : bourse->markets()) {
            if (!market) continue;
            list->push_back({bourse->bourseName(), bourse->bourseID(), market->marketName(),
                             market->marketID()});
        }
    }
    return *list;
}

void ZkFutureListPage::resetFutureMarketArrayForTesting() {
    // The next call of createFutureMarketArray reads the bourse table again. References it
    // returned earlier point into the destroyed list and must not be used any more.
    marketArray().reset();
}

ZkFutureListPage::Items ZkFutureListPage::rankingItems() {
    struct Ranking {
        const char* caption;
        int32_t column;
        const char* order;
    };
    static const Ranking kRankings[] = {{"成交量降序", kSortVolume, "1"},
                                        {"成交量升序", kSortVolume, "0"},
                                        {"涨幅", kSortRise, "1"},
                                        {"跌幅", kSortRise, "0"}};
    // Column and order are joined into one value, such as "10171-1" for volume descending or
    // "10057-0" for the falling ranking; applyItems splits it again at the dash.
    Items items;
    for (const Ranking& r : kRankings)
        items.push_back(ZkChoiceItem::initWithCaption_value(
            r.caption, std::to_string(r.column) + "-" + r.order));
    return items;
}

// Finds the exchange for a name, fills the picker with that exchange's markets and the four
// rankings, and makes the matched market with the first ranking the current choice. An empty name
// changes nothing.
void ZkFutureListPage::setMarketName(const std::string& name) {
    if (name.empty()) return;
    const auto& list = createFutureMarketArray();
    std::optional<MarketEntry> entry;
    // The first match wins. An exchange name therefore gives the first market listed for that
    // exchange, a market name gives that market, and 中金所 also accepts the first exchange whose
    // name begins with none of the three city names.
    for (const MarketEntry& e : list) {
        const bool financial = name == "中金所" && !startsWith(e.firstName, "上海") &&
                               !startsWith(e.firstName, "郑州") && !startsWith(e.firstName, "大连");
        if (e.firstName == name || e.secondName == name || financial) {
            entry = e;
            break;
        }
    }
    // The exchange id is reduced to its low 16 bits, so 65537 would become 1; without a matching
    // entry the parent type is 0.
    const auto parent =
        static_cast<int16_t>(entry ? pf::text::intValue(entry->firstCode) & 0xFFFF : 0);
    const auto markets =
        ZkFuturesMarketModels::sharedManager()->getChildMarketsByParentMarketType(parent);
    auto first = ZkChoiceGroup::init();
    if (markets) {
        for (const auto& market : *markets) {
            if (market)
                first->addItem(
                    ZkChoiceItem::initWithCaption_value(market->marketName(), market->marketID()));
        }
    }
    // With no markets to offer, the picker, ownItems_ and the shared choice all stay as they were.
    if (first->itemArray().empty()) return;
    auto second = ZkChoiceGroup::init();
    const Items rankings = rankingItems();
    for (const auto& item : rankings) second->addItem(item);
    _pickerView->clearComponent();
    _pickerView->addGroup(first);
    _pickerView->addGroup(second);
    ownItems_ = {ZkChoiceItem::initWithCaption_value(entry->secondName, entry->secondCode),
                 rankings.front()};
    tableConfig()->setFutureItems(ownItems_);
}

// Checks everything before writing, so a refusal leaves caption, market and ranking untouched.
// Items M with value "12" and 成交量降序 with value "10171-1" give the caption "M-成交量降序", market type
// 12, sort type 10171 and order 1.
bool ZkFutureListPage::applyItems(const Items& items) {
    if (items.size() < 2 || !items[0] || !items[1]) return false;
    // A ranking value is "column-order"; the futures market page keeps a market id here instead.
    const auto parts = pf::text::split(items[1]->value(), "-");
    if (parts.size() < 2) return false;
    _captionString = items[0]->caption();
    _marketType = static_cast<int16_t>(pf::text::intValue(items[0]->value()));
    _captionString += "-" + items[1]->caption();
    _sortType = pf::text::intValue(pf::text::trim(parts[0]));
    _orderType = static_cast<int16_t>(pf::text::intValue(pf::text::trim(parts[1])));
    return true;
}

void ZkFutureListPage::componentDidDisplay() {
    const auto stored = tableConfig()->futureItems();
    // The shared choice goes first because it may be newer than this page's own. If neither pair
    // fits, the values from before stay in force.
    if (!(stored && applyItems(*stored))) applyItems(ownItems_);
    _currentSeclected = 0;
    showTableWithCaption(_captionString);
    _timer.startFor(*this, _timeInterval);
}

void ZkFutureListPage::componentDidDisappear() {
    _timer.stop();
}

void ZkFutureListPage::handleTransition() {
    sendRequest();
}

// --- The request chain ---------------------------------------------------------------------------

void ZkFutureListPage::sendRequest() {
    // Without a connection the list keeps what it shows and says why nothing comes.
    if (!ZkNetworkController::isNetWorkAvailable()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::NoConnection);
        return;
    }
    // Only the requested start is worked out here; _beginPosition itself moves when the answer is
    // read, so a lost answer does not shift the page. From position 16 a turn down asks from 32
    // and a turn up from 0; from 10 a turn up is held at 0 instead of -6.
    int32_t begin = _beginPosition;
    if (_direction > 0) begin = _beginPosition + _pageItemCount;
    if (_direction < 0) begin = std::max(0, _beginPosition - _pageItemCount);
    auto packet = ZkQuoteGeneralSort::init();
    packet->setMarketType(_marketType);
    packet->setSortType(static_cast<int16_t>(_sortType));
    packet->setSortOrder(static_cast<int8_t>(_orderType));
    packet->setBegin(static_cast<int16_t>(begin));
    // One row more than a page holds, 17 for 16, shows whether another page follows.
    packet->setCount(static_cast<int16_t>(_pageItemCount + 1));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // The sender id carries the direction to the answer: 99 for up, 100 for the same page, 101 for
    // down. takeRanking subtracts the 100 again.
    event->setSenderId(_direction + 100);
    _quoteGeneralSortEventId = _direction + 100;
    // The rest of an older chain must not replace the rows of this one.
    basicDataNetID_ = 0;
    realTimeDataNetID_ = 0;
    sendQuoteEvent(event, rankingEventId_);
}

void ZkFutureListPage::quoteFieldRequest() {
    sendFieldRequest({1, 77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41, 50, 98, 77});
}

void ZkFutureListPage::realTimeDataRequest() {
    sendRequestForRealTimeData();
}

bool ZkFutureListPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    if (ZkNetworkManager::isNoAnswer(*event)) return takeNoAnswer(*event);
    const int32_t id = event->getEventID();
    // sendRequest sets the later ids to 0 for "nothing awaited", so an event with id 0 must not
    // match them.
    if (id != 0 && id == basicDataNetID_) {
        if (takeBasicData(event)) realTimeDataRequest();
        return true;
    }
    if (id != 0 && id == realTimeDataNetID_) {
        // The base class takes the realtime answer, yet the result is false, unlike for the two
        // steps before.
        ZkQuoteListPage::onNetResponse(event);
        return false;
    }
    if (_quoteGeneralSortEventId != 0 && event->getSenderId() == _quoteGeneralSortEventId &&
        event->getFunctionId() == ZkQuoteGeneralSort::kFunctionId) {
        takeRanking(event);
        return true;
    }
    return false;
}

void ZkFutureListPage::takeRanking(const std::shared_ptr<ZkNetEvent>& event) {
    const auto count = takeGeneralSortRows(event, _showCount);
    // Unread, a page turn has not happened: the next ask turns it again.
    if (!count) return;
    // Cleared once the answer is read, so that the next timed refresh asks for the same page
    // instead of turning again. The direction to apply comes from the event, since _direction may
    // have changed while the answer was on its way.
    _direction = 0;
    const int32_t answerDirection = event->getSenderId() - 100;
    _currentCount = *count;
    int32_t step = _currentCount;
    // The extra row does not count as part of the page: 17 rows received give a step of 16 and
    // allow paging down.
    if (_currentCount > _pageItemCount) step = _pageItemCount;
    if (stockTableView_) stockTableView_->setPageDownEnable(_currentCount > _pageItemCount);
    if (answerDirection < 0) _beginPosition -= step;
    if (answerDirection > 0) _beginPosition += step;
    // Matches the lower limit in sendRequest: a turn up from 10 by 16 gives -6 here and ends at 0.
    if (_beginPosition < 1) _beginPosition = 0;
    if (stockTableView_) stockTableView_->setPageUpEnable(_beginPosition >= 1);
    quoteFieldRequest();
}

void ZkFutureListPage::didLoadRows() {
    // Each load restores the selected row, but the quote page follows only once after _autoSelect
    // was set; later refreshes leave it alone.
    selectItemWithRow(_currentSeclected);
    if (!_autoSelect) return;
    _autoSelect = false;
    synchronizeToQuotePageWithIndex(_currentSeclected);
}

// --- Rows and paging -----------------------------------------------------------------------------

void ZkFutureListPage::didPageUpInTableView(ZkStockTableView&) {
    if (_beginPosition < 1) return;
    // The turn is just noted here and takes effect in takeRanking. While the timer runs, the
    // request goes through it rather than directly.
    _direction = -1;
    if (_timer.running()) {
        _timer.fireNow();
    } else {
        sendRequest();
    }
}

void ZkFutureListPage::didPageDownInTableView(ZkStockTableView&) {
    // Whether a further page exists is not checked here; takeRanking enables paging down only
    // after more than 16 rows came.
    _direction = 1;
    if (_timer.running()) {
        _timer.fireNow();
    } else {
        sendRequest();
    }
}

void ZkFutureListPage::didClickedChangeBlockButtonInTableHeaderView_event(
    Header&, const pf::TouchEvent* event) {
    const pf::Point at = touchPoint(event);
    _pickerView->popFromView_inView({at.x, at.y, 1, 1}, *this);
    _pickerView->setFocusWithItemArray(tableConfig()->futureItems());
}

void ZkFutureListPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // A choice must hold one item for each picker group; a partial one is ignored.
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    const std::string before = _captionString;
    _captionString.clear();
    if (!applyItems(items)) {
        // The caption was emptied above and applyItems does not set it on refusal, so the old text
        // has to be put back.
        _captionString = before;
        return;
    }
    ownItems_ = items;
    tableConfig()->setFutureItems(items);
    // Both are reset before the request, or the new list would start at the old list's offset or
    // carry out its pending page turn.
    _beginPosition = 0;
    _direction = 0;
    setHeaderTitle(_captionString);
    sendRequest();
}
