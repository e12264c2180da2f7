/*
 * Fetches one market's securities in the server's ranking order, a page at a time, and turns them
 * into table rows. The chosen market and ranking live in the stock table config as a pair of
 * items, market first; the shortcut creator and the picker write that pair, and displaying the
 * page reads it back. A request runs as a chain: the ranking answer names the securities, their
 * static fields are asked for next, then the realtime records the rows are built from. The event
 * id kept for each step decides which answers still count.
 */
#include "quotelist/ZkRankingPage.h"

#include <limits>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkRankingPage::kClassName, ZkRankingPage::kCreator,
                                           &ZkRankingPage::createRankingPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

}  // namespace

ZkRankingPage::ZkRankingPage()
    : ZkPickerRankingPage(ZkBusinessTypeRanking, kRequestCount,
                          timeIntervalOfValue(ZkConfigration::readConfigWithKey("refresh_time"))) {}

ZkRankingPage::~ZkRankingPage() = default;

// The table is set up here and not in a constructor because setup depends on virtual methods such
// as columns(), which a base constructor could not reach in this class.
std::shared_ptr<ZkRankingPage> ZkRankingPage::init() {
    auto page = std::make_shared<ZkRankingPage>();
    page->_initDataPicker();
    page->setUpPage();
    return page;
}

// A shortcut's market only overwrites the remembered pair, after init() may have filled in a
// default; the page takes it up in componentDidDisplay. A missing, empty or non-text parameter
// leaves the remembered choice in force.
std::shared_ptr<ZkRankingPage> ZkRankingPage::createRankingPage(const pf::Value& param) {
    auto page = init();
    if (param.isDictionary()) {
        const auto& params = param.asDictionary();
        auto it = params.find(kParamMarketType);
        if (it != params.end() && it->second.isText() && !it->second.asText().empty())
            _convertMarketType(it->second.asText());
    }
    return page;
}

// Accepts a number or a text: "5" gives 5 seconds. Zero, negative, absent or unreadable values all
// end at 0 or below and give the default of 10, so the timer never gets a period that is not
// positive.
double ZkRankingPage::timeIntervalOfValue(const std::optional<pf::Value>& value) {
    double seconds = 0;
    if (value && value->isNumber()) seconds = value->asDouble();
    if (value && value->isText()) seconds = pf::text::doubleValue(value->asText());
    return seconds > 0 ? seconds : kDefaultTimeInterval;
}

void ZkRankingPage::_convertMarketType(const std::string& code) {
    struct Market {
        int32_t code;
        const char* caption;
        const char* value;
    };
    static const Market kMarkets[] = {
        {60, "沪深A股", "4865"},  {61, "上证A股", "4353"}, {62, "上证B股", "4354"},
        {63, "深证A股", "4609"},  {64, "深证B股", "4610"}, {65, "上证债券", "4355"},
        {66, "深证债券", "4611"}, {31, "创业板", "4621"},
    };
    // The loop overwrites the index market set below only on a match: "61" yields 上证A股 with
    // "4353", while "99" keeps 上证指数 with "4352". Values are type codes in decimal text, as in the
    // picker's items; "4865" is kAllASharesType, 0x1301.
    const int32_t number = pf::text::intValue(code);
    const char* caption = "上证指数";
    const char* value = "4352";
    for (const Market& m : kMarkets) {
        if (m.code == number) {
            caption = m.caption;
            value = m.value;
        }
    }
    auto market = ZkChoiceItem::initWithCaption_miniCaption_value(caption, "", value);
    // An empty short caption would copy the caption; the shortcut's market item has none.
    market->setMiniCaption("");
    auto sort = ZkChoiceItem::initWithCaption_miniCaption_value("涨幅", "0", "涨幅-10057");
    tableConfig()->setRankItems(Items{market, sort});
}

ZkRankingPage::Items ZkRankingPage::_generalSortCode() {
    const auto value = ZkConfigration::readConfigTextWithKey("general_sort");
    return value ? rankingItemsOfText(*value) : Items{};
}

// Without any type the list stays empty, without even the all-A-shares item, and _initDataPicker
// then adds no columns. Types without a name are skipped, since they would show as blank choices.
ZkRankingPage::Items ZkRankingPage::_generalMarketType() {
    Items items;
    const auto types = ZkStockInfoDataImpl::sharedManager()->getChildMakrtsByParentMarket(0x1000);
    if (types.empty()) return items;
    items.push_back(
        ZkChoiceItem::initWithCaption_value(kAllAShares, std::to_string(kAllASharesType)));
    for (const auto& type : types) {
        if (!type || type->getTypeName().empty()) continue;
        items.push_back(ZkChoiceItem::initWithCaption_value(
            type->getTypeName(), std::to_string(static_cast<int32_t>(type->stockType()))));
    }
    return items;
}

void ZkRankingPage::_initDataPicker() {
    makeDataPicker(kPickerCaption);
    const Items markets = _generalMarketType();
    const Items sorts = _generalSortCode();
    // Both columns are added or neither, and market must come before ranking because the chosen
    // items are read by position. A remembered pair of fewer than two items is replaced by the
    // first of each list.
    if (!markets.empty() && !sorts.empty()) {
        addPickerColumn(markets);
        addPickerColumn(sorts);
        const auto remembered = tableConfig()->rankItems();
        if (!remembered || remembered->size() < 2)
            tableConfig()->setRankItems(Items{markets.front(), sorts.front()});
    }
}

const std::vector<ZkQuoteListPage::Column>& ZkRankingPage::columns() const {
    static const std::vector<Column> list{
        {"名称", "综合排名"}, {"现价", "现价", "最新价"}, {"涨跌幅", "涨跌幅"},
        {"总量", "总量"},     {"现手", "现手"},           {"最高", "最高"},
        {"最低", "最低"},     {"振幅", "振幅"},           {"总金额", "总金额"},
        {"委比", "委比"},     {"市盈率", "市盈率"},       {"换手率", "换手率"},
        {"昨收", "昨收"},     {"今开", "今开"},           {"买入", "买入"},
        {"卖出", "卖出"},     {"涨跌", "涨跌"},           {"量比", "量比"},
        {"委差", "委差"},     {"均价", "均价"},           {"涨速", "涨速"},
        {"内盘", "内盘"},     {"外盘", "外盘"},           {"流通盘", "流通盘"},
    };
    return list;
}

// --- Choice ------------------------------------------------------------------------------------

void ZkRankingPage::takeMarketItem(const ZkChoiceItem& item) {
    _marketName = item.caption();
    _marketType = static_cast<int16_t>(pf::text::intValue(item.value()));
}

// The choice is taken before the table is shown and the timer started, because the ranking request
// reads the market and sort type from the page's fields. A column without a matching item leaves
// its fields as they were.
void ZkRankingPage::componentDidDisplay() {
    const auto remembered = tableConfig()->rankItems();
    const Items chosen = remembered ? _dataPicker->setFocusWithItemArray(*remembered) : Items{};
    // Only the picker's own items that matched come back; they are taken by position.
    if (!chosen.empty() && chosen[0]) {
        captionString_ = chosen[0]->caption();
        takeMarketItem(*chosen[0]);
    }
    if (chosen.size() > 1 && chosen[1]) takeSortItem(*chosen[1]);
    showTableAndStartTimer();
}

// Retries, new trading days and reordering after a push ask through this method, so they begin
// again at the ranking itself.
void ZkRankingPage::sendRequest() {
    sendRequestForRankData();
}

void ZkRankingPage::sendRequestForRankData() {
    auto packet = ZkQuoteGeneralSort::init();
    packet->setMarketType(_marketType);
    packet->setSortType(static_cast<int16_t>(_sortType));
    packet->setBegin(static_cast<int16_t>(requestBegin_));
    packet->setCount(static_cast<int16_t>(requestCount_));
    // The packet's flag is the reverse of _orderType: order 1 sends 0, order 0 sends 1.
    packet->setSortOrder(_orderType != 1 ? 1 : 0);
    // A new ranking makes the rest of every older chain stale: their field and realtime answers
    // must not replace the rows of this one.
    basicDataNetID_ = 0;
    realTimeDataNetID_ = 0;
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), generalSortNetID_);
}

bool ZkRankingPage::onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Id 0 means no request is awaited, so it is refused first; otherwise an event with id 0 would
    // match a field that is still 0.
    if (event->getEventID() == 0 || event->getEventID() != generalSortNetID_) return false;
    const auto count = takeGeneralSortRows(event, _showCount);
    // The miss has already been taken by takeGeneralSortRows; true marks the event as handled and
    // the chain stops here.
    if (!count) return true;
    // This is the number of rows the answer holds, not the number kept: with 17 asked for and 16
    // shown, a full answer sets 17.
    currentCount_ = *count;
    sendRequestForBasicData();
    return true;
}

void ZkRankingPage::takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    bool selectionKept = false;
    for (const auto& record : records) {
        if (!record || !record->codeInfo()) continue;
        auto it = basicDataDic_.find(record->codeInfo());
        if (it == basicDataDic_.end()) continue;
        // Rows are appended in record order, so the row just built has index size - 1, which the
        // selection below uses.
        tableDataSource_.push_back(makeRow(it->second, record));
        if (!_lastSelectStockCode.empty() &&
            record->codeInfo()->getCode() == _lastSelectStockCode) {
            selectItemWithRow(static_cast<int32_t>(tableDataSource_.size()) - 1);
            selectionKept = true;
        }
    }
    // The selection follows its security; when the ranking no longer holds it, it goes.
    if (!selectionKept && stockTableView_) stockTableView_->hideTableSelectionAnimation(false);
    updatePaging();
}

void ZkRankingPage::didLoadRows() {
    // Runs after every load, timer refreshes included; selectRowOnce keeps a refresh from opening
    // the row again.
    selectRowOnce(_lastSelectRow);
}

// --- Rows --------------------------------------------------------------------------------------

void ZkRankingPage::synchronizeToQuotePageWithIndex(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(tableDataSource_.size())) return;
    const auto& code = tableDataSource_[static_cast<size_t>(row)]->codeInfo();
    if (!code) return;
    // Compares the code, not the index, so a security that moved from row 2 to row 5 is not opened
    // again.
    if (!_lastSelectStockCode.empty() && _lastSelectStockCode == code->getCode()) return;
    showStockOfRow(row, code->getCode());
}

// --- Paging and order ----------------------------------------------------------------------------

void ZkRankingPage::tableHeaderView_didClickTitleButtonWithSortState(Header&, int32_t state) {
    // The arrow shows the server's order: ascending is order 1 (column code sent negative),
    // descending order 0 (sent positive), as the half-screen header sets it back.
    if (state == 1) {
        _orderType = 1;
    } else if (state == 2) {
        _orderType = 0;
    } else {
        // Any other state keeps the order and sends no request.
        return;
    }
    sendRequestForRankData();
}

// The inverse of the click handler's mapping, and the two must change together: order 0 gives
// state 2, order 1 gives state 1, anything else 0.
int32_t ZkRankingPage::sortStateOfOrder() const {
    return _orderType == 0 ? 2 : _orderType == 1 ? 1 : 0;
}

void ZkRankingPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // A choice that does not cover every picker column, or lacks either item, changes nothing.
    if (items.size() != picker.choiceGroupArray().size() || items.size() < 2) return;
    if (!items[0] || !items[1]) return;
    tableConfig()->setRankItems(items);
    // Must come before the request, which reads the market and sort type from the page's fields.
    takeChoice(items);
    sendRequestForRankData();
    cancelSortArrows();
}
