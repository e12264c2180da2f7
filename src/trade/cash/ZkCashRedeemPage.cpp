/*
 * Redeems an amount of a cash product. The product comes in one of two ways: a typed code asks for
 * a quote, whose answer fills in name, status and company, while a tapped agreement row supplies
 * these itself. Both ways end in the query for the redeemable amount, which needs the company.
 * askedCode_ holds the code last asked about, so that an answer for a code the field no longer
 * holds is dropped. The order itself is built from the copy taken at confirmation.
 */
#include "trade/cash/ZkCashRedeemPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkCashRedeemPage", "initWithNibName:bundle:",
                                           &ZkCashRedeemPage::initWithNibName_bundle);

// Uses find because the row is const and a column may be absent; a missing one reads as empty
// text.
std::string valueOf(const ZkTableRowColumns& row, const char* key) {
    auto it = row.find(key);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

std::shared_ptr<ZkCashRedeemPage> ZkCashRedeemPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkCashRedeemPage>();
    page->setUp();
    page->setFrame(frame);
    return page;
}

void ZkCashRedeemPage::buildForm() {
    _productCodeTitle = _generateHintLabel("产品代码");
    _productCodeField = _generateCodeField();
    _productNameTitle = _generateHintLabel("产品名称");
    _productNameValue = _generateHintLabel("");
    _enableRedeemTitle = _generateHintLabel("可赎数量");
    _enableRedeemValue = _generateHintLabel("");
    _redeemAmountTitle = _generateHintLabel("赎回数量");
    _redeemAmountField = _generateTextField();
    _redeemAmountField->setIdentifier("cashRedeemAmount");
    _productStatusTitle = _generateHintLabel("产品状态");
    _productStatusValue = _generateHintLabel("");
}

// Controls start at 90 and leave 20 free on the right: at width 270 they are 160 wide and end at
// 250. Rows are 45 apart, and the last one ends at 220, so 230 leaves 10 below it.
double ZkCashRedeemPage::layoutForm(double width) {
    const double control = width - 110;
    _productCodeTitle->setFrame({15, 5, 120, 35});
    _productCodeField->setFrame({90, 5, control, 35});
    _productNameTitle->setFrame({15, 50, 120, 35});
    _productNameValue->setFrame({90, 50, control, 35});
    _enableRedeemTitle->setFrame({15, 95, 120, 35});
    _enableRedeemValue->setFrame({90, 95, control, 35});
    _redeemAmountTitle->setFrame({15, 140, 90, 35});
    _redeemAmountField->setFrame({90, 140, control, 35});
    _productStatusTitle->setFrame({15, 185, 60, 35});
    _productStatusValue->setFrame({90, 185, control, 35});
    return 230;
}

bool ZkCashRedeemPage::textFieldShouldBeginEditing(pf::TextField& field) {
    ZkCashPageSkeleton::textFieldShouldBeginEditing(field);
    // Starting on the code means starting a new redemption, so the whole form is cleared; editing
    // the amount keeps the product.
    if (&field == _productCodeField.get()) _resetAll();
    return true;
}

void ZkCashRedeemPage::textFieldEditingChanged() {
    // The company and the figures shown belong to the code the field held before.
    fundCompanyStr_.clear();
    // Clearing this before any new request makes an answer still under way for the previous code
    // fail its check.
    askedCode_.clear();
    _productNameValue->setText("");
    _productStatusValue->setText("");
    _enableRedeemValue->setText("");
    if (zkcash::takesTypedCode(*_productCodeField)) {
        sendFundInfoRequest();
        _productCodeField->resignFirstResponder();
    }
}

void ZkCashRedeemPage::sendFundInfoRequest() {
    const std::string code = _productCodeField->text();
    // Recorded only if the quote was really sent; after an edit a failed send therefore leaves
    // askedCode_ empty, and no answer is expected.
    if (sendFundQuote(code, kSenderFundInfo)) askedCode_ = code;
}

// Records the code again because a tapped row reaches this query without a quote before it.
void ZkCashRedeemPage::sendRequestEnableRedeem() {
    auto query = zktrade::stamped<ZkCashRedeemableQuery>();
    query->setFundCode(_productCodeField->text());
    query->setFundCompany(fundCompanyStr_);
    if (sendPacket(*query, kSenderRedeemable)) askedCode_ = _productCodeField->text();
}

void ZkCashRedeemPage::sendRedeemRequest() {
    auto packet = zktrade::stamped<ZkCashProductRedeemPacket>();
    packet->setFundCode(confirmed_.code);
    packet->setFundCompany(confirmed_.company);
    packet->setEntrustAmount(confirmed_.amount);
    sendBusiness(*packet, kSenderRedeem, "赎回 " + confirmed_.code + " " + confirmed_.amount);
}

// The answer to kSenderRedeem has no case here: it went out through sendBusiness, and the order
// desk tells its end.
void ZkCashRedeemPage::handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) {
    switch (senderId) {
        case kSenderFundInfo:
            responseFundInfo(event);
            break;
        case kSenderRedeemable:
            responseEnableRedeem(event);
            break;
        default:
            break;
    }
}

void ZkCashRedeemPage::responseFundInfo(const std::shared_ptr<ZkNetEvent>& event) {
    const auto quote = zkcash::productQuoteOf(*event, askedCode_, _productCodeField->text());
    // Without a usable quote for the code asked, the form stays as it is and no redeemable query
    // follows.
    if (!quote) return;
    _productNameValue->setText(quote->name);
    _productStatusValue->setText(quote->status);
    // Must be set before the next call, which puts the company into its query.
    fundCompanyStr_ = quote->company;
    sendRequestEnableRedeem();
}

void ZkCashRedeemPage::responseEnableRedeem(const std::shared_ptr<ZkNetEvent>& event) {
    // The empty test matters when nothing was asked and the field is empty too, since the
    // comparison alone would let that pass. If A was asked and the field now holds B, the answer
    // is dropped.
    if (askedCode_.empty() || askedCode_ != _productCodeField->text()) return;
    auto answer = ZkCashRedeemableQuery::initWithEvent(*event);
    _enableRedeemValue->setText(answer->getEnableSell().value_or(""));
}

void ZkCashRedeemPage::fillFromRow(const ZkTableRowColumns& row) {
    _productCodeField->setText(valueOf(row, "fund_code"));
    _productNameValue->setText(valueOf(row, "fund_name"));
    // The row brings its own company, so no quote is needed; it has to be stored before the query
    // at the end reads it.
    fundCompanyStr_ = valueOf(row, "fund_company");
    const std::string status = valueOf(row, "ofcash_status");
    if (status == "0") _productStatusValue->setText("正常开放");
    if (status == "1") _productStatusValue->setText("暂停");
    sendRequestEnableRedeem();
}

// Reports only the first problem found. An empty company blocks the order only while a quote is
// still out, as its answer may bring the company; once the wait has ended, an empty company no
// longer stops the check.
bool ZkCashRedeemPage::checkInput() {
    const char* problem = nullptr;
    if (_productCodeField->text().empty()) {
        problem = "产品代码不能为空！";
    } else if (fundCompanyStr_.empty() && awaitingFundQuote()) {
        problem = kAwaitingProduct;
    } else if (_redeemAmountField->text().empty()) {
        problem = kEmptyAmount;
    }
    if (!problem) return true;
    ZkConfigration::MessageBox(problem);
    return false;
}

// Taken before the message is built, so the code and amount the user reads are the ones
// sendRedeemRequest sends.
void ZkCashRedeemPage::keepConfirmedForm() {
    confirmed_ = {_productCodeField->text(), fundCompanyStr_, _redeemAmountField->text()};
}

std::string ZkCashRedeemPage::confirmationMessage() {
    return "产品代码:" + confirmed_.code + "\r产品名称:" + _productNameValue->text() +
           "\r赎回数量:" + confirmed_.amount + "\r产品状态:" + _productStatusValue->text();
}

// Emptying the code field also shuts out a late redeemable answer, because askedCode_ can no
// longer match it.
void ZkCashRedeemPage::_reset() {
    _productCodeField->setText("");
    _productNameValue->setText("");
    _redeemAmountField->setText("");
    _productStatusValue->setText("");
}
