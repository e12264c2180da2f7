/*
 * Lists stocks ranked by DDE figures for a market and a ranking chosen in a two-column picker. The
 * choice is kept in the table configuration, restored when the page is displayed and replaced when
 * the picker reports a new one. sendRequest gathers the codes the market needs and sends a
 * custom-sort packet; onOtherNetResponse recognises the answer by its event id, rebuilds the rows,
 * and then updates paging, table and selection in that order. Market type, ranking, order and
 * request range are page state, so each refresh repeats the current choice.
 */
#include "markets/ZkRankingDDEPage.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "markets/ZkCustomSortDataRequest.h"
#include "markets/ZkMarketListSupport.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkQuoteCustomSort.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockDataModel.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Constructed at program start, which binds the class name and creator text to
// createRankingDDEPage without a call from elsewhere in this code.
const ZkComponentClassRegistrar kRegistrar(ZkRankingDDEPage::kClassName, ZkRankingDDEPage::kCreator,
                                           &ZkRankingDDEPage::createRankingDDEPage);

std::shared_ptr<ZkStockTableConfig> tableConfig() {
    return ZkConfigration::sharedManager()->stockTableConfig();
}

}  // namespace

const std::vector<int32_t>& ZkRankingDDEPage::requestFields() {
    static const std::vector<int32_t> fields{1,   49,  2,   50,  51,  47, 48, 77, 46, 72, 93,
                                             106, 99,  100, 101, 3,   7,  4,  5,  40, 14, 8,
                                             41,  102, 103, 104, 105, 53, 63, 52, 62};
    return fields;
}

namespace {
double refreshSeconds() {
    const auto value = ZkConfigration::readConfigWithKey("refresh_time");
    double seconds = 0;
    if (value && value->isNumber()) seconds = value->asDouble();
    if (value && value->isText()) seconds = pf::text::doubleValue(value->asText());
    // Not-a-number already fails the first test, but infinity passes it and is caught by the
    // second. A missing, zero or negative setting falls to the default too.
    return seconds > 0 && std::isfinite(seconds) ? seconds : ZkRankingDDEPage::kDefaultTimeInterval;
}
}  // namespace

ZkRankingDDEPage::ZkRankingDDEPage()
    : ZkPickerRankingPage(ZkBusinessTypeRankingDDE, kRequestCount, refreshSeconds()) {}

ZkRankingDDEPage::~ZkRankingDDEPage() = default;

std::shared_ptr<ZkRankingDDEPage> ZkRankingDDEPage::init() {
    auto page = std::make_shared<ZkRankingDDEPage>();
    // The picker has to exist before the page is displayed, as componentDidDisplay calls it
    // unchecked when a choice is saved.
    page->_initDataPicker();
    page->setUpPage();
    return page;
}

std::shared_ptr<ZkRankingDDEPage> ZkRankingDDEPage::createRankingDDEPage(const pf::Value&) {
    return init();
}

// Reads the leading hex digits, with or without 0x, and stops at the first other character:
// "0x2103" gives 8451, "12G" gives 18 and empty text gives 0.
int32_t ZkRankingDDEPage::hexStringToDecimal(const std::string& text) {
    std::string t = pf::text::trim(text);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    uint32_t value = 0;
    for (char c : t) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) break;
        // More digits than a market id holds: the id is not taken for another one.
        if (value > 0x0FFFFFFF) return 0;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
}

ZkRankingDDEPage::Items ZkRankingDDEPage::_generalSortCode() {
    return rankingItemsOfText(kSortColumns);
}

ZkRankingDDEPage::Items ZkRankingDDEPage::_generalDdeMarketName() {
    const auto value = ZkConfigration::readConfigTextWithKey("dde_market_type");
    return value ? zkmarkets::captionValueItems(*value) : Items{};
}

void ZkRankingDDEPage::_initDataPicker() {
    makeDataPicker(kPickerCaption);
    const Items markets = _generalDdeMarketName();
    const Items sorts = _generalSortCode();
    // The market column goes in first: index 0 is the market and index 1 the ranking in the
    // picker, in the saved choice and in the code that reads them.
    addPickerColumn(markets);
    addPickerColumn(sorts);
    const auto saved = tableConfig()->ddeItemArray();
    // The first entries become the saved choice only when fewer than two items are stored. Both
    // columns must have entries, since front on an empty one is undefined.
    if (!markets.empty() && !sorts.empty() && (!saved || saved->size() < 2))
        tableConfig()->setDdeItemArray(Items{markets.front(), sorts.front()});
}

const std::vector<ZkQuoteListPage::Column>& ZkRankingDDEPage::columns() const {
    static const std::vector<Column> list{
        {"名称", "DDE决策"},          {"现价", "现价"},     {"涨跌幅", "涨跌幅"},
        {"当日DDX", "当日DDX"},       {"3日DDX", "3日DDX"}, {"10日DDX", "10日DDX"},
        {"主力净流入", "主力净流入"}, {"涨跌", "涨跌"},
    };
    return list;
}

std::optional<double> ZkRankingDDEPage::tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                                       uint32_t column) {
    // The right-hand columns share one width; the left ones keep that of the general list page.
    if (dynamic_cast<ZkStockTableRightHeaderView*>(&header)) return 150.0;
    return ZkQuoteListPage::tableHeaderView_widthForColumn(header, column);
}

// --- Choice --------------------------------------------------------------------------------------

void ZkRankingDDEPage::takeMarketItem(const ZkChoiceItem& item) {
    _marketName = item.caption();
    // The id is narrowed to a signed 16-bit number, so 0x7FFF is the highest that stays positive.
    _marketType = static_cast<int16_t>(hexStringToDecimal(item.value()));
}

// Without a complete saved pair, the market, ranking and order stay as they were, but the table is
// shown and the timer started all the same.
void ZkRankingDDEPage::componentDidDisplay() {
    const auto saved = tableConfig()->ddeItemArray();
    const Items chosen = saved ? _dataPicker->setFocusWithItemArray(*saved) : Items{};
    // A saved choice the picker no longer offers in full is not taken by halves.
    if (chosen.size() == 2 && chosen[0] && chosen[1]) {
        captionString_ = chosen[0]->caption();
        takeMarketItem(*chosen[0]);
        takeSortItem(*chosen[1]);
    }
    showTableAndStartTimer();
}

void ZkRankingDDEPage::sendRequest() {
    // Without this the codes would pile up with each refresh and also go out with a request for
    // another market. Only market type 0 sends a code list.
    codeInfoArray_.clear();
    if (_marketType == 0) {
        for (const auto& code : ZkSysConfig::myStocks()) {
            if (code) codeInfoArray_.push_back(code);
        }
    }
    sendCustomSortRequest();
}

void ZkRankingDDEPage::sendCustomSortRequest() {
    auto packet = ZkCustomSortDataRequest::packetForPage(
        _marketType, _sortType, static_cast<uint8_t>(_orderType),
        static_cast<int16_t>(requestBegin_), static_cast<int16_t>(requestCount_), requestFields());
    for (const auto& code : codeInfoArray_) packet->addCodeInfo(code);
    // The event is made from a raw pointer while packet still owns the object. The id given here
    // is the one onOtherNetResponse compares answers with.
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), generalSortNetID_);
}

std::shared_ptr<ZkStockTableDataModel> ZkRankingDDEPage::rowOfBean(const ZkFieldBean& bean) {
    return ZkCustomSortDataRequest::rowOfFields(bean, false);
}

bool ZkRankingDDEPage::onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Id 0 is refused first, so an event without an id cannot match merely because the page's own
    // id is 0 as well.
    if (event->getEventID() == 0 || event->getEventID() != generalSortNetID_) return false;
    std::shared_ptr<ZkAnsCustomSort> answer;
    if (auto body = event->getMessageBody()) {
        if (auto packet = ZkQuoteCustomSort::initWithStream(body))
            answer = packet->getAnsCustomSortData();
    }
    // This comes before the clearing below, so an unreadable answer does not reach the step that
    // drops the old rows.
    if (!answer || answer->readError()) return takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
    tableDataSource_.clear();
    const auto* rows = answer->getSortData() ? &*answer->getSortData() : nullptr;
    // Holds the number of rows received, not shown: with a step of 20 and 21 rows received it is
    // 21, while the loop adds 20. An answer without sort data gives 0 and an empty table.
    currentCount_ = rows ? static_cast<int32_t>(rows->size()) : 0;
    // A page shows a whole step of rows; the one row asked beyond it only tells that more follow.
    for (int32_t i = 0; rows && i < currentCount_ && i < _showCount; ++i)
        tableDataSource_.push_back(rowOfBean((*rows)[static_cast<size_t>(i)].fieldBean()));
    updatePaging();
    reloadRows();
    selectRowOnce(_lastSelectRow);
    return true;
}

// --- Rows ----------------------------------------------------------------------------------------

void ZkRankingDDEPage::synchronizeToQuotePageWithIndex(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(tableDataSource_.size())) return;
    const auto& code = tableDataSource_[static_cast<size_t>(row)]->codeInfo();
    // The stock last opened is not opened again, nor is a row without a code.
    if (!code || code->getCode() == _lastSelectStockCode) return;
    showStockOfRow(row, code->getCode());
}

// --- Paging and order ----------------------------------------------------------------------------

void ZkRankingDDEPage::tableHeaderView_didClickTitleButtonWithSortState(Header&, int32_t state) {
    // State 1 stands for order 0 and state 2 for order 1; sortStateOfOrder is the reverse and must
    // change with it. Another state keeps the order but still sends a request.
    if (state == 1) {
        _orderType = 0;
    } else if (state == 2) {
        _orderType = 1;
    }
    sendRequest();
}

int32_t ZkRankingDDEPage::sortStateOfOrder() const {
    return _orderType == 0 ? 1 : _orderType == 1 ? 2 : 0;
}

void ZkRankingDDEPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // The choice must cover each picker column and hold at least a market and a ranking. The last
    // test matters when the picker itself has fewer than two columns, where equal sizes would
    // pass.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() || items.size() < 2)
        return;
    if (!items[0] || !items[1]) return;
    // Saved so that componentDidDisplay can restore the same pair the next time the page is
    // displayed.
    tableConfig()->setDdeItemArray(items);
    takeChoice(items);
    sendRequest();
    cancelSortArrows();
}
