/*
 * Holds the building blocks the cash pages share: judging typed amounts and codes, wrapping and
 * sending packets, reading answers, and asking the user through an alert or a list picker. Both
 * ways of sending go through sendPacket(), which puts the sender id on the event before a callback
 * hands it over. Answers pass through failureOf() for their verdict, and productQuoteOf() reads a
 * fund quote only if it still fits the form. ListPicker is the one part with state: it builds its
 * pane at open(), and its private Roles class feeds the wheel from the picker's rows.
 */
#include "trade/cash/ZkCashPageParts.h"

#include <algorithm>
#include <regex>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkTradePacket.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zkcash {

// A lone "." passes too, as a step towards ".5". The limit of 24 characters is tested first, so a
// long pasted text never reaches the expression.
bool isAmountInProgress(const std::string& text) {
    static const std::regex pattern(R"(^\d*(\.\d{0,9})?$)");
    return text.size() <= 24 && std::regex_match(text, pattern);
}

// Stricter than the typing rule: "12." and ".5" may stand in a field but fail here, while "12.5"
// passes. Zero passes as well, since only the form of the text is judged.
bool isCompleteAmount(const std::string& text) {
    static const std::regex pattern(R"(^\d+(\.\d{1,9})?$)");
    return text.size() <= 24 && std::regex_match(text, pattern);
}

// The result comes from the length before the cut: "1234567" is cut to "123456" but gives false,
// while "123456" as typed gives true. Lengths are in UTF-16 units.
bool takesTypedCode(pf::TextField& field) {
    constexpr size_t kCodeLength = 6;
    const std::string text = field.text();
    const size_t length = pf::text::utf16Length(text);
    if (length > kCodeLength) field.setText(pf::text::utf16Substring(text, 0, kCodeLength));
    return length == kCodeLength;
}

// Rebuilds the text as it would stand after the change, counting in UTF-16 units. In "12.5",
// replacing two units from position 1 by "3" gives "1" + "3" + "5", so "135" is judged.
bool acceptsAmountChange(const pf::TextField& field, pf::Range range,
                         const std::string& replacement) {
    const std::string& text = field.text();
    const size_t length = pf::text::utf16Length(text);
    if (range.location > length) return false;
    // The check above keeps this subtraction from wrapping, and the smaller value stops a range
    // that runs past the end of the text.
    const size_t cut = std::min(range.length, length - range.location);
    const std::string after =
        pf::text::utf16Substring(text, 0, range.location) + replacement +
        pf::text::utf16Substring(text, range.location + cut, length - range.location - cut);
    return isAmountInProgress(after);
}

bool acceptsFieldChange(const pf::TextField& field, const pf::TextField* amountField,
                        pf::Range range, const std::string& replacement) {
    // The field is recognised by address, so a null amountField lets every change through.
    if (&field != amountField || replacement.empty()) return true;
    return acceptsAmountChange(field, range, replacement);
}

std::optional<std::string> failureOf(const ZkNetEvent& answer) {
    ZkTradePacket packet(answer);
    if (!packet.isFailure()) return std::nullopt;
    std::string info = packet.getErrorInfo();
    // A failure without a text gets the standard one, so the caller has words to show.
    if (info.empty()) info = ZkTradePacket::kFailedAnswerInfo;
    return info;
}

bool sendPacket(ZkTablePacket& packet, int32_t senderId,
                const std::function<bool(const std::shared_ptr<ZkNetEvent>&)>& send) {
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(senderId);
    if (send(event)) return true;
    ZkConfigration::MessageBox(kNotSent);
    return false;
}

// The callback returns true whatever becomes of the event, so sendPacket() does not show its own
// message: an order that cannot go out is told by the desk, and the user hears of it once.
void sendOnDesk(zkorder::OrderDesk& desk, ZkTablePacket& packet, int32_t senderId,
                const zkorder::Business& business, zkorder::OrderDesk::Order how) {
    how.business = &business;
    sendPacket(packet, senderId, [&](const std::shared_ptr<ZkNetEvent>& e) {
        desk.send(e, std::move(how));
        return true;
    });
}

// Without a user model the query is left untouched. Otherwise put() writes its column even when
// the value is missing, as an empty text, while putIfAny() leaves the column out.
void putSessionColumns(ZkTradeQueryPacket& query, const std::string& clientVersionKey) {
    auto session = ZkTradeConfigration::sharedManager();
    auto model = session->usermodels();
    if (!model) return;
    auto put = [&](const char* column, const std::optional<std::string>& value) {
        query.setValue_forColumn(value.value_or(""), column);
    };
    auto putIfAny = [&](const char* column, const std::optional<std::string>& value) {
        if (value && !value->empty()) query.setValue_forColumn(*value, column);
    };
    put("password", model->password());
    put("fund_account", model->account());
    put("branch_no", model->branchNo());
    put("client_id", model->clientID());
    put("op_entrust_way", session->entrustWayForTradeType());
    put("op_station", model->telphone());
    put("internal_ip", std::string("000000000000"));
    auto version = ZkConfigration::readConfigWithKey(clientVersionKey);
    // A version setting that is missing or not a text is sent as an empty column.
    put("client_ver", version && version->isText() ? version->asText() : std::string());
    put("version", std::string());
    putIfAny("mac_addr", IdentifierAddition::deviceIdentifier());
    putIfAny("UserCode", model->userCode());
    putIfAny("SessionNo", model->sessionNo());
    putIfAny("UserParam1", model->userParam1());
    putIfAny("UserParam2", model->userParam2());
    putIfAny("UserParam3", model->userParam3());
}

std::shared_ptr<pf::AlertView> showConfirmation(const std::string& title,
                                                const std::string& message,
                                                const std::shared_ptr<AlertRelay>& relay, int tag) {
    // The cancel title stays empty and both buttons go in as other titles, which fixes their
    // indexes by this order. Swapping them would make a press on cancel count as a confirmation,
    // because callers compare the index with 0.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, std::weak_ptr<pf::AlertViewDelegate>(relay), "",
        {kConfirmTitle, kCancelTitle});
    alert->setTag(tag);
    alert->show();
    return alert;
}

// Keeps the wheel and pop-over callbacks out of ListPicker's public face. It refers to its owner
// by plain reference, which is why the owner's destructor runs close() to detach it from both.
class ListPicker::Roles : public pf::PickerViewDataSource,
                          public pf::PickerViewDelegate,
                          public pf::PopoverControllerDelegate {
public:
    explicit Roles(ListPicker& owner) : owner_(owner) {}
    int numberOfComponentsInPickerView(pf::PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(pf::PickerView&, int) override {
        return static_cast<int>(owner_.rows_.size());
    }
    std::string pickerView_titleForRow_forComponent(pf::PickerView&, int row, int) override {
        if (row < 0 || static_cast<size_t>(row) >= owner_.rows_.size()) return "";
        return owner_.rows_[static_cast<size_t>(row)];
    }
    double pickerView_widthForComponent(pf::PickerView&, int) override { return 320; }
    double pickerView_rowHeightForComponent(pf::PickerView&, int) override { return 40; }
    void popoverControllerDidDismissPopover(pf::PopoverController&) override {
        // Closed by a touch outside: nothing is taken.
        owner_.popover_.reset();
        owner_.picker_.reset();
    }

private:
    ListPicker& owner_;
};

ListPicker::ListPicker() : roles_(std::make_shared<Roles>(*this)) {}

ListPicker::~ListPicker() {
    close();
}

void ListPicker::open(pf::View& view, const pf::Rect& anchor, std::vector<std::string> rows,
                      int remembered, std::function<void(int)> onDone) {
    // Detaches a pane still open before its rows and callback are replaced.
    close();
    rows_ = std::move(rows);
    onDone_ = std::move(onDone);
    auto controller = std::make_shared<pf::ViewController>();
    auto content = controller->view();
    content->setFrame({0, 0, 320, 200});
    picker_ = pf::PickerView::withFrame({0, 0, 320, 162});
    picker_->setShowsSelectionIndicator(true);
    picker_->setDataSource(roles_);
    picker_->setDelegate(roles_);
    content->addSubview(picker_);
    auto done = pf::Button::buttonWithType(pf::ButtonType::Custom);
    done->setFrame({0, 148, 320, 40});
    done->setImage_forState(ZkConfigration::getImgFile("headview_done"), pf::ControlStateNormal);
    done->setIdentifier(kDoneIdentifier);
    // The handler captures a raw this, as a ListPicker need not be owned by a shared_ptr. The
    // token dies with the picker, so a button that outlives it does nothing.
    std::weak_ptr<int> alive = alive_;
    done->addTarget_action_forControlEvents(
        alive,
        [this, alive](pf::Control&, const pf::TouchEvent*) {
            if (alive.lock()) sureButtonPress();
        },
        pf::ControlEventTouchUpInside);
    content->addSubview(done);
    done_ = done;
    popover_ = pf::PopoverController::initWithContentViewController(controller);
    popover_->setPopoverContentSize({320, 200});
    popover_->setDelegate(roles_);
    const int count = static_cast<int>(rows_.size());
    // With 3 rows a remembered 7 selects row 2 and a remembered -1 selects row 0. An empty list is
    // skipped, since clamp needs an upper bound not below the lower one.
    if (count > 0)
        picker_->selectRow_inComponent_animated(std::clamp(remembered, 0, count - 1), 0, true);
    if (view.window())
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            anchor, view, pf::PopoverArrowDirectionAny, true);
}

void ListPicker::close() {
    if (popover_) {
        popover_->setDelegate({});
        popover_->dismissPopoverAnimated(true);
        // Keeps the pop-over alive while its dismissal is animated, although popover_ is let go
        // below.
        closing_ = popover_;
    }
    if (picker_) {
        picker_->setDataSource({});
        picker_->setDelegate({});
    }
    popover_.reset();
    picker_.reset();
    done_.reset();
}

// Row and callback are taken before close(), which drops the wheel. The callback runs last and
// from a copy, so it may call open() again, which replaces onDone_.
void ListPicker::sureButtonPress() {
    const int row = picker_ ? picker_->selectedRowInComponent(0) : -1;
    auto done = onDone_;
    const bool any = !rows_.empty();
    close();
    if (any && done && row >= 0 && static_cast<size_t>(row) < rows_.size()) done(row);
}

// "2024-01-31" becomes "20240131"; a text without dashes comes back unchanged, and whether it is a
// date is not checked.
std::string withoutDashes(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '-') out.push_back(c);
    }
    return out;
}

std::optional<ProductQuote> productQuoteOf(const ZkNetEvent& answer, const std::string& askedCode,
                                           const std::string& shownCode) {
    // An answer for a code the field no longer holds says nothing about the form.
    if (askedCode.empty() || askedCode != shownCode) return std::nullopt;
    auto quote = ZkFundQuoteQuery::initWithEvent(answer);
    const auto name = quote->getFundName();
    // A missing or empty name means there is no such product. Missing status or company texts do
    // not spoil the quote; they become empty.
    if (!name || name->empty()) {
        ZkConfigration::MessageBox("基金代码表记录不存在");
        return std::nullopt;
    }
    return ProductQuote{*name, quote->getStatusName().value_or(""),
                        quote->getFundCompany().value_or("")};
}

}  // namespace zkcash
