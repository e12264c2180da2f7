/*
 * Keeps the validity choice of a cash agreement and the agreement fields from the counter's answer
 * in step with the form. The query goes out under kSenderContract, and handleAnswer takes back
 * answers of that sender alone, fills the strings and hands one of two dates to the subclass
 * through showContract. The check box is the single source for the choice: endDate, validityLine
 * and the visibility of the date row are all read from it. buildValidityRows has to run first,
 * since the other validity methods use its widgets without a null check.
 */
#include "trade/cash/ZkCashContractPage.h"

#include "net/ZkNetEvent.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

// The page must already be owned by a shared_ptr, because shared_from_this supplies the check
// box's delegate. The box starts checked, so endDate gives no date until it is unchecked.
void ZkCashContractPage::buildValidityRows() {
    _cashLongValid = _generateHintLabel("长期有效");
    _cashLongValidChkBox = ZkCheckBoxWidgets::initWithFrame_onrepeatclick({}, true);
    _cashLongValidChkBox->setIsChecked(true);
    _cashLongValidChkBox->setIdentifier("cashLongValid");
    _cashLongValidChkBox->setDeletegate(
        std::dynamic_pointer_cast<ZkCheckBoxWidgetsDelegate>(shared_from_this()));
    _bottomMiddleView->addSubview(_cashLongValidChkBox);
    _cashSetDeadLine = _generateHintLabel("设定期限");
    _chooseDate = ZkDatePickerView::initWithFrame_beforeToday({}, 0);
    _bottomMiddleView->addSubview(_chooseDate);
}

void ZkCashContractPage::onCheckBoxClick(ZkCheckBoxWidgets& checkBox) {
    const bool checked = checkBox.isChecked();
    _cashSetDeadLine->setHidden(checked);
    _chooseDate->setHidden(checked);
    _layoutItems();
}

void ZkCashContractPage::sendCashProductRegQuery() {
    auto query = zktrade::stamped<ZkCashProductRegQuery>();
    sendPacket(*query, kSenderContract);
}

std::optional<std::string> ZkCashContractPage::endDate() const {
    if (_cashLongValidChkBox->isChecked()) return std::nullopt;
    if (_chooseDate->DatetimeIsNUll()) return std::string();
    return _chooseDate->shownDateStringByFormat("yyyyMMdd");
}

std::string ZkCashContractPage::validityLine() const {
    if (_cashLongValidChkBox->isChecked()) return "长期有效";
    return "设定日期:" + endDate().value_or("");
}

// The click handler is called by hand at the end so that the date row and layout follow the new
// state of the box. Text other than the mark, empty text included, goes to the date picker and
// unchecks the box.
void ZkCashContractPage::takeValidity(const std::string& date) {
    if (date == kLongTerm) {
        _cashLongValidChkBox->setIsChecked(true);
    } else {
        _chooseDate->setDate(date);
        _cashLongValidChkBox->setIsChecked(false);
    }
    onCheckBoxClick(*_cashLongValidChkBox);
}

void ZkCashContractPage::handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) {
    if (senderId != kSenderContract) return;
    auto answer = ZkCashProductRegQuery::initWithEvent(*event);
    // An answer without an agreement leaves nothing to change.
    if (answer->getRowCount() < 2 || !answer->getFundCode()) {
        // An empty codeStr_ marks that there is no agreement. The other strings keep their earlier
        // values, and showContract is not called.
        codeStr_.clear();
        return;
    }
    companyStr_ = answer->getCompanyName().value_or("");
    codeStr_ = answer->getFundCode().value_or("");
    fundNameStr_ = answer->getFundName().value_or("");
    ofcashStatusStr_ = answer->getOfcashStatus().value_or("");
    ofcashBalanceStr_ = answer->getOfcashBalance().value_or("");
    expiryDateStr_ = answer->getExpiryDate().value_or("");
    pauseExpiryDateStr_ = answer->getPauseExpiryDate().value_or("");
    // Status "0" shows the pause expiry date, other statuses the plain expiry date; a missing
    // column arrives as empty text.
    showContract(ofcashStatusStr_ == "0" ? pauseExpiryDateStr_ : expiryDateStr_);
}
