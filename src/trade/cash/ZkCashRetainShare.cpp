/*
 * Shows the amount now retained and sends a changed one with its validity. The agreement's data,
 * held in members this page inherits, comes in through showContract. A change passes checkInput,
 * is copied by keepConfirmedForm, and is then worded and sent from that copy. The copy has to
 * outlive the form, because showAccepted takes the new current amount from it.
 */
#include "trade/cash/ZkCashRetainShare.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "trade/packets/ZkCashReservedPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkCashRetainShare", "initWithNibName:bundle:",
                                           &ZkCashRetainShare::initWithNibName_bundle);

}  // namespace

std::shared_ptr<ZkCashRetainShare> ZkCashRetainShare::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkCashRetainShare>();
    page->setUp();
    page->setFrame(frame);
    return page;
}

void ZkCashRetainShare::buildForm() {
    _cashCurShareTitle = _generateHintLabel("现有资金保留额度");
    _cashCurShareValue = _generateHintLabel("");
    _cashRetainShare = _generateHintLabel("资金保留额度");
    _cashRetainShareField = _generateTextField();
    _cashRetainShareField->setIdentifier("cashRetainAmount");
    buildValidityRows();
}

// The height depends on the deadline row. With it hidden, the last row ends at 115 and 125 is
// returned; with it shown, the row at 125 ends at 155 and 165 is returned. Showing or hiding that
// row therefore needs a new layout.
double ZkCashRetainShare::layoutForm(double width) {
    _cashCurShareTitle->setFrame({10, 5, 120, 30});
    _cashCurShareValue->setFrame({135, 5, width - 145, 30});
    _cashRetainShare->setFrame({10, 45, 90, 30});
    _cashRetainShareField->setFrame({105, 45, width - 115, 30});
    _cashLongValid->setFrame({10, 85, 60, 30});
    _cashLongValidChkBox->setFrame({75, 85, 30, 30});
    if (_cashSetDeadLine->isHidden()) return 125;
    _cashSetDeadLine->setFrame({10, 125, 60, 30});
    _chooseDate->setFrame({75, 125, width - 85, 30});
    return 165;
}

void ZkCashRetainShare::showContract(const std::string& dateSource) {
    (void)dateSource;
    _cashCurShareValue->setText(ofcashBalanceStr_);
    takeValidity(expiryDateStr_);
}

bool ZkCashRetainShare::checkInput() {
    // Only a request without the product is stopped; the amount and the date go as they stand and
    // the counter judges them.
    if (!codeStr_.empty()) return true;
    ZkConfigration::MessageBox(kNoContract);
    return false;
}

void ZkCashRetainShare::keepConfirmedForm() {
    sentAmount_ = _cashRetainShareField->text();
    sentValidity_ = validity();
}

// The current amount is read from its label, while the new amount and the validity line come from
// the confirmed copy.
std::string ZkCashRetainShare::confirmationMessage() {
    return "现有资金保:" + _cashCurShareValue->text() + "\r资金保留额度:" + sentAmount_ + "\r" +
           sentValidity_.line;
}

void ZkCashRetainShare::sendSetRequest() {
    auto packet = zktrade::stamped<ZkCashProductWithdrawPacket>();
    packet->setOfcashBalance(sentAmount_);
    packet->setFundCode(codeStr_);
    // An absent end date leaves the expiry unset, which is how a change without end is sent.
    if (sentValidity_.endDate) packet->setExpiryDate(*sentValidity_.endDate);
    sendBusiness(*packet, kSenderSet, "资金保留额度 " + sentAmount_);
}

void ZkCashRetainShare::showAccepted() {
    // The sent amount is used because the field is emptied after success and the agreement is not
    // asked again, so nothing else would bring the new figure.
    _cashCurShareValue->setText(sentAmount_);
}

// Leaves sentAmount_ alone, so showAccepted still has its value if the form is cleared first.
void ZkCashRetainShare::_reset() {
    _cashRetainShareField->setText("");
    _cashRetainShareField->resignFirstResponder();
}
