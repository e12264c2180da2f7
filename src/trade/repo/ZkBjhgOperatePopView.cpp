/*
 * Offers the operations that fit one quoted repurchase record as buttons in a pop-over, and sends
 * the chosen one after the user confirms it. The parameter map params_ ties the steps together: it
 * decides which buttons appear, takes the operation's type at the press, and becomes the request.
 * A press goes to onButtonPressed(), for some operations through a date check and a date step,
 * then to confirmWith(); the alert's dismissal comes back through relay_ to
 * alertView_didDismissWithButtonIndex(), which picks the request by the alert's tag. Create it
 * with initWithFrame_sendParams(), show it with popOver() and end it with releasePopover().
 */
#include "trade/repo/ZkBjhgOperatePopView.h"

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace {

// These numbers serve both as button tags and as alert tags, so a confirmation knows its operation
// without further state. They must stay distinct, because both switches below depend on them.
constexpr int kRenew = 863, kTerminate = 864, kChange = 865, kCancelOrder = 866;
constexpr int kReserve = 870, kClose = 868, kModify = 800, kCancelContract = 801;
// Alert tags for an operation whose day was picked in the date step: 870 becomes 901 and 863
// becomes 902, which tells the dismissal handler to add the day to the request.
constexpr int kReserveDated = 901, kRenewDated = 902;

std::shared_ptr<pf::Label> whiteLabel(const std::string& text, const pf::Rect& frame, double size) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(ZkConfigration::uiColorFromString("#ffffff"));
    label->setFont(ZkConfigration::systemFontOfSize(size));
    label->setText(text);
    return label;
}

}  // namespace

// The alert and the pop-over may still be held elsewhere when this view goes, so both lose their
// delegate first and report nothing more.
ZkBjhgOperatePopView::~ZkBjhgOperatePopView() {
    if (confirmation_) confirmation_->setDelegate({});
    if (popover_) popover_->setDelegate({});
}

// The buttons are built last, after the view is owned by a shared_ptr and has its parameters:
// createButtonByFram_tilte_tag_isEnable() calls shared_from_this(), and buildButtons() reads
// params_. Neither would work from the constructor. The view keeps the pop-over whose content view
// has it as a subview, a tie that releasePopover() undoes.
std::shared_ptr<ZkBjhgOperatePopView> ZkBjhgOperatePopView::initWithFrame_sendParams(
    const pf::Rect& frame, const Params& params) {
    auto pop = std::make_shared<ZkBjhgOperatePopView>(frame);
    pop->params_ = params;
    auto controller = std::make_shared<pf::ViewController>();
    controller->view()->setFrame(frame);
    controller->view()->addSubview(pop);
    pop->popover_ = pf::PopoverController::initWithContentViewController(controller);
    pop->popover_->setPopoverContentSize({273, 200});
    ZkTradeNetReqSupport::sharedManager()->setPopViewDelegate(
        std::weak_ptr<getBjhgOperatePopViewDelegate>(pop));
    pop->relay_ = std::make_shared<zkcash::AlertRelay>();
    std::weak_ptr<ZkBjhgOperatePopView> weak = pop;
    pop->relay_->willPresent = [](pf::AlertView& alert) {
        ZkConfigration::formatMessageContent(&alert);
    };
    // The view owns the relay, so the callback holds the view weakly; a strong pointer here would
    // keep both alive for good.
    pop->relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        if (auto self = weak.lock()) self->alertView_didDismissWithButtonIndex(alert, index);
    };
    pop->buildButtons();
    return pop;
}

// Works on a copy, so a picked day goes into one request only and params_ does not carry it into a
// later operation.
ZkBjhgOperatePopView::Params ZkBjhgOperatePopView::withDay(const char* key,
                                                           const std::string& day) const {
    Params dated = params_;
    dated[key] = day;
    return dated;
}

// A missing key reads as empty text and is not inserted, so callers can compare the result
// directly without testing for the key.
std::string ZkBjhgOperatePopView::param(const char* key) const {
    auto it = params_.find(key);
    return it == params_.end() ? std::string() : it->second;
}

// Makes one operation button and adds it to this view. The handler keeps only the tag and a weak
// pointer, since the button is itself held by the view, and leaves the choice of action to
// onButtonPressed().
std::shared_ptr<pf::Button> ZkBjhgOperatePopView::createButtonByFram_tilte_tag_isEnable(
    const pf::Rect& frame, const std::string& title, int tag, bool enabled) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_alertBtn_default"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_alertBtn_onClick"),
                                        pf::ControlStateHighlighted);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_alertBtn_disable"),
                                        pf::ControlStateDisabled);
    if (!enabled)
        button->setTitleColor_forState(ZkConfigration::uiColorFromString("#272727"),
                                       pf::ControlStateNormal);
    button->setEnabled(enabled);
    button->setTag(tag);
    std::weak_ptr<ZkBjhgOperatePopView> weak =
        std::static_pointer_cast<ZkBjhgOperatePopView>(shared_from_this());
    button->addTarget_action_forControlEvents(
        weak,
        [weak, tag](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->onButtonPressed(tag);
        },
        pf::ControlEventTouchUpInside);
    addSubview(button);
    return button;
}

// Chooses the buttons by business_type: 2 and 4 get renew, terminate and change, 4 also gets
// cancel, 3 asks about a reservation, and 6 offers modify and cancel for a product. Another type,
// or none, leaves the view without buttons.
void ZkBjhgOperatePopView::buildButtons() {
    const std::string type = param("business_type");
    const std::string postpone = param("can_postpone_flag");
    // The flag is a set of digits, tested one by one: 1 enables renewal, 2 change and 3
    // termination. With "13", renewal and termination can be pressed and change is disabled; an
    // empty flag disables all three. These digits are not the qrp_change_type values, where
    // termination is 1.
    auto contains = [&](const char* part) { return postpone.find(part) != std::string::npos; };
    if (type == "2" || type == "4") {
        // Type 4 starts higher to make room for its fourth button: its rows lie at 10, 60, 110 and
        // 160, those of type 2 at 30, 80 and 130.
        _buttonStartY = type == "4" ? 10 : 30;
        double y = _buttonStartY;
        createButtonByFram_tilte_tag_isEnable({11, y, 262, 43}, "续约", kRenew, contains("1"));
        y += 50;
        createButtonByFram_tilte_tag_isEnable({11, y, 262, 43}, "终止", kTerminate, contains("3"));
        y += 50;
        createButtonByFram_tilte_tag_isEnable({11, y, 262, 43}, "变更", kChange, contains("2"));
        if (type == "4")
            createButtonByFram_tilte_tag_isEnable({11, y + 50, 262, 43}, "撤单", kCancelOrder,
                                                  param("cancel_flag") == "1");
    } else if (type == "3") {
        auto label = whiteLabel("您确定要预约吗?", {60, 50, 200, 60}, 14);
        addSubview(label);
        createButtonByFram_tilte_tag_isEnable({11, 130, 121, 43}, "确定", kReserve, true);
        createButtonByFram_tilte_tag_isEnable({137, 130, 121, 43}, "取消", kClose, true);
    } else if (type == "6") {
        createButtonByFram_tilte_tag_isEnable({11, 50, 262, 43}, "修改", kModify, true);
        createButtonByFram_tilte_tag_isEnable({11, 100, 262, 43}, "注销", kCancelContract, true);
    }
}

// Looks at direct subviews only. The confirm button of the date step carries the same tag as the
// operation it belongs to, but sits inside the step and is not found here. Returns null when the
// record's type has no such button.
std::shared_ptr<pf::Button> ZkBjhgOperatePopView::buttonWithTag(int tag) const {
    for (const auto& view : subviews()) {
        auto button = std::dynamic_pointer_cast<pf::Button>(view);
        if (button && button->tag() == tag) return button;
    }
    return nullptr;
}

// Does nothing after releasePopover() or while the button is in no window. The anchor is derived
// from the button's origin: for a button at (800, 300) it is {400, 200, 273, 200}.
void ZkBjhgOperatePopView::popOver(pf::View& button) {
    if (!popover_ || !button.window()) return;
    const pf::Point origin = button.frame().origin;
    popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        {origin.x / 2, origin.y - 100, 273, 200}, button, pf::PopoverArrowDirectionRight, true);
}

// Closes the status wheel along with the pop-over. The pop-over object is kept, so popOver() can
// present it again.
void ZkBjhgOperatePopView::closePopover() {
    picker_.close();
    if (popover_ && popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(true);
}

// The final close: the dismissal comes first because it still needs popover_. Afterwards popOver()
// and closePopover() find no pop-over and present or dismiss nothing.
void ZkBjhgOperatePopView::releasePopover() {
    closePopover();
    if (popover_) popover_->setDelegate({});
    popover_.reset();
    removeFromSuperview();
}

// An earlier alert loses its delegate before it is replaced, so only the latest confirmation can
// lead to a request. The tag given here selects that request at the dismissal.
void ZkBjhgOperatePopView::confirmWith(const std::string& title, const std::string& message,
                                       int tag) {
    if (confirmation_) confirmation_->setDelegate({});
    confirmation_ = zkcash::showConfirmation(title, message, relay_, tag);
}

void ZkBjhgOperatePopView::confirm(const std::string& word, int tag) {
    confirmWith("交易确认", "您确定要" + word + "么", tag);
}

// Asks the service whether the operation needs a day; the answer comes through a callback, which
// is dropped if the view has gone by then. Without a day the plain confirmation follows under the
// same tag; with one, the date step opens first.
void ZkBjhgOperatePopView::dateCheckThen(int tag) {
    std::weak_ptr<ZkBjhgOperatePopView> weak =
        std::static_pointer_cast<ZkBjhgOperatePopView>(shared_from_this());
    ZkTradeNetReqSupport::sharedManager()->showApptermDateInput(
        params_, alive_, [weak, tag](bool ask) {
            auto self = weak.lock();
            if (!self) return;
            if (ask) {
                if (tag == kReserve) {
                    self->showBjhgDatePickerView_tag("您确定要进行预约购回操作/请选择预约购回时间",
                                                     kReserve);
                } else {
                    // A change that needs a day also takes this branch and goes on under the
                    // renewal tag. The date step leaves qrp_change_type alone, so the value set at
                    // the press is the one in the request.
                    self->showBjhgDatePickerView_tag("请确认是否展期/请选择展期时间", kRenew);
                }
                return;
            }
            self->confirm(tag == kReserve ? "预约" : tag == kChange ? "变更" : "续约", tag);
        });
}

void ZkBjhgOperatePopView::onButtonPressed(int tag) {
    // A press while a date check waits acts at once; each check answers its own press.
    switch (tag) {
        case kRenew:
            // The type goes into params_ before the check, because the check is handed params_ as
            // well as the later request.
            params_["qrp_change_type"] = "0";
            dateCheckThen(kRenew);
            break;
        case kTerminate:
            // Termination needs no day, so it goes straight to the confirmation; its change type
            // is set only once the user has agreed.
            confirm("终止", kTerminate);
            break;
        case kChange:
            params_["qrp_change_type"] = "2";
            dateCheckThen(kChange);
            break;
        case kCancelOrder:
            confirm("撤单", kCancelOrder);
            break;
        case kReserve:
            params_["qrp_pre_type"] = "0";
            // The value is kReserve written as text, so the two must be changed together.
            params_["buttonTag"] = "870";
            dateCheckThen(kReserve);
            break;
        case kClose:
            closePopover();
            break;
        case kModify:
            showCashProductModifyView();
            break;
        case kCancelContract:
            confirmWith("是否注销", "分红日前解约当季只能享受活期利率，请谨慎操作。",
                        kCancelContract);
            break;
        default:
            break;
    }
}

// Lays a step with a date picker over the operation buttons. A step still open is removed first,
// so that back(), which finds the step by its tag, meets just one.
void ZkBjhgOperatePopView::showBjhgDatePickerView_tag(const std::string& message, int tag) {
    if (auto old = viewWithTag(kDateStepTag)) old->removeFromSuperview();
    const pf::Rect frame = this->frame();
    auto step = pf::ImageView::withFrame({0, 0, frame.size.width + 10, frame.size.height});
    step->setImage(ZkConfigration::getImgFile("list_bgd"));
    step->setUserInteractionEnabled(true);
    step->setTag(kDateStepTag);
    auto label = whiteLabel(message, {25, 40, 220, 30}, 15);
    label->setTextAlignment(pf::TextAlignment::Center);
    step->addSubview(label);
    // The picker is made once and reused by later steps. The member keeps it after a step is
    // closed, so the dismissal handler can still read its day.
    if (!_bjhgDatePickerView)
        _bjhgDatePickerView = ZkDatePickerView::initWithFrame({31, 83, 262, 43});
    step->addSubview(_bjhgDatePickerView);
    std::weak_ptr<ZkBjhgOperatePopView> weak =
        std::static_pointer_cast<ZkBjhgOperatePopView>(shared_from_this());
    auto button = [&](const char* title, double x, std::function<void()> action) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({x, 128, 100, 50});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_sale"),
                                       pf::ControlStateNormal);
        b->addTarget_action_forControlEvents(
            weak, [action](pf::Control&, const pf::TouchEvent*) { action(); },
            pf::ControlEventTouchUpInside);
        step->addSubview(b);
        return b;
    };
    auto ok = button("确  定", 30, [weak, tag] {
        if (auto self = weak.lock()) self->confirmBjhgDate(tag);
    });
    ok->setTag(tag);
    button("返  回", 150, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    addSubview(step);
}

// Turns the plain tag into its dated one and asks for confirmation. The step stays in place under
// the alert, so a user who declines can pick another day or go back.
void ZkBjhgOperatePopView::confirmBjhgDate(int tag) {
    if (tag == kReserve) confirm("预约", kReserveDated);
    if (tag == kRenew) confirm("续约", kRenewDated);
}

// Uncovers the operation buttons again without sending anything; what the press wrote into params_
// stays there.
void ZkBjhgOperatePopView::back() {
    if (auto step = viewWithTag(kDateStepTag)) step->removeFromSuperview();
}

// Builds the product form afresh over the buttons on each call, replacing one already shown. Code
// and name are plain labels taken from params_, the retained amount starts empty, and the status
// is chosen from a wheel. Nothing entered reaches params_ before the confirmation is accepted.
void ZkBjhgOperatePopView::showCashProductModifyView() {
    if (_cashProductModifyView) _cashProductModifyView->removeFromSuperview();
    const pf::Rect frame = this->frame();
    _cashProductModifyView =
        pf::ImageView::withFrame({0, 0, frame.size.width + 10, frame.size.height});
    std::static_pointer_cast<pf::ImageView>(_cashProductModifyView)
        ->setImage(ZkConfigration::getImgFile("list_bgd"));
    _cashProductModifyView->setUserInteractionEnabled(true);
    _cashProductModifyView->setBackgroundColor(pf::Color::white(1.0));
    _cashProductModifyView->setTag(kModifyViewTag);
    const double w = frame.size.width - 20;
    auto row = [&](const char* title, double y) {
        _cashProductModifyView->addSubview(whiteLabel(title, {15, y, 70, 30}, 14));
    };
    auto field = [&](double y, const char* identifier) {
        auto f = pf::TextField::withFrame({90, y, w - 90, 30});
        f->setFont(pf::Font::systemFontOfSize(14));
        f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        f->setKeyboardType(pf::KeyboardType::NumberPad);
        f->setDelegate(std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this()));
        f->setIdentifier(identifier);
        _cashProductModifyView->addSubview(f);
        return f;
    };
    row("产品代码", 5);
    _productCodeValue = whiteLabel(param("fund_code"), {90, 5, w - 90, 30}, 14);
    _cashProductModifyView->addSubview(_productCodeValue);
    row("产品名称", 45);
    _productNameValue = whiteLabel(param("fund_name"), {90, 45, w - 90, 30}, 14);
    _cashProductModifyView->addSubview(_productNameValue);
    row("保留额度", 85);
    _cashRetainShareField = field(85, "bjhgRetainAmount");
    row("产品状态", 125);
    _productStatusField = field(125, "bjhgProductStatus");
    // A status other than 0 or 1 leaves the field empty, and modifyBtnPress() then refuses until
    // the user chooses one. The wheel starts on its first row in that case.
    const std::string status = param("ofcash_status");
    _productStatusField->setText(status == "0"   ? kStatusNormal
                                 : status == "1" ? kStatusPaused
                                                 : "");
    _pickerSelectIndex = status == "1" ? 1 : 0;
    std::weak_ptr<ZkBjhgOperatePopView> weak =
        std::static_pointer_cast<ZkBjhgOperatePopView>(shared_from_this());
    _productStatusButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // Places the arrow at the right end of the status field, which is w - 90 wide: with a frame
    // 273 wide, w is 253, the field 163, and the arrow spans 133 to 163.
    _productStatusButton->setFrame({w - 120, 0, 30, 30});
    _productStatusButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/trade_accountbtn"), pf::ControlStateNormal);
    _productStatusButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/trade_accountbtn_high"), pf::ControlStateHighlighted);
    _productStatusButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->_bandArrowPressed();
        },
        pf::ControlEventTouchUpInside);
    _productStatusField->addSubview(_productStatusButton);
    auto button = [&](const char* title, double x, void (ZkBjhgOperatePopView::*action)()) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({x, 165, 100, 30});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_sale"),
                                       pf::ControlStateNormal);
        b->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            pf::ControlEventTouchUpInside);
        _cashProductModifyView->addSubview(b);
        return b;
    };
    _cashProductModifyConfirmBtn = button("确  定", 10, &ZkBjhgOperatePopView::modifyBtnPress);
    _cashProductModifyCancelBtn = button("取  消", 150, &ZkBjhgOperatePopView::cancelBtnPress);
    addSubview(_cashProductModifyView);
}

// Closes the wheel before the form whose status field it is opened from, then drops the form. The
// entries are discarded and params_ is unchanged.
void ZkBjhgOperatePopView::cancelBtnPress() {
    picker_.close();
    if (_cashProductModifyView) _cashProductModifyView->removeFromSuperview();
    _cashProductModifyView.reset();
}

// Puts the amount's keyboard away, then opens the wheel on the row last chosen. Row 0 is the
// normal status and row 1 the paused one; this order must match _pickerSelectIndex and the codes 0
// and 1 of ofcash_status.
void ZkBjhgOperatePopView::_bandArrowPressed() {
    if (_cashRetainShareField) _cashRetainShareField->resignFirstResponder();
    std::weak_ptr<ZkBjhgOperatePopView> weak =
        std::static_pointer_cast<ZkBjhgOperatePopView>(shared_from_this());
    picker_.open(*this, _productStatusField->frame(), {kStatusNormal, kStatusPaused},
                 _pickerSelectIndex, [weak](int row) {
                     auto self = weak.lock();
                     if (!self) return;
                     self->_pickerSelectIndex = row;
                     self->_productStatusField->setText(row == 0 ? kStatusNormal : kStatusPaused);
                 });
}

// Checks the amount, then the status, and reports only the first problem. With an empty amount and
// no status the user is told about the amount alone, and no confirmation opens. The amount is
// judged here as a whole, which the check made during typing cannot do for a field left empty.
void ZkBjhgOperatePopView::modifyBtnPress() {
    const std::string amount = _cashRetainShareField->text();
    const std::string status = _productStatusField->text();
    const char* problem = nullptr;
    if (amount.empty()) {
        problem = "保留金额不能为空！";
    } else if (!zkcash::isCompleteAmount(amount)) {
        problem = zkcash::kBadAmount;
    } else if (status != kStatusNormal && status != kStatusPaused) {
        problem = "请选择产品状态：正常开放或暂停";
    }
    if (problem) {
        ZkConfigration::MessageBox(problem);
        return;
    }
    confirmWith("提示",
                "产品代码:" + _productCodeValue->text() + "\r产品名称:" +
                    _productNameValue->text() + "\r保留金额:" + amount + "\r产品状态:" + status,
                kModify);
}

void ZkBjhgOperatePopView::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // An alert that has been replaced no longer counts. Clearing confirmation_ next means that a
    // repeated dismissal of the same alert cannot send the order twice.
    if (&alert != confirmation_.get()) return;
    confirmation_.reset();
    // Index 0 is the agreeing button; with another index nothing is sent and params_ stays as the
    // press left it.
    if (index != 0) return;
    auto service = ZkTradeNetReqSupport::sharedManager();
    // Empty when no date step was ever opened. Only the two dated cases use it; a plain renewal or
    // reservation ignores a day left in the picker.
    const std::string date =
        _bjhgDatePickerView ? _bjhgDatePickerView->shownDateStringByFormat("yyyyMMdd") : "";
    switch (alert.tag()) {
        // Both operations share one request and differ only in qrp_change_type, set at the press:
        // 0 for a renewal, 2 for a change.
        case kRenew:
        case kChange:
            service->sendRenewalChangeRequest(params_);
            break;
        case kTerminate:
            params_["qrp_change_type"] = "1";
            service->sendRenewalChangeRequest(params_);
            break;
        case kRenewDated:
            // The day goes under end_date for a renewal and under pre_date for a reservation, in
            // both cases in a copy of params_.
            service->sendRenewalChangeRequest(withDay("end_date", date));
            break;
        case kCancelOrder:
            service->sendCancelEntrustRequest(params_);
            break;
        case kReserve:
            service->sendReservationAheadCommitRequest(params_);
            break;
        case kReserveDated:
            service->sendReservationAheadCommitRequest(withDay("pre_date", date));
            break;
        case kCancelContract:
            service->sendRequestProductCancel(params_);
            break;
        case kModify:
            // The form's values enter params_ here, so a form opened later starts from this
            // status. modifyBtnPress() lets only the two known status texts through, which is why
            // anything but the normal one is sent as 1.
            params_["fund_code"] = _productCodeValue->text();
            params_["ofcash_balance"] = _cashRetainShareField->text();
            params_["ofcash_status"] = _productStatusField->text() == kStatusNormal ? "0" : "1";
            service->sendRequestProductModify(params_);
            break;
        default:
            break;
    }
}

// The status is never typed: a tap on its field opens the wheel, and the refusal keeps the
// keyboard away. Other fields are edited as usual.
bool ZkBjhgOperatePopView::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _productStatusField.get()) {
        _bandArrowPressed();
        return false;
    }
    return true;
}

bool ZkBjhgOperatePopView::textFieldShouldReturn(pf::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Passes the amount field along with the edited one, so the shared check can tell whether the
// change concerns the amount.
bool ZkBjhgOperatePopView::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    return zkcash::acceptsFieldChange(field, _cashRetainShareField.get(), range, replacement);
}
