/*
 * Shows one server site as a table row and measures how quickly that site answers. A speed-test
 * thread posts the timing request through its own manager, and the answer, error or time-out is
 * reduced to an outcome with a display text. That result is then queued to the main thread, which
 * updates the label and tells the owner about a successful answer. A test id travels with each
 * result, so a caller can tell which test it belongs to.
 */
#include "service/ZkServerChoiceCell.h"

#include <utility>

#include "config/ZkHotKey.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"

namespace {

const pf::Rect kCheckBoxFrame{20, 8, 180, 30};
// Starts 5 points right of the check box, whose right edge is at 20 + 180 = 200. The settings page
// frame keeps the size and sits 65 points further right.
const pf::Rect kSpeedFrame{205, 8, 90, 30};
const pf::Rect kSpeedFrameInSettingPage{270, 8, 90, 30};

}  // namespace

std::shared_ptr<ZkServerChoiceCell> ZkServerChoiceCell::init() {
    auto cell = std::make_shared<ZkServerChoiceCell>();
    // Done here and not in the constructor, because no shared pointer to the row exists until
    // make_shared returns.
    cell->checkbox_->setDeletegate(cell);
    return cell;
}

ZkServerChoiceCell::ZkServerChoiceCell()
    : pf::TableViewCell(pf::TableViewCellStyle::Default, kReuseIdentifier) {
    // Without repeat: a touch on the chosen site keeps it chosen.
    checkbox_ = ZkCheckBoxWidgets::initWithFrame_onrepeatclick(kCheckBoxFrame, false);
    checkbox_->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    contentView()->addSubview(checkbox_);

    trafficspeed_ = pf::Label::withFrame(kSpeedFrame);
    trafficspeed_->setTextAlignment(pf::TextAlignment::Right);
    trafficspeed_->setTextColor(pf::Color::black());
    trafficspeed_->setBackgroundColor(pf::Color::clear());
    trafficspeed_->setText(kTextNoSpeed);
    contentView()->addSubview(trafficspeed_);
}

ZkServerChoiceCell::~ZkServerChoiceCell() {
    // The cast selects the listener base, whose address can differ from the row's own under
    // multiple inheritance.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkServerChoiceCell::setChoiceIpAddress(const std::string& entry) {
    ipAddr_ = entry;
    // An entry without a name field is still kept in full; only the title is left blank.
    checkbox_->setTitle_forState(nameOfIPAddress(entry).value_or(""), pf::ControlStateNormal);
}

std::optional<std::string> ZkServerChoiceCell::nameOfIPAddress(const std::string& entry) {
    auto fields = pf::text::split(entry, ":");
    // With "a:b:c:d:e: Site " there are six fields and the name is "Site"; "a:b:c:d:e" has five
    // and gives none.
    if (fields.size() < 6) return std::nullopt;
    return ZkProject::trim(fields[5]);
}

void ZkServerChoiceCell::setTrafficSpeed(const std::string& text) {
    trafficspeed_->setText(text);
}

void ZkServerChoiceCell::setTrafficSpeedFrameInSettingPage() {
    trafficspeed_->setFrame(kSpeedFrameInSettingPage);
}

void ZkServerChoiceCell::setCellStatus(bool clicked) {
    isClicked_ = clicked;
    checkbox_->setIsChecked(clicked);
}

void ZkServerChoiceCell::clearStatus() {
    setCellStatus(false);
}

void ZkServerChoiceCell::onCheckBoxClick(ZkCheckBoxWidgets& checkBox) {
    // A click can only set the flag; clearing it goes through setCellStatus, which changes flag
    // and box together.
    if (checkBox.isChecked()) isClicked_ = true;
    // Holds the row alive through the callback, even if the owner drops it there.
    auto keep = shared_from_this();
    if (auto delegate = celldelegate_.lock()) delegate->onClickCell(*this);
}

// ---- The timing request (speed-test thread) -----------------------------------------------------

void ZkServerChoiceCell::sengRequest(ZkNetworkManager& manager, uint64_t testId) {
    auto packet = ZkServerTimePacket::init();
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Stored before the post, so a response arriving from then on is credited to this test.
    requestTestId_ = testId;
    auto self = std::static_pointer_cast<ZkServerChoiceCell>(shared_from_this());
    manager.postEvent_Delegate(event, self);
    // Taken after the post returns, so the time counts the wire and the server only.
    currenttime_ = pf::Clock::current().now();
}

void ZkServerChoiceCell::connectionFailed(uint64_t testId) {
    handOver(Outcome::Failed, kTextConnectFailed, testId);
}

bool ZkServerChoiceCell::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    uint64_t testId = requestTestId_;
    bool timing =
        event->getSubSystemNo() == kTimeSubSystemNo && event->getFunctionId() == kTimeFunctionId;
    if (!timing) {
        // In practice the manager's time-out; its other error events mean no answer either.
        handOver(Outcome::TimedOut, kTextTimeOut, testId);
        return true;
    }
    if (event->getErrorNO() != 0) {
        // The site answered, but with an error: it cannot serve, so it cannot win.
        handOver(Outcome::Failed, kTextConnectFailed, testId);
        return true;
    }
    // The clock counts in seconds: a difference of 0.0425 becomes 42.5 and is shown as "42.50ms".
    double elapsed = (pf::Clock::current().now() - currenttime_) * 1000;
    handOver(Outcome::Answered, pf::text::format("%.2fms", elapsed), testId);
    return true;
}

void ZkServerChoiceCell::handOver(Outcome outcome, std::string text, uint64_t testId) {
    // Set before the hand-over, so hasResultOfTest can be true while the label still shows the
    // earlier text.
    resultTestId_ = testId;
    std::weak_ptr<ZkServerChoiceCell> weak =
        std::static_pointer_cast<ZkServerChoiceCell>(shared_from_this());
    pf::RunLoop::performOnMain([weak, outcome, text = std::move(text), testId] {
        if (auto cell = weak.lock()) cell->showOutcome(outcome, text, testId);
    });
}

void ZkServerChoiceCell::showOutcome(Outcome outcome, const std::string& text, uint64_t testId) {
    PF_ASSERT_MAIN_THREAD();
    setTrafficSpeed(text);
    // The label and the shown test are updated before the owner is called, so it reads the new
    // values from the row.
    shownTestId_ = testId;
    // Failures and time-outs change the label only; the owner hears nothing of them through this
    // call.
    if (outcome != Outcome::Answered) return;
    auto keep = shared_from_this();
    if (auto delegate = celldelegate_.lock()) delegate->respondNetWorkSpeed(*this);
}
