/*
 * Builds the sign-up form for a cash product and carries it from input to request. A typed or
 * picked code starts a fund quote, whose answer fills in name, status and company; a tapped row
 * fills the form without one. fundCompanyStr_ and askedCode_ belong to the code now in the field,
 * so they are dropped when that code changes. keepConfirmedForm has to run before
 * confirmationMessage and sendConfirmed, because both read the copy in confirmed_ and not the
 * fields.
 */
#include "trade/cash/ZkCashRegisterPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Value.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkCashRegisterPage", "initWithNibName:bundle:",
                                           &ZkCashRegisterPage::initWithNibName_bundle);

}  // namespace

// Setting up is a step of its own because buildForm calls shared_from_this, which works only once
// a shared_ptr owns the page; it could not run from the constructor.
std::shared_ptr<ZkCashRegisterPage> ZkCashRegisterPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkCashRegisterPage>();
    page->setUp();
    page->setFrame(frame);
    return page;
}

void ZkCashRegisterPage::buildForm() {
    _productCodeTitle = _generateHintLabel("产品代码");
    _productCodeField = _generateCodeField();
    // The button handlers hold the page weakly. The page owns the buttons, so a strong pointer in
    // a handler would make a cycle and keep the page alive for good.
    std::weak_ptr<ZkCashRegisterPage> weak =
        std::static_pointer_cast<ZkCashRegisterPage>(shared_from_this());
    _productCodeButton = _generateFieldButton("cashCodePicker");
    _productCodeButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_showCodePickerView();
        },
        pf::ControlEventTouchUpInside);
    // The button becomes a child of the field, so layoutForm places it in the field's coordinates
    // and not in the form's.
    _productCodeField->addSubview(_productCodeButton);
    _productNameTitle = _generateHintLabel("产品名称");
    _productNameValue = _generateHintLabel("");
    _cashRetainShare = _generateHintLabel("保留额度");
    _cashRetainShareField = _generateTextField();
    _cashRetainShareField->setIdentifier("cashRetainAmount");
    _productStatusTitle = _generateHintLabel("产品状态");
    _productStatusField = _generateTextField();
    _productStatusField->setIdentifier("cashProductStatus");
    _productStatusButton = _generateFieldButton("cashStatusPicker");
    _productStatusButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_bandArrowPressed();
        },
        pf::ControlEventTouchUpInside);
    _productStatusField->addSubview(_productStatusButton);
}

// Rows are 35 high and start 45 apart, at 5, 50, 95 and 140. The last one ends at 175, and the
// returned height of 185 leaves 10 below it.
double ZkCashRegisterPage::layoutForm(double width) {
    const double control = width - 110;
    _productCodeTitle->setFrame({15, 5, 120, 35});
    _productCodeField->setFrame({90, 5, control, 35});
    // The x is relative to the field and puts the button flush with its right edge. For a width of
    // 320 the field is 210 wide and the button runs from 180 to 210. The 140 is the 110 taken off
    // for the field plus the button's own 30, so change them together.
    _productCodeButton->setFrame({width - 140, 0, 30, 35});
    _productNameTitle->setFrame({15, 50, 120, 35});
    _productNameValue->setFrame({90, 50, control, 35});
    _cashRetainShare->setFrame({15, 95, 90, 35});
    _cashRetainShareField->setFrame({90, 95, control, 35});
    _productStatusTitle->setFrame({15, 140, 60, 35});
    _productStatusField->setFrame({90, 140, control, 35});
    _productStatusButton->setFrame({width - 140, 0, 30, 35});
    return 185;
}

bool ZkCashRegisterPage::textFieldShouldBeginEditing(pf::TextField& field) {
    ZkCashPageSkeleton::textFieldShouldBeginEditing(field);
    if (&field == _productCodeField.get()) {
        // Starting to edit the code begins a new form, so name, amount and status entered for the
        // earlier product do not carry over.
        _resetAll();
        return true;
    }
    if (&field == _productStatusField.get()) {
        _bandArrowPressed();
        // Refusing the edit keeps the keyboard away: the status is chosen from the list that was
        // just opened and cannot be typed.
        return false;
    }
    return true;
}

// Runs before any new quote is asked, for typed and picked codes alike. Without it the form could
// be confirmed with the new code and the former product's company.
void ZkCashRegisterPage::codeChanged() {
    // What the form knew belongs to the code it held before.
    fundCompanyStr_.clear();
    askedCode_.clear();
    _productNameValue->setText("");
}

void ZkCashRegisterPage::textFieldEditingChanged() {
    codeChanged();
    // The quote is asked only once the typed text is accepted as a code; until then each keystroke
    // just clears what was known. The keyboard closes after the request has gone out.
    if (zkcash::takesTypedCode(*_productCodeField)) {
        sendFundInfoRequest();
        _productCodeField->resignFirstResponder();
    }
}

void ZkCashRegisterPage::_showCodePickerView() {
    if (!_productCodeField->resignFirstResponder()) _productStatusField->resignFirstResponder();
    pickerViewType = 1;
    std::weak_ptr<ZkCashRegisterPage> weak =
        std::static_pointer_cast<ZkCashRegisterPage>(shared_from_this());
    picker_.open(*this, {275, 300, 150, 200}, _codeArray, _codePickerSelectIndex, [weak](int row) {
        auto page = weak.lock();
        if (!page) return;
        page->_codePickerSelectIndex = row;
        // The callback sets the text itself and then takes the same steps as typing does: forget
        // the old product first, then ask for the quote. In the other order codeChanged would wipe
        // the askedCode_ that the request had just set.
        page->_productCodeField->setText(page->_codeArray[static_cast<size_t>(row)]);
        page->codeChanged();
        page->sendFundInfoRequest();
    });
}

void ZkCashRegisterPage::_bandArrowPressed() {
    if (!_productCodeField->resignFirstResponder()) _cashRetainShareField->resignFirstResponder();
    pickerViewType = 2;
    std::weak_ptr<ZkCashRegisterPage> weak =
        std::static_pointer_cast<ZkCashRegisterPage>(shared_from_this());
    picker_.open(*this, {275, 420, 150, 200}, {kStatusNormal, kStatusPaused}, _pickerSelectIndex,
                 [weak](int row) {
                     auto page = weak.lock();
                     if (!page) return;
                     page->_pickerSelectIndex = row;
                     page->_productStatusField->setText(row == 0 ? kStatusNormal : kStatusPaused);
                 });
}

void ZkCashRegisterPage::sendCodeRequest() {
    // Without a logged-in user's data no list is asked for, and _codeArray stays as it is.
    if (!ZkTradeConfigration::sharedManager()->usermodels()) return;
    auto query = ZkTradeQueryPacket::initWithSubSysNo_funId(103, 7413);
    zkcash::putSessionColumns(*query, "sys-clientver");
    query->setValue_forColumn(std::string("b"), "ofund_type");
    auto event = ZkNetEvent::initWithPacketObject(&query->tablePacket());
    event->setSenderId(kSenderCodes);
    event->setResveredData_forKey(std::string("true"), "qt");
    sendRequest_Delegate(event);
}

void ZkCashRegisterPage::sendFundInfoRequest() {
    const std::string code = _productCodeField->text();
    // askedCode_ is noted only when the quote was really sent. responseFundInfo compares against
    // it, so a refused request must not leave a code there as if an answer were due.
    if (sendFundQuote(code, kSenderFundInfo)) askedCode_ = code;
}

// Takes the counter's code for the status, not the text on the form; sendConfirmed does the
// translation. Everything else comes from confirmed_, so edits made after the confirmation do not
// reach the packet.
void ZkCashRegisterPage::sendSetRequest(const std::string& ofcashStatus) {
    auto packet = zktrade::stamped<ZkCashProductRegPacket>();
    packet->setFundCompany(confirmed_.company);
    packet->setFundCode(confirmed_.code);
    packet->setOfcashBalance(confirmed_.balance);
    packet->setOfcashStatus(ofcashStatus);
    sendBusiness(*packet, kSenderRegister, "签约 " + confirmed_.code);
}

void ZkCashRegisterPage::handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) {
    switch (senderId) {
        case kSenderCodes:
            responseForCodeReq(event);
            break;
        case kSenderFundInfo:
            responseFundInfo(event);
            break;
        default:
            break;
    }
}

void ZkCashRegisterPage::responseForCodeReq(const std::shared_ptr<ZkNetEvent>& event) {
    auto packet = ZkTradeQueryPacket::initWithStream(event->getMessageBody());
    auto model = ZkTradeQueryDataModel::initWithPacket(packet);
    // The list is replaced, not extended, so asking again does not double the codes. Rows without
    // a fund_code are left out, which means an index in _codeArray need not be the row number in
    // the answer.
    _codeArray.clear();
    for (int32_t n = 0; n < packet->contentRowCount(); ++n) {
        if (auto code = model->contentAtRow_withColumn(n, "fund_code")) _codeArray.push_back(*code);
    }
}

void ZkCashRegisterPage::responseFundInfo(const std::shared_ptr<ZkNetEvent>& event) {
    // Both the code asked for and the code now in the field are handed over, so that an answer
    // arriving after the code was changed can be told apart. Without a quote the form stays
    // untouched.
    const auto quote = zkcash::productQuoteOf(*event, askedCode_, _productCodeField->text());
    if (!quote) return;
    _productNameValue->setText(quote->name);
    _productStatusField->setText(quote->status);
    fundCompanyStr_ = quote->company;
}

void ZkCashRegisterPage::fillFromRow(const ZkTableRowColumns& row) {
    auto value = [&](const char* key) {
        // A column the row lacks reads as an empty string, so a missing fund_company leaves the
        // company empty and does not fail.
        auto it = row.find(key);
        return it == row.end() ? std::string() : it->second;
    };
    _productCodeField->setText(value("fund_code"));
    _productNameValue->setText(value("fund_name"));
    _cashRetainShareField->setText(value("ofcash_balance"));
    fundCompanyStr_ = value("fund_company");
    // The row brings its own company and name, so a quote asked for an earlier code is no longer
    // waited for.
    askedCode_.clear();
    const std::string status = value("ofcash_status");
    // The two codes are the ones sendConfirmed writes: "0" stands for kStatusNormal and "1" for
    // kStatusPaused. Keep both places in step.
    if (status == "0") _productStatusField->setText(kStatusNormal);
    if (status == "1") _productStatusField->setText(kStatusPaused);
}

bool ZkCashRegisterPage::checkInput() {
    const char* problem = nullptr;
    const std::string status = _productStatusField->text();
    if (_productCodeField->text().empty()) {
        problem = "产品代码不能为空！";
    } else if (fundCompanyStr_.empty() && awaitingFundQuote()) {
        problem = kAwaitingProduct;
    } else if (_cashRetainShareField->text().empty()) {
        problem = "保留金额不能为空！";
    } else if (status.empty()) {
        problem = "产品状态不能为空！";
    }
    if (!problem) return true;
    ZkConfigration::MessageBox(problem);
    return false;
}

// The values follow the member order of Registration: code, name, company, balance, status. All
// five are strings, so a swapped pair would still compile and send the wrong column.
void ZkCashRegisterPage::keepConfirmedForm() {
    confirmed_ = {_productCodeField->text(), _productNameValue->text(), fundCompanyStr_,
                  _cashRetainShareField->text(), _productStatusField->text()};
}

// Code, balance and status shown here are the ones sent. The name is for display only, and the
// company is sent without being shown.
std::string ZkCashRegisterPage::confirmationMessage() {
    return "产品代码:" + confirmed_.code + "\r产品名称:" + confirmed_.name +
           "\r保留金额:" + confirmed_.balance + "\r产品状态:" + confirmed_.status;
}

void ZkCashRegisterPage::sendConfirmed() {
    sendSetRequest(confirmed_.status == kStatusNormal ? "0" : "1");
}

void ZkCashRegisterPage::_reset() {
    _productCodeField->setText("");
    _productNameValue->setText("");
    _cashRetainShareField->setText("");
    _productStatusField->setText("");
    // These two have no field on the form; left standing, they would tie the next product to the
    // company or quote of the last.
    fundCompanyStr_.clear();
    askedCode_.clear();
}
