/*
 * Builds and runs the pop-over form of a scheduled withdrawal: a date, an amount and two buttons.
 * initWithFrame_sendParams puts the form into a view controller and stores the pop-over showing
 * that controller in the form itself, so the two hold each other until releasePopover() parts
 * them. initDatePicker() fills the picker, a tap on the date field opens it, and the choice comes
 * back through dataPicker_didSelectWithItems into the field's text. The caption's text is the only
 * record of the mode. Confirming just passes the button to the delegate, while cancelling closes
 * and empties the form.
 */
#include "trade/cash/ZkCashOrderDepositPopView.h"

#include "config/ZkConfigration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "trade/cash/ZkCashPageParts.h"
#include "widgets/ZkChoiceItem.h"

ZkCashOrderDepositPopView::~ZkCashOrderDepositPopView() {
    if (popover_) popover_->setDelegate({});
}

std::shared_ptr<ZkCashOrderDepositPopView> ZkCashOrderDepositPopView::initWithFrame_sendParams(
    const pf::Rect& frame, const pf::Value& params) {
    (void)params;
    auto view = std::make_shared<ZkCashOrderDepositPopView>(frame);
    auto controller = std::make_shared<pf::ViewController>();
    controller->view()->setFrame(frame);
    controller->view()->addSubview(view);
    view->popover_ = pf::PopoverController::initWithContentViewController(controller);
    view->popover_->setPopoverContentSize({273, 200});
    // Has to wait until a shared_ptr owns the view, because createContentView() calls
    // shared_from_this(), which cannot work from the constructor.
    view->createContentView();
    return view;
}

void ZkCashOrderDepositPopView::createContentView() {
    const pf::Rect frame = this->frame();
    contentView_ = pf::View::withFrame({0, 0, frame.size.width + 10, frame.size.height});
    auto background = pf::ImageView::withFrame(contentView_->bounds());
    background->setImage(ZkConfigration::getImgFile("list_bgd"));
    contentView_->addSubview(background);
    addSubview(contentView_);
    auto caption = [&](const std::string& text, const pf::Rect& rect) {
        auto label = pf::Label::withFrame(rect);
        label->setFont(ZkConfigration::systemFontOfSize(16));
        label->setBackgroundColor(pf::Color::clear());
        label->setTextColor(pf::Color::white(1.0));
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setText(text);
        contentView_->addSubview(label);
        return label;
    };
    // The delegate interface is a separate base class of the form, so the cast has to be dynamic.
    // Both fields share this delegate, and its callbacks tell them apart by address.
    auto delegate = std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this());
    auto field = [&](const pf::Rect& rect) {
        auto f = pf::TextField::withFrame(rect);
        f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
        f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        f->setFont(pf::Font::systemFontOfSize(16));
        f->setAdjustsFontSizeToFitWidth(true);
        f->setTextColor(pf::Color::black());
        f->setDelegate(delegate);
        contentView_->addSubview(f);
        return f;
    };
    cashSetDate_ = caption(kNewCaption, {11, 25, 100, 30});
    cashSetDateField_ = field({117, 25, 130, 30});
    // An empty input view takes the keyboard's place, should the date field start editing under a
    // caption that textFieldShouldBeginEditing does not know.
    cashSetDateField_->setInputView(pf::View::withFrame({}));
    cashSetDateField_->setIdentifier("depositDate");
    // Lies on the same rectangle as the date field, so the two are meant to be visible in turn,
    // not together.
    cashSetDateLabel_ = pf::Label::withFrame({117, 25, 130, 30});
    cashSetDateLabel_->setBackgroundColor(pf::Color::clear());
    cashSetDateLabel_->setTextColor(pf::Color::white(1.0));
    cashSetDateLabel_->setHidden(true);
    contentView_->addSubview(cashSetDateLabel_);
    datePicker_ = ZkDataPicker::init();
    datePicker_->setCaption("请选择");
    datePicker_->setDelegate(std::dynamic_pointer_cast<ZkDataPickerDelegate>(shared_from_this()));
    amountCaption_ = caption("预约金额", {11, 65, 100, 30});
    cashRetainShareField_ = field({117, 65, 130, 30});
    cashRetainShareField_->setKeyboardType(pf::KeyboardType::NumberPad);
    cashRetainShareField_->setIdentifier("depositAmount");
    // The form owns its buttons, so a strong reference in their handlers would keep the form alive
    // through its own children.
    std::weak_ptr<ZkCashOrderDepositPopView> weak =
        std::static_pointer_cast<ZkCashOrderDepositPopView>(shared_from_this());
    auto button = [&](const char* title, const pf::Rect& rect, bool confirm) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame(rect);
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_sale"),
                                       pf::ControlStateNormal);
        b->addTarget_action_forControlEvents(
            weak,
            [weak, confirm](pf::Control& sender, const pf::TouchEvent*) {
                auto self = weak.lock();
                if (!self) return;
                if (confirm) {
                    self->confirmBjhgDate(static_cast<pf::Button&>(sender));
                } else {
                    self->back();
                }
            },
            pf::ControlEventTouchUpInside);
        contentView_->addSubview(b);
        return b;
    };
    confirmButton_ = button("确定", {30, 128, 100, 50}, true);
    cancelButton_ = button("取消", {150, 128, 100, 50}, false);
}

// Does nothing after releasePopover() or while the view is in no window. The anchor is worked out
// from the view's origin: a view at (400, 300) gives a rectangle of 300 x 200 at (200, 200).
void ZkCashOrderDepositPopView::popOver(pf::View& view) {
    if (!popover_ || !view.window()) return;
    const pf::Point origin = view.frame().origin;
    popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        {origin.x / 2, origin.y - 100, 300, 200}, view, pf::PopoverArrowDirectionRight, true);
}

// Breaks the ownership ring between form and pop-over. The caller needs its own reference to the
// form, since dropping the pop-over may drop the one its view holds, and removeFromSuperview()
// still runs afterwards. A second call returns at once, and popOver() and closePopover() have no
// effect from then on.
void ZkCashOrderDepositPopView::releasePopover() {
    if (!popover_) return;
    popover_->setDelegate({});
    if (popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(false);
    popover_.reset();
    removeFromSuperview();
}

// The pop-over is kept for the next popOver(). The texts are emptied even if it was not visible,
// so a new opening starts blank.
void ZkCashOrderDepositPopView::closePopover() {
    if (!popover_) return;
    if (popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(true);
    _reset();
}

void ZkCashOrderDepositPopView::_reset() {
    cashSetDateField_->setText("");
    cashSetDateLabel_->setText("");
    cashRetainShareField_->setText("");
}

// Checks nothing and leaves the pop-over open: judging the input and closing are up to the
// delegate.
void ZkCashOrderDepositPopView::confirmBjhgDate(pf::Button& button) {
    if (auto delegate = delegate_.lock()) delegate->buttonPress(button);
}

// The old column goes first, otherwise the new one would be added beside it and a choice would
// have to bring one item for each. The focus is then set from the date the field already shows.
void ZkCashOrderDepositPopView::initDatePicker(const std::shared_ptr<ZkChoiceGroup>& column) {
    datePicker_->clearComponent();
    datePicker_->addGroup(column);
    _setPickerFocus(cashSetDateField_->text());
}

// The field keeps only a text, so that text serves as both caption and value of the item to focus.
void ZkCashOrderDepositPopView::_setPickerFocus(const std::string& text) {
    datePicker_->setFocusWithItemArray(Items{ZkChoiceItem::initWithCaption_value(text, text)});
}

void ZkCashOrderDepositPopView::_showDatetimePickerView() {
    datePicker_->popFromView_inView({0, 0, 1, 1}, *this);
}

void ZkCashOrderDepositPopView::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                              const Items& items) {
    // A choice counts only when it has one item for each column of the picker; an empty or partial
    // one leaves the field as it was.
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    if (&picker == datePicker_.get()) {
        // With several columns the last caption would win; initDatePicker() sets up just one, so
        // its caption becomes the date.
        for (const auto& item : items) cashSetDateField_->setText(item->caption());
    }
    _setPickerFocus(cashSetDateField_->text());
}

// Compares the caption's content to find the mode. In a change the date field refuses editing and
// the amount accepts it. In a new order a tap on the date field opens the picker and still returns
// false, so the date is chosen and not typed. Under another caption both fields can be edited.
bool ZkCashOrderDepositPopView::textFieldShouldBeginEditing(pf::TextField& field) {
    const std::string& mode = cashSetDate_->text();
    if (mode == kChangeCaption) return &field != cashSetDateField_.get();
    if (mode == kNewCaption && &field == cashSetDateField_.get()) {
        _showDatetimePickerView();
        return false;
    }
    return true;
}

bool ZkCashOrderDepositPopView::textFieldShouldReturn(pf::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool ZkCashOrderDepositPopView::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    return zkcash::acceptsFieldChange(field, cashRetainShareField_.get(), range, replacement);
}
