/*
 * Gives the market list pages their common column tables, picker items, header widths and static
 * records, and a timer that refreshes a page. Picker items come from the market metadata or from
 * setting texts and keep the order of their source. A column table serves twice: listColumns
 * passes its names and titles to the list, while widthOfColumn answers header widths from the same
 * entries by position.
 */
#include "markets/ZkMarketListSupport.h"

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkRankingPage.h"
#include "quotelist/ZkStockTableHeaderView.h"

namespace zkmarkets {

namespace {
// Far enough that a restarted timer never fires before the restart has run.
constexpr double kDistantFuture = 64092211200.0;
}  // namespace

const std::vector<Column>& futuresColumns() {
    // The first three entries belong to the left header and the rest to the right one, as
    // widthOfColumn splits them, so a new column's place decides its side.
    static const std::vector<Column> list{
        {"名称", "期货行情", 120}, {"现价", "现价", 80},      {"涨跌幅", "涨跌幅", 80},
        {"涨跌", "涨跌", 100},     {"成交量", "成交量", 100}, {"总持仓", "总持仓", 100},
        {"现手", "现手", 100},     {"昨结算", "昨结算", 100}, {"今开", "今开", 100},
        {"最高", "最高", 100},     {"最低", "最低", 100},
    };
    return list;
}

std::shared_ptr<ZkFuturesMarketModels::BourseDict> futuresBourses() {
    auto table = ZkFuturesMarketModels::getBourseAndFuturesMarket();
    return table ? table : ZkFuturesMarketModels::sharedManager()->futuresDict();
}

double refreshInterval() {
    return ZkRankingPage::timeIntervalOfValue(ZkConfigration::readConfigWithKey("refresh_time"));
}

void RefreshTimer::start(double interval, std::function<void()> action) {
    // An earlier timer is ended first, so a second start cannot leave two running. The fire below
    // gives the first turn without waiting for an interval.
    stop();
    timer_ = pf::Timer::scheduled(interval, true,
                                  [action = std::move(action)](pf::Timer&) { action(); });
    timer_->fire();
}

void RefreshTimer::stop() {
    if (timer_ && timer_->isValid()) timer_->invalidate();
    timer_.reset();
}

void RefreshTimer::fireNow() {
    if (!running()) return;
    timer_->setFireDate(kDistantFuture);
    timer_->fire();
}

Items hkMarketItems() {
    Items items;
    auto metadata = ZkStockInfoDataImpl::sharedManager();
    metadata->readAndInitMemData();
    for (const auto& type : metadata->getChildMakrtsByParentMarket(0x2000)) {
        if (!type) continue;
        // The value is the type's number as decimal text, so 0x2103 is written as 8451.
        items.push_back(ZkChoiceItem::initWithCaption_value(
            type->getTypeName(), std::to_string(static_cast<int32_t>(type->stockType()))));
    }
    // Checked before the A/H entry is added, as the list is never empty after that.
    if (items.empty()) {
        items.push_back(ZkChoiceItem::initWithCaption_value("主板", std::to_string(0x2103)));
        items.push_back(ZkChoiceItem::initWithCaption_value("创业板", std::to_string(0x2200)));
        items.push_back(ZkChoiceItem::initWithCaption_value("指数", std::to_string(0x2300)));
    }
    items.push_back(ZkChoiceItem::initWithCaption_value(kAHMarketCaption, "AH"));
    return items;
}

Items hkSortItems() {
    const auto value = ZkConfigration::readConfigTextWithKey("hk_sort");
    return value ? ZkPickerRankingPage::rankingItemsOfText(*value) : Items{};
}

// For "A-1, B-, C" this gives one item, A with value 1: B has no value and C no separator. Parts
// after the second are ignored, so "A-1-2" gives 1 too.
Items captionValueItems(const std::string& text) {
    Items items;
    for (const std::string& raw : pf::text::split(text, ",")) {
        const std::string entry = pf::text::trim(raw);
        if (entry.empty()) continue;
        const auto parts = pf::text::split(entry, "-");
        if (parts.size() < 2) continue;
        const std::string caption = pf::text::trim(parts[0]);
        const std::string value = pf::text::trim(parts[1]);
        if (caption.empty() || value.empty()) continue;
        items.push_back(ZkChoiceItem::initWithCaption_value(caption, value));
    }
    return items;
}

std::shared_ptr<ZkChoiceItem> hkCodeSortItem() {
    return ZkChoiceItem::initWithCaption_miniCaption_value("代码", "1", "代码-10058");
}

std::shared_ptr<ZkStockStaticInfo> staticInfoOf(const ZkCodeInfo& code,
                                                const ZkQuoteFieldAnsData* fields) {
    auto info = ZkQuoteListPage::makeStaticInfo(code, fields);
    // Without a field answer there is nothing to read the three extra values from, and the general
    // record is returned as it is.
    if (!fields) return info;
    const std::string& c = code.getCode();
    info->setVolume(fields->getAmountWidth(c));
    info->setZongChiCang(fields->getChiCangWithCode(c));
    info->setPreSettlementPrice(fields->getPrevSettlementPrice(c));
    return info;
}

// With futuresColumns, column 0 of the right header is index 3 (涨跌, width 100), and its column 8
// is index 11, past the last entry, so its width is 0. A left column from 3 on, or another kind of
// header, also gets 0.
std::optional<double> widthOfColumn(const std::vector<Column>& columns, ZkTableHeaderView& header,
                                    uint32_t column) {
    size_t index = column;
    if (dynamic_cast<ZkStockTableRightHeaderView*>(&header)) {
        index += 3;
    } else if (!dynamic_cast<ZkStockTableLeftHeaderView*>(&header) || column >= 3) {
        return 0.0;
    }
    return index < columns.size() ? columns[index].width : 0.0;
}

std::vector<ZkQuoteListPage::Column> listColumns(const std::vector<Column>& columns) {
    std::vector<ZkQuoteListPage::Column> out;
    for (const Column& c : columns) out.push_back({c.name, c.title});
    return out;
}

}  // namespace zkmarkets
