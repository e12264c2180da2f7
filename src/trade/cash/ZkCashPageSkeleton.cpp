/*
 * Runs the course common to the cash pages: a list on top, and below it the details of a row, a
 * form with its buttons and a keyboard. setUp() builds the views and setFrame() places them; a
 * click on a row shows its details and fills the form. Confirming checks the input and shows an
 * alert, whose first button leads to sendConfirmed(), and sendBusiness() hands an order to desk_,
 * which then clears the form and asks the lists again as needed. Answers to other requests arrive
 * in onNetResponse(), which tells failures and passes the rest to handleAnswer().
 */
#include "trade/cash/ZkCashPageSkeleton.h"

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

ZkCashPageSkeleton::~ZkCashPageSkeleton() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    // The alert can still be on the screen when the page goes, so it must stop reporting to the
    // relay.
    if (confirmation_) confirmation_->setDelegate({});
}

// Needs a page already owned by a shared_ptr, since it and the init methods call
// shared_from_this(). The background view comes first because all the parts are added to it.
void ZkCashPageSkeleton::setUp() {
    mainbackguroundView = pf::ScrollView::withFrame({});
    mainbackguroundView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->setScrollEnabled(false);
    addSubview(mainbackguroundView);
    relay_ = std::make_shared<zkcash::AlertRelay>();
    // The page owns the relay, so a strong capture in its callbacks would keep the page alive for
    // good.
    std::weak_ptr<ZkCashPageSkeleton> weak =
        std::static_pointer_cast<ZkCashPageSkeleton>(shared_from_this());
    relay_->willPresent = [](pf::AlertView& alert) {
        ZkConfigration::formatMessageContent(&alert);
    };
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto page = weak.lock();
        // Only the alert now awaited counts; a late event of an earlier one is ignored.
        if (!page || &alert != page->confirmation_.get()) return;
        // Cleared for either button, as _confirmButtonPressed() refuses to work while an alert is
        // recorded. The desk is asked again below because a business may have started while the
        // alert stood open.
        page->confirmation_.reset();
        if (index == 0 && !page->desk_.busy()) page->sendConfirmed();
    };
    initTopView();
    initBottomLeftView();
    initBottomMiddleView();
    initBottomRightView();
}

void ZkCashPageSkeleton::initTopView() {
    pf::Value::Dictionary params;
    params["subSysNo"] = pf::Value(int64_t{103});
    params["functionId"] = pf::Value(int64_t{7470});
    params["showDateFlag"] = pf::Value(int64_t{0});
    // This frame is provisional: _layoutItems() replaces it with topFrame() at the next
    // setFrame().
    _tableView =
        ZkTradeCommonTableView::initEmbeddedPageWithParams_params({0, 0, 745, 255}, params);
    _tableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(
        std::dynamic_pointer_cast<ZkCashPageSkeleton>(shared_from_this())));
    _tableView->setRowSelectionEnable(false);
    mainbackguroundView->addSubview(_tableView);
}

void ZkCashPageSkeleton::initBottomLeftView() {
    _detailView = ZkDetailTableView::initWithFrame({});
    mainbackguroundView->addSubview(_detailView);
}

void ZkCashPageSkeleton::initBottomMiddleView() {
    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    _bottomMiddleBackgroundView->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    mainbackguroundView->addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->addSubview(_bottomMiddleView);
    // The form's scroll view has to exist by now, because the label and field helpers add their
    // views to it.
    buildForm();
    std::weak_ptr<ZkCashPageSkeleton> weak =
        std::static_pointer_cast<ZkCashPageSkeleton>(shared_from_this());
    // Both buttons are added to the background and not to the form's scroll view, so they stay in
    // place while the form scrolls.
    _confirmButton =
        zkform::formButton(*mainbackguroundView, "确定", "trade/btn_normal", pf::Color::white(1.0),
                           "cashConfirm", weak, &ZkCashPageSkeleton::_confirmButtonPressed);
    _resetButton =
        zkform::formButton(*mainbackguroundView, "重置", "trade/btn_reset", pf::Color::black(),
                           "cashReset", weak, &ZkCashPageSkeleton::_resetButtonPressed);
    pf::NotificationCenter::defaultCenter().addObserver(weak, pf::Keyboard::kWillHideNotification,
                                                        [weak](const pf::Notification&) {
                                                            if (auto page = weak.lock())
                                                                page->_keyboardHide();
                                                        });
}

void ZkCashPageSkeleton::initBottomRightView() {
    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::dynamic_pointer_cast<ZkCashPageSkeleton>(shared_from_this()));
    _keyboardView->setHidden(true);
    mainbackguroundView->addSubview(_keyboardView);
}

void ZkCashPageSkeleton::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // A frame set before setUp() reaches only the base class, as there is nothing to lay out yet;
    // the parts get their places from a setFrame() after it.
    if (!mainbackguroundView) return;
    mainbackguroundView->setFrame({0, 0, frame.size.width, frame.size.height});
    mainbackguroundView->setContentSize(frame.size);
    _layoutItems();
}

void ZkCashPageSkeleton::_layoutItems() {
    _tableView->setFrame(topFrame());
    _detailView->setFrame(bottomLeftFrame());
    setBottomMiddleFrame(bottomMiddleFrame());
    _keyboardView->setFrame(bottomRightFrame());
}

// The form takes kFormHeight at the top and the buttons share the strip below. layoutForm()
// returns the height of the content, and a form taller than kFormHeight scrolls.
void ZkCashPageSkeleton::setBottomMiddleFrame(const pf::Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const double h = frame.size.height;
    _bottomMiddleBackgroundView->setFrame({x, y, w, kFormHeight});
    _bottomMiddleView->setFrame({x, y, w, kFormHeight});
    const double content = layoutForm(w);
    _bottomMiddleView->setContentSize({w, content});
    // Leaves the same gap left of, between and right of the buttons: with w = 300 and buttons 90
    // wide each gap is 40, so they start at x + 40 and x + 170.
    const double gap = (w - 2 * kButtonWidth) / 3;
    // Centres the buttons in the strip under the form; the cast drops a half point, so the offset
    // stays whole.
    const double top = y + kFormHeight + static_cast<int>((h - kFormHeight - kButtonHeight) / 2);
    _confirmButton->setFrame({x + gap, top, kButtonWidth, kButtonHeight});
    _resetButton->setFrame({x + 2 * gap + kButtonWidth, top, kButtonWidth, kButtonHeight});
}

std::shared_ptr<pf::Label> ZkCashPageSkeleton::_generateHintLabel(const std::string& text) {
    return zkform::hintLabel(*_bottomMiddleView, text);
}

std::shared_ptr<pf::TextField> ZkCashPageSkeleton::_generateTextField() {
    auto field = pf::TextField::withFrame({});
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    // The page is the delegate of every field made here, so the callbacks below compare with
    // amountField() to find the one that needs special care.
    field->setDelegate(std::dynamic_pointer_cast<pf::TextFieldDelegate>(shared_from_this()));
    _bottomMiddleView->addSubview(field);
    return field;
}

// Unlike the label and text field helpers, this one adds the button to no view: the caller has to
// do that and set its frame.
std::shared_ptr<pf::Button> ZkCashPageSkeleton::_generateFieldButton(
    const std::string& identifier) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitleColor_forState(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise),
                                   pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/trade_accountbtn"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/trade_accountbtn_high"),
                                        pf::ControlStateHighlighted);
    button->setIdentifier(identifier);
    return button;
}

std::shared_ptr<pf::TextField> ZkCashPageSkeleton::_generateCodeField() {
    auto field = _generateTextField();
    field->setIdentifier("cashProductCode");
    std::weak_ptr<ZkCashPageSkeleton> weak =
        std::static_pointer_cast<ZkCashPageSkeleton>(shared_from_this());
    // The delegate is asked before a change is made, whereas this event comes after it, when the
    // field already holds the new code.
    field->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->textFieldEditingChanged();
        },
        pf::ControlEventEditingChanged);
    return field;
}

bool ZkCashPageSkeleton::sendPacket(ZkTablePacket& packet, int32_t senderId) {
    return zkcash::sendPacket(packet, senderId, [this](const std::shared_ptr<ZkNetEvent>& e) {
        return sendRequest_Delegate(e);
    });
}

// Supplies the desk with the page's side of an order: how to empty the form, which lists and
// figures to ask again, and what to do on acceptance. The desk decides when each of them runs.
void ZkCashPageSkeleton::sendBusiness(ZkTablePacket& packet, int32_t senderId,
                                      const std::string& title) {
    zkorder::OrderDesk::Order how;
    how.title = title;
    // The desk calls back only while it (a member) lives and the page is shown.
    how.clearForm = [this] { _resetAll(); };
    how.askAgain = [this] {
        _refresh();
        askFiguresAgain();
    };
    // Other outcomes need nothing here, since the desk tells them itself.
    how.after = [this](const zkorder::Outcome& outcome) {
        if (outcome.accepted()) showAccepted();
    };
    zkcash::sendOnDesk(desk_, packet, senderId, desk_.business(), std::move(how));
}

// Sends a quote request and records its event id in fundQuotesOut_ until an answer or failure
// takes it out. The id is known only inside the callback, where the event exists.
bool ZkCashPageSkeleton::sendFundQuote(const std::string& code, int32_t senderId) {
    auto query = zktrade::stamped<ZkFundQuoteQuery>();
    query->setFundCode(code);
    int32_t eventId = 0;
    // Awaited before it goes: a failure told while it is handed over ends the wait.
    const bool sent =
        zkcash::sendPacket(*query, senderId, [&](const std::shared_ptr<ZkNetEvent>& e) {
            eventId = e->getEventID();
            fundQuotesOut_.insert(eventId);
            return sendRequest_Delegate(e);
        });
    // Does no harm if onNetResponse() has already removed the id during the sending.
    if (!sent) fundQuotesOut_.erase(eventId);
    return sent;
}

void ZkCashPageSkeleton::componentDidDisplay() {
    displayRequests();
    _refresh();
}

void ZkCashPageSkeleton::componentDidDisappear() {
    // A business out still ends, told by a notice once the page is gone.
    desk_.leave();
    // The page stops listening below, so no answer would ever take these ids out.
    fundQuotesOut_.clear();
    _resetAll();
    _tableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(this);
}

// Showing the table again is what makes it ask for its rows, so this serves both the first display
// and the refresh after an order.
void ZkCashPageSkeleton::_refresh() {
    _tableView->componentDidDisplay();
}

// Returns false only for a reported failure, which is shown and goes no further; a null event
// counts as handled. A success is passed on with its sender id, which tells the requests apart.
bool ZkCashPageSkeleton::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Any end of a fund quote, its time-out or a failure included, ends the wait for it; the
    // failure is told below.
    fundQuotesOut_.erase(event->getEventID());
    if (auto failure = zkcash::failureOf(*event)) {
        ZkConfigration::MessageBox(*failure);
        return false;
    }
    handleAnswer(event->getSenderId(), event);
    return true;
}

// Makes the page scrollable while a field is edited, with 300 points of extra room: a height of
// 600 gives a content height of 900. The sum starts from the frame and not from the old content,
// so moving between fields does not add up. Just the amount field is scrolled into place.
bool ZkCashPageSkeleton::textFieldShouldBeginEditing(pf::TextField& field) {
    const pf::Size content = mainbackguroundView->contentSize();
    mainbackguroundView->setContentSize(
        {content.width, mainbackguroundView->frame().size.height + 300});
    mainbackguroundView->setScrollEnabled(true);
    if (&field == amountField())
        mainbackguroundView->setContentOffset_animated({0, kAmountScroll}, true);
    return true;
}

bool ZkCashPageSkeleton::textFieldShouldReturn(pf::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// The enlarged content size may stay, as scrolling is off again; the next setFrame() sets it back.
void ZkCashPageSkeleton::_keyboardHide() {
    mainbackguroundView->setContentOffset_animated({0, 0}, true);
    mainbackguroundView->setScrollEnabled(false);
}

bool ZkCashPageSkeleton::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    return zkcash::acceptsFieldChange(field, amountField(), range, replacement);
}

void ZkCashPageSkeleton::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t row, const std::array<ZkTableRowColumns, 2>& maps) {
    (void)row;
    // Clicks from a table other than the page's own list are ignored. Both maps go to the details,
    // while the form is filled from the second alone.
    if (&table != _tableView.get()) return;
    zkform::showRowDetails(*_detailView, maps);
    fillFromRow(maps[1]);
}

void ZkCashPageSkeleton::_confirmButtonPressed() {
    // A second press does nothing while an alert is open or a business is out, so one order cannot
    // be confirmed twice.
    if (confirmation_ || desk_.busy()) return;
    if (!checkInput()) return;
    // Runs only after the input has passed and before the alert is shown. From there the relay's
    // didDismiss callback takes over.
    keepConfirmedForm();
    confirmation_ = zkcash::showConfirmation(confirmationTitle(), confirmationMessage(), relay_);
}

// Also empties the details beside the form, so no row's data stays visible after an order is
// cleared or the page has disappeared.
void ZkCashPageSkeleton::_resetAll() {
    _reset();
    _detailView->setKeyValues(pf::Value());
    _detailView->reloadData();
}
