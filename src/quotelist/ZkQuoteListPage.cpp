/*
 * Takes a quote list from request to drawn rows. A field answer fills basicDataDic_ and triggers
 * the realtime request, whose answer is joined to it by security into tableDataSource_, the rows
 * that the table callbacks and the push subscription read. Ranked lists can fill codeInfoArray_
 * and basicDataDic_ from a general sort answer instead. New rows end in reloadRows, which settles
 * the retry, notes the direction of the order, subscribes to pushes and redraws. Pushed records
 * then change rows in place, and a push that breaks the order asks for the list again. setUpPage
 * has to run before showTableWithCaption, which uses the table view unchecked.
 */
#include "quotelist/ZkQuoteListPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkTradingDay.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

// Both halves of the header ask through the same callbacks, so the runtime type tells which half
// is asking. A header of neither type gets an empty result: no columns, no name, no view, zero
// width.
bool isLeftHeader(ZkTableHeaderView& header) {
    return dynamic_cast<ZkStockTableLeftHeaderView*>(&header) != nullptr;
}
bool isRightHeader(ZkTableHeaderView& header) {
    return dynamic_cast<ZkStockTableRightHeaderView*>(&header) != nullptr;
}

// Gives 0 when the record carries no quote, so a caller that must tell "no quote" from a price has
// to look at realTimeData() itself, as mergePushedRecords does.
int32_t newPriceOf(const ZkRealtimeData& record) {
    return record.realTimeData() ? record.realTimeData()->getNewPrice() : 0;
}

}  // namespace

const std::vector<int32_t>& ZkQuoteListPage::basicDataFields() {
    static const std::vector<int32_t> fields{1, 77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41};
    return fields;
}

// The table is not built here: its delegates come from weak_from_this(), which is still empty
// inside a constructor. setUpPage does that work once a shared_ptr owns the page.
ZkQuoteListPage::ZkQuoteListPage(int16_t businessType)
    : ZkViewPage(tableFrame()), businessType_(businessType) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

// Both registrations are dropped by address, since no shared_ptr to the page can be had any more
// at this point. The casts matter: with several base classes the address of an interface part can
// differ from that of the page.
ZkQuoteListPage::~ZkQuoteListPage() {
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// Can be called again without effect once the table exists. The titles are built first, so that
// they are there when the table view gets this page as its header data source.
void ZkQuoteListPage::setUpPage() {
    if (stockTableView_) return;
    _initTableHeaderTitle();
    _initStockTableView();
}

// Keeps entry i of tableHeadDataSource_ in step with entry i of columns(); the header callbacks
// use the same index for the name and the title view. The clear prevents a second run from
// doubling the entries.
void ZkQuoteListPage::_initTableHeaderTitle() {
    tableHeadDataSource_.clear();
    for (const Column& column : columns()) {
        tableHeadDataSource_.push_back(
            column.miniTitle
                ? ZkTableHeaderTitleView::initWithFrame_title_miniTitle_enable(
                      {}, column.title, column.miniTitle, false)
                : ZkTableHeaderTitleView::initWithFrame_title_enable({}, column.title, false));
    }
}

void ZkQuoteListPage::_initStockTableView() {
    stockTableView_ = ZkStockTableView::initWithFrame(tableFrame());
    // The page must be owned by a shared_ptr here. Otherwise the lock gives null, the casts below
    // pass the null on, and the table is left without delegates and data sources.
    auto self = weak_from_this().lock();
    stockTableView_->setDelegate(std::dynamic_pointer_cast<ZkStockTableDelegate>(self));
    stockTableView_->setHeaderDataSource(std::dynamic_pointer_cast<ZkTableHeaderDataSource>(self));
    stockTableView_->setTableDataSource(std::dynamic_pointer_cast<pf::TableViewDataSource>(self));
    stockTableView_->setTableDelegate(std::dynamic_pointer_cast<pf::TableViewDelegate>(self));
    stockTableView_->setBusinessType(businessType_);
    addSubview(stockTableView_);
}

void ZkQuoteListPage::showTableWithCaption(const std::string& caption) {
    // Only status 2 folds out to the full layout; any other status, or no view controller at all,
    // gives the half layout.
    const auto root = ZkViewController::sharedManager();
    stockTableView_->setFoldType(root && root->status() == 2 ? ZkFoldTypeFull : ZkFoldTypeHalf);
    stockTableView_->setShowType(ZkShowTypeNormal);
    stockTableView_->reloadAllTableHeaderData();
    stockTableView_->headerView()->leftHeaderView()->setTitle(caption);
    stockTableView_->headerView()->rightHeaderView()->calcColumnTitleViewsFrame();
}

// Status 2 means full screen and 0 half screen; other values leave the table as it is. Sort arrows
// are reset on the way back to half screen only, through cancelSortArrows, which ranked pages
// override to put their own arrow back.
void ZkQuoteListPage::pageDidResizeWithStatus(int32_t status) {
    if (!stockTableView_) return;
    if (status == 2) {
        stockTableView_->switchToFullScreen();
    } else if (status == 0) {
        stockTableView_->switchToHalfScreen();
        cancelSortArrows();
    }
}

// Moves pageNum and returns the index of the first row to ask for. With 20 rows a page, a step of
// 1 from page 2 gives page 3 and returns 60; a step of -1 from page 0 stays at 0 and returns 0.
// There is no upper limit here, so the caller has to know that a next page exists.
int32_t ZkQuoteListPage::turnPage(int32_t& pageNum, int32_t step, int32_t pageSize) {
    pageNum = std::max(0, pageNum + step);
    return pageNum * pageSize;
}

void ZkQuoteListPage::cancelSortArrows() {
    if (stockTableView_) stockTableView_->headerView()->cancelSortState();
}

// --- Requests and answers --------------------------------------------------------------------

bool ZkQuoteListPage::sendQuoteEvent(const std::shared_ptr<ZkNetEvent>& event, int32_t& netID,
                                     bool ofTheList) {
    // The id is stored before sending, so that it is already known when an answer arrives. It
    // replaces the previous id even if the send fails, and a late answer to the earlier request
    // then no longer matches.
    netID = event->getEventID();
    if (sendRequest_Delegate(event)) return true;
    // Nothing went out, so nothing comes back: the list says so and asks again later.
    if (ofTheList) takeFailedAnswer(ZkAnswerRetry::Failure::NoConnection);
    return false;
}

void ZkQuoteListPage::sendRequestForBasicData() {
    sendFieldRequest(basicDataFields());
}

// Asks the given fields for every security in codeInfoArray_. takeBasicData later walks that same
// array, so a change to the array needs a new request to go with it.
void ZkQuoteListPage::sendFieldRequest(const std::vector<int32_t>& fields) {
    auto packet = ZkQuoteFieldPacket::init();
    for (const auto& code : codeInfoArray_) packet->addReqData(code);
    for (int32_t field : fields) packet->addReqField(field);
    // The realtime answer of an older list must not fill the rows of this one.
    realTimeDataNetID_ = 0;
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), basicDataNetID_);
}

void ZkQuoteListPage::sendRequestForRealTimeData() {
    auto packet = ZkQuoteRealTime::init();
    for (const auto& code : codeInfoArray_) {
        packet->addReqCodeInfo(code);
        packet->setReqType(static_cast<uint16_t>(ZkQuoteRealTime::kFunctionId));
        if (setsRealTimeHead()) packet->setReqInfo(code);
    }
    sendQuoteEvent(ZkNetEvent::initWithPacketObject(packet.get()), realTimeDataNetID_);
}

// Returns true when the event was taken by this page. Events that report a missing answer are
// handled before any id is compared; after that the two ids pick the stage, and whatever matches
// neither goes to onOtherNetResponse.
bool ZkQuoteListPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    if (ZkNetworkManager::isNoAnswer(*event)) return takeNoAnswer(*event);
    const int32_t id = event->getEventID();
    // Ids start at 1, so a page that never asked takes nothing for one of its answers.
    if (id != 0 && id == basicDataNetID_) {
        // The realtime request waits for the basic data because takeRealTimeData drops records
        // that have no entry in basicDataDic_. On false the failure has already been reported, so
        // nothing more is sent.
        if (takeBasicData(event)) sendRequestForRealTimeData();
        return true;
    }
    if (id != 0 && id == realTimeDataNetID_) {
        std::shared_ptr<ZkAnswerRealtime> answer;
        if (auto body = event->getMessageBody()) {
            if (auto packet = ZkQuoteRealTime::initWithStream(body)) answer = packet->getAnswer();
        }
        // Rows from an answer cut short would show the securities it lacks as gone.
        if (!answer || answer->getError() != 0 || answer->readError())
            return takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
        // The old rows are dropped only now that the answer has proved readable, so a failed
        // answer leaves the list as it was. takeRealTimeData appends, which is why the clear has
        // to come first.
        tableDataSource_.clear();
        takeRealTimeData(answer->getRealTimeDatas());
        reloadRows();
        didLoadRows();
        return true;
    }
    return onOtherNetResponse(event);
}

bool ZkQuoteListPage::takeBasicData(const std::shared_ptr<ZkNetEvent>& event) {
    std::shared_ptr<ZkQuoteFieldAnsData> fields;
    if (auto body = event->getMessageBody()) {
        if (auto packet = ZkQuoteFieldPacket::initWithStream(body))
            fields = packet->getAnsFieldData();
    }
    if (!fields || fields->getError() != 0 || fields->readError()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
        return false;
    }
    // Adds or overwrites one entry for each security asked for. Entries of other securities stay
    // in the map; they do no harm to the rows, which follow the records of the realtime answer.
    for (const auto& code : codeInfoArray_)
        basicDataDic_[code] = staticInfoFor(*code, fields.get());
    return true;
}

// With null fields the result holds just the code and the type, enough to identify the row. A name
// the answer lacks becomes an empty string.
std::shared_ptr<ZkStockStaticInfo> ZkQuoteListPage::makeStaticInfo(
    const ZkCodeInfo& code, const ZkQuoteFieldAnsData* fields) {
    auto info = ZkStockStaticInfo::init();
    info->setCode(code.getCode());
    info->setType(code.getCodeType());
    if (!fields) return info;
    const std::string& c = code.getCode();
    info->setName(fields->getStockNameWidth(c).value_or(""));
    // The change of a future is measured from the previous settlement price, that of other
    // securities from the last close.
    info->setPreviousPrice(info->future() ? fields->getPrevSettlementPrice(c)
                                          : fields->getLastClosePriceWidth(c));
    info->setOpenPrice(fields->getOpenPriceWithCode(c));
    info->setHand(fields->getHandWithCode(c));
    info->setFiveDayVol(static_cast<float>(fields->getFiveDayVolumnWidth(c)));
    info->setUpLimitPrice(fields->getUpLimitWithCode(c));
    info->setDownLimitPrice(fields->getDownLimitWithCode(c));
    info->setEps(fields->getPerIncomeWithCode(c));
    info->setShares(fields->getCapitalizationPassAWidth(c));
    info->setTotalShare(fields->getCapitalizationTotal(c));
    info->setNetAssert(fields->getFinancePerAssets(c));
    const float quarter = fields->getCurrentQuarter(c);
    // Converting NaN or infinity to an integer is undefined in C++, so a quarter that is not
    // finite is stored as 0.
    info->setQuarter(std::isfinite(quarter) ? static_cast<int32_t>(quarter) : 0);
    return info;
}

// The record may be null, and the new price is then left unset. Animation is off for rows built
// from an answer; mergePushedRecords turns it on for the rows a push changes.
std::shared_ptr<ZkStockTableDataModel> ZkQuoteListPage::makeRow(
    const std::shared_ptr<ZkStockStaticInfo>& info, const std::shared_ptr<ZkRealtimeData>& record) {
    auto row = ZkStockTableDataModel::init();
    row->setAnimated(false);
    if (record) row->setNewPrice(newPriceOf(*record));
    row->setStaticData_realTimeData(info, record);
    return row;
}

// Rows are appended in the order of the records, not in that of codeInfoArray_. Records without a
// security or without basic data are skipped, so there can be fewer rows than records.
void ZkQuoteListPage::takeRealTimeData(
    const std::vector<std::shared_ptr<ZkRealtimeData>>& records) {
    for (const auto& record : records) {
        if (!record || !record->codeInfo()) continue;
        auto it = basicDataDic_.find(record->codeInfo());
        // The lookup uses find because operator[] would add an empty entry for each unknown
        // security.
        if (it == basicDataDic_.end()) continue;
        tableDataSource_.push_back(makeRow(it->second, record));
    }
}

bool ZkQuoteListPage::takeNoAnswer(const ZkNetEvent& event) {
    return takeFailedAnswer(ZkAnswerRetry::failureOf(event).value_or(ZkAnswerRetry::Failure::Lost));
}

// Leaves the rows alone and shows the reason over them. The retry is told whether it has to ask
// again itself; a page whose own timer repeats the request needs no second one. The result is true
// in every case so that onNetResponse can return it as "event taken".
bool ZkQuoteListPage::takeFailedAnswer(ZkAnswerRetry::Failure failure) {
    showNoAnswerLine(ZkAnswerRetry::textOf(failure));
    retry_.missed(!asksAgainItself());
    return true;
}

// The label is made on first use and then reused; reloadRows hides it again when rows arrive. Its
// place is worked out on each call, since it depends on whether there are rows at the moment.
void ZkQuoteListPage::showNoAnswerLine(const char* text) {
    if (!stockTableView_) return;
    if (!noAnswerLabel_) {
        noAnswerLabel_ = std::make_shared<pf::Label>(pf::Rect{});
        noAnswerLabel_->setTextAlignment(pf::TextAlignment::Center);
        noAnswerLabel_->setTextColor(pf::Color::white(0.8));
        noAnswerLabel_->setFont(pf::Font::systemFontOfSize(15));
        noAnswerLabel_->setNumberOfLines(2);
        // The line lies over the table, so it must not catch the touches meant for the rows under
        // it.
        noAnswerLabel_->setUserInteractionEnabled(false);
    }
    // Over the fixed left part, which shows in every layout: where the first row would be on an
    // empty list, else along the bottom, so that the rows kept stay readable above it.
    const double width = stockTableView_->leftTableWidth();
    if (tableDataSource_.empty()) {
        noAnswerLabel_->setFrame({0, kHeaderHeight, width, kRowHeight});
        noAnswerLabel_->setBackgroundColor(pf::Color::clear());
    } else {
        noAnswerLabel_->setFrame(
            {0, bounds().height() - kNoAnswerLineHeight, width, kNoAnswerLineHeight});
        noAnswerLabel_->setBackgroundColor(pf::Color::rgba(0, 0, 0, 0.75));
    }
    noAnswerLabel_->setText(text);
    noAnswerLabel_->setHidden(false);
    addSubview(noAnswerLabel_);
    bringSubviewToFront(noAnswerLabel_.get());
}

// A hidden label still holds its last text, so the hidden state has to be checked before the text
// is returned.
std::string ZkQuoteListPage::noAnswerText() const {
    return noAnswerLabel_ && !noAnswerLabel_->isHidden() ? noAnswerLabel_->text() : std::string();
}

bool ZkQuoteListPage::askAgain() {
    // A page no longer shown asks when it is shown again.
    if (!superview()) return false;
    // Holds the page for the length of the call, so that it cannot be destroyed while sendRequest
    // is still running in it.
    const auto self = weak_from_this().lock();
    sendRequest();
    return true;
}

// Call this after tableDataSource_ has been replaced. It ends the retry, allows a new reorder
// request and works out the direction of the list from its own figures.
void ZkQuoteListPage::reloadRows() {
    retry_.answered();
    reorderAsked_ = false;
    answeredDescending_.reset();
    const auto figures = orderingFigures();
    std::optional<double> last;
    // The first two figures that differ decide the direction. For 5.2, 5.2, none, 3.1 the
    // comparison is 3.1 with 5.2, so the list counts as descending. If all figures are equal or
    // missing, the direction stays unset and figuresInOrder accepts either one.
    for (const auto& figure : figures) {
        if (!figure) continue;
        if (last && *figure != *last) {
            answeredDescending_ = *figure < *last;
            break;
        }
        last = figure;
    }
    if (noAnswerLabel_) noAnswerLabel_->setHidden(true);
    // The subscription is renewed apart from the redraw, because reloadTables returns early when
    // the texts on screen would not change.
    followShownRows();
    reloadTables();
}

namespace {

// Everything a row shows: its code, each column's text and colour.
std::string shownTextsOf(const ZkStockTableDataModel& row) {
    std::string texts = row.codeInfo() ? row.codeInfo()->getCode() : std::string();
    for (const auto& name : ZkStockTableDataModel::columnNames()) {
        // The separator keeps neighbouring columns apart; without it "1" and "23" would give the
        // same text as "12" and "3".
        texts += '\x1f';
        texts += row.getColumnValueByName(name).value_or("");
        if (auto c = row.getColumnColorByName(name)) {
            // As the eight bits a channel is drawn with: cheap to write, and apart where the
            // screen shows them apart.
            static constexpr char kHex[] = "0123456789abcdef";
            texts += ':';
            for (double v : {c->red, c->green, c->blue, c->alpha}) {
                // std::clamp does not remove NaN, and rounding NaN gives no defined number, so
                // channels that are not finite are taken as 0.
                const double channel = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
                // Written as two hex digits: a channel of 0.8 becomes 204, which is 12 times 16
                // plus 12, so "cc".
                const auto bits = static_cast<unsigned>(std::lround(channel * 255));
                texts += kHex[bits >> 4];
                texts += kHex[bits & 15];
            }
        }
    }
    return texts;
}

}  // namespace

// Redraws only if something visible would change: the texts of the new rows are compared with
// those last shown, and equal texts leave the tables untouched.
void ZkQuoteListPage::reloadTables() {
    if (!stockTableView_ || !reloadsRows()) return;
    // A push updates cells without rewriting shownRowTexts_, which keeps pushes cheap. The texts
    // of those rows are brought up to date here, from the models that were pushed, before the
    // comparison; otherwise a return to the older values would look like no change.
    for (const auto& [row, model] : pushedShownRows_) {
        if (row < shownRowTexts_.size()) shownRowTexts_[row] = shownTextsOf(*model);
    }
    pushedShownRows_.clear();
    std::vector<std::string> texts;
    texts.reserve(tableDataSource_.size());
    for (const auto& row : tableDataSource_) texts.push_back(row ? shownTextsOf(*row) : "");
    // Equal texts count only if the table really holds that many rows, which is not so for a list
    // that was never loaded into it. An empty list is always reloaded.
    const auto& left = stockTableView_->leftTableView();
    const bool shown = left && left->numberOfSections() > 0 &&
                       left->numberOfRowsInSection(0) == static_cast<int>(texts.size());
    if (shown && !texts.empty() && texts == shownRowTexts_) return;
    shownRowTexts_ = std::move(texts);
    stockTableView_->reloadAllTableDataWithCount(static_cast<uint32_t>(tableDataSource_.size()));
}

// --- Push ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ZkCodeInfo>> ZkQuoteListPage::getAutoPushDataWithPushType(int32_t) {
    // The push type is not looked at: the answer is always the securities of the current rows.
    // followShownRows uses it too, to find out whether there is anything to subscribe to.
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    codes.reserve(tableDataSource_.size());
    for (const auto& row : tableDataSource_) {
        if (row->codeInfo()) codes.push_back(row->codeInfo());
    }
    return codes;
}

void ZkQuoteListPage::followShownRows() {
    // My stocks being edited follows nothing until the edit ends.
    if (!subscribesToPush() || gone_ || !reloadsRows()) return;
    // Registering no securities would leave the old ones subscribed.
    if (getAutoPushDataWithPushType(0).empty()) {
        ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
        return;
    }
    if (auto self = std::dynamic_pointer_cast<ZkAutoPushDelegate>(weak_from_this().lock()))
        ZkNetworkController::registerAutoPush(self);
}

void ZkQuoteListPage::componentWillDisplay() {
    // This only lifts the bar on subscribing. The subscription itself comes back when
    // followShownRows next runs, from reloadRows.
    gone_ = false;
}

void ZkQuoteListPage::componentWillDisappear() {
    // An answer still on its way may arrive after this and reload the rows; with gone_ set,
    // followShownRows does not subscribe the hidden page again.
    gone_ = true;
    ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
}

// Merges the records into the rows, updates the cells and then checks the order. A page without an
// ordering column has no figures, which count as in order, so it never asks again from here.
void ZkQuoteListPage::onAutoPushDataArrived(const ZkAutoPushRecords& records) {
    const auto changed = mergePushedRecords(tableDataSource_, records, keepsPriceWithoutQuote());
    showPushedRows(changed);
    // A ranking is an order: rows a push moved past their neighbours are asked for again.
    if (changed.empty() || reorderAsked_ || gone_ || !superview()) return;
    if (figuresInOrder(orderingFigures(), answeredDescending_)) return;
    // Pushes can come faster than the answer. The flag holds further requests back until
    // reloadRows clears it, or each push would send another one while the order is broken.
    reorderAsked_ = true;
    sendRequest();
}

void ZkQuoteListPage::onTradingDayBegan(const ZkAutoPushRecords&) {
    if (gone_) return;
    zktradingday::askAgainIfShown(*this, [this] { sendRequest(); });
}

// One entry for each row, empty where the row has no readable figure, or no entries at all without
// an ordering column. The figures come from the displayed text, so two rows that show the same
// rounded value count as equal.
std::vector<std::optional<double>> ZkQuoteListPage::orderingFigures() const {
    std::vector<std::optional<double>> figures;
    const auto column = orderingColumn();
    if (!column) return figures;
    for (const auto& row : tableDataSource_) {
        auto text = row ? row->columnValueByName(*column) : std::nullopt;
        figures.push_back(text ? figureOfText(*text) : std::nullopt);
    }
    return figures;
}

// A sort type without a column here gives nullopt. When orderingColumn returns that, the order of
// the list is simply not checked after a push.
std::optional<std::string> ZkQuoteListPage::columnOfSortType(int32_t sortType) {
    static const std::map<int32_t, const char*> columns = {
        {10057, "涨跌幅"},  {10049, "现价"},   {10051, "总金额"},  {10171, "总量"},
        {10061, "换手率"},  {10060, "振幅"},   {10062, "量比"},    {10063, "委比"},
        {11000, "当日DDX"}, {11001, "3日DDX"}, {11002, "10日DDX"}, {11003, "主力净流入"}};
    auto found = columns.find(sortType);
    if (found == columns.end()) return std::nullopt;
    return std::string(found->second);
}

// Turns a displayed text back into a number for comparing. "-1.25万" loses its unit and sign,
// leaving 1.25, and gives -12500; "3.5%" gives 3.5, since percent keeps its own scale; "--" leaves
// "-" and gives nullopt.
std::optional<double> ZkQuoteListPage::figureOfText(const std::string& text) {
    std::string t = pf::text::trim(text);
    double scale = 1;
    auto endsWith = [&](std::string_view tail) {
        return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    };
    // At most one unit is taken off. A text with two, such as "1万亿", keeps the first one, fails
    // the decimal test below and gives no figure.
    for (const auto& [tail, factor] :
         {std::pair<std::string_view, double>{"%", 1}, {"万", 1e4}, {"亿", 1e8}}) {
        if (endsWith(tail)) {
            t.resize(t.size() - tail.size());
            scale = factor;
            break;
        }
    }
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.erase(0, 1);
    // A plain decimal only, read whatever the process's locale says of the decimal point.
    const bool decimal =
        !t.empty() && std::count(t.begin(), t.end(), '.') <= 1 &&
        std::all_of(t.begin(), t.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (!decimal || t == ".") return std::nullopt;
    // The sign was cut from t above, so it is read from the original text again. That text cannot
    // be empty here, because t still holds digits.
    const bool negative = pf::text::trim(text).front() == '-';
    return (negative ? -1 : 1) * pf::text::doubleValue(t) * scale;
}

// Checks neighbours while skipping missing figures. Equal neighbours break neither direction: 5,
// 3, 3, 1 is descending but not ascending. Fewer than two figures are in order either way, and
// without a known direction one of the two is enough.
bool ZkQuoteListPage::figuresInOrder(const std::vector<std::optional<double>>& figures,
                                     std::optional<bool> descending) {
    bool up = true, down = true;
    std::optional<double> last;
    for (const auto& figure : figures) {
        if (!figure) continue;
        if (last) {
            if (*figure > *last) down = false;
            if (*figure < *last) up = false;
        }
        last = figure;
    }
    if (!descending) return up || down;
    return *descending ? down : up;
}

// The indexes must belong to the current tableDataSource_, as those returned by mergePushedRecords
// do.
void ZkQuoteListPage::showPushedRows(const std::vector<size_t>& rows) {
    if (rows.empty() || !stockTableView_ || !reloadsRows()) return;
    // Tables that do not hold the page's rows (a list built and not shown yet) take them whole,
    // and so do those of a page out of the window, whose rows nothing draws until it comes back.
    const auto count = static_cast<int>(tableDataSource_.size());
    if (!stockTableView_->window() ||
        stockTableView_->leftTableView()->numberOfRowsInSection(0) != count ||
        stockTableView_->rightTableView()->numberOfRowsInSection(0) != count) {
        reloadTables();
        return;
    }
    // Cells are changed in place, without a reload. A row that has no cell now takes its new
    // values from tableDataSource_ in tableView_cellForRowAtIndexPath when it scrolls into view.
    for (size_t row : rows) {
        for (const auto& shown : stockTableView_->cellsOfRow(static_cast<int32_t>(row))) {
            if (auto cell = std::dynamic_pointer_cast<ZkStockTableCell>(shown))
                cell->takePushedRow(tableDataSource_[row]);
        }
        // The tables show the pushed row now.
        if (row < shownRowTexts_.size() && tableDataSource_[row])
            pushedShownRows_[row] = tableDataSource_[row];
    }
}

// Changes the row models themselves, although the vector is const, and returns the indexes of the
// changed rows in ascending order. Rows without a record keep their figures.
std::vector<size_t> ZkQuoteListPage::mergePushedRecords(
    const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows,
    const ZkAutoPushRecords& records, bool keepPriceWithoutQuote) {
    std::vector<size_t> changed;
    if (records.empty()) return changed;
    // A shared_ptr key would by default be compared by address, while a row and a pushed record
    // can hold separate objects for one security; hence the map's own hash and equality.
    std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkRealtimeData>,
                       ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>
        byCode;
    for (const auto& object : records) {
        auto record = std::dynamic_pointer_cast<ZkRealtimeData>(object);
        // The later of two records for one security counts.
        if (record && record->codeInfo()) byCode[record->codeInfo()] = record;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Switched off for every row first, so that a row animated by an earlier push does not
        // stay so when this push leaves it out.
        row->setAnimated(false);
        auto it = row->codeInfo() ? byCode.find(row->codeInfo()) : byCode.end();
        if (it == byCode.end()) continue;
        const std::shared_ptr<ZkRealtimeData>& record = it->second;
        row->setAnimated(true);
        // A record without a quote would set the price to 0. With keepPriceWithoutQuote the row
        // keeps its last price instead.
        if (!keepPriceWithoutQuote || record->realTimeData()) row->setNewPrice(newPriceOf(*record));
        row->setRealTimeData(record);
        changed.push_back(i);
    }
    return changed;
}

// --- Choosing a row --------------------------------------------------------------------------

void ZkQuoteListPage::selectItemWithRow(int32_t row) {
    if (!stockTableView_) return;
    // The selection moves to a row at once (the row already selected keeps it as it is); it
    // fades away only when there is no row to take it.
    if (row < 0 || row >= static_cast<int32_t>(tableDataSource_.size())) {
        stockTableView_->hideTableSelectionAnimation(true);
        return;
    }
    stockTableView_->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(row, 0), false, 0);
}

// Null for an index outside the rows and for a row without a security. openRowInQuotePage passes
// that null on to openSecurity unchecked.
std::shared_ptr<ZkStockBasicInfo> ZkQuoteListPage::basicInfoOfRow(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(tableDataSource_.size())) return nullptr;
    const auto& model = tableDataSource_[static_cast<size_t>(row)];
    if (!model || !model->codeInfo()) return nullptr;
    return ZkStockBasicInfo::initWithName_code_andType(model->stockName().value_or(""),
                                                       model->codeInfo()->getCode(),
                                                       model->codeInfo()->getCodeType());
}

void ZkQuoteListPage::synchronizeToQuotePageWithIndex(int32_t row) {
    openRowInQuotePage(row);
}

bool ZkQuoteListPage::openRowInQuotePage(int32_t row, uint32_t message) {
    return zkopen::openSecurity(basicInfoOfRow(row), message);
}

// A tap ends the automatic selection, so that a later answer does not move the selection away from
// the user's row. The row is stored in the caller's variable before the quote page is told, so
// code run from there sees the new value.
void ZkQuoteListPage::takeTappedRow(int32_t row, int32_t& selected) {
    _autoSelect = false;
    selected = row;
    synchronizeToQuotePageWithIndex(row);
}

// Acts once each time _autoSelect is set; later refreshes then leave the selection and the quote
// page alone.
void ZkQuoteListPage::selectRowOnce(int32_t row) {
    if (!_autoSelect) return;
    _autoSelect = false;
    selectItemWithRow(row);
    synchronizeToQuotePageWithIndex(row);
}

// The selection comes last because the table must already hold the new rows. If selected lies
// beyond them, nothing is chosen and _autoSelect stays set for the next answer.
void ZkQuoteListPage::showRows(std::vector<std::shared_ptr<ZkStockTableDataModel>> rows,
                               bool pageUp, bool pageDown, int32_t selected) {
    tableDataSource_ = std::move(rows);
    if (stockTableView_) {
        stockTableView_->setPageUpEnable(pageUp);
        stockTableView_->setPageDownEnable(pageDown);
    }
    reloadRows();
    if (selected < static_cast<int32_t>(tableDataSource_.size())) selectRowOnce(selected);
}

// Fills codeInfoArray_ and basicDataDic_ but builds no rows. The result is the count the answer
// states, not the number kept: with a showCount of 20 and 21 rows, 20 are kept and 21 is returned,
// which tells the caller of a next page. On nullopt the failure has already been shown.
std::optional<int32_t> ZkQuoteListPage::takeGeneralSortRows(
    const std::shared_ptr<ZkNetEvent>& event, int32_t showCount) {
    std::shared_ptr<ZkAnsGeneralSort> answer;
    if (auto body = event->getMessageBody()) {
        if (auto packet = ZkQuoteGeneralSort::initWithStream(body))
            answer = packet->getAnsGeneralData();
    }
    // A count its rows do not fill is no ranking: the rows shown stay.
    if (!answer || answer->readError() || !answer->getGeneralSortData()) {
        takeFailedAnswer(ZkAnswerRetry::Failure::Unreadable);
        return std::nullopt;
    }
    // Both are emptied together, and only after the answer was accepted, so the securities and
    // their basic data always belong to the same ranking.
    codeInfoArray_.clear();
    basicDataDic_.clear();
    // The answer holds one row more than a page when there is a next page: that row only
    // tells so, every other row of the answer is shown.
    const auto& rows = *answer->getGeneralSortData();
    // The limit counts positions in the answer, not rows kept. A row without a security uses up
    // its place, and the extra row is not pulled in to fill it.
    for (size_t i = 0; i < rows.size() && static_cast<int32_t>(i) < showCount; ++i) {
        const auto& row = rows[i];
        if (!row.codeInfo()) continue;
        // The ranking supplies name, code, type and previous price only; the other static figures
        // keep what init gives them.
        auto info = ZkStockStaticInfo::init();
        info->setName(row.stockName());
        info->setCode(row.codeInfo()->getCode());
        info->setType(row.codeInfo()->getCodeType());
        info->setPreviousPrice(row.preClose());
        codeInfoArray_.push_back(row.codeInfo());
        basicDataDic_[row.codeInfo()] = info;
    }
    return answer->getGeneralSortSize();
}

void ZkQuoteListPage::setHeaderTitle(const std::string& title) {
    if (stockTableView_) stockTableView_->headerView()->leftHeaderView()->setTitle(title);
}

void ZkQuoteListPage::showHeaderTitleWithSortState(const std::string& title, int32_t state) {
    setHeaderTitle(title);
    if (stockTableView_)
        stockTableView_->headerView()->leftHeaderView()->titleView()->setSortState(state);
}

// In the page's own coordinates. Without an event or a touch the result is the page's origin.
pf::Point ZkQuoteListPage::touchPoint(const pf::TouchEvent* event) {
    pf::Point at{0, 0};
    if (event && !event->allTouches.empty())
        at = (*event->allTouches.begin())->locationInView(this);
    return at;
}

// The middle of the button is taken in the button's own coordinates and then converted to the
// page's, so it holds wherever the header places the button. Bounds of 40 by 20 at the origin give
// 20, 10 before the conversion. Without a table or button the result is 0, 0.
pf::Point ZkQuoteListPage::headerActionPoint() {
    pf::Point at{0, 0};
    if (!stockTableView_) return at;
    const auto& button = stockTableView_->headerView()->leftHeaderView()->rightActionBtn();
    if (!button) return at;
    const pf::Rect b = button->bounds();
    return button->convertPoint_toView(pf::Point{b.x() + b.width() / 2, b.y() + b.height() / 2},
                                       this);
}

// --- Header and tables -----------------------------------------------------------------------

uint32_t ZkQuoteListPage::numberOfColumnsInTableHeaderView(ZkTableHeaderView& header) {
    // The first three columns are fixed on the left and the rest scroll on the right: 12 columns
    // split into 3 and 9, 2 columns into 2 and 0. The comparison before the subtraction matters,
    // as the unsigned count would wrap below zero. The same 3 is the offset in the two callbacks
    // that follow.
    const auto count = static_cast<uint32_t>(tableHeadDataSource_.size());
    if (isLeftHeader(header)) return count < 3 ? count : 3;
    if (isRightHeader(header)) return count > 3 ? count - 3 : 0;
    return 0;
}

std::string ZkQuoteListPage::tableHeaderView_columnNameForColumn(ZkTableHeaderView& header,
                                                                 uint32_t column) {
    const auto& all = columns();
    // Each half counts its columns from 0, so column 0 on the right is entry 3 of columns().
    const size_t index = isLeftHeader(header) ? column : column + 3;
    if (!isLeftHeader(header) && !isRightHeader(header)) return {};
    return index < all.size() ? all[index].name : std::string();
}

std::shared_ptr<ZkTableHeaderTitleView> ZkQuoteListPage::tableHeaderView_titleViewForColumn(
    ZkTableHeaderView& header, uint32_t column) {
    if (!isLeftHeader(header) && !isRightHeader(header)) return nullptr;
    const size_t index = isLeftHeader(header) ? column : column + 3;
    return index < tableHeadDataSource_.size() ? tableHeadDataSource_[index] : nullptr;
}

std::optional<double> ZkQuoteListPage::tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                                      uint32_t column) {
    if (isLeftHeader(header)) return column == 0 ? 100.0 : 89.0;
    if (isRightHeader(header)) return 90.0;
    return 0.0;
}

std::optional<double> ZkQuoteListPage::heightOftableHeaderView(ZkTableHeaderView&) {
    return kHeaderHeight;
}

// The left and right tables get the same count whichever one asks, which keeps their rows side by
// side.
int ZkQuoteListPage::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(tableDataSource_.size());
}

std::shared_ptr<pf::TableViewCell> ZkQuoteListPage::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // A cell is returned in every case, even for a row outside the data; such a cell just gets no
    // model from here.
    auto cell = ZkStockTableCell::dequeueForTable(tableView, stockTableView_);
    if (path.row >= 0 && path.row < static_cast<int>(tableDataSource_.size()))
        cell->setDataModel(*tableDataSource_[static_cast<size_t>(path.row)]);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> ZkQuoteListPage::tableView_heightForRowAtIndexPath(pf::TableView&,
                                                                         const pf::IndexPath&) {
    return kRowHeight;
}

// Like takeTappedRow, this ends the automatic selection, but it does not remember the row. Pages
// that keep the selected row override it.
void ZkQuoteListPage::tableView_didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& path) {
    _autoSelect = false;
    synchronizeToQuotePageWithIndex(path.row);
}
