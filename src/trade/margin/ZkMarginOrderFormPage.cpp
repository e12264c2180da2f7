/*
 * Runs an order form for credit orders. A code that is typed, or clicked in the positions, is
 * searched and taken as the security, which starts the quote and amount requests whose answers
 * fill the form. Form requests go through sendForm(), which notes the event id under a sender id;
 * onNetResponse() drops what is no longer awaited and hands on the rest. Confirming freezes the
 * order in confirmed_, and only the answer to the alert sends that copy, through desk_.
 * _autoFillPrice and _autoReqVolume decide whether an answer may write the price and whether
 * leaving the price field asks for the amount again. buildForm() must run before the price types
 * are used.
 */
#include "trade/margin/ZkMarginOrderFormPage.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "trade/frame/ZkPriceLimits.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

constexpr const char* kDigits = "0123456789";
// Cap for leadingWhole(). It checks after every digit, so the value stays near ten times this
// limit at most, far inside an int64_t.
constexpr int64_t kWholeLimit = 1000000000000LL;

using zktrade::session;

std::string text(const std::optional<std::string>& t) {
    return t.value_or("");
}

// A missing or empty code counts as success, like "0"; anything else is a failure.
bool failedCode(const std::optional<std::string>& code) {
    return code && !code->empty() && *code != "0";
}

// An empty string passes, so callers that need at least one character test for that themselves.
bool onlyOf(const std::string& s, const char* allowed) {
    return s.find_first_not_of(allowed) == std::string::npos;
}

// Makes a packet that carries the login data of the session. Without a session the packet is still
// returned, only unstamped.
template <class Packet>
std::shared_ptr<Packet> stamped() {
    auto packet = Packet::init();
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    return packet;
}

const pf::Color kCaptionColor = pf::Color::rgba(0x37 / 255.0, 0x37 / 255.0, 0x37 / 255.0);

}  // namespace

// --- Numbers -------------------------------------------------------------------------------------

std::optional<int64_t> ZkMarginOrderFormPage::thousandthsOf(const std::string& s) {
    // Prices are whole thousandths, which keeps binary rounding out of comparisons and steps.
    // "12.3" splits into "12" and "3", the fraction is padded to "300", and the result is 12300.
    // Empty text, a second dot or any other character gives no value.
    if (s.empty() || !onlyOf(s, "0123456789.")) return std::nullopt;
    const size_t dot = s.find('.');
    if (dot != std::string::npos && s.find('.', dot + 1) != std::string::npos) return std::nullopt;
    const std::string whole = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Twelve whole digits and three of the fraction make at most fifteen, which an int64_t holds.
    if (whole.size() > 12) return std::nullopt;
    // Pads a short fraction and cuts a long one without rounding: "5" becomes "500", "2349"
    // becomes "234".
    fraction = (fraction + "000").substr(0, 3);
    int64_t value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    for (char c : fraction) value = value * 10 + (c - '0');
    return value;
}

// Reads the digits at the front and stops at the first other character: "1200.00" gives 1200,
// while empty text or a leading letter gives 0. Large numbers stop at kWholeLimit instead of
// overflowing.
int64_t ZkMarginOrderFormPage::leadingWhole(const std::string& s) {
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > kWholeLimit) return kWholeLimit;
    }
    return value;
}

// Turns thousandths back into text and cuts the digits that do not fit. 12345 with two decimals
// has unit 10, so scaled is 1234 and the text is "12.34".
std::string ZkMarginOrderFormPage::priceText(int64_t thousandths, int decimals) {
    // Thousandths hold three decimals at most; a larger count would also leave the divisor out of
    // step with scaled.
    decimals = std::clamp(decimals, 0, 3);
    int64_t unit = 1;
    for (int i = decimals; i < 3; ++i) unit *= 10;
    const int64_t scaled = thousandths / unit;
    char buffer[64];
    if (decimals == 0) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64, scaled);
    } else {
        int64_t divisor = 1;
        for (int i = 0; i < decimals; ++i) divisor *= 10;
        // The fraction is zero padded to its full width: 12050 with two decimals splits into 12
        // and 5 and must read "12.05", not "12.5".
        std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%0*" PRId64, scaled / divisor, decimals,
                      scaled % divisor);
    }
    return buffer;
}

// --- Construction --------------------------------------------------------------------------------

ZkMarginOrderFormPage::ZkMarginOrderFormPage(const pf::Rect& frame)
    : ZkStockEntrustPage(frame, kCreditOrder) {}

// Adds the price type row to the fields the parent page has made and sets the starting state. The
// field has to exist before setOptions() writes its first title into it.
void ZkMarginOrderFormPage::buildForm() {
    _optionHint = _generateHintLabel("报价方式");
    _optionField = _generateTextField("");
    _optionField->setClearButtonMode(pf::TextFieldViewMode::Never);
    _optionField->setIdentifier("margin-option");
    _optionButton = makeDropDown(*_optionField, [this] { showOptionSelector(); });
    for (const auto& hint :
         {_accountHint, _codeHint, _nameHint, _optionHint, _priceHint, _availableHint, _volumeHint})
        hint->setTextColor(kCaptionColor);
    _accountField->setIdentifier("margin-account");
    _keyboardView->enterButton()->setIdentifier("entrust-enter");
    _accountPicker->setCaption("请选择");
    _nameLabel->setText("--");
    _availableLabel->setText("--");
    setOptions({}, true);
    // The first quote answer may fill in a price; no amount is asked for on leaving the price
    // field until the price has been edited.
    _autoFillPrice = true;
    _autoReqVolume = false;
}

// Puts the button inside the given view, so its frame is later set in that view's coordinates.
std::shared_ptr<pf::Button> ZkMarginOrderFormPage::makeDropDown(pf::View& parent,
                                                                std::function<void()> action) {
    auto button = zkform::dropDownButton();
    // The token is held weakly: a press told after the page is gone finds it expired and does not
    // run the action, which works on the page.
    std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
    button->addTarget_action_forControlEvents(
        alive,
        [alive, action](pf::Control&, const pf::TouchEvent*) {
            if (alive.lock()) action();
        },
        pf::ControlEventTouchUpInside);
    parent.addSubview(button);
    return button;
}

// Direction 1 sells and any other value is labelled as a buy. The typed price is dropped because
// the quote answer picks its price by side.
void ZkMarginOrderFormPage::setDirection(int32_t direction) {
    _priceField->setText("");
    _autoFillPrice = true;
    _direction = direction;
    const bool sell = direction == 1;
    _availableHint->setText(sell ? "可卖数量" : "可买数量");
    _priceHint->setText("委托价格");
    _confirmButton->setTitle_forState(sell ? "卖出" : "买入", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile(sell ? "trade/btn_sale" : "trade/btn_buy"),
        pf::ControlStateNormal);
    // Must follow the change of _direction, which this call and the answer to its quote request
    // read.
    assignSpecifiedItem();
    _layoutItems();
}

void ZkMarginOrderFormPage::assignSpecifiedItem() {
    if (_direction == 0) _volumeField->setTextColor(pf::Color::black());
    // On screen with a security, the quote is asked for at once and its answer fills the price.
    // Otherwise the form only gets ready; sendRequest() asks for the quote when the page is
    // displayed.
    if (_basicInfo && window()) {
        sendFieldRequest();
        return;
    }
    _autoFillPrice = true;
    _autoReqVolume = false;
    _priceField->setText("");
}

// --- Layout --------------------------------------------------------------------------------------

std::vector<ZkMarginOrderFormPage::FormRow> ZkMarginOrderFormPage::formRows() const {
    using K = FormRow::Kind;
    // The order here is the order on screen. The Steps and Fractions rows carry no views because
    // the layout takes their buttons from the members directly.
    return {{_accountHint, _accountField, K::Field, _accountButton},
            {_codeHint, _codeField, K::Field, nullptr},
            {_nameHint, _nameLabel, K::Field, nullptr},
            {_optionHint, _optionField, K::Field, _optionButton},
            {_priceHint, _priceField, K::Field, nullptr},
            {nullptr, nullptr, K::Steps, nullptr},
            {_availableHint, _availableLabel, K::Available, nullptr},
            {_volumeHint, _volumeField, K::Field, nullptr},
            {nullptr, nullptr, K::Fractions, nullptr}};
}

void ZkMarginOrderFormPage::setBottomMiddleFrame(const pf::Rect& frame) {
    // A frame can be set before buildForm() has made the price type row. Its views would still be
    // null, and the loop below uses them without a test.
    if (!_optionField) {
        ZkStockEntrustPage::setBottomMiddleFrame(frame);
        return;
    }
    const double x = frame.origin.x, y = frame.origin.y;
    const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
    const double fieldWidth = w - 85;
    // Every view of a row not laid out this time takes no room.
    for (const auto& view :
         std::initializer_list<std::shared_ptr<pf::View>>{_optionHint, _optionField})
        view->setHidden(true);
    // The top edge of the next row, moved down by each row. The nine rows of the standard
    // formRows() bring it from 5 to 373, which then gives the form box its height.
    double top = 5;
    for (const FormRow& row : formRows()) {
        switch (row.kind) {
            case FormRow::Kind::Field:
                row.hint->setHidden(false);
                row.control->setHidden(false);
                row.hint->setFrame({10, top, 60, 30});
                row.control->setFrame({75, top, fieldWidth, 30});
                // The frame counts from the left edge of the field, since the button is a child of
                // it.
                if (row.dropDown) row.dropDown->setFrame({fieldWidth - 30, 0, 30, 29});
                top += 40;
                break;
            case FormRow::Kind::Steps: {
                // Six buttons of 43 and a margin of 10 on both sides take 278; the rest is split
                // into seven gaps. At a width of 320 the gap is 6, and the buttons start at 16, 65
                // and so on up to 261.
                const int g = (w - 278) / 7;
                const std::shared_ptr<pf::Button> steps[] = {_valueButton_1,   _valueButton_01,
                                                             _valueButton_001, _valueButton001,
                                                             _valueButton01,   _valueButton1};
                for (int i = 0; i < 6; ++i)
                    steps[i]->setFrame({10.0 + g + i * (43 + g), top, 43, 36});
                top += 46;
                break;
            }
            case FormRow::Kind::Available:
                row.hint->setFrame({10, top, 60, 30});
                row.control->setFrame({75, top, static_cast<double>(w - 130), 30});
                _buttonRefresh->setFrame({static_cast<double>(w - 72), top, 62, 32});
                top += 40;
                break;
            case FormRow::Kind::Fractions: {
                // Four buttons of 62 and both margins take 268, with five gaps between and around
                // them. At a width of 320 the gap is 10 and the first button starts at 20.
                const int hg = (w - 268) / 5;
                const std::shared_ptr<pf::Button> fractions[] = {_button1_2, _button1_3, _button1_4,
                                                                 _button1_1};
                for (int i = 0; i < 4; ++i)
                    fractions[i]->setFrame({10.0 + hg + i * (62 + hg), top, 62, 32});
                top += 42;
                break;
            }
        }
    }
    // Placed right under the code field, so the loop above must have set that field's frame first.
    _searchView->setFrame({75, _codeField->frame().origin.y + 30, fieldWidth, 100});
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, top);
    zkform::layOutFormButtons(*_confirmButton, *_resetButton, x, y, w, h);
}

// --- Price types ---------------------------------------------------------------------------------

void ZkMarginOrderFormPage::setOptions(std::vector<std::shared_ptr<ZkKeyTitleObject>> options,
                                       bool normal) {
    // The limit order is put in front of every list, so index 0 means a limit price throughout the
    // form and the list is never empty. Code that reads the entry at _optionIndex relies on both.
    options.insert(options.begin(), ZkKeyTitleObject::keyTitleWithKey_andTitile("0", "1.限价委托"));
    _optionArray = std::move(options);
    _optionIndex = 0;
    _optionField->setText(_optionArray.front()->title());
    if (normal) {
        _priceField->setText("");
        _priceField->setEnabled(true);
    }
}

void ZkMarginOrderFormPage::createSHOption() {
    using K = ZkKeyTitleObject;
    // The key goes out as the order's entrust prop. The titles start at 2 because setOptions()
    // adds the limit order as number 1.
    setOptions({K::keyTitleWithKey_andTitile("R", "2.最优五档即时成交剩余转限价"),
                K::keyTitleWithKey_andTitile("U", "3.最优五档即时成交剩余撤销")},
               false);
}

void ZkMarginOrderFormPage::createSZOption() {
    using K = ZkKeyTitleObject;
    setOptions({K::keyTitleWithKey_andTitile("Q", "2.对手方最优价格"),
                K::keyTitleWithKey_andTitile("S", "3.本方最优价格"),
                K::keyTitleWithKey_andTitile("T", "4.即时成交剩余撤销"),
                K::keyTitleWithKey_andTitile("V", "5.全额成交或撤单"),
                K::keyTitleWithKey_andTitile("U", "6.最优五档即时成交剩余撤销")},
               false);
}

void ZkMarginOrderFormPage::createNormalOption() {
    setOptions({}, true);
}

// With a market price type the field shows a word and not a number, so a fixed "1" is sent and the
// entrust prop tells the kind of order. sendBuyableQuery() does the same.
std::string ZkMarginOrderFormPage::requestPriceText() const {
    return marketPriceChosen() ? std::string("1") : _priceField->text();
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkMarginOrderFormPage::componentDidDisplay() {
    refreshTables();
    sendRequest();
}

// Emptying formAwaited_ makes onNetResponse() ignore answers to requests sent before the page went
// away.
void ZkMarginOrderFormPage::componentDidDisappear() {
    _positionTableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    formAwaited_.clear();
    // An order out is still told, by a notice naming it.
    desk_.leave();
}

void ZkMarginOrderFormPage::sendRequest() {
    if (_basicInfo) {
        sendFieldRequest();
        // The market is not known yet, so the search is asked for the code again; its result
        // brings the exchange type.
        if (_exchangeType.empty()) {
            _searchView->searchForString(_basicInfo->code());
            sendAvailableRequest(false);
        } else {
            sendAvailableRequest(true);
        }
    }
    auto model = session();
    // Accounts already loaded in this session are used again, starting with the first. Otherwise
    // they are requested, and responseForStockAccount() fills the same members.
    if (!model || !model->allStockAccountReq()) {
        sendStockAccountRequest();
        return;
    }
    _accountArray = model->allStockAccountModels();
    _accountIndex = 0;
    _accountModel = _accountArray.empty() ? nullptr : _accountArray.front();
    if (_accountModel) _accountField->setText(_accountModel->accountKey());
}

// --- Securities ----------------------------------------------------------------------------------

std::string ZkMarginOrderFormPage::securityExchangeType() const {
    return _basicInfo ? _basicInfo->exchangeType().value_or("") : std::string();
}

// The taken security sets the number of decimals only while the code field still shows its code;
// with another or a half typed code, two are assumed.
int ZkMarginOrderFormPage::decimalsForPrice() const {
    if (_codeField->text().empty() || !_basicInfo || _codeField->text() != _basicInfo->code())
        return 2;
    return ZkStockInfoDataImpl::sharedManager()->getFloatNumberWithCode_type(
        _basicInfo->code(), static_cast<int16_t>(_basicInfo->type()));
}

// At least 1 even when the quote has brought no hand size, because callers divide by it.
int64_t ZkMarginOrderFormPage::handOfSecurity() const {
    return _basicInfo ? std::max<int64_t>(1, _basicInfo->hand()) : 1;
}

// Takes a search result as the security. codeHandling_ is off meanwhile so that writing the code
// field is not treated as typing, which would start another search.
void ZkMarginOrderFormPage::updateCodeForSearchInfo(const ZkSearchCodeInfo& info) {
    codeHandling_ = false;
    _lastErrorID = 0;
    _searchView->setHidden(true);
    _autoFillPrice = true;
    _codeField->setText(info.code());
    _volumeField->setText("");
    auto record = ZkStockBasicInfo::initWithName_code_andType(info.name(), info.code(),
                                                              static_cast<int16_t>(info.type()));
    // Has to be set before the call below, whose requests choose the account and the flag by it.
    _exchangeType = info.exchangeType();
    setBasicInfo_withDataRequst(record, true);
    codeHandling_ = true;
}

void ZkMarginOrderFormPage::setBasicInfo_withDataRequst(
    const std::shared_ptr<ZkStockBasicInfo>& info, bool request) {
    if (!info) return;
    // Compared before _basicInfo is replaced; afterwards the old security could no longer be told
    // from the new one.
    const bool same =
        _basicInfo && _basicInfo->code() == info->code() && _basicInfo->type() == info->type();
    const int32_t oldType = _basicInfo ? _basicInfo->type() : 0;
    _basicInfo = info;
    _tradeInfoCtrller->updateWithStockBasicInfo(info);
    _codeField->setText(info->code());
    _codeField->setTextColor(pf::Color::black());
    _priceField->setTextColor(pf::Color::black());
    _nameLabel->setText(info->name().empty() ? std::string("--") : info->name());
    // The list is rebuilt only when the type changes, so a chosen price type survives a move to
    // another security of the same type.
    if (info->type() != oldType) {
        // The high byte selects the list: a type of 0x1101 is masked to 0x1100 and gets the one
        // from createSHOption().
        const int32_t market = info->type() & 0xFF00;
        if (market == 0x1100)
            createSHOption();
        else if (market == 0x1200)
            createSZOption();
        else
            createNormalOption();
    }
    if (request) requestForSecurity(same);
    securityTaken();
}

// Finds the account for the market and starts the requests for a security just taken. With no
// exchange type from the search, the security's own market is used, the amount is asked for with
// the flag false, and the code is searched again unless the security is the same.
void ZkMarginOrderFormPage::requestForSecurity(bool same) {
    auto model = session();
    bool flag = true;
    if (!_exchangeType.empty()) {
        _accountModel = model ? model->accountModelWithExchangeType(_exchangeType) : nullptr;
    } else {
        _accountModel =
            model ? model->accountModelWithExchangeType(securityExchangeType()) : nullptr;
        if (!same) _searchView->searchForString(_basicInfo->code());
        flag = false;
    }
    if (_accountModel) _accountField->setText(_accountModel->accountKey());
    sendAvailableRequest(flag);
    securityRequested();
    // The limits of the previous security must not judge the new price. They are cleared before
    // the request, so an answer told during the hand-over is not wiped out.
    _upLimitPrice = _downLimitPrice = 0;
    sendFieldRequest();
}

// Only a single hit for a complete code of six characters is taken without a click; with fewer
// characters or several hits the user chooses from the list.
void ZkMarginOrderFormPage::searchResultRecievedWithArray(const Results& results) {
    if (results.size() != 1 || !results[0] || _codeField->text().size() != 6) return;
    updateCodeForSearchInfo(*results[0]);
    focus(_priceField);
    // The hit is taken all the same, but without a market or a name the user is told that the code
    // was not found.
    if (results[0]->exchangeType().empty() || results[0]->name().empty())
        ZkConfigration::MessageBox(kTextNoSuchCode);
}

void ZkMarginOrderFormPage::userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
    if (!info) return;
    updateCodeForSearchInfo(*info);
    focus(_priceField);
}

void ZkMarginOrderFormPage::textChangedOfTextField(pf::TextField& field) {
    // Changes the form makes itself while codeHandling_ is off are not typing and start no search.
    if (&field != _codeField.get() || !codeHandling_) return;
    std::string code = _codeField->text();
    _searchView->setHidden(code.empty());
    if (code.size() >= 7) {
        _codeField->setText(code.substr(0, 6));
        return;
    }
    if (!code.empty())
        _searchView->searchForString(code);
    else
        ZkNetworkController::removeNetworkListener(
            static_cast<const ZkNetworkListener*>(_searchView.get()));
}

// A click in the positions is treated like typing the code: the text change starts a search, and
// its result selects the security. A row without a stock code empties the field.
void ZkMarginOrderFormPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return;
    auto it = maps[1].find("stock_code");
    _codeField->setText(it != maps[1].end() ? it->second : std::string());
    textChangedOfTextField(*_codeField);
}

// --- Editing -------------------------------------------------------------------------------------

bool ZkMarginOrderFormPage::pickerField(pf::TextField& field) {
    // The pickers open in a later turn of the run loop, after the text field has had its refusal
    // from textFieldShouldBeginEditing(). By then the page may be gone, hence the token.
    std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
    if (&field == _accountField.get()) {
        pf::RunLoop::main().post([alive, this] {
            if (alive.lock()) showAccountSelector();
        });
        return true;
    }
    if (&field == _optionField.get()) {
        pf::RunLoop::main().post([alive, this] {
            if (alive.lock()) showOptionSelector();
        });
        return true;
    }
    return false;
}

bool ZkMarginOrderFormPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (pickerField(field)) return false;
    // Red from an earlier check is removed as soon as the user starts to correct the value.
    if (&field == _priceField.get() || &field == _volumeField.get())
        field.setTextColor(pf::Color::black());
    if (&field == _codeField.get()) _searchView->setHidden(field.text().empty());
    return true;
}

bool ZkMarginOrderFormPage::textFieldShouldReturn(pf::TextField& field) {
    if (&field == _priceField.get())
        focus(_volumeField);
    else
        field.resignFirstResponder();
    return true;
}

void ZkMarginOrderFormPage::textFieldDidEndEditing(pf::TextField& field) {
    if (&field == _codeField.get()) {
        _searchView->setHidden(true);
    } else if (&field == _priceField.get()) {
        setPriceColor();
        // Asks for the amount once after the price was edited. Clearing the flag keeps a second
        // visit without changes from asking again.
        if (!_codeField->text().empty() && _autoReqVolume) {
            sendAvailableRequest(true);
            _autoReqVolume = false;
        }
    } else if (&field == _volumeField.get()) {
        setVolumeColor();
    }
}

bool ZkMarginOrderFormPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& s) {
    // Returning true lets the edit go ahead and false drops it. Besides the text fields,
    // keyVolPressed() asks here before it adds a key.
    const std::string t = field.text();
    if (&field == _codeField.get()) {
        _searchView->setHidden(t.empty());
        if (!onlyOf(s, kDigits)) return false;
        // The sixth digit completes a code, so the focus moves on to the price. The move is posted
        // because the digit is put in only after this method has returned.
        if (t.size() == 5 && range.length == 0 && s.size() == 1) {
            std::weak_ptr<ZkStockEntrustPage*> alive = aliveToken();
            pf::RunLoop::main().post([alive, this] {
                if (alive.lock()) focus(_priceField);
            });
        }
        return true;
    }
    if (&field == _priceField.get()) {
        const size_t d = t.find('.');
        const bool coversDot =
            d != std::string::npos && range.location <= d && d <= range.location + range.length;
        const char* allowed = d == std::string::npos || coversDot ? "0123456789." : kDigits;
        if (!s.empty() && std::string(allowed).find(s[0]) == std::string::npos) return false;
        if (!onlyOf(s, allowed)) return false;
        if (t.empty() && s == ".") return false;
        const int decimals = decimalsForPrice();
        if (d != std::string::npos && d > 0) {
            if (s == ".") return false;
            // Counts the characters from the dot on, the dot included. With two decimals, "12.3"
            // and a "4" give 4 + 1 - 2 = 3, which is allowed; "12.34" and another digit give 4 and
            // are refused.
            if (static_cast<int>(t.size() + s.size() - d) > decimals + 1) return false;
        }
        if (!t.empty() && t[0] == '0') {
            // A digit typed after a lone "0" replaces it, so "0" and "5" become "5". The text is
            // set here, and false keeps the digit from being added a second time.
            if (t == "0" && !s.empty() && s != "0" && s != ".") {
                field.setText(s);
                _autoFillPrice = false;
                _autoReqVolume = true;
                return false;
            }
            if (d == std::string::npos && s == "0") return false;
        }
        // A price typed by hand must not be overwritten by the next quote answer, and the amount
        // that goes with it is asked for on leaving the field.
        _autoFillPrice = false;
        _autoReqVolume = true;
        return true;
    }
    if (&field == _volumeField.get()) {
        // A volume cannot start with zero; checkVolumeValid() would turn it down as well.
        if (t.empty() && s == "0") return false;
        if (t.size() > 9) return false;
        return onlyOf(s, kDigits);
    }
    return true;
}

// --- Keypad --------------------------------------------------------------------------------------

void ZkMarginOrderFormPage::keyVolPressed(const std::string& key) {
    // The keypad writes into the field directly, so it goes through the steps of ordinary typing
    // itself: ask the check, add the text, then report the change.
    pf::TextField* target = editingField();
    if (key.empty() || !target) return;
    if (target != _codeField.get() && target != _priceField.get() && target != _volumeField.get())
        return;
    const std::string before = target->text();
    // An empty range at the end of the text stands for appending.
    if (!textField_shouldChangeCharactersInRange_replacementString(
            *target, pf::Range{before.size(), 0}, key))
        return;
    target->setText(target->text() + key);
    if (target == _codeField.get()) textChangedOfTextField(*_codeField);
}

void ZkMarginOrderFormPage::keyDelPressed() {
    pf::TextField* target = editingField();
    if (!target) return;
    std::string now = target->text();
    if (now.size() < 2)
        now.clear();
    else
        now.pop_back();
    target->setText(now);
    if (target == _codeField.get() && now.empty()) _searchView->setHidden(true);
}

// Leads from the code to the price, on to the volume and then to the confirmation. With a market
// price type the price field is disabled and is passed over.
void ZkMarginOrderFormPage::keyEnterPressed() {
    pf::TextField* target = editingField();
    if (target == _codeField.get()) {
        _searchView->setHidden(true);
        focus(marketPriceChosen() ? _volumeField : _priceField);
    } else if (target == _priceField.get()) {
        focus(_volumeField);
    } else if (target == _volumeField.get()) {
        resignAllFieldResponder();
        confirmButtonPressed();
    }
}

// Giving up the price field ends its editing, which can send an amount request while
// _autoReqVolume is set.
void ZkMarginOrderFormPage::resignAllFieldResponder() {
    for (const auto& field : {_codeField, _priceField, _volumeField}) {
        if (field->isEditing()) field->resignFirstResponder();
    }
}

// --- Buttons -------------------------------------------------------------------------------------

void ZkMarginOrderFormPage::priceAdjustPressed(pf::Control& button) {
    // With a market price type the field holds a word, and there is no number to step.
    if (_priceField->text() == kMarketPrice) return;
    const int64_t now = thousandthsOf(_priceField->text()).value_or(0);
    focus(_priceField);
    _autoReqVolume = true;
    // The steps are in thousandths. Tags may start at 0 or at 1100: 1102 becomes 2 and adds 10,
    // which is 0.01.
    static const int64_t kSteps[] = {1000, 100, 10, -1000, -100, -10};
    int tag = button.tag();
    if (tag >= 1100) tag -= 1100;
    const int64_t step = tag >= 0 && tag < 6 ? kSteps[tag] : 0;
    const int64_t next = now + step;
    // A step to zero or below empties the field. From "10.05", tag 3 gives 10050 - 1000 = 9050,
    // shown as "9.05" with two decimals.
    _priceField->setText(next > 0 ? priceText(next, decimalsForPrice()) : std::string());
}

// The tag is the divisor of the available amount, so tags below 1 are turned away before the
// division.
void ZkMarginOrderFormPage::volumeButtonPressed(pf::Control& button) {
    const int tag = button.tag();
    if (tag < 1) return;
    // Sell to repay alone takes odd lots; every other business whole hands.
    const int64_t hand = _creditType == 6 && _direction == 1 ? 1 : handOfSecurity();
    // Both divisions round down. Of 1000 shares a third is 333; with a hand of 100 that becomes
    // 300, and with a hand of 1 it stays 333.
    const int64_t volume = _availableShares / tag / hand * hand;
    _volumeField->setText(std::to_string(volume));
    focus(_volumeField);
}

void ZkMarginOrderFormPage::refreshButtonPressed() {
    // The amount is being asked for right now, so leaving the price field need not ask again.
    _autoReqVolume = false;
    sendAvailableRequest(true);
}

void ZkMarginOrderFormPage::priceChange(const std::string& price) {
    // A price from outside the field is taken only for limit orders; with a market price type it
    // would replace the word shown in the disabled field.
    if (_optionIndex != 0) return;
    _priceField->setText(price);
    refreshButtonPressed();
}

// --- Pickers -------------------------------------------------------------------------------------

void ZkMarginOrderFormPage::popPicker(int pickerType, const std::string& caption,
                                      const std::vector<std::string>& entries, int index,
                                      const std::string& placeholder,
                                      const std::shared_ptr<pf::Button>& button) {
    // One picker view serves every list. The type is kept here so that
    // dataPicker_didSelectWithItems() knows which list the answer belongs to.
    _pickerType = pickerType;
    resignAllFieldResponder();
    _accountPicker->setCaption(caption);
    auto group = ZkChoiceGroup::init();
    // The value of an item is its position, so the entries must be in the same order as the array
    // that pickerChose() looks into.
    for (size_t i = 0; i < entries.size(); ++i)
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(entries[i], entries[i],
                                                                       std::to_string(i)));
    ZkDataPicker::Items focus;
    // An empty list shows a placeholder with the value 0. Choosing it gives a position outside the
    // empty array, which is why pickerChose() tests the range.
    if (entries.empty())
        group->addItem(
            ZkChoiceItem::initWithCaption_miniCaption_value(placeholder, placeholder, "0"));
    else if (index >= 0 && static_cast<size_t>(index) < group->itemArray().size())
        focus.push_back(group->itemArray()[static_cast<size_t>(index)]);
    _accountPicker->clearComponent();
    _accountPicker->addGroup(group);
    _accountPicker->setFocusWithItemArray(focus);
    // The button lies inside another view, so its left middle point is converted to the page's
    // coordinates. The picker then opens from a rectangle of one by one at that point.
    const pf::Rect frame = button->frame();
    const pf::Point at = button->superview()
                             ? button->superview()->convertPoint_toView(
                                   {frame.origin.x, frame.origin.y + frame.size.height / 2}, this)
                             : pf::Point{frame.origin.x, frame.origin.y};
    _accountPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
}

void ZkMarginOrderFormPage::showAccountSelector() {
    std::vector<std::string> entries;
    for (const auto& account : _accountArray)
        entries.push_back(account->exchangeName() + " " + account->stockAccount());
    popPicker(0, "选择股东账号", entries, _accountIndex, "无股东账号", _accountButton);
}

void ZkMarginOrderFormPage::showOptionSelector() {
    std::vector<std::string> entries;
    for (const auto& option : _optionArray) entries.push_back(option->title());
    popPicker(1, "选择报价方式", entries, _optionIndex, "无报价方式", _optionButton);
}

void ZkMarginOrderFormPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                          const Items& items) {
    if (&picker != _accountPicker.get() || items.empty() || !items[0]) return;
    const std::string& value = items[0]->value();
    // Only one to six digits get through, which keeps std::stoi from throwing on text that is not
    // a number or is out of range.
    if (value.empty() || !onlyOf(value, kDigits) || value.size() > 6) return;
    pickerChose(_pickerType, std::stoi(value), *items[0]);
}

void ZkMarginOrderFormPage::pickerChose(int pickerType, int position, const ZkChoiceItem& item) {
    if (pickerType == 0) {
        if (position >= 0 && static_cast<size_t>(position) < _accountArray.size()) {
            _accountIndex = position;
            _accountModel = _accountArray[static_cast<size_t>(position)];
            _accountField->setText(_accountModel->accountKey());
        } else {
            // The placeholder of an empty account list was chosen.
            focus(_codeField);
        }
        return;
    }
    if (pickerType != 1) return;
    // Choosing the current price type again changes nothing, so a price already typed is kept.
    if (position < 0 || static_cast<size_t>(position) >= _optionArray.size() ||
        position == _optionIndex)
        return;
    _optionIndex = position;
    _optionField->setText(item.caption());
    // A market price type locks the price field and stops quote answers from writing into it. The
    // amount depends on the price type and is asked for at once.
    if (position != 0) {
        _priceField->setText(kMarketPrice);
        _priceField->setEnabled(false);
        _autoFillPrice = false;
        sendAvailableRequest(true);
        focus(_volumeField);
    } else {
        // Back to a limit price: the field is emptied and the quote requested. Its answer fills
        // the price and then asks for the amount, so no amount request is needed here.
        _priceField->setText("");
        _priceField->setEnabled(true);
        _autoFillPrice = true;
        sendFieldRequest();
        focus(_priceField);
    }
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkMarginOrderFormPage::checkPriceValid() {
    // A market price has no number to compare with the day's limits and counts as valid. For other
    // prices a false result leads to a warning, not to a refusal.
    if (_priceField->text() == kMarketPrice) return true;
    const int64_t p = thousandthsOf(_priceField->text()).value_or(0);
    const bool valid = zkprice::withinDayLimits(p, _downLimitPrice, _upLimitPrice);
    if (!valid)
        _priceField->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    return valid;
}

void ZkMarginOrderFormPage::setPriceColor() {
    const int64_t p = thousandthsOf(_priceField->text()).value_or(0);
    const bool valid = zkprice::withinDayLimits(p, _downLimitPrice, _upLimitPrice);
    _priceField->setTextColor(valid ? pf::Color::black()
                                    : ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
}

bool ZkMarginOrderFormPage::checkVolumeValid() {
    const std::string& t = _volumeField->text();
    const int64_t v = leadingWhole(t);
    // Empty text gives 0 and stops at the first test. The second turns down numbers written with a
    // leading zero, such as "0100".
    if (v == 0 || t[0] == '0') return false;
    return volumeFits(v);
}

void ZkMarginOrderFormPage::setVolumeColor() {
    // Without a security there is nothing to measure the volume against, so the colour stays.
    if (!_basicInfo) return;
    const int64_t v = leadingWhole(_volumeField->text());
    _volumeField->setTextColor(volumeFits(v)
                                   ? pf::Color::black()
                                   : ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
}

// Checks the input step by step, each failure ending with a message. A price or volume outside its
// limits only adds a warning to the text. Nothing is sent here: the order is kept in confirmed_
// until the alert is answered.
void ZkMarginOrderFormPage::confirmButtonPressed() {
    if (desk_.busy()) return;
    // Cleared before the fields give up the focus, since ending the edit of the price would
    // otherwise send another amount request. With _autoFillPrice off, a late quote cannot change
    // the price that is being confirmed.
    _autoReqVolume = false;
    _autoFillPrice = false;
    resignAllFieldResponder();
    const std::string code = _codeField->text();
    const std::string price = _priceField->text();
    const std::string volume = _volumeField->text();
    if (code.empty()) {
        ZkConfigration::MessageBox(kTextCodeEmpty);
        return;
    }
    const bool market = price == kMarketPrice;
    // A limit price must be at least one thousandth. Text that cannot be read as a price counts as
    // 0 and ends here too.
    if ((!marketPriceChosen() && thousandthsOf(price).value_or(0) < 1) ||
        leadingWhole(volume) == 0) {
        ZkConfigration::MessageBox(kTextPriceOrVolumeEmpty);
        return;
    }
    if (!_isNumber(price) && !market) {
        ZkConfigration::MessageBox(kTextPriceIllegal);
        return;
    }
    if (!_isNumber(volume)) {
        ZkConfigration::MessageBox(kTextVolumeIllegal);
        return;
    }
    if (const std::string refusal = kindRefusal(); !refusal.empty()) {
        ZkConfigration::MessageBox(refusal);
        return;
    }
    // From here on the order is a copy of its own. What changes in the form while the alert is
    // open no longer affects what is sent.
    auto order = confirmationOfSecurity();
    if (!order) return;
    std::string warning;
    if (!marketPriceChosen() && !checkPriceValid()) warning += "价格";
    if (!checkVolumeValid()) warning += "数量";
    // The names of the failing values are joined, so with both out of range the warning starts
    // with "价格数量".
    if (!warning.empty()) warning = "\n" + warning + "不合法，\n交易可能不成功";
    const auto& option = *_optionArray[static_cast<size_t>(_optionIndex)];
    order->price = requestPriceText();
    order->prop = option.key();
    order->amount = volume;
    order->serialNo = orderSerialNo();
    std::string message = "股东账号:" + confirmedAccountText(*order) + "\r" +
                          confirmationKindLine(order->serialNo) +
                          "操作类别:" + (_direction == 0 ? "买入" : "卖出") +
                          "\r证券代码:" + order->code + "\r证券名称:" + _basicInfo->name();
    if (marketPriceChosen())
        message += "\r委托类型:" + option.title();
    else
        message += "\r委托价格:" + price;
    message += "\r委托数量:" + volume + warning;
    confirmed_ = std::move(order);
    // "确定" takes the cancel button's place and therefore has index 0, which
    // alertView_clickedButtonAtIndex() reads as consent.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", message, alertRelay(), "确定", {"取消"});
    alert->setTag(kTagOrderConfirm);
    alert->show();
}

// Only the order confirmation is restyled: its lines read as a list, so they are aligned left and
// moved in. The width cannot fall below zero.
void ZkMarginOrderFormPage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagOrderConfirm) return;
    alert.titleLabel()->setFont(pf::Font::systemFontOfSize(20));
    auto message = alert.messageLabel();
    pf::Rect frame = message->frame();
    frame.origin.x = 50;
    frame.size.width = std::max(0.0, frame.size.width - 50);
    message->setFrame(frame);
    message->setTextAlignment(pf::TextAlignment::Left);
}

void ZkMarginOrderFormPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // Once an alert is closed, the same failure of an amount request may be shown again.
    _lastErrorID = 0;
    // Index 0 is "确定" here. Any other button drops the stored order, so that it cannot be sent
    // later.
    if (alert.tag() == kTagOrderConfirm && buttonIndex == 0) sendEntrustRequest();
    if (alert.tag() == kTagOrderConfirm && buttonIndex != 0) confirmed_.reset();
}

// --- Resets --------------------------------------------------------------------------------------

void ZkMarginOrderFormPage::resetValues() {
    _codeField->setTextColor(pf::Color::black());
    _nameLabel->setTextColor(pf::Color::black());
    _volumeField->setTextColor(pf::Color::black());
    _optionIndex = 0;
    _accountIndex = 0;
    _accountField->setText("");
    if (!_optionArray.empty()) _optionField->setText(_optionArray.front()->title());
    // Emptying the code from here is not typing and must not reach the search handling.
    codeHandling_ = false;
    _codeField->setText("");
    codeHandling_ = true;
    _priceField->setText("");
    _volumeField->setText("");
    _nameLabel->setText("--");
    _availableLabel->setText("--");
    // Without a security, quote answers still under way are ignored and no new quote is requested.
    _basicInfo.reset();
    auto model = session();
    // The account falls back to the first one of the session. If the accounts are not loaded yet
    // they are requested, which disables the confirm button until that request ends.
    if (model && model->allStockAccountReq()) {
        _accountArray = model->allStockAccountModels();
        _accountModel = _accountArray.empty() ? nullptr : _accountArray.front();
        if (_accountModel) _accountField->setText(_accountModel->accountKey());
    } else {
        sendStockAccountRequest();
    }
    _tradeInfoCtrller->updateWithStockBasicInfo(nullptr);
}

// Besides the button, onNetResponse() ends here after an amount request has failed and its alert
// was shown.
void ZkMarginOrderFormPage::resetButtonPressed() {
    _autoFillPrice = false;
    _priceField->setEnabled(true);
    resetValues();
    resignAllFieldResponder();
    focus(_codeField);
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkMarginOrderFormPage::sendForm(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    if (!event) return false;
    event->setSenderId(senderId);
    // Noted before the event is handed over, because its answer can be told during that call. A
    // newer request with the same sender id replaces the entry, so the answer to the older one is
    // dropped.
    formAwaited_[senderId] = Awaited{event->getEventID(), senderId};
    if (sendRequest_Delegate(event)) return true;
    // No answer will come for a request that was not accepted, so nothing may stay awaited.
    formAwaited_.erase(senderId);
    return false;
}

void ZkMarginOrderFormPage::sendFieldRequest() {
    if (!_basicInfo) return;
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(ZkCodeInfo::initWithCode_AndType(_basicInfo->code(),
                                                        static_cast<int16_t>(_basicInfo->type())));
    // responseForField() reads its values by these numbers; a field read there has to be requested
    // here.
    for (int32_t field : {1, 2, 49, 46, 72, 52, 62, 4, 5}) packet->addReqField(field);
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()), kSenderField);
}

void ZkMarginOrderFormPage::sendStockAccountRequest() {
    // The button waits for the accounts; any end of the request, a time-out too, gives it back,
    // also one told while the request is handed over.
    _confirmButton->setEnabled(false);
    if (!sendForm(ZkTradeConfigration::sharedManager()->netEventOfMarginStockAccountRequest(),
                  kSenderAccounts))
        _confirmButton->setEnabled(true);
}

std::string ZkMarginOrderFormPage::queryExchangeType() const {
    return _exchangeType.empty() ? securityExchangeType() : _exchangeType;
}

// Takes the account number from the text shown when a dash splits it in two, as in "A-123", which
// gives "123". Otherwise the session's account for the security's market is used, and without one
// there is no value.
std::optional<std::string> ZkMarginOrderFormPage::queryStockAccount() const {
    auto parts = pf::text::split(_accountField->text(), "-");
    if (parts.size() == 2) return parts[1];
    const std::string exchange = securityExchangeType();
    auto model = session();
    if (exchange.empty() || !model) return std::nullopt;
    auto account = model->accountModelWithExchangeType(exchange);
    if (!account) return std::nullopt;
    return account->stockAccount();
}

void ZkMarginOrderFormPage::sendBuyableQuery(bool flag, bool withEntrustType) {
    auto packet = stamped<ZkMarginBuyableQuery>();
    if (_accountModel) packet->setStockAccount(_accountModel->stockAccount());
    if (withEntrustType)
        packet->setEntrustType(std::string(_creditType == 6 ? "6" : _creditType == 7 ? "7" : "0"));
    if (marketPriceChosen()) {
        packet->setEntrustProp(_optionArray[static_cast<size_t>(_optionIndex)]->key());
        packet->setEntrustPrice(std::string("1"));
    } else {
        // The amount depends on the price, so without a positive limit price nothing is sent and
        // the amount shown stays.
        if (thousandthsOf(_priceField->text()).value_or(0) <= 0) return;
        packet->setEntrustProp(std::string("0"));
        packet->setEntrustPrice(_priceField->text());
    }
    packet->setExchangeType(queryExchangeType());
    // Replaces the account set above; that one remains only when no account can be read from the
    // form or the session.
    if (auto account = queryStockAccount()) packet->setStockAccount(*account);
    packet->setStockCode(_codeField->text());
    // The sender id carries the flag through to the answer: a failure under the silent id clears
    // the amount without an alert.
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()),
             flag ? kSenderAvailableBuy : kSenderAvailableBuySilent);
}

void ZkMarginOrderFormPage::sendEntrustRequest() {
    if (!confirmed_) return;
    // Copied and cleared before anything else, so one confirmation can send one order at most,
    // even if the alert reports twice.
    const Confirmed order = *confirmed_;
    confirmed_.reset();
    // A confirmation answered while another order is out sends nothing.
    if (desk_.busy()) return;
    // The order goes to the market of the security: an account of another market is refused
    // here, before anything reaches the counter.
    if (order.stockAccount.empty()) {
        ZkConfigration::MessageBox(kTextNoAccount);
        return;
    }
    // When the market is unknown there is nothing to compare, and the order goes to the account's
    // own exchange.
    if (!order.market.empty() && order.accountExchange != order.market) {
        ZkConfigration::MessageBox(kTextOtherMarketAccount);
        return;
    }
    auto packet = stamped<ZkMarginEntrustPacket>();
    packet->setStockAccount(order.stockAccount);
    packet->setExchangeType(order.market.empty() ? order.accountExchange : order.market);
    packet->setStockCode(order.code);
    packet->setEntrustAmount(order.amount);
    packet->setEntrustProp(order.prop);
    if (order.serialNo) packet->setSerialNo(*order.serialNo);
    packet->setEntrustPrice(order.price);
    packet->setEntrustType(std::string(_creditType == 6 ? "6" : _creditType == 7 ? "7" : "0"));
    // The packet counts directions from 1: a buy, direction 0, is sent as "1" and a sell as "2".
    packet->setEntrustBs(std::string(_direction == 0 ? "1" : "2"));
    sendOrder(ZkNetEvent::initWithPacketObject(packet.get()), order);
}

std::string ZkMarginOrderFormPage::businessName() const {
    if (_creditType == 6) return _direction == 0 ? "融资买入" : "卖券还款";
    return _direction == 0 ? "买券还券" : "融券卖出";
}

// Orders do not go through sendForm(). The desk follows them, so they are not in formAwaited_ and
// their answers are not handled by onNetResponse(). The title, for instance "卖券还款 600000 100股",
// names the order in notices.
void ZkMarginOrderFormPage::sendOrder(const std::shared_ptr<ZkNetEvent>& event,
                                      const Confirmed& order) {
    event->setSenderId(kSenderOrder);
    zkorder::OrderDesk::Order how;
    how.title = businessName() + " " + order.code + " " + order.amount + "股";
    // The desk calls back only while the page is shown and the desk (a member) lives.
    how.tellAccepted = [this](const zkorder::Outcome& outcome) { tellOrderAccepted(outcome); };
    how.clearQuantity = [this] { _volumeField->setText(""); };
    how.clearForm = [this] {
        _autoFillPrice = false;
        resetValues();
    };
    how.askAgain = [this] { refreshTables(); };
    // One that cannot go out has been told so already.
    if (desk_.send(event, std::move(how))) addToMyStocks(order);
}

// The list is asked first so that a security already in it is not added twice.
void ZkMarginOrderFormPage::addToMyStocks(const Confirmed& order) {
    if (!ZkSysConfig::isMyStockContainCode_type(order.code, order.codeType))
        ZkSysConfig::addMyStockWithCode_type(order.code, order.codeType);
}

std::optional<ZkMarginOrderFormPage::Confirmed> ZkMarginOrderFormPage::confirmationOfSecurity() {
    // A code typed since the security was taken, or one still being looked up, has no market
    // and no name yet: the order would go for a security the confirmation cannot show.
    if (!_basicInfo || _codeField->text() != _basicInfo->code()) {
        ZkConfigration::MessageBox(kTextNoSuchCode);
        return std::nullopt;
    }
    Confirmed order;
    order.code = _basicInfo->code();
    order.codeType = _basicInfo->type();
    // The security's own market goes first, and the one from the search fills in when it has none.
    // sendEntrustRequest() compares the account's exchange with this value.
    order.market = securityExchangeType().empty() ? _exchangeType : securityExchangeType();
    auto model = session();
    // With an exchange type from the search, the account currently chosen is used; otherwise one
    // is looked up for the market. If none is found the account stays empty, and
    // sendEntrustRequest() refuses the order.
    const std::shared_ptr<ZkStockAccountModel> account =
        !_exchangeType.empty()
            ? _accountModel
            : (model ? model->accountModelWithExchangeType(order.market) : nullptr);
    if (account) {
        order.stockAccount = account->stockAccount();
        order.accountExchange = account->exchangeType().value_or("");
        order.seatNo = account->seatNo().value_or("");
    }
    return order;
}

// Gives the number the user sees if it is the account the order will use, and otherwise the
// order's own number, so the confirmation cannot name a different account. "A-123" is shown as
// "123".
std::string ZkMarginOrderFormPage::confirmedAccountText(const Confirmed& order) const {
    const std::string field = _accountField->text();
    const auto parts = pf::text::split(field, "-");
    const std::string shown = parts.size() == 2   ? parts[1]
                              : parts.size() == 1 ? parts[0]
                                                  : std::string();
    if (order.stockAccount.empty() || shown == order.stockAccount) return shown;
    // Filled at display time the field reads the exchange's name, a blank and the number.
    const std::string number = " " + order.stockAccount;
    // A field such as "NAME 123" has no dash and is kept whole when it ends in a blank and the
    // order's account. The size test keeps the start position of the comparison from going below
    // zero.
    if (field.size() > number.size() &&
        field.compare(field.size() - number.size(), number.size(), number) == 0)
        return shown;
    return order.stockAccount;
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkMarginOrderFormPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Only the latest request of each sender id is answered; a time-out brings its request's
    // event id back, without the sender id.
    auto it = std::find_if(formAwaited_.begin(), formAwaited_.end(), [&](const auto& entry) {
        return entry.second.eventId == event->getEventID();
    });
    // Answers to replaced requests, or to those sent before the page was left, find no entry and
    // are dropped.
    if (it == formAwaited_.end()) return true;
    const int32_t sender = it->second.senderId;
    // Removed before the answer is handled, because the handlers send new requests that may add
    // entries, even under the same sender id.
    formAwaited_.erase(it);
    const bool failed = event->getReturnCode() != 0 || event->getErrorNO() != 0;
    if (failed && event->getErrorNO() == ZkNetworkManager::kErrorTimeOut) {
        // Nothing came back: the form shows so, and nothing waits any longer.
        if (sender == kSenderAccounts) {
            _confirmButton->setEnabled(true);
            ZkConfigration::MessageBox(event->getErrorInfo());
        } else if (sender == kSenderAvailableBuy || sender == kSenderAvailableSell) {
            _availableLabel->setText("--");
            _availableShares = 0;
            _availableVolume = 0;
        } else {
            pageResponseFailed(sender, event);
        }
        return true;
    }
    // The comparison needs the ids of the four amount requests to form one range with no other id
    // inside it.
    if (failed && (sender >= kSenderAvailableBuy && sender <= kSenderAvailableSellSilent)) {
        _availableLabel->setText("--");
        _availableShares = 0;
        _availableVolume = 0;
        if (sender == kSenderAvailableBuySilent || sender == kSenderAvailableSellSilent)
            return true;
        // The same failure is not shown twice in a row. Taking another security or closing an
        // alert clears the memory.
        if (_lastErrorID == sender) return true;
        _lastErrorID = sender;
        std::string message = event->getErrorInfo();
        if (message.empty()) message = availableFailureText(sender);
        auto alert =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                "提示", message, alertRelay(), "确定", {});
        alert->show();
        resetButtonPressed();
        return true;
    }
    // Failures other than those above arrive here as well, so the handlers have to cope with
    // answers that carry an error or no data.
    switch (sender) {
        case kSenderField:
            responseForField(event);
            break;
        case kSenderAccounts:
            responseForStockAccount(event);
            break;
        case kSenderAvailableBuy:
        case kSenderAvailableBuySilent:
            responseForAvailableBuy(event, true);
            break;
        case kSenderAvailableSell:
        case kSenderAvailableSellSilent:
            responseForAvailableSell(event, true);
            break;
        default:
            pageResponse(sender, event);
            break;
    }
    return true;
}

void ZkMarginOrderFormPage::pageResponse(int32_t, const std::shared_ptr<ZkNetEvent>&) {}

std::string ZkMarginOrderFormPage::availableFailureText(int32_t sender) const {
    // The text blames the code only when the field no longer shows the security that was taken;
    // for a known security only the account can be the reason.
    if (sender != kSenderAvailableBuy) return availableSellErrorText();
    return _basicInfo && _codeField->text() == _basicInfo->code()
               ? "该账号不支持此类股票交易"
               : "无此代码，或\n该账号不支持此类股票交易";
}

void ZkMarginOrderFormPage::responseForField(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    // The form may have been reset while the request was out; then there is no security to fill.
    if (!body || !_basicInfo) return;
    auto packet = ZkQuoteFieldPacket::initWithStream(body);
    auto data = packet->getAnsFieldData();
    if (!data) return;
    const std::string code = _basicInfo->code();
    const int32_t previous = data->getIntValueByCode_type(code, 2);
    const int32_t latest = data->getIntValueByCode_type(code, 49);
    _upLimitPrice = data->getIntValueByCode_type(code, 4);
    _downLimitPrice = data->getIntValueByCode_type(code, 5);
    _basicInfo->setPreviousPrice(previous);
    _basicInfo->setOpenPrice(data->getIntValueByCode_type(code, 46));
    _basicInfo->setHand(data->getIntValueByCode_type(code, 72));
    if (auto name = data->getStockNameWidth(code); name && !name->empty())
        _basicInfo->setName(*name);
    _nameLabel->setText(_basicInfo->name().empty() ? std::string("--") : _basicInfo->name());
    // Names, limits and hand size are updated above in any case; only the price is left alone once
    // the user has set it.
    if (!_autoFillPrice) return;
    // The quote field depends on the side, 52 for a sell and 62 for a buy. When it is empty the
    // latest price steps in, then the previous one: 0, 0 and 12340 give 12340.
    int32_t price = data->getIntValueByCode_type(code, _direction == 1 ? 52 : 62);
    if (price < 1) price = latest;
    if (price < 1) price = previous;
    if (price <= 0 || marketPriceChosen()) return;
    _priceField->setText(_basicInfo->stringOfPrice(price));
    // The price has just changed, and the amount has to match it.
    sendAvailableRequest(true);
}

void ZkMarginOrderFormPage::responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event) {
    // Has to come first: the accounts read from the session below are those this call takes from
    // the answer.
    ZkTradeConfigration::sharedManager()->responseForMarginStockAccount(event);
    auto model = session();
    _accountArray = model ? model->allStockAccountModels()
                          : std::vector<std::shared_ptr<ZkStockAccountModel>>{};
    _accountModel = model && !_exchangeType.empty()
                        ? model->accountModelWithExchangeType(_exchangeType)
                        : nullptr;
    // Before any security the first account stands, as the form shows it after a reset.
    if (!_accountModel && _exchangeType.empty() && !_accountArray.empty())
        _accountModel = _accountArray.front();
    _accountField->setText(_accountModel ? _accountModel->accountKey() : std::string());
    // Leaving the price field asks for an amount only if there is an account number to ask for.
    _autoReqVolume = _accountModel && !_accountModel->stockAccount().empty();
    // Ends the wait that sendStockAccountRequest() began by disabling the button.
    _confirmButton->setEnabled(true);
    auto at = std::find(_accountArray.begin(), _accountArray.end(), _accountModel);
    if (at != _accountArray.end()) _accountIndex = static_cast<int>(at - _accountArray.begin());
}

// Negative answers count as zero. Calculations should use _availableShares: a float holds whole
// numbers exactly only up to 16777216, so the copy can be off for larger amounts.
void ZkMarginOrderFormPage::showAvailable(int64_t shares) {
    _availableShares = std::max<int64_t>(0, shares);
    _availableVolume = static_cast<float>(_availableShares);
}

void ZkMarginOrderFormPage::responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event,
                                                    bool) {
    auto answer = ZkMarginBuyableQuery::initWithEvent(*event);
    showAvailable(leadingWhole(text(answer->getEnableAmount())));
    const int64_t hand = handOfSecurity();
    // A buy is shown in whole hands: 1234 shares with a hand of 100 read 1200, while
    // _availableShares keeps 1234.
    _availableLabel->setText(std::to_string(_availableShares / hand * hand));
    // With less than one hand available no volume can be bought, so the one typed is removed.
    if (_availableShares < hand)
        _volumeField->setText("");
    else
        _volumeField->setTextColor(pf::Color::black());
    // The answer can arrive properly and still carry an error number of its own. Both flags are
    // cleared so that the form does not go on asking by itself for a refused security.
    if (failedCode(answer->getErrorNo())) {
        _autoFillPrice = false;
        _autoReqVolume = false;
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? buyableRefusalText() : info);
    }
}

void ZkMarginOrderFormPage::responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event,
                                                     bool) {
    auto answer = ZkMarginSloSellableQuery::initWithEvent(*event);
    showAvailable(leadingWhole(text(answer->getEnableAmount())));
    // Unlike a buy, the amount is shown to the single share, odd lots included.
    _availableLabel->setText(std::to_string(_availableShares));
    // sellAnswerShowsRefusal() lets a page keep quiet about a refusal; the amount is shown either
    // way.
    if (sellAnswerShowsRefusal() && failedCode(answer->getErrorNo())) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string("无法交易该股票") : info);
    }
}

void ZkMarginOrderFormPage::tellOrderAccepted(const zkorder::Outcome& outcome) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易提示", zkorder::acceptedText(outcome, kCreditOrder.texts), alertRelay(), "确定", {});
    // A tag other than the confirmation's, so closing this notice neither sends nor drops an
    // order.
    alert->setTag(kTagOrderDone);
    alert->show();
}
