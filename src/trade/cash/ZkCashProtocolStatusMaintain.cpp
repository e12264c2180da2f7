/*
 * Switches a cash agreement between running and paused. The status is picked, not typed: tapping
 * the field or the button inside it opens the same picker, and the chosen caption is written back
 * to the field. That caption is the form's only record of the state, so the later steps compare it
 * with kNormal and kPaused. Confirming copies the caption and the validity, and both the
 * confirmation text and the packet are built from the copies.
 */
#include "trade/cash/ZkCashProtocolStatusMaintain.h"

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkCashProtocolStatusMaintain",
                                           "initWithNibName:bundle:",
                                           &ZkCashProtocolStatusMaintain::initWithNibName_bundle);

}  // namespace

// The page must already be owned by a shared_ptr when setUp runs, because buildForm calls
// shared_from_this. The picker comes after setUp since it writes its default caption into the
// status field.
std::shared_ptr<ZkCashProtocolStatusMaintain> ZkCashProtocolStatusMaintain::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkCashProtocolStatusMaintain>();
    page->setUp();
    page->_initDivSetPicker();
    page->setFrame(frame);
    return page;
}

void ZkCashProtocolStatusMaintain::buildForm() {
    _processStateHint = _generateHintLabel("处理状态");
    _processStateField = _generateTextField();
    _processStateField->setAdjustsFontSizeToFitWidth(true);
    _processStateField->setIdentifier("cashProcessState");
    _processStateButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _processStateButton->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kFormRise), pf::ControlStateNormal);
    _processStateButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2"), pf::ControlStateNormal);
    _processStateButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    _processStateButton->setIdentifier("cashProcessStateButton");
    // The page owns the button and the button keeps this handler, so capturing a shared_ptr here
    // would form a cycle and the page would never be freed.
    std::weak_ptr<ZkCashProtocolStatusMaintain> weak =
        std::static_pointer_cast<ZkCashProtocolStatusMaintain>(shared_from_this());
    _processStateButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_showDivsetPickerView();
        },
        pf::ControlEventTouchUpInside);
    // As a subview of the field, the button has its frame in the field's coordinates; layoutForm
    // and _showDivsetPickerView both count on that.
    _processStateField->addSubview(_processStateButton);
    buildValidityRows();
}

// Returns the content height: 85 while the deadline row is hidden, 125 with it. The button ends
// flush with the field's right edge: at width 270 the field is 185 wide and the button covers 155
// to 185 within it.
double ZkCashProtocolStatusMaintain::layoutForm(double width) {
    _processStateHint->setFrame({10, 5, 60, 30});
    _processStateField->setFrame({75, 5, width - 85, 30});
    _processStateButton->setFrame({width - 115, 0, 30, 29});
    _cashLongValid->setFrame({10, 45, 60, 30});
    _cashLongValidChkBox->setFrame({75, 45, 30, 30});
    if (_cashSetDeadLine->isHidden()) return 85;
    _cashSetDeadLine->setFrame({10, 85, 60, 30});
    _chooseDate->setFrame({75, 85, width - 85, 30});
    return 125;
}

// Builds the picker's single group from caption:value pairs, so "正常:0" becomes caption 正常 with
// value 0; a piece lacking either part is skipped. The values must agree with those in
// _setPickerFocus and in the two send methods.
void ZkCashProtocolStatusMaintain::_initDivSetPicker() {
    auto group = ZkChoiceGroup::init();
    for (const std::string& piece : pf::text::split("正常:0,暂停:1", ",")) {
        const std::string trimmed = pf::text::trim(piece);
        if (trimmed.empty()) continue;
        auto parts = pf::text::split(trimmed, ":");
        if (parts.size() < 2) continue;
        const std::string caption = pf::text::trim(parts[0]);
        const std::string value = pf::text::trim(parts[1]);
        if (!caption.empty() && !value.empty())
            group->addItem(ZkChoiceItem::initWithCaption_value(caption, value));
    }
    // The second choice, 暂停, is the text shown until showContract or a pick replaces it; the size
    // check guards the index.
    if (group->itemArray().size() > 1)
        _processStateField->setText(group->itemArray()[1]->caption());
    _divsetPicker = ZkDataPicker::init();
    _divsetPicker->setCaption("请选择");
    _divsetPicker->setDelegate(std::dynamic_pointer_cast<ZkDataPickerDelegate>(shared_from_this()));
    _divsetPicker->addGroup(group);
}

// Returning false for the status field keeps it from being edited by hand, so it holds only
// captions the page itself sets. The base method is still called first for its own handling,
// though its result is ignored.
bool ZkCashProtocolStatusMaintain::textFieldShouldBeginEditing(pf::TextField& field) {
    ZkCashPageSkeleton::textFieldShouldBeginEditing(field);
    if (&field != _processStateField.get()) return true;
    std::weak_ptr<ZkCashProtocolStatusMaintain> weak =
        std::static_pointer_cast<ZkCashProtocolStatusMaintain>(shared_from_this());
    // Posted so that the picker opens after this delegate call has returned its refusal; the page
    // may be gone by then, hence the weak pointer.
    pf::RunLoop::main().post([weak] {
        if (auto page = weak.lock()) page->_showDivsetPickerView();
    });
    return false;
}

// Adds up the nested origins to get a 1 by 1 anchor in page coordinates, less the form's scroll
// offset, at the button's left edge and half its height. For a form laid out 270 wide and not
// scrolled, x is 220 + 75 + 155 = 450 and y is 265 + 5 + 0 + 14.5 = 284.5.
void ZkCashProtocolStatusMaintain::_showDivsetPickerView() {
    const pf::Rect form = bottomMiddleFrame();
    const pf::Point offset = _bottomMiddleView->contentOffset();
    const pf::Rect field = _processStateField->frame();
    const pf::Rect button = _processStateButton->frame();
    const double x = form.origin.x - offset.x + field.origin.x + button.origin.x;
    const double y =
        form.origin.y - offset.y + field.origin.y + button.origin.y + button.size.height / 2;
    _divsetPicker->popFromView_inView({x, y, 1, 1}, *this);
    _setPickerFocus(_processStateField->text());
}

// Any caption other than 暂停, an empty one included, is given the value 0.
void ZkCashProtocolStatusMaintain::_setPickerFocus(const std::string& caption) {
    _divsetPicker->setFocusWithItemArray(
        Items{ZkChoiceItem::initWithCaption_value(caption, caption == kPaused ? "1" : "0")});
}

void ZkCashProtocolStatusMaintain::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                                 const Items& items) {
    // A selection must bring one item per group, which here means exactly one; anything else
    // leaves the field as it was.
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    if (&picker != _divsetPicker.get()) return;
    for (const auto& item : items) _processStateField->setText(item->caption());
}

// Only status "0" shows as running; any other value, an empty one included, shows as paused. The
// picker's focus is moved along so that it agrees with the field.
void ZkCashProtocolStatusMaintain::showContract(const std::string& dateSource) {
    _processStateField->setText(ofcashStatusStr_ == "0" ? kNormal : kPaused);
    _setPickerFocus(_processStateField->text());
    takeValidity(dateSource);
}

// Both packets name the agreement by codeStr_, so without a code there is nothing to change.
bool ZkCashProtocolStatusMaintain::checkInput() {
    if (!codeStr_.empty()) return true;
    ZkConfigration::MessageBox(kNoContract);
    return false;
}

// Has to run before confirmationMessage and sendConfirmed, which read these copies; a change to
// the form while the confirmation is up then can't alter what is sent.
void ZkCashProtocolStatusMaintain::keepConfirmedForm() {
    confirmedState_ = _processStateField->text();
    confirmedValidity_ = validity();
}

std::string ZkCashProtocolStatusMaintain::confirmationMessage() {
    return "处理状态:" + confirmedState_ + "\r" + confirmedValidity_.line;
}

// Everything that isn't exactly kNormal goes out as a pause, so the picker's caption and kNormal
// must stay the same text.
void ZkCashProtocolStatusMaintain::sendConfirmed() {
    if (confirmedState_ == kNormal) {
        sendSetRequestNormal();
    } else {
        sendSetRequestPause();
    }
}

void ZkCashProtocolStatusMaintain::sendSetRequestNormal() {
    auto packet = zktrade::stamped<ZkCashProductInfoEditPacket>();
    packet->setFundCode(codeStr_);
    packet->setOfcashStatus(std::string("0"));
    // With no end date the packet's field is left unset, whereas a date that is present but empty
    // is still set as empty text.
    if (const auto& date = confirmedValidity_.endDate) packet->setPauseExpiryDate(*date);
    sendBusiness(*packet, kSenderNormal, "协议状态 " + confirmedState_);
}

void ZkCashProtocolStatusMaintain::sendSetRequestPause() {
    // A pause carries no date: expiry_date is the agreement's own end, which a pause must not
    // move.
    auto packet = zktrade::stamped<ZkCashProductInfoEditPacket>();
    packet->setFundCode(codeStr_);
    packet->setOfcashStatus(std::string("1"));
    sendBusiness(*packet, kSenderPause, "协议状态 " + confirmedState_);
}
