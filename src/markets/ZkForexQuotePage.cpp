/*
 * Shows a paged list of exchange rates under a bar of captions. Displaying the page makes the
 * table query rates from its current start position; the answer comes back to the table itself, is
 * turned into text models and replaces the rows shown. Pulling past an end moves the start by one
 * page and sends the same query again. The start, end and page size kept by the table decide both
 * what is asked for and whether a neighbouring page exists. Table and page must be made through
 * their initWithFrame: the table's constructor attaches no delegate and the page's creates no
 * table.
 */
#include "markets/ZkForexQuotePage.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"

namespace {

// Built during static initialization, it passes the class name, the creator string and the factory
// function to the registrar. Nothing refers to it by name, so removing it as unused would drop
// that registration.
const ZkComponentClassRegistrar kRegistrar(ZkForexQuotePage::kClassName, ZkForexQuotePage::kCreator,
                                           &ZkForexQuotePage::createForexQuotePag);

// The rate row's labels, in declaration order of the cell: x, width, alignment, white text,
// shrinks to fit.
struct LabelPlace {
    double x;
    double width;
    pf::TextAlignment alignment;
    bool white;
    bool shrinks;
};
// From 250 on the columns meet edge to edge: 250 + 240 = 490, 490 + 120 = 610, 610 + 240 = 850,
// and the date ends at 850 + 169 = 1019, inside the 1024-wide row. A changed x or width must be
// carried to its neighbours and to the captions in ZkForexQuotePage::initWithFrame, which keep
// their own numbers.
constexpr LabelPlace kCurrentName{10, 130, pf::TextAlignment::Left, false, true};
constexpr LabelPlace kCurrentCode{130, 120, pf::TextAlignment::Right, false, false};
constexpr LabelPlace kPrice{610, 240, pf::TextAlignment::Right, true, false};
constexpr LabelPlace kBasicName{250, 240, pf::TextAlignment::Right, false, true};
constexpr LabelPlace kBasicCode{490, 120, pf::TextAlignment::Right, false, true};
constexpr LabelPlace kDate{850, 169, pf::TextAlignment::Right, false, true};

std::shared_ptr<pf::Label> makeLabel(const LabelPlace& place) {
    auto label = std::make_shared<pf::Label>(pf::Rect{place.x, 0, place.width, 60});
    label->setFont(ZkConfigration::systemFontOfSize(16));
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(place.alignment);
    label->setTextColor(place.white ? pf::Color::white(1)
                                    : ZkConfigration::uiColorFromString("#c8c8c8"));
    // A long text gets a smaller font instead of being cut, and the baseline setting keeps the
    // shrunken text vertically centred in the row.
    if (place.shrinks) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setBaselineAdjustment(pf::BaselineAdjustment::AlignCenters);
    }
    return label;
}

}  // namespace

// --- Cell ----------------------------------------------------------------------------------------

ZkForexQuoteCell::ZkForexQuoteCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, identifier()) {
    // The list's own background shows through the rows.
    setBackgroundColor(pf::Color::clear());
    contentView()->setBackgroundColor(pf::Color::clear());
    _currentCurrencyName = makeLabel(kCurrentName);
    _currentCurrencyCode = makeLabel(kCurrentCode);
    _priceLabel = makeLabel(kPrice);
    _basicCurrencyName = makeLabel(kBasicName);
    _basicCurrencyCode = makeLabel(kBasicCode);
    _date = makeLabel(kDate);
    for (const auto* label : {&_currentCurrencyName, &_currentCurrencyCode, &_priceLabel,
                              &_basicCurrencyName, &_basicCurrencyCode, &_date})
        contentView()->addSubview(*label);
    _separator = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 1024, 2});
    _separator->setImage(ZkConfigration::getImgFile("line_list"));
    contentView()->addSubview(_separator);
    auto selected = std::make_shared<pf::View>(pf::Rect{0, 0, 1024, 60});
    selected->setBackgroundColor(pf::Color::clear());
    auto selectedImage = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 1024, 60});
    selectedImage->setImage(ZkConfigration::getImgFile("stocktable_selected_bg2"));
    selected->addSubview(selectedImage);
    setSelectedBackgroundView(selected);
}

// Overwrites all six texts on each call, so a reused cell keeps nothing of the rate it showed
// before.
void ZkForexQuoteCell::setData(const ZkForexQuoteModel& model) {
    _currentCurrencyName->setText(model.localcurrencyName());
    _currentCurrencyCode->setText(model.localcurrency());
    _basicCurrencyName->setText(model.basecurrencyName());
    _basicCurrencyCode->setText(model.basecurrency());
    _priceLabel->setText(model.enNewPrice());
    _date->setText(model.date());
}

void ZkForexQuoteCell::setFrame(const pf::Rect& frame) {
    pf::TableViewCell::setFrame(frame);
    // The separator is the last member the constructor creates, so once it exists the six labels
    // can be dereferenced as well.
    if (!_separator) return;
    // A fractional row height is cut to whole units for the labels: 60.5 gives 60.
    const double h = std::trunc(frame.height());
    const std::pair<const std::shared_ptr<pf::Label>*, const LabelPlace*> places[] = {
        {&_currentCurrencyName, &kCurrentName},
        {&_currentCurrencyCode, &kCurrentCode},
        {&_priceLabel, &kPrice},
        {&_basicCurrencyName, &kBasicName},
        {&_basicCurrencyCode, &kBasicCode},
        {&_date, &kDate}};
    for (const auto& [label, place] : places) (*label)->setFrame({place->x, 0, place->width, h});
    _separator->setFrame({0, 0, frame.width(), 2});
}

// --- Table ---------------------------------------------------------------------------------------

ZkForexQuoteTableView::ZkForexQuoteTableView(const pf::Rect& frame) : ZkTableViewOne(frame) {}

ZkForexQuoteTableView::~ZkForexQuoteTableView() {
    // The cast selects the listener base, whose address can differ from the table's own under
    // multiple inheritance. A raw pointer is used because a shared one can no longer be obtained
    // during destruction.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkForexQuoteTableView> ZkForexQuoteTableView::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkForexQuoteTableView>(frame);
    // Has to follow make_shared: the table becomes its own data source and delegate, which a
    // constructor cannot arrange before a shared owner exists.
    table->attachAsOwnDataSourceAndDelegate();
    table->setZkDelegate(std::static_pointer_cast<ZkTableViewOneDelegate>(table));
    table->setMultiPages(false);
    table->setGettingData(false);
    table->setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    return table;
}

// Asks for count_ rows from beginPosition_, so callers that page must move the start first. The
// table must be owned by a shared_ptr, since it hands itself over as the listener.
void ZkForexQuoteTableView::sendRequest() {
    auto packet = ZkForexQuoteQueryPacket::init();
    packet->setPositionStr(std::to_string(beginPosition_));
    packet->setRequestNum(count_);
    ZkNetworkController::sendRequest_Delegate(
        ZkNetEvent::initWithPacketObject(packet.get()),
        std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this()));
}

// A null event or one without a body leaves `rows` empty; addDataSource then keeps the rates on
// screen and only ends the loading state.
bool ZkForexQuoteTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    std::vector<std::shared_ptr<ZkForexQuoteModel>> rows;
    if (event && event->getMessageBody()) {
        auto answer = ZkForexQuoteQueryPacket::initWithStream(event->getMessageBody());
        // A longer answer than asked for gives only the rows asked for.
        answer->keepFirstRows(count_);
        answer->locateRow(0);
        while (answer->nextRow()) {
            auto model = std::make_shared<ZkForexQuoteModel>();
            model->setPositionStr(answer->getPositionStr());
            model->setBasecurrency(answer->getBasecurrency());
            model->setDate(pf::text::format("%d", answer->getDate()));
            model->setBasecurrencyName(answer->getBasecurrencyName());
            model->setLocalcurrency(answer->getLocalcurrency());
            model->setLocalcurrencyName(answer->getLocalcurrencyName());
            // Three decimals, rounded: 6.12367 becomes "6.124".
            model->setEnNewPrice(pf::text::format("%.3f", answer->getEnNewPrice()));
            rows.push_back(std::move(model));
        }
    }
    addDataSource(std::move(rows));
    return true;
}

void ZkForexQuoteTableView::addDataSource(std::vector<std::shared_ptr<ZkForexQuoteModel>> rows) {
    if (!rows.empty()) {
        // Exclusive end of the page: start 20 with 7 rows gives 27. The size must be read before
        // the rows are moved away.
        endPosition_ = beginPosition_ + static_cast<int32_t>(rows.size());
        _tableItemArray = std::move(rows);
        reloadData();
    }
    // Runs for an empty answer too; otherwise the table would stay marked as loading.
    setGettingData(false);
}

void ZkForexQuoteTableView::reloadData() {
    pf::TableView::reloadData();
    if (_tableItemArray.empty()) return;
    const auto first = pf::IndexPath::indexPathForRow_inSection(0, 0);
    selectRowAtIndexPath_animated_scrollPosition(first, false, pf::TableViewScrollPosition::None);
    // Calling the handler directly sets selectedRow_ to 0 without relying on the selecting call to
    // notify the delegate.
    tableView_didSelectRowAtIndexPath(*this, first);
}

bool ZkForexQuoteTableView::willScrollToPrePage() {
    return beginPosition_ > 0;
}

bool ZkForexQuoteTableView::scrollToPrePage() {
    if (beginPosition_ <= 0) return false;
    // Clamped so that a start smaller than one page goes to the beginning: 20 - 20 = 0, and 10 -
    // 20 also gives 0.
    beginPosition_ = std::max(0, beginPosition_ - count_);
    sendRequest();
    return true;
}

bool ZkForexQuoteTableView::willScrollToNextPage() {
    // A full page suggests that more may follow. With count_ 20, rows 0 to 20 allow another page,
    // while 20 to 27 hold only 7 and end the list. When the total is an exact multiple of 20, one
    // further query is made and comes back empty.
    return endPosition_ - beginPosition_ >= count_;
}

bool ZkForexQuoteTableView::scrollToNextPage() {
    if (!willScrollToNextPage()) return false;
    beginPosition_ += count_;
    sendRequest();
    return true;
}

std::shared_ptr<pf::TableViewCell> ZkForexQuoteTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // A row outside the list gets a plain cell under another identifier, so it is not dequeued
    // later as a rate cell.
    if (path.row < 0 || path.row >= static_cast<int>(_tableItemArray.size()))
        return pf::TableViewCell::create(pf::TableViewCellStyle::Default, kDefaultCellIdentifier);
    auto cell = std::dynamic_pointer_cast<ZkForexQuoteCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkForexQuoteCell::identifier()));
    // The cast gives null both when no cell is free and when the free one is of another type;
    // either way a new cell is made.
    if (!cell) cell = std::make_shared<ZkForexQuoteCell>();
    cell->setData(*_tableItemArray[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> ZkForexQuoteTableView::tableView_heightForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    return ZkForexQuoteCell::cellHeight();
}

void ZkForexQuoteTableView::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                              const pf::IndexPath& path) {
    if (isEditing()) return;
    if (path.row < 0 || path.row >= static_cast<int>(_tableItemArray.size())) return;
    // Recorded before the cell is looked up, because a row that is not on screen may have no cell
    // to highlight.
    selectedRow_ = path.row;
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(true);
}

// --- Page ----------------------------------------------------------------------------------------

ZkForexQuotePage::ZkForexQuotePage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

std::shared_ptr<ZkForexQuotePage> ZkForexQuotePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkForexQuotePage>(frame);
    page->setClipsToBounds(true);
    // Starts one unit above the page, and the clipping set above cuts that strip off.
    auto bar = std::make_shared<pf::View>(pf::Rect{0, -1, 1024, 42});
    bar->setBackgroundColor(pf::Color::patternImage(ZkConfigration::getImgFile("zixuntop1")));
    struct Caption {
        const char* text;
        double x;
        double width;
        pf::TextAlignment alignment;
    };
    // Captions sit 5 units right of the columns below them, except the first, which starts 5 left
    // of its column. The last is narrowed to 164 so that it ends where the date does: 855 + 164 =
    // 1019.
    const Caption captions[] = {{"当前货币名称", 5, 130, pf::TextAlignment::Left},
                                {"当前货币", 135, 120, pf::TextAlignment::Right},
                                {"基准货币名称", 255, 240, pf::TextAlignment::Right},
                                {"基准货币", 495, 120, pf::TextAlignment::Right},
                                {"最新价", 615, 240, pf::TextAlignment::Right},
                                {"发生日期", 855, 164, pf::TextAlignment::Right}};
    for (const Caption& c : captions)
        bar->addSubview(page->_generateHintLabel({c.x, 0, c.width, 42}, c.text, c.alignment));
    page->addSubview(bar);
    // Added after the bar, so the table lies in front where the two overlap: the bar reaches down
    // to 41 and the table begins 38 below the top.
    page->_tableView = ZkForexQuoteTableView::initWithFrame({0, 0, 1024, 639});
    page->_tableView->setBackgroundColor(
        pf::Color::patternImage(ZkConfigration::getImgFile("list_leftbg")));
    page->_tableView->setMultiPages(true);
    page->_tableView->setCount(20);
    page->addSubview(page->_tableView);
    // Repeated although the constructor already received the frame: the table did not exist then,
    // and only this call moves it below the bar.
    page->setFrame(frame);
    return page;
}

std::shared_ptr<ZkForexQuotePage> ZkForexQuotePage::createForexQuotePag(const pf::Value&) {
    return initWithFrame({0, 0, 1024, 639});
}

std::shared_ptr<pf::Label> ZkForexQuotePage::_generateHintLabel(const pf::Rect& frame,
                                                                const std::string& text,
                                                                pf::TextAlignment alignment) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(pf::Color::white(1));
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

void ZkForexQuotePage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The null check covers calls made before initWithFrame has created the table. 38 + 601 fills
    // the page height of 639.
    if (_tableView) _tableView->setFrame({frame.x(), frame.y() + 38, 1024, 601});
}

void ZkForexQuotePage::sendRequest() {
    _tableView->sendRequest();
}

void ZkForexQuotePage::componentDidDisplay() {
    // The table keeps its start position while hidden, so coming back asks for the page last
    // requested, not the first one.
    sendRequest();
    if (auto root = ZkViewController::sharedManager()) root->hideRightPageAnimated(false);
}
