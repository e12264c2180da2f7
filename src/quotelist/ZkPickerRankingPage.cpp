/*
 * Runs a ranking table whose market and order are chosen in a picker and whose data is renewed by
 * a timer. takeChoice turns the picked items into caption, sort type and order and goes back to
 * the first page; showTableAndStartTimer shows the table and starts the ticks. Turning a page
 * moves requestBegin_ and fires the timer early, or sends a request directly when none is running.
 */
#include "quotelist/ZkPickerRankingPage.h"

#include "platform/base/Text.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {
// Far enough that a paused timer never fires before it is started again.
constexpr double kDistantFuture = 64092211200.0;
}  // namespace

ZkPickerRankingPage::ZkPickerRankingPage(int16_t businessType, int32_t requestCount,
                                         double timeInterval)
    : ZkQuoteListPage(businessType),
      requestCount_(requestCount),
      _showCount(requestCount - 1),
      _timeInterval(timeInterval) {}

ZkPickerRankingPage::~ZkPickerRankingPage() {
    stopTimer();
}

// Reads entries of the form sort type, caption, order. "3-ABC-1" gives caption "ABC", mini caption
// "1" and value "ABC-3", from which sortTypeOfValue gets 3 again. Entries with fewer than three
// parts or an empty one are skipped; parts after the third are ignored.
ZkPickerRankingPage::Items ZkPickerRankingPage::rankingItemsOfText(const std::string& text) {
    Items items;
    for (const std::string& raw : pf::text::split(text, ",")) {
        const std::string entry = pf::text::trim(raw);
        if (entry.empty()) continue;
        auto parts = pf::text::split(entry, "-");
        if (parts.size() < 3) continue;
        for (auto& part : parts) part = pf::text::trim(part);
        if (parts[0].empty() || parts[1].empty() || parts[2].empty()) continue;
        items.push_back(ZkChoiceItem::initWithCaption_miniCaption_value(parts[1], parts[2],
                                                                        parts[1] + "-" + parts[0]));
    }
    return items;
}

int32_t ZkPickerRankingPage::sortTypeOfValue(const std::string& value) {
    const auto parts = pf::text::split(value, "-");
    return parts.size() > 1 ? pf::text::intValue(pf::text::trim(parts[1])) : 0;
}

// Call this before addPickerColumn, and only on a page already held by a shared_ptr, as the
// delegate is obtained from weak_from_this.
void ZkPickerRankingPage::makeDataPicker(const char* caption) {
    _dataPicker = ZkDataPicker::init();
    _dataPicker->setCaption(caption);
    _dataPicker->setDelegate(
        std::dynamic_pointer_cast<ZkDataPickerDelegate>(weak_from_this().lock()));
}

// Columns keep the order of the calls, and takeChoice expects the market first and the sorting
// second.
void ZkPickerRankingPage::addPickerColumn(const Items& items) {
    auto group = ZkChoiceGroup::init();
    for (const auto& item : items) group->addItem(item);
    _dataPicker->addGroup(group);
}

void ZkPickerRankingPage::takeSortItem(const ZkChoiceItem& item) {
    // Appends to the caption, so the market's part must already be there.
    captionString_ += "-" + item.caption();
    _sortName = item.caption();
    _orderType = static_cast<int16_t>(pf::text::intValue(item.miniCaption()));
    _sortType = sortTypeOfValue(item.value());
}

void ZkPickerRankingPage::showTableAndStartTimer() {
    showTableWithCaption(captionString_);
    showOrderOnCaption();
    // An earlier timer is ended first, or both would tick.
    stopTimer();
    // The repeating timer must not keep the page alive, so it holds only a weak pointer.
    std::weak_ptr<ZkPickerRankingPage> weak =
        std::static_pointer_cast<ZkPickerRankingPage>(shared_from_this());
    _timer = pf::Timer::scheduled(_timeInterval, true, [weak](pf::Timer&) {
        if (auto page = weak.lock()) page->handleTransition();
    });
    // The first tick comes at once instead of after a full interval.
    _timer->fire();
}

void ZkPickerRankingPage::stopTimer() {
    if (_timer && _timer->isValid()) _timer->invalidate();
    _timer.reset();
}

void ZkPickerRankingPage::restartTimerNow() {
    if (_timer && _timer->isValid()) {
        // The pending tick is put off before firing by hand, so that it does not follow right
        // after this one.
        _timer->setFireDate(kDistantFuture);
        _timer->fire();
    } else {
        sendRequest();
    }
}

void ZkPickerRankingPage::pageDown() {
    // The new start must be set before the timer fires, so that the request asks for the new page.
    requestBegin_ = turnPage(_pageNum, 1, _showCount);
    restartTimerNow();
    cancelSortArrows();
}

void ZkPickerRankingPage::pageUp() {
    requestBegin_ = turnPage(_pageNum, -1, _showCount);
    restartTimerNow();
    cancelSortArrows();
}

void ZkPickerRankingPage::cancelSortArrows() {
    ZkQuoteListPage::cancelSortArrows();
    showOrderOnCaption();
}

void ZkPickerRankingPage::showOrderOnCaption() {
    showHeaderTitleWithSortState(captionString_, sortStateOfOrder());
}

void ZkPickerRankingPage::showStockOfRow(int32_t row, const std::string& code) {
    _lastSelectStockCode = code;
    openRowInQuotePage(row);
}

void ZkPickerRankingPage::popDataPickerAt(const pf::TouchEvent* event) {
    const pf::Point at = touchPoint(event);
    _dataPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

// Needs one item from each of two columns. Mini caption "A" and sort caption "B" give "A-B".
// Position and selection start again, as they belonged to the previous ranking.
void ZkPickerRankingPage::takeChoice(const Items& items) {
    captionString_.clear();
    captionString_ += items[0]->miniCaption();
    takeMarketItem(*items[0]);
    takeSortItem(*items[1]);
    requestBegin_ = 0;
    _pageNum = 0;
    setHeaderTitle(captionString_);
    _autoSelect = true;
    _lastSelectRow = 0;
}

void ZkPickerRankingPage::updatePaging() {
    if (!stockTableView_) return;
    stockTableView_->setPageUpEnable(requestBegin_ != 0);
    // With a count of 21, 21 rows received prove that another page exists, while 20 or fewer mean
    // this is the last.
    stockTableView_->setPageDownEnable(currentCount_ >= requestCount_);
}

void ZkPickerRankingPage::componentDidDisappear() {
    // A hidden page makes no further timed requests.
    stopTimer();
}

void ZkPickerRankingPage::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath& path) {
    takeTappedRow(path.row, _lastSelectRow);
}

void ZkPickerRankingPage::didPageDownInTableView(ZkStockTableView&) {
    pageDown();
}

void ZkPickerRankingPage::didPageUpInTableView(ZkStockTableView&) {
    pageUp();
}

void ZkPickerRankingPage::didClickedChangeSortButtonInTableHeaderView_event(
    Header&, const pf::TouchEvent* event) {
    popDataPickerAt(event);
}

void ZkPickerRankingPage::didSwitchToFullScreen(ZkStockTableView&) {
    setHeaderTitle(captionString_);
}

void ZkPickerRankingPage::didSwitchToHelfScreen(ZkStockTableView&) {
    showOrderOnCaption();
}

std::optional<std::string> ZkPickerRankingPage::orderingColumn() const {
    return columnOfSortType(_sortType);
}
