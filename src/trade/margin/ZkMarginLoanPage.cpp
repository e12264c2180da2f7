/*
 * Runs the order page that settles a credit debt by a trade: selling holdings to repay money, or
 * buying securities to return them. The repayment kind in _kindIndex steers the page. Kind 0 is
 * automatic and asks the counter for the total due; kind 1 loads the open contracts, and choosing
 * one fills the form from its record. Answers come back through pageResponse by sender id and
 * update the due label or the contract list. The form must be built before buildLoanPage adds its
 * controls, and visibility changes must be followed by a new layout.
 */
#include "trade/margin/ZkMarginLoanPage.h"

#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"
#include "trade/packets/ZkMarginDebitPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Both creators are registered under this class's own name, so their selectors can match those of
// another page class.
const ZkComponentClassRegistrar kSellRegistrar(ZkMarginLoanPage::kClassName, "createMarginSellPage",
                                               [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                                   return std::static_pointer_cast<pf::View>(
                                                       ZkMarginLoanPage::createMarginSellPage());
                                               });
const ZkComponentClassRegistrar kBuyRegistrar(ZkMarginLoanPage::kClassName, "createMarginBuyPage",
                                              [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                                  return std::static_pointer_cast<pf::View>(
                                                      ZkMarginLoanPage::createMarginBuyPage());
                                              });

using zktrade::session;

template <class Packet>
std::shared_ptr<Packet> stamped() {
    auto packet = Packet::init();
    // With no session the packet is still returned, only without login fields.
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    return packet;
}

void put(ZkTablePacket& packet, const char* column, const std::string& value) {
    // insertValue_ColumnName takes the value first; this helper puts the column first so that the
    // calls read as column and value.
    packet.insertValue_ColumnName(value, column);
}

// An amount of money read from the counter's text, in cents; none for no number.
std::optional<int64_t> centsOf(const std::string& s) {
    auto thousandths = ZkMarginOrderFormPage::thousandthsOf(s);
    if (!thousandths) return std::nullopt;
    // The division drops the last digit instead of rounding: 12.345 is 12345 thousandths and
    // becomes 1234 cents.
    return *thousandths / 10;
}

std::string centsText(int64_t cents) {
    char buffer[64];
    // The cents are padded to two digits: 1234 gives "12.34" and 5 gives "0.05".
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return buffer;
}

pf::Value rowValues(const ZkTableRowColumns& titles) {
    // The detail table takes an array of rows, so the single clicked row is wrapped as an array of
    // one dictionary from title to value.
    pf::Value::Dictionary shown;
    for (const auto& [title, value] : titles) shown[title] = pf::Value(value);
    return pf::Value(pf::Value::Array{pf::Value(std::move(shown))});
}

}  // namespace

ZkMarginLoanPage::ZkMarginLoanPage(const pf::Rect& frame) : ZkMarginOrderFormPage(frame) {}

std::shared_ptr<ZkMarginLoanPage> ZkMarginLoanPage::initWithType_andDirection(int32_t type,
                                                                              int32_t direction) {
    // The page must be owned by a shared pointer before it is built, because buildLoanPage calls
    // shared_from_this. Type and direction come first, since they decide the wording and the
    // tables. buildLoanPage follows buildForm because it lays out the base form's rows together
    // with its own.
    auto page = std::make_shared<ZkMarginLoanPage>(ZkTradeFuncPageMaker::detailFrame());
    page->_creditType = type;
    page->_direction = direction;
    page->build();
    page->buildForm();
    page->buildLoanPage();
    page->setType(type);
    page->setDirection(direction);
    return page;
}

std::shared_ptr<ZkMarginLoanPage> ZkMarginLoanPage::createMarginSellPage() {
    // The type numbers 6 and 7 stand for financing and securities lending. Settling a debt trades
    // the opposite way from opening it, so financing goes with direction 1 here and lending with
    // 0.
    return initWithType_andDirection(6, 1);
}

std::shared_ptr<ZkMarginLoanPage> ZkMarginLoanPage::createMarginBuyPage() {
    return initWithType_andDirection(7, 0);
}

pf::Value::Dictionary ZkMarginLoanPage::positionTableParams() const {
    return {{"subSysNo", pf::Value(int64_t{112})},
            {"functionId", pf::Value(int64_t{403})},
            {"showDateFlag", pf::Value(int64_t{0})},
            {"position_str", pf::Value("")}};
}

void ZkMarginLoanPage::buildLoanPage() {
    const bool sell = sellsToRepay();
    // The kinds: the automatic one always, the chosen contract when this page's flag says "1".
    _kindArray = {sell ? "系统自动顺序还款" : "系统自动顺序还券"};
    if (auto way = ZkConfigration::readConfigTextWithKey(kKeyPayBackWay)) {
        // The setting counts only with exactly four comma-separated flags. With "0,1,0,0" the
        // selling page offers the chosen contract through flag 1, while the buying page reads flag
        // 2 and keeps the automatic kind alone. The order of the array matters, as _kindIndex 0
        // means automatic and 1 a chosen contract throughout the page.
        auto flags = pf::text::split(*way, ",");
        if (flags.size() == 4 && flags[sell ? 1 : 2] == "1")
            _kindArray.push_back(sell ? "指定合约还款" : "指定合约还券");
    }
    // formRows takes a non-null _kindField as the sign that the kind, contract and due controls
    // all exist. Until the last of them is made, nothing here may lay out the form.
    _kindHint = _generateHintLabel(sell ? "还款方式" : "还券方式");
    _kindField = _generateTextField("");
    _kindField->setClearButtonMode(pf::TextFieldViewMode::Never);
    _kindField->setIdentifier("margin-kind");
    _kindField->setText(_kindArray.front());
    _kindButton = makeDropDown(*_kindField, [this] { showKindPicker(); });
    _contractHint = _generateHintLabel("合约编号");
    _contractField = _generateTextField("");
    _contractField->setClearButtonMode(pf::TextFieldViewMode::Never);
    _contractField->setIdentifier("margin-contract");
    _contractButton = makeDropDown(*_bottomMiddleView, [this] { showContractPicker(); });
    _loanHint = _generateHintLabel(sell ? "应还金额" : "应还数量");
    _loanLabel = _generateHintLabel("--");
    _loanLabel->setTextAlignment(pf::TextAlignment::Left);
    _loanLabel->setIdentifier("margin-loan");
    for (const auto& hint : {_kindHint, _contractHint, _loanHint})
        hint->setTextColor(pf::Color::rgba(0x37 / 255.0, 0x37 / 255.0, 0x37 / 255.0));

    // layOutTop uses _segmentView in the same way as its sign, so the second table and the detail
    // view must exist before it runs.
    _segmentView = ZkTabSegmentView::initWithFrame({});
    addSubview(_segmentView);
    _topTableView2 = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {0, 0, 744, 215}, pf::Value::Dictionary{
                              {"subSysNo", pf::Value(int64_t{112})},
                              {"functionId", pf::Value(int64_t{sell ? 720 : 706})},
                              {"showDateFlag", pf::Value(int64_t{0})},
                          });
    _topTableView2->setDelegate(weakAs<TableRowOnClickDelegate>());
    _topTableView2->setRowSelectionEnable(false);
    addSubview(_topTableView2);
    _detailView = ZkDetailTableView::initWithFrame({});
    addSubview(_detailView);
    _segmentView->setTitles({sell ? "融资负债订单明细" : "融券负债订单明细", "持仓"});
    // The owner is obtained through the pf::View base and then cast across to the delegate
    // interface.
    _segmentView->setDelegate(std::dynamic_pointer_cast<ZkTabSegmentViewDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    // Starts on the debt tab, matching segment 0 in segment_changedFrom_to.
    _positionTableView->setHidden(true);
    _topTableView2->setHidden(false);
    _layoutItems();
    layOutTop();
}

// --- Layout --------------------------------------------------------------------------------------

std::vector<ZkMarginOrderFormPage::FormRow> ZkMarginLoanPage::formRows() const {
    using K = FormRow::Kind;
    std::vector<FormRow> rows;
    // A layout that comes before buildLoanPage gets the plain base rows and touches no control
    // that is still null.
    if (!_kindField) return ZkMarginOrderFormPage::formRows();
    rows.push_back({_kindHint, _kindField, K::Field, _kindButton});
    const bool contractShown = _kindIndex == 1;
    _contractHint->setHidden(!contractShown);
    _contractField->setHidden(!contractShown);
    _contractButton->setHidden(!contractShown);
    // The contract row passes no button, because setBottomMiddleFrame places that drop-down
    // itself.
    if (contractShown) rows.push_back({_contractHint, _contractField, K::Field, nullptr});
    for (const FormRow& row : ZkMarginOrderFormPage::formRows()) {
        if (row.hint == _availableHint) {
            const std::string due = _loanLabel->text();
            // The due row goes directly above the available row. When selling it is shown even as
            // "--"; when buying it appears once the label holds an amount, so a change of the
            // label needs _layoutItems to take effect.
            const bool dueShown = sellsToRepay() || (!due.empty() && due != "--");
            _loanHint->setHidden(!dueShown);
            _loanLabel->setHidden(!dueShown);
            if (dueShown) rows.push_back({_loanHint, _loanLabel, K::Field, nullptr});
        }
        rows.push_back(row);
    }
    return rows;
}

void ZkMarginLoanPage::layOutTop() {
    // The base page can set frames before the segment view exists.
    if (!_segmentView) return;
    _segmentView->setFrame({20, 10, 704, 30});
    _topTableView2->setFrame({20, 50, 704, 205});
    _positionTableView->setFrame({20, 50, 704, 205});
    // Whether the debt table is hidden is the state that decides the tab. The detail view belongs
    // to the debt tab and the trade info view to the position tab, so they are switched opposite
    // to each other.
    const bool debtShown = !_topTableView2->isHidden();
    _detailView->setFrame({20, 265, 190, 328});
    _detailView->setHidden(!debtShown);
    _tradeInfoCtrller->view()->setHidden(debtShown);
}

void ZkMarginLoanPage::setBottomMiddleFrame(const pf::Rect& frame) {
    ZkMarginOrderFormPage::setBottomMiddleFrame(frame);
    // The base layout must come first, as the field is narrowed from the frame it has at this
    // point. A field 200 wide at x 100 becomes 172 wide, and the button starts at x 272.
    if (!_contractField || _kindIndex != 1) return;
    // The contract's drop-down stands just right of its narrower field.
    const pf::Rect field = _contractField->frame();
    _contractField->setFrame(
        {field.origin.x, field.origin.y, field.size.width - 28, field.size.height});
    _contractButton->setFrame({field.origin.x + field.size.width - 28, field.origin.y, 30, 29});
}

void ZkMarginLoanPage::setTopFrame(const pf::Rect&) {
    // The given frame is ignored: the upper area holds several views at fixed places.
    layOutTop();
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkMarginLoanPage::refreshTables() {
    // Only a visible table is refreshed; the hidden one loads when its tab is chosen.
    if (!_topTableView2->isHidden()) _topTableView2->componentDidDisplay();
    if (!_positionTableView->isHidden()) _positionTableView->componentDidDisplay();
}

void ZkMarginLoanPage::componentDidDisplay() {
    refreshTables();
    sendRequest();
}

void ZkMarginLoanPage::componentDidDisappear() {
    _topTableView2->componentDidDisappear();
    ZkMarginOrderFormPage::componentDidDisappear();
}

void ZkMarginLoanPage::sendRequest() {
    if (_basicInfo) {
        sendFieldRequest();
        // With the security known but its exchange still empty, the code is searched again and the
        // available amount is asked under the silent sender id.
        const bool flag = !_exchangeType.empty();
        if (!flag) _searchView->searchForString(_basicInfo->code());
        sendAvailableRequest(flag);
    } else if (!_codeField->text().empty()) {
        _searchView->searchForString(_codeField->text());
    }
    auto model = session();
    // The accounts are requested when the session does not have them yet; otherwise its list is
    // reused without a request.
    if (!model || !model->allStockAccountReq()) {
        sendStockAccountRequest();
        return;
    }
    _accountArray = model->allStockAccountModels();
    // The remembered index may not fit the list just taken, so it is checked at both ends before
    // use.
    if (_accountIndex >= 0 && static_cast<size_t>(_accountIndex) < _accountArray.size()) {
        _accountModel = _accountArray[static_cast<size_t>(_accountIndex)];
        _accountField->setText(_accountModel->exchangeName() + " " + _accountModel->stockAccount());
    }
}

void ZkMarginLoanPage::segment_changedFrom_to(ZkTabSegmentView&, int, int to) {
    if (to == 0) {
        // Visibility is changed before layOutTop, which reads it to place and show the lower
        // views. An index other than 0 or 1 leaves the tables as they are.
        _positionTableView->setHidden(true);
        _topTableView2->setHidden(false);
        _topTableView2->componentDidDisplay();
    } else if (to == 1) {
        _positionTableView->setHidden(false);
        _positionTableView->componentDidDisplay();
        _topTableView2->setHidden(true);
    }
    layOutTop();
}

void ZkMarginLoanPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get() && &table != _topTableView2.get()) return;
    // maps[1] is keyed by column name and maps[0] by the shown title, so the code is read from the
    // former and the details from the latter.
    auto it = maps[1].find("stock_code");
    if (it == maps[1].end()) return;
    _codeField->setText(it->second);
    // Runs the handling of an edited code field, so a clicked row is taken like a typed code.
    textChangedOfTextField(*_codeField);
    if (&table == _topTableView2.get()) {
        _detailView->setKeyValues(rowValues(maps[0]));
        _detailView->reloadData();
    }
}

// --- Securities and amounts ----------------------------------------------------------------------

void ZkMarginLoanPage::securityRequested() {
    // With a chosen contract the label shows that contract's debt, which the total for the
    // security would replace.
    if (_kindIndex == 0) sendAutoLoanRequest();
}

void ZkMarginLoanPage::securityTaken() {
    // With the session's accounts known, the account follows the security's exchange.
    auto model = session();
    if (!model || !model->allStockAccountReq()) return;
    _accountArray = model->allStockAccountModels();
    _accountModel =
        _exchangeType.empty() ? nullptr : model->accountModelWithExchangeType(_exchangeType);
    _accountField->setText(_accountModel ? _accountModel->accountKey() : std::string());
    // The automatic volume request is allowed only with an account that has a number, and is
    // switched off when no account matches the exchange.
    _autoReqVolume = _accountModel && !_accountModel->stockAccount().empty();
}

bool ZkMarginLoanPage::volumeFits(int64_t v) const {
    const int64_t available = _availableShares;
    // A sale is checked against the available amount alone, so odd quantities pass.
    if (sellsToRepay()) return v <= available;
    if (!_basicInfo) return false;
    const int64_t hand = handOfSecurity();
    // Computes the nearest acceptable volume and demands equality. With a hand of 100, 250 is
    // compared with 200 and 50 with 100, so both fail, while 300 passes. With 250 available, 300
    // is compared with 200 and fails. The result is whole hands, at least one, within the
    // available amount.
    int64_t expected = std::max(hand, v / hand * hand);
    if (v > available) expected = available / hand * hand;
    return v == expected;
}

void ZkMarginLoanPage::sendAvailableRequest(bool flag) {
    // A limit price under 0.01 asks for nothing: "0.009" is 9 thousandths and stops, "0.01" is 10
    // and goes on. A text that is no number counts as 0.
    if (!marketPriceChosen() && thousandthsOf(_priceField->text()).value_or(0) < 10) return;
    if (sellsToRepay())
        sendAvailableSellRequest(flag);
    else
        sendAvailableBuyRequest(flag);
}

void ZkMarginLoanPage::sendAvailableBuyRequest(bool flag) {
    // This override can also be called directly, so it has its own price check, which stops below
    // one thousandth.
    if (!marketPriceChosen() && thousandthsOf(_priceField->text()).value_or(0) < 1) return;
    auto packet = stamped<ZkMarginBuyableQuery>();
    put(*packet, "stock_account", _accountModel ? _accountModel->stockAccount() : std::string());
    put(*packet, "entrust_prop", "0");
    put(*packet, "entrust_price", requestPriceText());
    put(*packet, "entrust_type", _creditType == 6 ? "6" : _creditType == 7 ? "7" : "0");
    put(*packet, "exchange_type", queryExchangeType());
    put(*packet, "stock_code", _codeField->text());
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()),
             flag ? kSenderAvailableBuy : kSenderAvailableBuySilent);
}

void ZkMarginLoanPage::sendAvailableSellRequest(bool flag) {
    // Unlike the buy query, this one carries no price column.
    auto packet = stamped<ZkMarginFinEntrustCodePacket>();
    put(*packet, "stock_account", _accountModel ? _accountModel->stockAccount() : std::string());
    put(*packet, "exchange_type", queryExchangeType());
    put(*packet, "stock_code", _codeField->text());
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()),
             flag ? kSenderAvailableSell : kSenderAvailableSellSilent);
}

void ZkMarginLoanPage::sendAutoLoanRequest() {
    if (sellsToRepay())
        sendLoanMoneyRequest();
    else
        sendLoanVolumeRequest();
}

void ZkMarginLoanPage::sendLoanMoneyRequest() {
    auto packet = stamped<ZkMarginDebitSummaryQuery>();
    auto model = session();
    // A missing session or client number is sent as an empty text, so the column is present in
    // every case.
    put(*packet, "client_id", model ? model->clientID().value_or("") : std::string());
    put(*packet, "stock_code", _codeField->text());
    put(*packet, "money_type", "0");
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()), kSenderLoanMoney);
}

void ZkMarginLoanPage::sendLoanVolumeRequest() {
    auto packet = stamped<ZkMarginSloDebitQuery>();
    auto model = session();
    put(*packet, "client_id", model ? model->clientID().value_or("") : std::string());
    put(*packet, "stock_account", _accountModel ? _accountModel->stockAccount() : std::string());
    put(*packet, "exchange_type",
        _accountModel ? _accountModel->exchangeType().value_or("") : std::string());
    put(*packet, "stock_code", _codeField->text());
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()), kSenderLoanVolume);
}

void ZkMarginLoanPage::sendMarginSloContractRequest() {
    // Names no security: the answer supplies the contract picker, from which the security is then
    // chosen.
    auto packet = stamped<ZkMarginSloDebitDetailsQuery>();
    put(*packet, "query_type", "0");
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()), kSenderSloContract);
}

void ZkMarginLoanPage::sendMarginFinContractRequest() {
    auto packet = stamped<ZkMarginFinDebitDetailsQuery>();
    put(*packet, "query_type", "0");
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()), kSenderFinContract);
}

void ZkMarginLoanPage::pageResponse(int32_t sender, const std::shared_ptr<ZkNetEvent>& event) {
    switch (sender) {
        case kSenderLoanMoney:
            responseForLoanMoney(event);
            break;
        case kSenderLoanVolume:
            responseForLoanVolume(event);
            break;
        case kSenderSloContract:
            responseForContracts(event, false);
            break;
        case kSenderFinContract:
            responseForContracts(event, true);
            break;
        default:
            break;
    }
}

void ZkMarginLoanPage::responseForLoanMoney(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkMarginDebitSummaryQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        // A failure replaces an earlier amount with "--", so the figure of another security does
        // not stay on the form.
        _loanLabel->setText("--");
        _layoutItems();
        return;
    }
    // The counter's own total is shown as received, even when it is "0"; the sum is made only when
    // that text is empty.
    const std::string due = answer->getStringValue("need_return_balance");
    if (!due.empty()) {
        _loanLabel->setText(due);
    } else {
        // The sum of the four debts, in cents.
        int64_t cents = 0;
        // Adding whole cents avoids floating-point drift. Debts of 100.50, 2.25, 0 and a blank add
        // up to 10275 cents and show as "102.75"; a column that holds no number adds nothing.
        for (const char* column : {"finance_debit", "interest_debit", "fare_debit", "other_debit"})
            cents += centsOf(answer->getStringValue(column)).value_or(0);
        _loanLabel->setText(centsText(cents));
    }
    _layoutItems();
}

void ZkMarginLoanPage::responseForLoanVolume(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkMarginSloDebitQuery::initWithEvent(*event);
    _loanLabel->setText(answer->isFailure() ? std::string("--")
                                            : answer->getStringValue("payback_return_amount"));
    // On the buying page this layout adds or removes the due row, depending on the text just set.
    _layoutItems();
}

void ZkMarginLoanPage::responseForContracts(const std::shared_ptr<ZkNetEvent>& event,
                                            bool financing) {
    // A failed answer lists no contract.
    _contractArray.clear();
    // The two answers have different packet types and debt columns, hence one filler for each. The
    // form's contract field is left alone, and orderSerialNo checks its number against the new
    // list.
    if (financing) {
        auto answer = ZkMarginFinDebitDetailsQuery::initWithEvent(*event);
        if (!answer->isFailure())
            _contractArray = ZkMarginContractModel::financingContractsOfAnswer(*answer);
    } else {
        auto answer = ZkMarginSloDebitDetailsQuery::initWithEvent(*event);
        if (!answer->isFailure())
            _contractArray = ZkMarginContractModel::lendingContractsOfAnswer(*answer);
    }
}

// --- Kinds and contracts -------------------------------------------------------------------------

bool ZkMarginLoanPage::pickerField(pf::TextField& field) {
    // The picker opens in a later turn of the main run loop, by which time the page may be gone.
    // The weak token is tested before this is used.
    std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
    if (&field == _kindField.get()) {
        pf::RunLoop::main().post([alive, this] {
            if (alive.lock()) showKindPicker();
        });
        return true;
    }
    if (&field == _contractField.get()) {
        pf::RunLoop::main().post([alive, this] {
            if (alive.lock()) showContractPicker();
        });
        return true;
    }
    return ZkMarginOrderFormPage::pickerField(field);
}

void ZkMarginLoanPage::showKindPicker() {
    popPicker(2, "选择还券方式", _kindArray, _kindIndex, "无还券方式", _kindButton);
}

void ZkMarginLoanPage::showContractPicker() {
    std::vector<std::string> entries;
    // Entries follow the order of _contractArray, blanks included, because the chosen position is
    // used as an index into it.
    for (const auto& record : _contractArray)
        entries.push_back(record ? record->compactID().value_or("") : std::string());
    popPicker(3, ZkMarginContractModel::kPickerCaption, entries, _contractIndex,
              ZkMarginContractModel::kNoContract, _contractButton);
}

void ZkMarginLoanPage::pickerChose(int pickerType, int position, const ZkChoiceItem& item) {
    if (pickerType == 2) {
        // Picker 2 is the kind and 3 the contract, as passed to popPicker. Choosing the current
        // kind again changes nothing except the focus, so the code is kept and no list is
        // requested.
        if (position >= 0 && static_cast<size_t>(position) < _kindArray.size() &&
            position != _kindIndex) {
            _codeField->setText("");
            _kindIndex = position;
            _kindField->setText(item.caption());
            if (_kindIndex == 1) {
                if (sellsToRepay())
                    sendMarginFinContractRequest();
                else
                    sendMarginSloContractRequest();
            }
            _layoutItems();
            layOutTop();
        }
        focus(_codeField);
        return;
    }
    if (pickerType == 3) {
        if (position < 0 || static_cast<size_t>(position) >= _contractArray.size()) return;
        // The empty-field test lets a first choice through when its position equals the index
        // already stored.
        if (position == _contractIndex && !_contractField->text().empty()) return;
        _contractIndex = position;
        selectedContract(_contractArray[static_cast<size_t>(position)]);
        return;
    }
    ZkMarginOrderFormPage::pickerChose(pickerType, position, item);
}

void ZkMarginLoanPage::selectedContract(const std::shared_ptr<ZkMarginContractModel>& record) {
    if (!record) return;
    _contractField->setText(record->compactID().value_or(""));
    // The code is filled in from the contract here, so its handling is off for this one assignment
    // and must be restored straight after. The search is started at the end instead, when account,
    // price and volume are in place.
    codeHandling_ = false;
    _codeField->setText(record->stockCode().value_or(""));
    codeHandling_ = true;
    // A contract without an exchange type leaves the current account selected.
    if (!record->exchangeType().value_or("").empty()) {
        if (auto model = session())
            _accountModel = model->accountModelWithExchangeType(record->exchangeType());
        // The form shows the account its orders now go with.
        _accountField->setText(_accountModel ? _accountModel->accountKey() : std::string());
    }
    _priceField->setText(record->entrustPrice().value_or(""));
    _volumeField->setText(record->entrustAmount().value_or(""));
    // Money for a financing contract, a quantity for a lending one; the layout that follows reads
    // this label to decide on the due row.
    _loanLabel->setText(record->debitBalance().value_or(""));
    _layoutItems();
    if (!_codeField->text().empty()) _searchView->searchForString(_codeField->text());
}

// --- Confirmation and the order ------------------------------------------------------------------

std::string ZkMarginLoanPage::confirmationKindLine(
    const std::optional<std::string>& serialNo) const {
    // The automatic kind gives one line. A chosen contract gives two, the kind and the contract
    // number, each ended by a carriage return; a missing number leaves its place blank.
    if (_kindIndex == 0) return _kindArray.front() + "\r";
    return "委托方式: " + _kindArray[static_cast<size_t>(_kindIndex)] +
           "\r合约编号:" + serialNo.value_or("") + "\r";
}

std::optional<std::string> ZkMarginLoanPage::orderSerialNo() const {
    // Only the contract the form shows goes with the order, and only while the counter still
    // lists it open, wherever the last list placed it.
    const std::string shown = _contractField->text();
    // The automatic kind carries no number, even when the contract field still holds an earlier
    // choice.
    if (_kindIndex < 1 || shown.empty()) return std::nullopt;
    for (const auto& record : _contractArray)
        if (record && record->compactID().value_or("") == shown) return shown;
    return std::nullopt;
}

std::string ZkMarginLoanPage::kindRefusal() const {
    // A chosen-contract order without an open contract would go as an automatic one.
    if (_kindIndex >= 1 && !orderSerialNo()) return kTextNoContract;
    // An empty text means no objection. Asking orderSerialNo keeps the refusal and the number for
    // the order under one rule.
    return {};
}
