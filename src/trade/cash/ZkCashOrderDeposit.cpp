/*
 * Runs the page of booked withdrawals: it asks the counter for the bookings and the product code,
 * and the code's answer in turn starts the query for the free days. Button presses from the rows,
 * the apply button and the form meet in _btnEvent, which picks the action by the button's title.
 * Changes and bookings pass through form_, a cancel through an alert and relay_, and all three
 * leave through sendBusiness and the shared desk_. When the desk asks for fresh figures, the list
 * and the days are queried again. dataArray_ holds the records behind the rows and also decides
 * which offered days are left out.
 */
#include "trade/cash/ZkCashOrderDeposit.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkTradePacket.h"
#include "platform/ui/TableViewCell.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/packets/ZkCashReservedPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// A namespace-scope object, so the class name and its factory are registered during static
// initialisation, without a call from elsewhere.
const ZkComponentClassRegistrar kRegistrar("ZkCashOrderDeposit", "createPage",
                                           &ZkCashOrderDeposit::createPage);

// These titles are both the text on the buttons and the keys _btnEvent compares, so two actions
// must not share one. The form's confirm button reaches the sending branch only if its title
// equals kConfirmTitle.
constexpr const char* kApplyTitle = "预约申请";
constexpr const char* kChangeTitle = "变更";
constexpr const char* kCancelTitle = "取消";
constexpr const char* kConfirmTitle = "确定";
constexpr double kRowHeight = 44;

}  // namespace

// Cuts the ties to the alert and the popover, either of which may still be held elsewhere when the
// page goes. form_ is tested because it stays null until setUp has run.
ZkCashOrderDeposit::~ZkCashOrderDeposit() {
    if (cancelAlert_) cancelAlert_->setDelegate({});
    if (form_) form_->releasePopover();
}

// setUp runs here and not in the constructor because it calls shared_from_this, which works only
// once make_shared has given the page its owner.
std::shared_ptr<ZkCashOrderDeposit> ZkCashOrderDeposit::createPage(const pf::Value& params) {
    (void)params;
    auto page = std::make_shared<ZkCashOrderDeposit>();
    page->setMenuStatus(2);
    page->setNavigationStatus(0);
    page->setUp();
    return page;
}

std::shared_ptr<pf::Button> ZkCashOrderDeposit::makeButton(const std::string& title,
                                                           const std::string& image) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    const pf::Color titleColor =
        image == "query_btn" ? ZkConfigration::uiColorFromString(ZkTextColour::kOnQueryButton)
                             : pf::Color::white(1.0);
    button->setTitleColor_forState(titleColor, pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkStyle::titleFontOnPicture(titleColor));
    button->setTitle_forState(title, pf::ControlStateNormal);
    // The button's action holds the page weakly: a strong pointer would form a cycle through the
    // page's own buttons and keep it alive. A press after the page has gone does nothing.
    std::weak_ptr<ZkCashOrderDeposit> weak =
        std::static_pointer_cast<ZkCashOrderDeposit>(shared_from_this());
    button->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_btnEvent(static_cast<pf::Button&>(sender));
        },
        pf::ControlEventTouchUpInside);
    return button;
}

void ZkCashOrderDeposit::setUp() {
    contentView_ = pf::View::withFrame({});
    contentView_->setBackgroundColor(pf::Color::clear());
    addSubview(contentView_);
    table_ = pf::TableView::withFrame_style({}, pf::TableViewStyle::Grouped);
    table_->setBackgroundColor(pf::Color::clear());
    auto self = std::static_pointer_cast<ZkCashOrderDeposit>(shared_from_this());
    table_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(self));
    contentView_->addSubview(table_);
    applyButton_ = makeButton(kApplyTitle, "trade/btn_enter_blue");
    applyButton_->setFrame({37.5, 8, 595, 40});
    applyButton_->setIdentifier("depositApply");
    contentView_->addSubview(applyButton_);
    form_ = ZkCashOrderDepositPopView::initWithFrame_sendParams({0, 0, 265, 210}, pf::Value());
    form_->setDelegate(std::weak_ptr<ZkCashOrderDepositPopViewDelegte>(self));
    relay_ = std::make_shared<zkcash::AlertRelay>();
    std::weak_ptr<ZkCashOrderDeposit> weak = self;
    // Handles the end of the cancel question. The address check ignores an alert that is not the
    // current one, and cancelAlert_ is reset whichever button was pressed, since a set pointer
    // blocks the next question. Index 0 goes on to the cancel, provided the desk has not become
    // busy while the alert was open.
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto page = weak.lock();
        if (!page || &alert != page->cancelAlert_.get()) return;
        page->cancelAlert_.reset();
        if (index == 0 && !page->desk_.busy()) page->sendSetRequestCancel();
    };
}

// Centres a column 670 wide: a page 1024 wide gives x = floor(354 / 2) = 177, while one narrower
// than 670 gives 0 instead of a negative offset. A size of zero is skipped, so the earlier frame
// stays.
void ZkCashOrderDeposit::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Size size = bounds().size;
    if (size.width == 0 || size.height == 0) return;
    const double x = std::max(0.0, std::floor((size.width - 670) / 2));
    contentView_->setFrame({x, 20, 670, size.height - 40});
}

// The table grows with its rows up to nine, and the apply button sits 8 below it. Three rows give
// a height of 44 * 3 + 90 = 222 and a button at 230; nine or more give 486 and 494. The cap limits
// the frame alone, and the data source still reports every row.
void ZkCashOrderDeposit::layoutTable() {
    const int n = std::min<int>(static_cast<int>(source_.size()), 9);
    table_->setFrame({0, 0, 670, kRowHeight * n + 90});
    applyButton_->setFrame({37.5, kRowHeight * n + 98, 595, 40});
    table_->reloadData();
}

bool ZkCashOrderDeposit::sendPacket(ZkTablePacket& packet, int32_t senderId) {
    return zkcash::sendPacket(packet, senderId, [this](const std::shared_ptr<ZkNetEvent>& e) {
        return sendRequest_Delegate(e);
    });
}

// The days are not asked for here, because their query needs the product code; responseForFundCode
// sends it once the code has arrived.
void ZkCashOrderDeposit::componentWillDisplay() {
    sendRequestForTableList();
    sendRequestForFundCode();
}

void ZkCashOrderDeposit::componentWillDisappear() {
    form_->closePopover();
}

void ZkCashOrderDeposit::componentDidDisappear() {
    // A business out still ends, told by a notice once the page is gone.
    desk_.leave();
}

void ZkCashOrderDeposit::sendBusiness(ZkTablePacket& packet, int32_t senderId,
                                      const zkorder::Business& business, const std::string& title) {
    zkorder::OrderDesk::Order how;
    how.title = title;
    // The desk calls back only while it (a member) lives and the page is shown.
    how.clearForm = [this] { form_->closePopover(); };
    // responseForDateList leaves out the days found in dataArray_ at the moment its answer
    // arrives, so the list is asked for first.
    how.askAgain = [this] {
        sendRequestForTableList();
        sendRequestForDateList();
    };
    zkcash::sendOnDesk(desk_, packet, senderId, business, std::move(how));
}

void ZkCashOrderDeposit::sendRequestForTableList() {
    auto query = zktrade::stamped<ZkCashReservedQuery>();
    sendPacket(*query, kSenderList);
}

void ZkCashOrderDeposit::sendRequestForFundCode() {
    auto query = zktrade::stamped<ZkCashProductRegQuery>();
    sendPacket(*query, kSenderFundCode);
}

void ZkCashOrderDeposit::sendRequestForDateList() {
    auto query = zktrade::stamped<ZkCashReservedDateQuery>();
    query->setStockCode(fundCode_);
    sendPacket(*query, kSenderDates);
}

// Without a pressed record nothing is sent. The day comes from that record and not from the form's
// field, whose text responseForDateList may overwrite; only the amount is read from the form.
void ZkCashOrderDeposit::sendSetRequestChange() {
    if (!pressed_) return;
    const std::string amount = form_->cashRetainShareField()->text();
    auto packet = zktrade::stamped<ZkCashReservedEditPacket>();
    packet->setStockCode(pressed_->stockCode);
    // The day goes as the list gave it; only a cancel writes it without its hyphens.
    packet->setValidDate(pressed_->validDate);
    packet->setReserveBalance(amount);
    sendBusiness(*packet, kSenderChange, kChangeBusiness,
                 "预约变更 " + pressed_->validDate + " " + amount);
}

// Works on cancelling_ and not on pressed_, which a press on another row's change button would
// replace. The title keeps the day as the list showed it, while the packet carries it without
// hyphens.
void ZkCashOrderDeposit::sendSetRequestCancel() {
    if (!cancelling_) return;
    auto packet = zktrade::stamped<ZkCashReservedCancelPacket>();
    packet->setStockCode(cancelling_->stockCode);
    packet->setValidDate(zkcash::withoutDashes(cancelling_->validDate));
    sendBusiness(*packet, kSenderCancel, kCancelBusiness, "预约取消 " + cancelling_->validDate);
}

// The day is read from the field, not from the label that a change shows in its place. fundCode_
// must be filled by now, which the confirm branch of _btnEvent checks before calling.
void ZkCashOrderDeposit::sendSetRequestApply() {
    const std::string amount = form_->cashRetainShareField()->text();
    const std::string day = form_->cashSetDateField()->text();
    auto packet = zktrade::stamped<ZkCashReservedRegPacket>();
    packet->setStockCode(fundCode_);
    packet->setReserveBalance(amount);
    packet->setValidDate(day);
    sendBusiness(*packet, kSenderApply, kBookingBusiness, "预约申请 " + day + " " + amount);
}

void ZkCashOrderDeposit::_btnEvent(pf::Button& button) {
    const std::string title = button.titleForState(pf::ControlStateNormal);
    // Returns a copy, so the record outlives a refresh of dataArray_. An index outside the list
    // gives nothing, which can happen when a button's tag is older than the present records.
    auto recordOf = [&](int index) -> std::optional<Record> {
        if (index < 0 || static_cast<size_t>(index) >= dataArray_.size()) return std::nullopt;
        return dataArray_[static_cast<size_t>(index)];
    };
    if (title == kChangeTitle) {
        currentIndex_ = button.tag();
        pressed_ = recordOf(currentIndex_);
        if (!pressed_) return;
        // The caption is more than text: the confirm branch compares it with kChangeCaption to
        // tell a change from a new booking. It therefore has to be set each time the form is
        // opened.
        form_->cashSetDate()->setText(ZkCashOrderDepositPopView::kChangeCaption);
        form_->cashSetDateField()->setText(pressed_->validDate);
        form_->cashSetDateLabel()->setText(pressed_->validDate);
        // A change keeps its day, so the day is shown as a plain label and the field for choosing
        // one is hidden. The apply branch sets both the other way round, as the same form serves
        // both.
        form_->cashSetDateLabel()->setHidden(false);
        form_->cashSetDateField()->setHidden(true);
        form_->popOver(button);
    } else if (title == kApplyTitle) {
        // Starts from the first free day, or from empty text while no days are known. The amount
        // is emptied so that one typed earlier does not carry over into a new booking.
        form_->cashSetDateField()->setText(dateArray_.empty() ? "" : dateArray_.front());
        form_->cashRetainShareField()->setText("");
        form_->cashSetDate()->setText(ZkCashOrderDepositPopView::kNewCaption);
        form_->cashSetDateLabel()->setHidden(true);
        form_->cashSetDateField()->setHidden(false);
        form_->popOver(button);
    } else if (title == kConfirmTitle) {
        // The form stays open while an earlier business is out.
        if (desk_.busy()) return;
        // The day and the amount go as entered and the counter judges them; only a booking
        // without the product, whose code would go empty, is stopped.
        const bool change =
            form_->cashSetDate()->text() == ZkCashOrderDepositPopView::kChangeCaption;
        if (!change && fundCode_.empty()) {
            ZkConfigration::MessageBox(kNoProduct);
            return;
        }
        if (change) {
            sendSetRequestChange();
        } else {
            sendSetRequestApply();
        }
        // The form closes straight after the send, without waiting for the counter's answer. On
        // the two early returns above it stays open with what was entered.
        form_->closePopover();
    } else if (title == kCancelTitle) {
        // One question at a time: a second press while the alert is up would otherwise replace the
        // record that the first alert asks about.
        if (cancelAlert_ || desk_.busy()) return;
        currentIndex_ = button.tag();
        pressed_ = recordOf(currentIndex_);
        if (!pressed_) return;
        // Set before the alert is shown, because the answer to the alert leads to
        // sendSetRequestCancel, which reads this copy.
        cancelling_ = pressed_;
        cancelAlert_ = zkcash::showConfirmation("提示", "确定取消", relay_);
    }
}

// Returns false for a failed answer, after showing its text, and true for a success or a null
// event. Successes go on to handleSuccess, which has work only for the three queries; other
// senders fall through its default case.
bool ZkCashOrderDeposit::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const int32_t sender = event->getSenderId();
    if (auto failure = zkcash::failureOf(*event)) {
        // For the list query this error number stands for having no bookings, so no message is
        // shown. The table shrinks to nothing and the apply button moves up to where setUp first
        // placed it. The same number from another sender is shown as an ordinary failure.
        if (sender == kSenderList && ZkTradePacket(*event).getErrorNO() == kEmptyList) {
            table_->setFrame({});
            applyButton_->setFrame({37.5, 8, 595, 40});
            return false;
        }
        ZkConfigration::MessageBox(*failure);
        return false;
    }
    handleSuccess(sender, event);
    return true;
}

void ZkCashOrderDeposit::handleSuccess(int32_t sender, const std::shared_ptr<ZkNetEvent>& event) {
    switch (sender) {
        case kSenderList:
            responseForTableList(event);
            break;
        case kSenderFundCode:
            responseForFundCode(event);
            break;
        case kSenderDates:
            responseForDateList(event);
            break;
        default:
            break;
    }
}

// Builds the records and their display lines side by side, so that one row index serves both:
// source_ fills the cell, and the button's tag finds the record in dataArray_. Both are replaced
// together before layoutTable reloads the table. A missing column becomes empty text and the row
// is kept.
void ZkCashOrderDeposit::responseForTableList(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkCashReservedQuery::initWithEvent(*event);
    std::vector<Record> records;
    std::vector<std::string> lines;
    answer->locateRow(0);
    while (answer->nextRow()) {
        Record r{answer->getStockCode().value_or(""), answer->getValidDate().value_or(""),
                 answer->getReserveBalance().value_or(""), answer->getInitDate().value_or("")};
        lines.push_back(r.validDate + "  " + r.reserveBalance);
        records.push_back(std::move(r));
    }
    dataArray_ = std::move(records);
    source_ = std::move(lines);
    layoutTable();
}

// An answer with fewer than two rows leaves fundCode_ as it was. An empty code stops the chain
// here, so dateArray_ is not refreshed by this answer.
void ZkCashOrderDeposit::responseForFundCode(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkCashProductRegQuery::initWithEvent(*event);
    if (answer->getRowCount() < 2) return;
    fundCode_ = answer->getFundCode().value_or("");
    if (!fundCode_.empty()) sendRequestForDateList();
}

void ZkCashOrderDeposit::responseForDateList(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkCashReservedDateQuery::initWithEvent(*event);
    std::vector<std::string> dates;
    auto column = ZkChoiceGroup::init();
    answer->locateRow(0);
    while (answer->nextRow()) {
        const std::string day = answer->getValidDate().value_or("");
        if (day.empty()) continue;
        // Only the booked day loses its hyphens before the comparison, so a match depends on the
        // counter offering its days without them. Booked days are dropped, and with them the
        // chance to pick the same day twice.
        const bool booked = std::any_of(dataArray_.begin(), dataArray_.end(), [&](const Record& r) {
            return zkcash::withoutDashes(r.validDate) == day;
        });
        if (booked) continue;
        dates.push_back(day);
        column->addItem(ZkChoiceItem::initWithCaption_value(day, day));
    }
    dateArray_ = std::move(dates);
    // Preselects the first free day, also when the form is already open. A change is not affected,
    // since it sends the day of its pressed record.
    if (!dateArray_.empty()) form_->cashSetDateField()->setText(dateArray_.front());
    form_->initDatePicker(column);
}

// Counts source_, the same vector the cells read, so the row count and the texts cannot differ
// between reloads.
int ZkCashOrderDeposit::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(source_.size());
}

// Makes a new cell on each call, so the two buttons are added once and do not pile up on a reused
// one. The tag carries the row to _btnEvent, which uses it as the index of the record. A row past
// the end of source_ gets an empty text instead of an out-of-range read.
std::shared_ptr<pf::TableViewCell> ZkCashOrderDeposit::tableView_cellForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath& indexPath) {
    auto cell = pf::TableViewCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                 "ZkCashOrderDepositCell");
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const auto row = static_cast<size_t>(indexPath.row);
    cell->textLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    cell->textLabel()->setText(row < source_.size() ? source_[row] : "");
    auto change = makeButton(kChangeTitle, "query_btn");
    change->setFrame({460, 8, 60, 28});
    change->setTag(indexPath.row);
    change->setIdentifier("depositChange" + std::to_string(indexPath.row));
    cell->contentView()->addSubview(change);
    auto cancel = makeButton(kCancelTitle, "query_btn");
    cancel->setFrame({530, 8, 60, 28});
    cancel->setTag(indexPath.row);
    cancel->setIdentifier("depositCancel" + std::to_string(indexPath.row));
    cell->contentView()->addSubview(cancel);
    return cell;
}

// Looks a button up by its title among the cell's subviews; the cast skips views that are not
// buttons. The result is null when the table has no cell for the row or no button has that title,
// so callers must check it.
std::shared_ptr<pf::Button> ZkCashOrderDeposit::rowButton(int row, const std::string& title) const {
    auto cell = table_->cellForRowAtIndexPath(pf::IndexPath::indexPathForRow_inSection(row, 0));
    if (!cell) return nullptr;
    for (const auto& view : cell->contentView()->subviews()) {
        auto button = std::dynamic_pointer_cast<pf::Button>(view);
        if (button && button->titleForState(pf::ControlStateNormal) == title) return button;
    }
    return nullptr;
}
