/*
 * Runs the form for buying or selling a security, from the typed code to the counter's answer. A
 * look-up of the code can lead to a quote, the quote to the tradable amount, and _submit copies
 * the form into a ticket that the user confirms. From then on the order's data comes from _ticket
 * and plan_, through board warnings and agreement signing to the order desk, and finishOrder
 * closes it. awaited_ ties the other answers to the request sent last, so late ones are dropped.
 * Pages have to be made with initWithFrame: the constructor builds no views.
 */
#include "trade/stock/ZkStockEntrustPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkOrvoQueryPackets.h"
#include "net/ZkTradePacket.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkPriceLimits.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/packets/ZkAgreementPackets.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "trade/stock/ZkAgreementSigning.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkStockEntrustPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkStockEntrustPage::createPage);

constexpr const char* kDigits = "0123456789";

std::string text(const ZkText& t) {
    return t.value_or("");
}

// An answer without a code counts as success, just like "0"; any other text is a refusal.
bool failedCode(const std::string& code) {
    return !code.empty() && code != "0";
}

// The account of an account-field text: the part after "-", or the whole text without one.
std::optional<std::string> accountOfKey(const std::string& key) {
    // A key with one "-" yields what follows it and a key without one yields itself. A key with
    // two or more gives three parts or more and so no account, which sends stockAccountOfForm to
    // the session instead.
    auto parts = pf::text::split(key, "-");
    if (parts.size() == 2) return parts[1];
    if (parts.size() == 1) return parts[0];
    return std::nullopt;
}

// The leading integer of a text ("--" and "" give 0).
int64_t leadingInteger(const std::string& s) {
    // strtoll stops at the first character that is no digit, so "100.00" reads as 100, and a text
    // too long for the type gives its largest value instead of wrapping round.
    return std::strtoll(s.c_str(), nullptr, 10);
}

// A number read from a text, held to what an order can carry; no finite number reads as 0.
double valueOf(const std::string& s) {
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? std::clamp(v, -1e15, 1e15) : 0;
}

// The whole part of an amount or price from outside, held to what an order can carry.
int64_t wholeOf(double value) {
    constexpr double kLimit = 1e15;
    // NaN, infinities and negative amounts become 0, and the limit is applied before the cast
    // because converting a double outside the range of int64_t is undefined. The fraction is cut,
    // not rounded: 1234.9 gives 1234.
    if (!std::isfinite(value) || value <= 0) return 0;
    return static_cast<int64_t>(value < kLimit ? value : kLimit);
}

// A negative number of decimals falls back to 2. snprintf bounds the text to the buffer, so an
// over-long number would be cut and not written past the end.
std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 2 : decimals, value);
    return buffer;
}

// Writes a text column of a counter request on its data row.
void put(ZkTablePacket& packet, const char* column, const std::string& value) {
    packet.insertValue_ColumnName(value, column);
}

// A key that is missing counts as off, and so does a value other than exactly "true".
bool configIsTrue(const char* key) {
    auto value = ZkConfigration::readConfigTextWithKey(key);
    return value && *value == "true";
}

using zktrade::session;
using zktrade::stamped;

// The button passed as first has index 0 and the others follow from 1. The page's handler takes 0
// as consent, so "确定" has to be passed first and "取消" second. An empty delegate makes the alert
// plain information: none of its buttons reaches the page.
void showAlert(const std::string& title, const std::string& message,
               std::weak_ptr<pf::AlertViewDelegate> delegate, const std::string& first,
               const std::vector<std::string>& others, int tag) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, std::move(delegate), first, others);
    alert->setTag(tag);
    alert->show();
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

ZkStockEntrustPage::ZkStockEntrustPage(const pf::Rect& frame, const zkorder::Business& business)
    : ZkViewPage(frame), desk_(business) {}

// The network controller is given the page as a raw listener pointer, so the page has to take
// itself off before it goes. The cast picks the listener base, whose address can differ from that
// of the page itself.
ZkStockEntrustPage::~ZkStockEntrustPage() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// Made in two steps because build() hands out weak references to the page through
// shared_from_this, which works only once a shared_ptr owns the object; the constructor is too
// early for that.
std::shared_ptr<ZkStockEntrustPage> ZkStockEntrustPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkStockEntrustPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkStockEntrustPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

namespace {

// The page's alerts tell the page through this, while it lives.
class EntrustAlertRelay : public pf::AlertViewDelegate {
public:
    explicit EntrustAlertRelay(std::weak_ptr<ZkStockEntrustPage*> page) : page_(std::move(page)) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if (auto page = page_.lock()) (*page)->willPresentAlertView(alert);
    }
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) (*page)->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }

private:
    // Points to the page's alive_ token, which goes when the page does. An alert still on screen
    // after that finds lock() empty and its click is ignored.
    std::weak_ptr<ZkStockEntrustPage*> page_;
};

}  // namespace

// The order matters. alive_ and alertDelegate_ come first because the button handlers and alerts
// hold on to them; _stockInfo has to exist before a key or a reset reads it; the views have to
// exist before they are laid out; and focus comes last because it runs the handlers of the
// finished form.
void ZkStockEntrustPage::build() {
    alive_ = std::make_shared<ZkStockEntrustPage*>(this);
    alertDelegate_ = std::make_shared<EntrustAlertRelay>(alive_);
    initTopView();
    initBottomLeftView();
    initBottomMiddleView();
    initBottomRightView();
    _initAccountPicker();
    initVariable();
    _layoutItems();
    focus(_codeField);
}

// Goes through the View base to reach shared_from_this and then casts across to the delegate
// interface. The dynamic cast gives an empty pointer, and so no callbacks, if the page does not
// implement T.
template <class T>
std::weak_ptr<T> ZkStockEntrustPage::weakAs() {
    return std::dynamic_pointer_cast<T>(static_cast<pf::View*>(this)->shared_from_this());
}

void ZkStockEntrustPage::initTopView() {
    _positionTableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {0, 0, 744, 255}, positionTableParams());
    _positionTableView->setDelegate(weakAs<TableRowOnClickDelegate>());
    _positionTableView->setRowSelectionEnable(false);
    addSubview(_positionTableView);
}

pf::Value::Dictionary ZkStockEntrustPage::positionTableParams() const {
    return {{"subSysNo", pf::Value(int64_t{103})},
            {"functionId", pf::Value(int64_t{403})},
            {"showDateFlag", pf::Value(int64_t{0})},
            {"position_str", pf::Value("")}};
}

void ZkStockEntrustPage::initBottomLeftView() {
    _tradeInfoCtrller = ZkStockTradeInfoViewCtrller::initWithCode_AndType(std::string(), 1);
    _tradeInfoCtrller->setDelegate(weakAs<ZkStockTradeInfoDelegate>());
    addSubview(_tradeInfoCtrller->view());
}

// Also serves for the labels that show values, such as the name and the available amount. Each
// label goes into _bottomMiddleView, which therefore has to be made before the first call.
std::shared_ptr<pf::Label> ZkStockEntrustPage::_generateHintLabel(const std::string& title) {
    auto label = pf::Label::withFrame({});
    label->setText(title);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    _bottomMiddleView->addSubview(label);
    return label;
}

std::shared_ptr<pf::TextField> ZkStockEntrustPage::_generateTextField(
    const std::string& placeholder) {
    auto field = pf::TextField::withFrame({});
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setPlaceholder(placeholder);
    field->setDelegate(weakAs<pf::TextFieldDelegate>());
    // Input comes from the page's keypad only.
    field->setInputView(pf::View::withFrame({}));
    _bottomMiddleView->addSubview(field);
    return field;
}

// The tag is what priceAdjustPressed turns into a step: 1100 to 1102 raise the price and 1103 to
// 1105 lower it. A new button needs a case there too, since an unknown tag gives a step of 0.
std::shared_ptr<pf::Button> ZkStockEntrustPage::_generatePriceButton(int tag,
                                                                     const std::string& title,
                                                                     const std::string& image) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTag(tag);
    button->setTitle_forState(title, pf::ControlStateNormal);
    // Dark and bold: on the light green of the minus picture even bold white does not read.
    button->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    button->titleLabel()->setFont(pf::Font::boldSystemFontOfSize(14));
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    std::weak_ptr<ZkStockEntrustPage*> alive = alive_;
    button->addTarget_action_forControlEvents(
        alive_,
        [alive](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = alive.lock()) (*self)->priceAdjustPressed(sender);
        },
        pf::ControlEventTouchUpInside);
    _bottomMiddleView->addSubview(button);
    return button;
}

void ZkStockEntrustPage::initBottomMiddleView() {
    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    addSubview(_bottomMiddleView);
    std::weak_ptr<ZkStockEntrustPage*> alive = alive_;
    // Wires a button to a page function through the weak token, so that a tap delivered after the
    // page has gone does nothing. The function receives the page as an argument, so the lambdas
    // passed in capture nothing.
    auto onTap = [&](const std::shared_ptr<pf::Button>& button, auto fn) {
        button->addTarget_action_forControlEvents(
            alive_,
            [alive, fn](pf::Control& sender, const pf::TouchEvent*) {
                if (auto self = alive.lock()) fn(**self, sender);
            },
            pf::ControlEventTouchUpInside);
    };

    _accountHint = _generateHintLabel("股东账号");
    _accountField = _generateTextField("");
    _accountButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _accountButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                                pf::ControlStateNormal);
    _accountButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    // The button lives inside the account field, so its frame is in the field's coordinates. Both
    // the layout and _showAccountPickerView count on that.
    _accountField->addSubview(_accountButton);
    onTap(_accountButton, [](ZkStockEntrustPage& p, pf::Control&) { p._showAccountPickerView(); });

    _codeHint = _generateHintLabel("证券代码");
    _codeField = _generateTextField("请输入证券代码");
    _codeField->addTarget_action_forControlEvents(
        alive_,
        [alive](pf::Control& sender, const pf::TouchEvent*) {
            auto self = alive.lock();
            // While updateCodeForSearchInfo writes the code itself this flag is off, so that the
            // change is not treated as typing.
            if (!self || !(*self)->_codeHandlingAttached) return;
            (*self)->textChangedOfTextField(static_cast<pf::TextField&>(sender));
        },
        pf::ControlEventEditingChanged);

    _nameHint = _generateHintLabel("证券名称");
    _nameLabel = _generateHintLabel("");
    _nameLabel->setTextAlignment(pf::TextAlignment::Left);

    _priceHint = _generateHintLabel("委托价格");
    _priceField = _generateTextField("请输入委托价格");

    _valueButton1 = _generatePriceButton(1100, "+1", "trade/pic_add");
    _valueButton01 = _generatePriceButton(1101, "+0.1", "trade/pic_add");
    _valueButton001 = _generatePriceButton(1102, "+0.01", "trade/pic_add");
    _valueButton_1 = _generatePriceButton(1103, "-1", "trade/pic_reduce");
    _valueButton_01 = _generatePriceButton(1104, "-0.1", "trade/pic_reduce");
    _valueButton_001 = _generatePriceButton(1105, "-0.01", "trade/pic_reduce");

    _availableHint = _generateHintLabel(_type == 1 ? "可卖数量" : "可买数量");
    _availableLabel = _generateHintLabel("--");
    _availableLabel->setTextAlignment(pf::TextAlignment::Left);
    _availableLabel->setAdjustsFontSizeToFitWidth(true);

    auto tradeButton = [&](const std::string& title, int tag) {
        auto button = zkform::rowButton(*_bottomMiddleView, title);
        button->setTag(tag);
        return button;
    };
    _buttonRefresh = tradeButton("刷新", 0);
    onTap(_buttonRefresh, [](ZkStockEntrustPage& p, pf::Control& s) { p.updatePressed(&s); });

    _volumeHint = _generateHintLabel("委托数量");
    _volumeField = _generateTextField("请输入委托数量");
    _volumeField->setAdjustsFontSizeToFitWidth(true);
    _volumeField->setMinimumFontSize(8);

    // The tag doubles as the divisor that avlVolumeAdjustPressed applies: 3 is titled "1/3仓" and
    // divides the available amount by 3, while 1 is titled "全仓" and takes all of it.
    auto fraction = [&](int tag) {
        char title[32];
        std::snprintf(title, sizeof title, "1/%d仓", tag);
        auto button = tradeButton(tag == 1 ? std::string("全仓") : std::string(title), tag);
        onTap(button, [](ZkStockEntrustPage& p, pf::Control& s) { p.avlVolumeAdjustPressed(s); });
        return button;
    };
    _button1_2 = fraction(2);
    _button1_3 = fraction(3);
    _button1_4 = fraction(4);
    _button1_1 = fraction(1);

    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->titleLabel()->setFont(ZkStyle::titleFontOnPicture(pf::Color::white(1)));
    _confirmButton->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    addSubview(_confirmButton);
    onTap(_confirmButton, [](ZkStockEntrustPage& p, pf::Control&) { p.confirmPressed(); });
    _resetButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _resetButton->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    _resetButton->setTitle_forState("重置", pf::ControlStateNormal);
    _resetButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _resetButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset"),
                                              pf::ControlStateNormal);
    addSubview(_resetButton);
    onTap(_resetButton, [](ZkStockEntrustPage& p, pf::Control&) { p._resetButtonPressed(); });
    // Gives the confirm button its title and picture, which were left out above because they
    // depend on the direction. It needs both _availableHint and _confirmButton to exist.
    applyDirection();
    // Names for scripts and tests that work the form as the user does.
    _codeField->setIdentifier("entrust-code");
    _priceField->setIdentifier("entrust-price");
    _volumeField->setIdentifier("entrust-volume");
    _confirmButton->setIdentifier("entrust-confirm");
    _resetButton->setIdentifier("entrust-reset");

    _searchView = ZkTradeSearchView::initWithFrame({});
    _searchView->setSearchType(4);
    _searchView->setDelegate(weakAs<ZkTradeSearchDelegate>());
    _searchView->setHidden(true);
    // Added after the rows, so that the list of matches lies over those below the code field
    // instead of behind them.
    _bottomMiddleView->addSubview(_searchView);
}

void ZkStockEntrustPage::initBottomRightView() {
    _keyboardView =
        ZkTradeQwertyKeyBoardView::initWithDelegate(weakAs<ZkTradeQwertyKeyboardDelegate>());
    addSubview(_keyboardView);
}

void ZkStockEntrustPage::_initAccountPicker() {
    _accountPicker = ZkDataPicker::init();
    _accountPicker->setCaption("请选择");
    _accountPicker->setDelegate(weakAs<ZkDataPickerDelegate>());
}

// _stockInfo is created here once and afterwards changed in place, so the rest of the page reads
// it without a null check.
void ZkStockEntrustPage::initVariable() {
    _leaveCodeInput = _leavePriceInput = _leaveVolumeInput = false;
    _reqPrice = true;
    _hand = 100;
    _price.reset();
    _stockInfo = std::make_shared<ZkSearchCodeInfo>();
    _seatNoModelArray.clear();
    plan_ = {};
}

// --- Layout --------------------------------------------------------------------------------------

void ZkStockEntrustPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (_bottomMiddleView) _layoutItems();
}

void ZkStockEntrustPage::_layoutItems() {
    setTopFrame({20, 10, 704, 245});
    setBottomLeftFrame({20, 265, 190, 328});
    setBottomMiddleFrame({220, 265, 270, 328});
    setBottomRightFrame({500, 265, 224, 328});
}

void ZkStockEntrustPage::setTopFrame(const pf::Rect& frame) {
    _positionTableView->setFrame(frame);
}

void ZkStockEntrustPage::setBottomLeftFrame(const pf::Rect& frame) {
    _tradeInfoCtrller->setFrame(frame);
}

void ZkStockEntrustPage::setBottomRightFrame(const pf::Rect& frame) {
    _keyboardView->setFrame(frame);
}

// Rows are placed in the scroll view's own coordinates, while x and y only place the box and the
// two buttons outside it. The integer gaps come from the width less the buttons and two margins of
// 10. With a width of 270 the four fraction buttons take 4 x 62 + 20 = 268, so hg is 0 and they
// stand at 10, 72, 134 and 196.
void ZkStockEntrustPage::setBottomMiddleFrame(const pf::Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y;
    const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
    const double fieldWidth = w - 85;
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& field,
                   double top) {
        hint->setFrame({10, top, 60, 30});
        field->setFrame({75, top, fieldWidth, 30});
    };
    row(_accountHint, _accountField, 5);
    row(_codeHint, _codeField, 45);
    row(_nameHint, _nameLabel, 85);
    row(_priceHint, _priceField, 125);
    const int g = (w - 278) / 7;
    // Left to right the steps run from -1 through -0.01 and +0.01 to +1, so the smallest ones meet
    // in the middle. Six buttons of 43 and the margins need 278; at a width of 270 the gap is -8 /
    // 7, cut to -1, and the last button ends at 262.
    const std::shared_ptr<pf::Button> steps[] = {_valueButton_1,  _valueButton_01, _valueButton_001,
                                                 _valueButton001, _valueButton01,  _valueButton1};
    for (int i = 0; i < 6; ++i) steps[i]->setFrame({10.0 + g + i * (43 + g), 165, 43, 36});
    _availableHint->setFrame({10, 201, 60, 30});
    _availableLabel->setFrame({75, 201, static_cast<double>(w - 130), 30});
    _buttonRefresh->setFrame({static_cast<double>(w - 72), 201, 62, 32});
    row(_volumeHint, _volumeField, 241);
    const int hg = (w - 268) / 5;
    const std::shared_ptr<pf::Button> fractions[] = {_button1_2, _button1_3, _button1_4,
                                                     _button1_1};
    for (int i = 0; i < 4; ++i) fractions[i]->setFrame({10.0 + hg + i * (62 + hg), 281, 62, 32});
    _accountButton->setFrame({fieldWidth - 30, 0, 30, 29});
    _searchView->setFrame({75, _codeField->frame().origin.y + 30, fieldWidth, 100});
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, 323);
    zkform::layOutFormButtons(*_confirmButton, *_resetButton, x, y, w, h);
}

std::shared_ptr<pf::Button> ZkStockEntrustPage::fractionButton(int tag) const {
    for (const auto& b : {_button1_1, _button1_2, _button1_3, _button1_4})
        if (b->tag() == tag) return b;
    return nullptr;
}

std::shared_ptr<pf::Button> ZkStockEntrustPage::priceStepButton(int tag) const {
    for (const auto& b : {_valueButton1, _valueButton01, _valueButton001, _valueButton_1,
                          _valueButton_01, _valueButton_001})
        if (b->tag() == tag) return b;
    return nullptr;
}

// --- Configuration -------------------------------------------------------------------------------

void ZkStockEntrustPage::applyDirection() {
    const bool sell = _type == 1;
    _availableHint->setText(sell ? "可卖数量" : "可买数量");
    _confirmButton->setTitle_forState(sell ? "卖出" : "买入", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile(sell ? "trade/btn_sale" : "trade/btn_buy"),
        pf::ControlStateNormal);
}

// Four function types fold onto two directions by their remainder: 0 and 2 give 0 (buy), 1 and 3
// give 1 (sell). A type outside that range is ignored and the direction stays as it was.
void ZkStockEntrustPage::setEntrustType(int32_t type) {
    if (type < 0 || type > 3) return;
    _type = type % 2;
    applyDirection();
}

// Fills the form from an order prepared elsewhere. Without a code nothing is touched. The code is
// looked up at once, because the ticket needs the exchange and the name that only the look-up
// answer brings. A price counts only when it reads as more than 0.
void ZkStockEntrustPage::setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) {
    if (!info || !info->code() || info->code()->getCode().empty()) return;
    focus(_volumeField);
    _codeField->setText(info->code()->getCode());
    searchStockCodeInfoEx(_codeField->text());
    if (valueOf(info->price()) > 0) {
        _priceField->setText(info->price());
        _reqPrice = false;
    } else {
        _reqPrice = true;
    }
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkStockEntrustPage::componentDidDisplay() {
    _refresh();
    _showSuitabilityPrompt();
    _showSessionAccounts();
}

// When the session already holds the accounts the picker is filled from it without a request.
// Otherwise, also when there is no session, they are asked for, and responseForAccount fills the
// picker when the answer comes.
void ZkStockEntrustPage::_showSessionAccounts() {
    auto model = session();
    if (model && model->allStockAccountReq())
        _refillAccountPicker();
    else
        sendAccountRequest();
}

void ZkStockEntrustPage::componentDidDisappear() {
    // The answers to the page stop here and one still to be confirmed is dropped; the packet out
    // is told by a notice that names it, and no further part of a split goes.
    if (confirmation_)
        if (auto alert = confirmation_->alert.lock())
            alert->dismissWithClickedButtonIndex_animated(1, false);
    confirmation_.reset();
    desk_.leave();
    finishOrder();
    _resetAll();
    _positionTableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // _resetAll has dropped the answers about the security only; this also drops those for the
    // accounts and for a signing.
    awaited_.clear();
    if (auto root = ZkViewController::sharedManager()) root->cleanModelView();
}

void ZkStockEntrustPage::_refresh() {
    _positionTableView->componentDidDisplay();
}

// --- Focus and typing ----------------------------------------------------------------------------

void ZkStockEntrustPage::focus(const std::shared_ptr<pf::TextField>& field) {
    if (!field) return;
    if (_focusField && _focusField != field.get()) textFieldShouldEndEditing(*_focusField);
    pf::TextField* before = _focusField;
    _focusField = field.get();
    field->becomeFirstResponder();
    // Outside a window the field takes no focus and tells nobody; the page still does its part.
    if (!field->isEditing() && before != field.get()) textFieldDidBeginEditing(*field);
}

// The account is chosen, not typed, so its field refuses the focus and opens the picker instead.
// The picker is posted to the run loop, so that it opens after this callback has returned its
// answer.
bool ZkStockEntrustPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _accountField.get()) {
        std::weak_ptr<ZkStockEntrustPage*> alive = alive_;
        pf::RunLoop::main().post([alive] {
            if (auto self = alive.lock()) (*self)->_showAccountPickerView();
        });
        return false;
    }
    return true;
}

// Of the three flags exactly one is set once the code, price or quantity field is left, so they
// tell which of them was the last. Leaving another field does not change them.
bool ZkStockEntrustPage::textFieldShouldEndEditing(pf::TextField& field) {
    if (&field == _codeField.get() || &field == _priceField.get() || &field == _volumeField.get()) {
        _leaveCodeInput = &field == _codeField.get();
        _leavePriceInput = &field == _priceField.get();
        _leaveVolumeInput = &field == _volumeField.get();
    }
    return true;
}

bool ZkStockEntrustPage::textFieldShouldClear(pf::TextField& field) {
    if (&field == _codeField.get()) _searchView->setHidden(true);
    return true;
}

// Views outside the scrolling form are ignored. For the quantity the visible fraction buttons join
// the area: in the standard layout the field spans 241 to 271 and the buttons 281 to 313, so 241
// to 313 is brought into view.
void ZkStockEntrustPage::showInForm(const pf::TextField& field) {
    if (field.superview() != _bottomMiddleView) return;
    pf::Rect shown = field.frame();
    if (&field == _volumeField.get()) {
        for (const auto& b : {_button1_2, _button1_3, _button1_4, _button1_1})
            if (b->superview() == _bottomMiddleView && !b->isHidden())
                shown = shown.unionWith(b->frame());
    }
    _bottomMiddleView->scrollRectToVisible_animated(shown, false);
}

// Entering the quantity field from the price field asks for the amount again, since the price may
// have changed what can be bought. In a buy a quantity above the amount shown is emptied: with 500
// shown, 800 goes. "--" reads as 0, so then a positive quantity goes too. Nothing is asked without
// a code, or when the quantity was reached from the code field.
void ZkStockEntrustPage::textFieldDidBeginEditing(pf::TextField& field) {
    if (&field == _codeField.get() || &field == _priceField.get() || &field == _volumeField.get())
        _focusField = &field;
    // The form is taller than its box; the fraction buttons under the quantity would otherwise
    // stay out of sight until the user scrolled.
    showInForm(field);
    if (_codeField->text().empty() || &field != _volumeField.get()) return;
    if (isBuyForm()) {
        if (leadingInteger(_volumeField->text()) > leadingInteger(_availableLabel->text()))
            _volumeField->setText("");
        if (_leavePriceInput) sendAvailableBuyRequest(true);
    } else if (isSellForm()) {
        if (_leavePriceInput) sendAvailableRequest(true);
    }
}

void ZkStockEntrustPage::textFieldDidEndEditing(pf::TextField&) {}

bool ZkStockEntrustPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == _codeField.get()) {
        _searchView->setHidden(field.text().empty());
        return string.empty() || std::string(kDigits).find(string[0]) != std::string::npos;
    }
    if (&field == _priceField.get()) {
        const std::string& now = field.text();
        const size_t dot = now.find('.');
        // A second dot is allowed only when the edit replaces the first one. In "12.5" the dot is
        // at 2, so a range at 2 of length 1 covers it and may bring a new dot, while an insertion
        // at the end (length 0) may bring digits only.
        const bool coversDot = dot != std::string::npos && range.location <= dot &&
                               dot < range.location + range.length;
        const std::string allowed =
            dot == std::string::npos || coversDot ? "0123456789." : "0123456789";
        if (!string.empty() && allowed.find(string[0]) == std::string::npos) return false;
        // The amount follows the price the field holds once the change is made.
        std::weak_ptr<ZkStockEntrustPage*> alive = alive_;
        pf::RunLoop::main().post([alive] {
            // As long as no exchange is known the request goes out as a silent one, whose failure
            // opens no alert while the user types.
            if (auto self = alive.lock())
                (*self)->sendAvailableRequest(!(*self)->_stockInfo->exchangeType().empty());
        });
        return true;
    }
    if (&field == _volumeField.get())
        return string.empty() || std::string(kDigits).find(string[0]) != std::string::npos;
    return true;
}

// A change to the code voids what was known of the previous security, hence _reset before the
// search starts. With the code emptied the search view is taken off the network listeners, so that
// a late answer does not bring back a list for a code no longer there. At six digits the code is
// complete and the focus moves on.
void ZkStockEntrustPage::textChangedOfTextField(pf::TextField& field) {
    if (&field != _codeField.get()) return;
    _reset();
    const std::string code = _codeField->text();
    _searchView->setHidden(code.empty());
    if (!code.empty())
        _searchView->searchForString(code);
    else
        ZkNetworkController::removeNetworkListener(
            static_cast<const ZkNetworkListener*>(_searchView.get()));
    if (code.size() >= 6) focus(fieldAfterCode());
}

// --- Keypad --------------------------------------------------------------------------------------

void ZkStockEntrustPage::keyVolPressed(const std::string& key) {
    if (key.empty()) return;
    if (_focusField == _codeField.get()) {
        if (key == "." || _codeField->text().size() >= 6) return;
        _codeField->setText(_codeField->text() + key);
        textChangedOfTextField(*_codeField);
        return;
    }
    if (_focusField == _volumeField.get()) {
        const std::string& now = _volumeField->text();
        if (key == "." || (key == "0" && now.empty()) || now.size() >= 10) return;
        _volumeField->setText(now + key);
        return;
    }
    if (_focusField != _priceField.get()) return;
    const std::string now = _priceField->text();
    // The security's own number of decimals is used only while the code in the field is the one
    // that was taken; until then 2 applies.
    int decimals = 2;
    if (!_codeField->text().empty() && _codeField->text() == _stockInfo->code())
        decimals = decimalsOfSecurity();
    if (key == "." && now.empty()) return;
    const size_t dot = now.find('.');
    if (dot != std::string::npos && dot != 0) {
        if (key == ".") return;
        // Counts the digits after the dot together with the new one. With 2 decimals "7.2" has 1 +
        // 1 = 2 and takes another digit, while "7.25" has 2 + 1 = 3 and takes none.
        if (static_cast<int>(now.size() - dot - 1) + 1 > decimals) return;
    }
    if (!now.empty() && now[0] == '0') {
        // A lone 0 is replaced by the digit typed, so "0" and 5 give "5", while "0" and a dot go
        // on to "0.". A second 0 is refused until there is a dot, so "00" cannot arise here but
        // "0.0" can.
        if (now == "0" && key != "0" && key != ".") {
            _priceField->setText(key);
            return;
        }
        if (key == "0" && dot == std::string::npos) return;
    }
    _priceField->setText(now + key);
}

// Removes the last character of the focused field. For the code this does not run _reset: the
// security taken before stays in _stockInfo, which is why ticketOfForm and the look-up answer
// compare its code with the one in the field before they use it.
void ZkStockEntrustPage::keyDelPressed() {
    for (const auto& field : {_codeField, _volumeField, _priceField}) {
        if (_focusField != field.get()) continue;
        std::string now = field->text();
        if (!now.empty()) now.pop_back();
        field->setText(now);
        if (field == _codeField && now.empty()) _searchView->setHidden(true);
        return;
    }
}

void ZkStockEntrustPage::keyEnterPressed() {
    if (_focusField == _codeField.get())
        focus(fieldAfterCode());
    else if (_focusField == _priceField.get())
        focus(_volumeField);
    else if (_focusField == _volumeField.get())
        _submit();
}

// --- Buttons -------------------------------------------------------------------------------------

int16_t ZkStockEntrustPage::decimalsOfSecurity() const {
    return ZkStockInfoDataImpl::sharedManager()->getFloatNumberWithCode_type(
        _stockInfo->code(), static_cast<int16_t>(_stockInfo->type()));
}

// Adds the step of the button's tag to the price, an empty field counting as 0. Formatting to the
// security's decimals hides the single-precision remainder: 7.25 + 0.01 shows as "7.26" with two
// decimals. A result of 0 or less empties the field, as when -0.01 is pressed at "0.01". Taking
// the focus first makes the keypad continue in the price field.
void ZkStockEntrustPage::priceAdjustPressed(pf::Control& button) {
    focus(_priceField);
    float step = 0;
    switch (button.tag()) {
        case 1100:
            step = 1;
            break;
        case 1101:
            step = 0.1f;
            break;
        case 1102:
            step = 0.01f;
            break;
        case 1103:
            step = -1;
            break;
        case 1104:
            step = -0.1f;
            break;
        case 1105:
            step = -0.01f;
            break;
        default:
            break;
    }
    const float price = static_cast<float>(valueOf(_priceField->text())) + step;
    // Half a step of the last decimal keeps single-precision noise from showing.
    if (price > 0.0005f)
        _priceField->setText(fixed(price, decimalsOfSecurity()));
    else
        _priceField->setText("");
}

// Divides the amount shown by the button's tag and rounds down to the lot: 1000 shown and tag 3
// give 333, which a lot of 100 makes 300. The label is read instead of _availableVolume because
// focusing the quantity from the price field can send a new request, which sets that member to 0.
// When nothing is left, or the label shows "--", the field is emptied.
void ZkStockEntrustPage::avlVolumeAdjustPressed(pf::Control& button) {
    focus(_volumeField);
    const int64_t shown = leadingInteger(_availableLabel->text());
    int64_t base = shown > 0 ? shown : 0;
    const int tag = button.tag();
    if (tag >= 1 && tag <= 4) base /= tag;
    const int64_t lot = fractionLot();
    if (lot > 1) base = base / lot * lot;
    _volumeField->setText(base == 0 ? std::string() : std::to_string(base));
}

// Asks for the amount again. A sell without a known exchange looks the code up first, since the
// amount request has to name the market. The control is not read, so priceChange can call this
// with a null pointer.
void ZkStockEntrustPage::updatePressed(pf::Control*) {
    if (_codeField->text().empty()) return;
    if (isBuyForm()) {
        sendAvailableBuyRequest(true);
    } else if (isSellForm()) {
        if (_stockInfo->exchangeType().empty())
            searchStockCodeInfoEx(_codeField->text());
        else if (refreshAsksSeats())
            sendAvailableSellRequestFor403(true);
        else
            sendAvailableSellRequest(true);
    }
}

void ZkStockEntrustPage::priceChange(const std::string& price) {
    if (!isBuyForm() && !isSellForm()) return;
    _priceField->setText(price);
    updatePressed(nullptr);
}

void ZkStockEntrustPage::confirmPressed() {
    _submit();
}

void ZkStockEntrustPage::_resetButtonPressed() {
    _resetAll();
}

// --- Search and securities -----------------------------------------------------------------------

void ZkStockEntrustPage::searchResultRecievedWithArray(const Results& results) {
    if (results.size() != 1 || _codeField->text().size() != 6 || !results[0]) return;
    updateCodeForSearchInfo(*results[0]);
    focus(fieldAfterCode());
    if (results[0]->exchangeType().empty() || results[0]->name().empty())
        ZkConfigration::MessageBox(kTextNoSuchCode);
}

void ZkStockEntrustPage::userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
    if (!info) return;
    updateCodeForSearchInfo(*info);
    focus(fieldAfterCode());
}

// Takes the chosen security into the form: name, code, type and exchange, the account that fits
// the exchange, and the side view. Without an exchange the account shown is kept; with one that
// the session has no account for, the account field is emptied.
void ZkStockEntrustPage::updateCodeForSearchInfo(const ZkSearchCodeInfo& info) {
    // Keeps the code written below from being handled as typing: that would run _reset and wipe
    // the security just stored. It is switched on again at the very end, so an early return added
    // in between would leave typing without effect.
    _codeHandlingAttached = false;
    // Lets the first refusal for the new security be shown, even if the same kind of alert was
    // just open for the previous one.
    _lastErrorID = 0;
    _searchView->setHidden(true);
    _stockInfo->setName(info.name());
    _stockInfo->setCode(info.code());
    _stockInfo->setType(info.type());
    _stockInfo->setExchangeType(info.exchangeType());
    _codeField->setText(info.code());
    _nameLabel->setText(info.name());
    if (!info.exchangeType().empty()) {
        auto model = session();
        auto account = model ? model->accountModelWithExchangeType(info.exchangeType()) : nullptr;
        _accountField->setText(account ? account->accountKey() : std::string());
    }
    securityTaken(info.exchangeType());
    _tradeInfoCtrller->updateWithStockBasicInfo(
        ZkStockBasicInfo::initWithCode_andType(info.code(), static_cast<int16_t>(info.type())));
    // Where a quote is wanted it goes first and its answer then asks for the amount, because the
    // quote brings the lot that a buyable amount is rounded to. Otherwise the amount is asked for
    // directly.
    if (ordersOnLookup()) {
        if (wantsQuotePrice())
            stockQuoteWithCode_AndCodeType(_codeField->text(), static_cast<int16_t>(info.type()));
        else
            sendAvailableRequest(true);
    }
    _codeHandlingAttached = true;
}

void ZkStockEntrustPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (!takeTappedPosition(table, maps)) return;
    focus(_priceField);
    _searchView->setHidden(true);
}

// Takes the code of a tapped row of this page's own table; another table gives false. _reset has
// to come before the look-up, because it also drops awaited look-up answers and would otherwise
// discard the one just requested. A code shorter than six characters is shown but not looked up.
bool ZkStockEntrustPage::takeTappedPosition(const ZkTradeCommonTableView& table,
                                            const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return false;
    auto it = maps[1].find("stock_code");
    _codeField->setText(it != maps[1].end() ? it->second : std::string());
    _reset();
    if (_codeField->text().size() >= 6) searchStockCodeInfoEx(_codeField->text());
    return true;
}

std::vector<std::shared_ptr<pf::View>> ZkStockEntrustPage::priceRowViews() const {
    return {_priceHint,      _priceField,    _valueButton1,   _valueButton01,
            _valueButton001, _valueButton_1, _valueButton_01, _valueButton_001};
}

// --- Account picker ------------------------------------------------------------------------------

std::shared_ptr<ZkChoiceGroup> ZkStockEntrustPage::_getStockAccount() {
    return sessionAccountGroup(false);
}

// Builds the picker's group with the account key as caption and the bare account number as value.
// The account field is set to the first account only when it is empty or when backToFirst asks for
// it, so a choice made by the user survives a refill. Without a session or accounts it gives null,
// and the picker keeps what it had.
std::shared_ptr<ZkChoiceGroup> ZkStockEntrustPage::sessionAccountGroup(bool backToFirst) {
    auto model = session();
    if (!model) return nullptr;
    auto accounts = model->allStockAccountModels();
    if (accounts.empty()) return nullptr;
    auto group = ZkChoiceGroup::init();
    for (const auto& account : accounts)
        group->addItem(
            ZkChoiceItem::initWithCaption_value(account->accountKey(), account->stockAccount()));
    if (backToFirst || _accountField->text().empty())
        _accountField->setText(accounts.front()->accountKey());
    return group;
}

void ZkStockEntrustPage::_refillAccountPicker() {
    auto group = _getStockAccount();
    if (!group) return;
    _accountPicker->clearComponent();
    _accountPicker->addGroup(group);
}

// Opens the picker at the left edge of the drop-down button, half way down. The point is converted
// from the account field and not from the form, because the button's frame is relative to that
// field.
void ZkStockEntrustPage::_showAccountPickerView() {
    const pf::Rect button = _accountButton->frame();
    pf::Point at = _accountField->convertPoint_toView(
        {button.origin.x, button.origin.y + button.size.height / 2}, this);
    _accountPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
    _setPickerFocus(_accountField->text());
}

// Rebuilds the item the way sessionAccountGroup made it, with the whole key as caption and the
// part after "-" as value, so that the picker can find the account shown. A key without "-" serves
// as both.
void ZkStockEntrustPage::_setPickerFocus(const std::string& key) {
    auto parts = pf::text::split(key, "-");
    ZkDataPicker::Items items;
    if (parts.size() == 2)
        items.push_back(ZkChoiceItem::initWithCaption_value(key, parts[1]));
    else if (parts.size() == 1)
        items.push_back(ZkChoiceItem::initWithCaption_value(key, key));
    _accountPicker->setFocusWithItemArray(items);
}

// A selection counts only when it holds one item for each group of the picker, which rules out a
// partial one.
void ZkStockEntrustPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker != _accountPicker.get()) return;
    if (items.size() != picker.choiceGroupArray().size() || items.empty() || !items[0]) return;
    _accountField->setText(items[0]->caption());
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkStockEntrustPage::_isNumber(const std::string& s) {
    // Looks at the characters only: digits, dots and line breaks pass, and so does an empty text.
    // _generateCheck therefore tests for empty fields first.
    return s.find_first_not_of("0123456789.\n") == std::string::npos;
}

// Runs the checks in the order of the table and stops at the first that fails, putting the focus
// on its field. The order gives the right message: an empty price would also read as 0, but is
// reported as missing. "0.00" passes the first two price checks and fails as a zero price.
bool ZkStockEntrustPage::_generateCheck() {
    struct Check {
        bool failed;
        const char* message;
        std::shared_ptr<pf::TextField> field;
    };
    const std::string code = _codeField->text();
    const std::string price = _priceField->text();
    const std::string volume = _volumeField->text();
    const VolumeCheckTexts volumeTexts = volumeCheckTexts();
    const Check checks[] = {
        {code.empty(), kTextNoCode, _codeField},
        {price.empty(), kTextNoPrice, _priceField},
        {!_isNumber(price), kTextBadPrice, _priceField},
        {valueOf(price) == 0, kTextZeroPrice, _priceField},
        {volume.empty(), kTextNoVolume, _volumeField},
        {!_isNumber(volume), volumeTexts.illegal, _volumeField},
        {leadingInteger(volume) == 0, volumeTexts.zero, _volumeField},
    };
    for (const Check& check : checks) {
        if (!check.failed) continue;
        focus(check.field);
        checkFailed(check.message);
        return false;
    }
    return true;
}

void ZkStockEntrustPage::checkFailed(const std::string& message) {
    ZkConfigration::MessageBox(message);
}

void ZkStockEntrustPage::_generateMessageBox(const std::string& message) {
    if (!window()) return;
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        kCheckTitle, message, {}, kCheckButton, {});
    alert->show();
}

bool ZkStockEntrustPage::checkPriceInput() {
    if (!isBuyForm() && !isSellForm()) return true;
    const float value = static_cast<float>(valueOf(_priceField->text())) * 1000.0f;
    const int64_t p = wholeOf(static_cast<double>(value) + 0.01);
    const bool ok = zkprice::withinDayLimits(p, _downLimitPrice, _upLimitPrice);
    if (!ok) _priceField->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    return ok;
}

std::string ZkStockEntrustPage::directionText() const {
    return _type == 0 ? "委买" : _type == 1 ? "委卖" : "";
}

std::string ZkStockEntrustPage::confirmationText(const OrderTicket& ticket,
                                                 const std::string& direction,
                                                 const std::string& warning) const {
    return "股东账号:" + ticket.account + "\n证券代码:" + ticket.code +
           "\n证券名称:" + ticket.name + "\n委托价格:" + ticket.price +
           "\n委托数量:" + ticket.quantity + "\n买卖方向:" + direction + warning;
}

// An amount of 0 stands for "not known", which is also the state while a request is out; the
// quantity then passes and the counter decides.
bool ZkStockEntrustPage::sellExceedsAvailable(double quantity) const {
    // A known sellable amount bounds a sell whatever the seat setting: a larger one could only be
    // refused by the counter, or sold in part over the seats.
    return _availableVolume != 0 && quantity > static_cast<double>(_availableVolume);
}

std::string ZkStockEntrustPage::businessName() const {
    return isBuyForm() ? "买入" : isSellForm() ? "卖出" : "委托";
}

std::string ZkStockEntrustPage::orderTitle() const {
    return plan_.notice(businessName() + " " + _ticket.code + " " + _ticket.quantity + "股");
}

// Copies the form at the moment of submission, so that edits, resets or answers that come while
// the confirmation is open cannot change what the user agreed to. The seats are not filled here;
// _submit adds them for a sell. shares is the whole-number reading of the quantity that the split
// plan calculates with.
ZkStockEntrustPage::OrderTicket ZkStockEntrustPage::ticketOfForm() const {
    OrderTicket ticket;
    ticket.code = _codeField->text();
    // A digit deleted from the code leaves the security taken before behind: its name and
    // exchange belong to another code.
    const bool taken = !ticket.code.empty() && _stockInfo->code() == ticket.code;
    ticket.exchangeType = taken ? _stockInfo->exchangeType() : std::string();
    ticket.name = taken ? _nameLabel->text() : std::string();
    ticket.account = stockAccountOfForm(ticket.exchangeType).value_or("");
    ticket.price = orderPriceText();
    ticket.prop = entrustPropText();
    ticket.quantity = _volumeField->text();
    ticket.shares = std::max<int64_t>(0, leadingInteger(ticket.quantity));
    ticket.eligRiskMatchFlag = eligRiskMatchFlag_;
    return ticket;
}

// The second test covers an order that was confirmed but has no packet on its way, for instance
// while a board warning is open or an agreement is being signed. The desk does not know of it yet,
// so the page gives the message itself.
bool ZkStockEntrustPage::busyWithOrder() const {
    if (desk_.busy()) return true;
    if (!orderUnderWay_) return false;
    ZkConfigration::MessageBox(desk_.business().texts.busy);
    return true;
}

// Checks the form, copies it into a ticket and asks for confirmation; nothing is sent from here.
// The ticket is taken after the checks, so its price and quantity are known to be filled in and
// not 0.
void ZkStockEntrustPage::_submit() {
    // One order at a time: the one on its way keeps its ticket and its packets.
    if (busyWithOrder() || !_generateCheck()) return;
    _priceWarned = !checkPriceInput();
    const std::string warning = _priceWarned ? zkprice::kTextPriceWarning : "";
    OrderTicket ticket = ticketOfForm();
    // A code no security was taken for names no market: the counter could not place it.
    if ((isBuyForm() || isSellForm()) && ticket.exchangeType.empty()) {
        focus(_codeField);
        checkFailed(kTextNoSuchCode);
        return;
    }
    std::string seatNote;
    if (isSellForm()) {
        if (sellExceedsAvailable(valueOf(ticket.quantity))) {
            // Shown without a delegate, so neither of its buttons goes on with the order.
            showAlert("提示", kTextShortSell, {}, "确定", {"取消"}, 0);
            return;
        }
        if (_seatNoModelArray.size() >= 2) seatNote = kTextSplitNote;
        // The ticket gets its own list of seats. A later positions answer fills the page's list
        // with new objects, so the confirmed order keeps the amounts it was made with.
        ticket.seats = _seatNoModelArray;
    }
    const std::string message =
        confirmationText(ticket, directionText(), warning) + "\n" + seatNote;
    confirmOrder(std::move(ticket), message);
}

// Holds the ticket together with its alert until a button is pressed. An earlier confirmation is
// closed with index 1, the "取消" button, so it cannot order anything. Tag and confirmation_ are set
// before show(), because the alert's callbacks read the tag and compare the alert with the one
// stored. Gives false when another order is still under way.
bool ZkStockEntrustPage::confirmOrder(OrderTicket ticket, const std::string& message) {
    if (busyWithOrder()) return false;
    // Only the confirmation shown last stands for an order.
    if (confirmation_)
        if (auto earlier = confirmation_->alert.lock())
            earlier->dismissWithClickedButtonIndex_animated(1, false);
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", message, std::weak_ptr<pf::AlertViewDelegate>(alertDelegate_), "确定",
        {"取消"});
    alert->setTag(kTagConfirm);
    confirmation_ = Confirmation{alert, std::move(ticket)};
    alert->show();
    return true;
}

// Makes the ticket the current order and blocks further ones until finishOrder. A buy, or a sell
// without known seats, gets an empty plan: split() is then false and sendEntrustRequest uses the
// quantity as typed.
void ZkStockEntrustPage::startOrder(OrderTicket ticket) {
    _ticket = std::move(ticket);
    plan_ = isSellForm() && !_ticket.seats.empty()
                ? ZkSplitSellPlan(_ticket.seats, _ticket.shares, ownSeat(_ticket.account),
                                  namesSeatOfEveryPart())
                : ZkSplitSellPlan();
    orderUnderWay_ = true;
}

void ZkStockEntrustPage::clearOrderForm() {
    // A form cleared as the order went holds the next one by now.
    if (!clearsFormOnSend()) _resetAll();
}

void ZkStockEntrustPage::clearOrderQuantity() {
    if (!clearsFormOnSend()) _volumeField->setText("");
}

// Sends an order that consists of one packet and leaves its end to the desk, which gets a callback
// for each thing the page may have to do: tell, clear, refresh the positions, and last close the
// order. sendSplitPart sets a single callback instead, because a split is told of as a whole.
bool ZkStockEntrustPage::sendSingleOrder(const std::shared_ptr<ZkNetEvent>& event,
                                         const std::string& title) {
    if (!event) return false;
    event->setSenderId(wireSenderId(kSenderEntrust));
    zkorder::OrderDesk::Order how;
    how.title = title;
    // The desk calls back only while the page is shown and the desk (a member) lives.
    how.tellAccepted = [this](const zkorder::Outcome& outcome) { tellOrderAccepted(outcome); };
    how.clearQuantity = [this] { clearOrderQuantity(); };
    how.clearForm = [this] { clearOrderForm(); };
    how.askAgain = [this] { _refresh(); };
    how.after = [this](const zkorder::Outcome&) { finishOrder(); };
    return desk_.send(event, std::move(how));
}

// The number is followed by a space, as in the list a split shows. Without a number the plain text
// is used, so the user does not read a sentence that breaks off.
void ZkStockEntrustPage::tellOrderAccepted(const zkorder::Outcome& outcome) {
    const zkorder::Texts& texts = desk_.business().texts;
    ZkConfigration::MessageBox(outcome.entrustNo.empty()
                                   ? std::string(texts.submitted)
                                   : texts.submittedNo + outcome.entrustNo + " ");
}

// Has to be called after plan_.next(): the title is composed here, and only then does it name the
// part about to go as well as those already placed.
bool ZkStockEntrustPage::sendSplitPart(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    event->setSenderId(wireSenderId(kSenderEntrust));
    zkorder::OrderDesk::Order how;
    how.title = orderTitle();
    how.ended = [this](const zkorder::Outcome& outcome) { splitPartEnded(outcome); };
    return desk_.send(event, std::move(how));
}

// Restyles the order alerts only; others keep their look. The message moves to x = 14 and its
// width shrinks by the same distance, so the right edge stays: x 12 and width 260 become 14 and
// 258, both ending at 272. The width has to be changed first, as it uses the old x.
void ZkStockEntrustPage::willPresentAlertView(pf::AlertView& alert) {
    const int tag = alert.tag();
    if (tag != kTagConfirm && tag != kTagDelist && tag != kTagRisk) return;
    alert.titleLabel()->setFont(ZkConfigration::systemFontOfSize(20));
    auto message = alert.messageLabel();
    pf::Rect frame = message->frame();
    frame.size.width -= 14 - frame.origin.x;
    frame.origin.x = 14;
    message->setFrame(frame);
    message->setTextAlignment(pf::TextAlignment::Left);
    message->setFont(ZkConfigration::systemFontOfSize(16));
}

void ZkStockEntrustPage::styleVariantConfirmAlert(pf::AlertView& alert) {
    alert.titleLabel()->setFont(ZkConfigration::systemFontOfSize(20));
    auto message = alert.messageLabel();
    pf::Rect frame = message->frame();
    frame.origin.x = 30;
    message->setFrame(frame);
    message->setTextAlignment(pf::TextAlignment::Left);
    message->setFont(ZkConfigration::systemFontOfSize(16));
}

// --- Order path ----------------------------------------------------------------------------------

void ZkStockEntrustPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // A click on one of these alerts also arms the refusal alert of the buyable amount again,
    // which is held back while one is open.
    _lastErrorID = 0;
    const int tag = alert.tag();
    if (tag == kTagConfirm) {
        // A confirmation no longer shown last, or one whose order has gone, orders nothing.
        if (!confirmation_ || confirmation_->alert.lock().get() != &alert) return;
        // The ticket is moved out before confirmation_ is reset, since the reset would destroy it.
        // Resetting before the index is looked at makes the confirmation count once, whichever
        // button was pressed.
        OrderTicket ticket = std::move(confirmation_->ticket);
        confirmation_.reset();
        if (buttonIndex != 0 || busyWithOrder()) return;
        startOrder(std::move(ticket));
    } else if ((tag == kTagDelist || tag == kTagRisk) && !orderUnderWay_) {
        // The order the warning belonged to has ended meanwhile, for instance because the page was
        // left.
        return;
    }
    if (buttonIndex != 0) {
        // "取消" on a board warning drops the order it warned of.
        if (tag == kTagDelist || tag == kTagRisk) finishOrder();
        return;
    }
    auto model = session();
    auto accountOf = [&]() -> std::shared_ptr<ZkStockAccountModel> {
        if (!model || _ticket.exchangeType.empty()) return nullptr;
        return model->accountModelWithExchangeType(_ticket.exchangeType);
    };
    switch (tag) {
        case kTagConfirm:
            // For a buy the board that came with the last buyable amount decides. "Z" shows the
            // delisting notice when the configuration allows such orders and otherwise ends the
            // order with a message; "S" shows the risk warning. While a notice is open the order
            // remains under way, so no second one can start.
            if (isBuyForm() && (stockPlate_ == "Z" || stockPlate_ == "S") &&
                ZkRequirementsConfig::checkFunctionAddedWithId(kFuncDelist)) {
                if (stockPlate_ == "Z" && configIsTrue(kKeyEnableDelist)) {
                    showAlert("退市股票信息",
                              "股票代码:" + _ticket.code + "\r股票名称:" + _ticket.name +
                                  "\r最后交易日:" + delistDate_ + "\r" + warningInfo_,
                              std::weak_ptr<pf::AlertViewDelegate>(alertDelegate_), "确定",
                              {"取消"}, kTagDelist);
                } else if (stockPlate_ == "Z") {
                    showAlert("交易提示", kTextDelistForbidden, {}, "确定", {}, 0);
                    finishOrder();
                } else {
                    showAlert("风险警示股票通知",
                              "股票代码:" + _ticket.code + "\r股票名称:" + _ticket.name + "\r" +
                                  warningInfo_,
                              std::weak_ptr<pf::AlertViewDelegate>(alertDelegate_), "确定",
                              {"取消"}, kTagRisk);
                }
                return;
            }
            _finallyEntrust();
            return;
        case kTagSuitability: {
            auto root = ZkViewController::sharedManager();
            if (!root) return;
            auto it = root->componentsDic().find(ZkNetworkController::kTargetComponentId);
            if (it == root->componentsDic().end()) return;
            if (auto frame = std::dynamic_pointer_cast<ZkTradeMainPage>(it->second))
                frame->switchToTabType(8);
            return;
        }
        case kTagDelist:
        case kTagRisk: {
            auto account = accountOf();
            const std::string status = !account ? std::string()
                                       : alert.tag() == kTagDelist
                                           ? text(account->delistAgreementStatus())
                                           : text(account->riskAgreementStatus());
            // Only the status "N" leads to the agreement, whose signing then sends the order.
            // Another status, or none because no account was found for the exchange, goes on to
            // the order directly.
            if (status == "N")
                _displayAgreementWithTag(alert.tag());
            else
                _finallyEntrust();
            return;
        }
        default:
            return;
    }
}

void ZkStockEntrustPage::_displayAgreementWithTag(int tag) {
    // None when signing in the client is forbidden: that alert is shown, and the order stays.
    if (!ZkAgreementDisplayView::displayAgreementWithTag(tag, _stockInfo->type(),
                                                         weakAs<ZkAgreementDisplayViewDelegate>()))
        finishOrder();
}

void ZkStockEntrustPage::onButtonConfirm(ZkAgreementDisplayView& view) {
    // Read before the agreement is dismissed, because the view may not outlive that call.
    const int tag = view.tag();
    ZkAgreementDisplayView::dismissAgreement();
    // The order may have ended while the agreement was open; signing for it would then serve no
    // order.
    if (!orderUnderWay_) return;
    if (tag == kTagRisk)
        sendSecuRiskSubscribe();
    else
        sendDelistingSubscribe();
}

void ZkStockEntrustPage::onButtonCancel(ZkAgreementDisplayView&) {
    ZkAgreementDisplayView::dismissAgreement();
    finishOrder();
}

// The common last step of three paths: the confirmation, an accepted warning and a successful
// signing. The check at the top matters for the last one, whose answer can come after the order
// was dropped. The form is cleared only after sending, and the order is not affected by it, since
// the packet is filled from the ticket.
void ZkStockEntrustPage::_finallyEntrust() {
    if (!orderUnderWay_) return;
    sendEntrustRequest();
    // A packet that did not go ends the order.
    if (!awaitingOrderAnswer()) finishOrder();
    if (clearsFormOnSend()) _resetAll();
    focus(_codeField);
}

// --- Resets --------------------------------------------------------------------------------------

void ZkStockEntrustPage::_reset() {
    _nameLabel->setText("");
    _priceField->setText("");
    _priceField->setTextColor(pf::Color::black());
    _availableLabel->setText("");
    _volumeField->setText("");
    _stockInfo->setCode("");
    _stockInfo->setName("");
    _stockInfo->setType(0);
    _stockInfo->setExchangeType("");
    _availableVolume = 0;
    _reqPrice = true;
    // Nothing learnt about the earlier security may reach an order for the next one: its board,
    // warnings, limits, lot, price and per-seat positions go, and answers still awaited for it
    // are dropped.
    eligRiskMatchFlag_.clear();
    stockPlate_.clear();
    delistDate_.clear();
    warningInfo_.clear();
    _upLimitPrice = _downLimitPrice = 0;
    _hand = 100;
    _price.reset();
    _seatNoModelArray.clear();
    dropSecurityAnswers();
    _tradeInfoCtrller->updateWithStockBasicInfo(nullptr);
}

// The account field is emptied before the picker is refilled, because the refill puts the first
// account into an empty field. The form thus ends with the default account and not with a blank
// one.
void ZkStockEntrustPage::_resetAll() {
    _reset();
    _codeField->setText("");
    _accountField->setText("");
    focus(_codeField);
    _refillAccountPicker();
}

// --- Requests ------------------------------------------------------------------------------------

ZkStockEntrustPage::Kind ZkStockEntrustPage::kindOfSender(int32_t senderId) {
    switch (senderId) {
        case kSenderAccount:
            return Kind::Account;
        case kSenderBuyable:
        case kSenderBuyableSilent:
            return Kind::Buyable;
        case kSenderSellable:
        case kSenderSellableSilent:
            return Kind::Sellable;
        case kSenderSeats:
        case kSenderSeatsSilent:
            return Kind::Seats;
        case kSenderEntrust:
            return Kind::Entrust;
        case kSenderCodeLookup:
            return Kind::Lookup;
        case kSenderPrice:
            return Kind::Price;
        default:
            return Kind::Sign;
    }
}

// The kinds for accounts and signing are left alone: their answers do not depend on the security
// in the form, and a signing belongs to an order that keeps its own ticket.
void ZkStockEntrustPage::dropSecurityAnswers() {
    for (Kind kind : {Kind::Buyable, Kind::Sellable, Kind::Seats, Kind::Lookup, Kind::Price})
        awaited_.erase(kind);
}

// Sends a request and notes its event id under its kind. There is one entry per kind, so a newer
// request replaces the older: after events 11 and 12 for the buyable amount, only 12 is still
// awaited and the answer to 11 is dropped. The entry is made before sending, so that an answer
// arriving during the call is recognised, and removed if the request did not go.
bool ZkStockEntrustPage::sendWithSender(const std::shared_ptr<ZkNetEvent>& event,
                                        int32_t senderId) {
    if (!event) return false;
    event->setSenderId(wireSenderId(senderId));
    awaited_[kindOfSender(senderId)] = Awaited{event->getEventID(), senderId};
    if (sendRequest_Delegate(event)) return true;
    awaited_.erase(kindOfSender(senderId));
    return false;
}

// The one place that chooses the packet class for a purpose. The methods that build requests only
// fill in columns, so another counter can be served by changing the packets here.
std::shared_ptr<ZkTradePacket> ZkStockEntrustPage::newCounterPacket(CounterRequest request) const {
    switch (request) {
        case CounterRequest::Buyable:
            return stamped<ZkEntrustPricePacket>();
        case CounterRequest::Sellable:
            return stamped<ZkEntrustStockPacket>();
        case CounterRequest::Seats:
            return stamped<ZkStockPositionQuery>();
        case CounterRequest::Order:
            return stamped<ZkEntrustConfirmPacket>();
        case CounterRequest::DelistSign:
            return stamped<ZkDelistingSubscribePacket>();
        case CounterRequest::RiskSign:
            return stamped<ZkSecuSignRiskPacket>();
    }
    return nullptr;
}

std::shared_ptr<ZkNetEvent> ZkStockEntrustPage::accountRequestEvent() const {
    return ZkTradeConfigration::sharedManager()->netEventOfStockAccountRequest();
}

void ZkStockEntrustPage::storeAccountAnswer(const std::shared_ptr<ZkNetEvent>& event) {
    ZkTradeConfigration::sharedManager()->responseForStockAccount(event);
}

std::optional<std::string> ZkStockEntrustPage::stockAccountOfForm() const {
    return stockAccountOfForm(_stockInfo->exchangeType());
}

// The account the user sees in the form has priority. The session's account for the exchange
// serves only when the field's text gives none, and without an exchange there is nothing to look
// up.
std::optional<std::string> ZkStockEntrustPage::stockAccountOfForm(
    const std::string& exchangeType) const {
    if (auto account = accountOfKey(_accountField->text())) return account;
    auto model = session();
    if (!model || exchangeType.empty()) return std::nullopt;
    return model->stockAccountWithExchangeType(exchangeType);
}

std::string ZkStockEntrustPage::amountExchangeType() const {
    return _exchangeType.empty() ? _stockInfo->exchangeType() : _exchangeType;
}

void ZkStockEntrustPage::sendAccountRequest() {
    sendWithSender(accountRequestEvent(), kSenderAccount);
}

// Asks for a single match. Until the answer has come the form has no exchange, and _submit refuses
// a buy or a sell.
void ZkStockEntrustPage::searchStockCodeInfoEx(const std::string& code) {
    auto query = ZkOrvoStockExQuery::init();
    query->setCode(code);
    query->setType(0);
    query->setCount(1);
    sendWithSender(ZkNetEvent::initWithPacketObject(query.get()), kSenderCodeLookup);
}

// The quote field tried first for the price: one for a buy, another for a sell. 0 means that the
// form has no such field, and the request then leaves it out.
int32_t ZkStockEntrustPage::quotePriceField() const {
    return isBuyForm() ? 62 : isSellForm() ? 52 : 0;
}

std::vector<int32_t> ZkStockEntrustPage::quoteFieldIds() const {
    std::vector<int32_t> fields;
    if (const int32_t first = quotePriceField()) fields.push_back(first);
    // responseForPriceRequest reads these: 49 and 2 as substitutes for the price, 4 and 5 as upper
    // and lower limit, 72 as the lot. A field dropped here would be missing from the answer there.
    for (int32_t field : {49, 2, 4, 5, 72}) fields.push_back(field);
    return fields;
}

void ZkStockEntrustPage::stockQuoteWithCode_AndCodeType(const std::string& code, int16_t type) {
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(ZkCodeInfo::initWithCode_AndType(code, type));
    for (int32_t field : quoteFieldIds()) packet->addReqField(field);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderPrice);
}

// For a sell the configuration chooses between the positions per seat, which a split needs, and a
// single total.
void ZkStockEntrustPage::sendAvailableRequest(bool report) {
    if (isBuyForm())
        sendAvailableBuyRequest(report);
    else if (isSellForm()) {
        if (configIsTrue(kKeyMoreSeat))
            sendAvailableSellRequestFor403(report);
        else
            sendAvailableSellRequest(report);
    }
}

void ZkStockEntrustPage::sendAvailableBuyRequest(bool report) {
    // From here until the answer the amount counts as unknown, so a figure for an earlier price is
    // not used for the new one.
    _availableVolume = 0;
    // A price still being typed ("7.") is no price yet: the counter would refuse it and the
    // refusal would interrupt the typing.
    const std::string typed = orderPriceText();
    if (typed.empty() || typed.back() == '.' || valueOf(typed) < 0.001) return;
    // No security taken (its look-up failed, say): the counter would not know the code's market
    // and refuse it as unknown; the order's own checks tell what is missing.
    if (amountExchangeType().empty()) return;
    auto packet = newCounterPacket(CounterRequest::Buyable);
    put(*packet, "entrust_prop", entrustPropText());
    put(*packet, "entrust_price", orderPriceText());
    auto model = session();
    // The risk level is sent only when the suitability function is on and the session knows a
    // level; otherwise the column is left out and not sent empty.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) && model &&
        !model->corpRiskLevel().value_or("").empty())
        put(*packet, "corp_risk_level", *model->corpRiskLevel());
    put(*packet, "exchange_type", amountExchangeType());
    if (auto account = stockAccountOfForm()) put(*packet, "stock_account", *account);
    put(*packet, "stock_code", _codeField->text());
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()),
                   report ? kSenderBuyable : kSenderBuyableSilent);
}

// Asks for one total over the account. It also serves as the second step after a positions answer
// with fewer than two seats, and the answer then replaces the figure summed up there.
void ZkStockEntrustPage::sendAvailableSellRequest(bool report) {
    _availableVolume = 0;
    if (sellableNeedsCode() && _codeField->text().empty()) return;
    auto packet = newCounterPacket(CounterRequest::Sellable);
    put(*packet, "exchange_type", amountExchangeType());
    if (auto account = stockAccountOfForm()) put(*packet, "stock_account", *account);
    put(*packet, "entrust_prop", entrustPropText());
    put(*packet, "stock_code", _codeField->text());
    if (auto price = sellAmountPriceText()) put(*packet, "entrust_price", *price);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()),
                   report ? kSenderSellable : kSenderSellableSilent);
}

// Sends the price of the last quote and not the one being typed; until a quote has come, "1" fills
// the column.
std::optional<std::string> ZkStockEntrustPage::sellAmountPriceText() const {
    return _price && !_price->empty() ? *_price : std::string("1");
}

void ZkStockEntrustPage::sendAvailableSellRequestFor403(bool report) {
    _availableVolume = 0;
    auto packet = newCounterPacket(CounterRequest::Seats);
    put(*packet, "exchange_type", amountExchangeType());
    if (auto account = stockAccountOfForm()) put(*packet, "stock_account", *account);
    put(*packet, "stock_code", _codeField->text());
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()),
                   report ? kSenderSeats : kSenderSeatsSilent);
}

std::string ZkStockEntrustPage::ownSeat(const std::string& account) const {
    auto model = session();
    if (!model || account.empty()) return {};
    // The session keys its accounts by exchange and account; the first one of the bare account
    // number is the account's own (main) seat.
    for (const auto& own : model->allStockAccountModels())
        if (own && own->stockAccount() == account) return text(own->seatNo());
    return {};
}

// Fills one order packet from the ticket, never from the form, which may already hold the next
// order. For a split it runs once per part: splitPartEnded calls it again after each accepted one,
// and each call takes the next part from the plan.
void ZkStockEntrustPage::sendEntrustRequest() {
    auto packet = newCounterPacket(CounterRequest::Order);
    put(*packet, "stock_account", _ticket.account);
    if (!_ticket.exchangeType.empty()) put(*packet, "exchange_type", _ticket.exchangeType);
    put(*packet, "entrust_prop", _ticket.prop);
    put(*packet, "stock_code", _ticket.code);
    put(*packet, "entrust_price", _ticket.price);
    if (auto flag = confirmFlagText()) put(*packet, "confirm_flag", *flag);
    const bool overSeats = isSellForm() && !_ticket.seats.empty();
    // The direction goes as "1" for a buy and "2" for a sell; a form that is neither sends no such
    // column.
    if (isBuyForm() || isSellForm()) put(*packet, "entrust_bs", isBuyForm() ? "1" : "2");
    // A sell with a single known seat also takes its amount from the plan, as in "500.00", but
    // split() is false for it, so it ends like an ordinary order. Without seats the quantity goes
    // as the user typed it.
    if (overSeats) {
        const auto part = plan_.next();
        if (!part) {
            // Every seat has had its packet: what is left is not sent, and what was placed stands.
            finishOrder();
            return;
        }
        if (part->namesSeat) put(*packet, "seat_no", part->seat);
        put(*packet, "entrust_amount", part->amountText());
    } else if (isBuyForm() || isSellForm()) {
        put(*packet, "entrust_amount", _ticket.quantity);
    }
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) &&
        !_ticket.eligRiskMatchFlag.empty())
        put(*packet, "elig_riskmatch_flag", _ticket.eligRiskMatchFlag);
    // A packet that cannot go ends the order through the desk (NotSent), told as such.
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (plan_.split())
        sendSplitPart(event);
    else
        sendSingleOrder(event, orderTitle());
}

std::optional<std::string> ZkStockEntrustPage::confirmFlagText() const {
    // With the delisting-board function every limit order goes with the flag.
    if (!ZkRequirementsConfig::checkFunctionAddedWithId(kFuncDelist)) return std::nullopt;
    return std::string("1");
}

// Signs for the exchange and account of the order under way, not for those now in the form. The
// order waits: it is sent when the answer confirms the signature, and it ends here if the request
// cannot go.
void ZkStockEntrustPage::sendDelistingSubscribe() {
    auto packet = newCounterPacket(CounterRequest::DelistSign);
    put(*packet, "batch_info", _ticket.exchangeType + "," + _ticket.account);
    // An agreement that cannot be signed lets no order go.
    if (!sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderDelistSign))
        finishOrder();
}

void ZkStockEntrustPage::sendSecuRiskSubscribe() {
    auto packet = newCounterPacket(CounterRequest::RiskSign);
    put(*packet, "batch_info", _ticket.exchangeType + "," + _ticket.account);
    if (!sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderRiskSign))
        finishOrder();
}

// The flag is set in the session before the alert appears, so the prompt comes once and not each
// time a page is displayed. A session whose flag is already set sees no prompt.
void ZkStockEntrustPage::_showSuitabilityPrompt() {
    auto model = session();
    if (!model || !ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability) ||
        model->corpNormalValid())
        return;
    model->setCorpNormalValid(true);
    showSuitabilityAlert(model->corpTested());
}

void ZkStockEntrustPage::showSuitabilityAlert(bool tested) {
    showAlert("风险测评提示",
              tested ? "您的风险承受能力评测已经过期，\n请重新评测！"
                     : "您尚未参加风险承受能力评测，\n请参加评测！",
              std::weak_ptr<pf::AlertViewDelegate>(alertDelegate_), "是", {"否"}, kTagSuitability);
}

// --- Answers -------------------------------------------------------------------------------------

std::optional<int32_t> ZkStockEntrustPage::takeAwaited(const ZkNetEvent& event) {
    auto it = std::find_if(awaited_.begin(), awaited_.end(), [&](const auto& entry) {
        return entry.second.eventId == event.getEventID();
    });
    if (it == awaited_.end()) return std::nullopt;
    const int32_t sender = it->second.senderId;
    awaited_.erase(it);
    return sender;
}

// Keeps the query's id in the caller's variable, where 0 means that none is out. The id is stored
// before sending, so that an answer during the call can be matched, and set back to 0 if the query
// did not go.
void ZkStockEntrustPage::sendFundsQuery(int32_t* eventId, std::optional<int32_t> senderId) {
    auto packet = stamped<ZkBankCapitalQuery>();
    packet->setMoneyType(std::string("0"));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    if (senderId) event->setSenderId(*senderId);
    *eventId = event->getEventID();
    if (!sendRequest_Delegate(event)) *eventId = 0;
}

// The funds query is not kept in awaited_, so its id is compared first. A match clears the id,
// which makes a repeated answer count as stale.
std::optional<int32_t> ZkStockEntrustPage::senderOfAnswer(const ZkNetEvent& event,
                                                          int32_t* fundsEventId,
                                                          int32_t fundsSender) {
    if (*fundsEventId != 0 && event.getEventID() == *fundsEventId) {
        *fundsEventId = 0;
        return fundsSender;
    }
    // Answers of a request since replaced, or about a security the form has left, are stale.
    return takeAwaited(event);
}

// A failure is told and leaves the label as it was. A missing balance reads as 0 and shows "0.00",
// and so does one that is not a finite number.
void ZkStockEntrustPage::showFundsOfAnswer(const ZkNetEvent& event, pf::Label& label) {
    auto answer = ZkBankCapitalQuery::initWithEvent(event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    const double balance = std::strtod(answer->getEnableBalance().value_or("").c_str(), nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(balance) ? balance : 0.0);
    label.setText(text);
}

// Matches the answer to its request and then treats it in two steps: the first switch deals with
// events that failed in transport, the second hands the rest to the handler of their kind. An
// answer that matches nothing is ignored, and true is returned in each case.
bool ZkStockEntrustPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Answers of a request since replaced, or about a security the form has left, are stale.
    const auto awaited = takeAwaited(*event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        switch (sender) {
            case kSenderBuyable: {
                _availableLabel->setText("--");
                _availableVolume = 0;
                // Shows one alert for a run of refusals. The mark is cleared by a click on an
                // alert or by taking a new security, and after that the next refusal is shown
                // again.
                if (_lastErrorID != kSenderBuyable) {
                    _lastErrorID = kSenderBuyable;
                    std::string message = event->getErrorInfo();
                    if (message.empty())
                        message = _codeField->text() == _stockInfo->code()
                                      ? "该账号不支持此类股票交易"
                                      : "无此代码，或\n该账号不支持此类股票交易";
                    showAlert("提示", message, std::weak_ptr<pf::AlertViewDelegate>(alertDelegate_),
                              "确定", {}, 0);
                }
                return true;
            }
            case kSenderSellable:
                // No figure came: "--", not a sellable amount of 0.
                _availableLabel->setText("--");
                _availableVolume = 0;
                _seatNoModelArray.clear();
                return true;
            case kSenderSeats:
                _availableLabel->setText("--");
                _availableVolume = 0;
                _seatNoModelArray.clear();
                // Goes on to the seats handler, which finds fewer than two seats and then asks for
                // the single total, so a failed positions query still leads to an amount.
                break;
            case kSenderBuyableSilent:
                return true;
            case kSenderSellableSilent:
            case kSenderSeatsSilent:
                _seatNoModelArray.clear();
                return true;
            default:
                // The remaining kinds go to their handlers, which judge the failure themselves: a
                // signing, for example, has to end its order.
                break;
        }
    }
    switch (sender) {
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderBuyable:
        case kSenderBuyableSilent:
            responseForAvailableBuy(event, sender == kSenderBuyable);
            break;
        case kSenderSellable:
        case kSenderSellableSilent:
            responseForAvailableSell(event);
            break;
        case kSenderCodeLookup:
            reponseForSearchStockCodeEx(event);
            break;
        case kSenderPrice:
            responseForPriceRequest(event);
            break;
        case kSenderDelistSign:
            responseForDelistingSubscribe(event);
            break;
        case kSenderRiskSign:
            responseForSecuRiskSubscribe(event);
            break;
        case kSenderSeats:
        case kSenderSeatsSilent:
            responseForAvailableSellFor403(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkStockEntrustPage::responseForAccount(const std::shared_ptr<ZkNetEvent>& event) {
    // A query that failed or got no answer says nothing of the accounts: keep those known.
    if (ZkTradePacket(*event).isFailure()) return;
    // The old accounts go first, so that one missing from the new answer does not linger in the
    // picker. This comes after the failure check for the reason given above.
    if (auto model = session()) model->clearStockAccouts();
    storeAccountAnswer(event);
    _refillAccountPicker();
}

void ZkStockEntrustPage::responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event,
                                                 bool report) {
    auto answer = ZkEntrustPricePacket::initWithEvent(*event);
    // The exact amount is kept here while the label shows whole lots: 1250 with a lot of 100 is
    // shown as 1200. The fraction buttons calculate from the label.
    _availableVolume = wholeOf(valueOf(text(answer->getEnableAmount())));
    const int64_t whole = _availableVolume;
    const int64_t hand = _hand > 0 ? _hand : 100;
    _availableLabel->setText(std::to_string(whole / hand * hand));
    // These four come with the amount and are used later: the first is copied into the ticket and
    // the others decide which board warning the confirmation leads to. Each buyable answer
    // overwrites them, and a column it lacks becomes empty.
    eligRiskMatchFlag_ = text(answer->getEligRiskmatchFlag());
    stockPlate_ = text(answer->getStockPlate());
    delistDate_ = text(answer->getDelistDate());
    warningInfo_ = text(answer->getWarningInfo());
    // A silent ask (the price typed) says nothing of a refusal: the order's checks tell it.
    if (report && failedCode(text(answer->getErrorNo()))) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? kTextCannotBuy : info);
    }
}

// A failed answer shows 0. Unlike the buyable amount, the figure is not rounded to the lot, so a
// remainder below one lot stays visible.
void ZkStockEntrustPage::responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustStockPacket::initWithEvent(*event);
    _availableVolume = answer->isFailure() ? 0 : wholeOf(valueOf(text(answer->getEnableAmount())));
    _availableLabel->setText(std::to_string(_availableVolume));
}

// Adds up the sellable shares over the rows of the positions answer. A row without a seat counts
// towards the sum but is not kept, since no part of a split could name it. Rows of 300 and 200 on
// two seats show "500".
void ZkStockEntrustPage::responseForAvailableSellFor403(const std::shared_ptr<ZkNetEvent>& event) {
    _seatNoModelArray.clear();
    auto answer = ZkStockPositionQuery::initWithEvent(*event);
    int64_t shares = 0;
    if (!answer->isFailure()) {
        answer->locateRow(0);
        while (answer->nextRow()) {
            auto model = std::make_shared<ZkStockAccountModel>();
            const int64_t amount = wholeOf(valueOf(text(answer->getEnableAmount())));
            model->setEnableAmout(amount);
            model->setStockAccount(answer->getStockAccount());
            model->setSeatNo(answer->getSeat());
            if (!text(answer->getSeat()).empty()) _seatNoModelArray.push_back(model);
            shares += amount;
        }
    }
    // The request set the amount to 0, so the addition starts from there.
    _availableVolume += shares;
    // With fewer than two seats there is nothing to split, and the single total is asked for. That
    // request sets the amount to 0 again, and its answer fills the label.
    if (_seatNoModelArray.size() < 2)
        sendAvailableSellRequest(true);
    else
        _availableLabel->setText(std::to_string(shares));
}

// The layout for a form with one extra row in the place of the price. Without the row of step
// buttons, 36 high, what follows moves up by 36: the amount from 201 to 165, the quantity from 241
// to 205, the fractions from 281 to 245 and the box height from 323 to 287. The price views are
// not placed here.
void ZkStockEntrustPage::layOutExtraRowForm(const pf::Rect& frame,
                                            const std::shared_ptr<pf::Label>& extraHint,
                                            const std::shared_ptr<pf::View>& extraField) {
    const double x = frame.origin.x, y = frame.origin.y;
    const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
    const double fieldWidth = w - 85;
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& field,
                   double top, double fieldX) {
        hint->setFrame({10, top, 60, 30});
        field->setFrame({fieldX, top, fieldWidth, 30});
    };
    row(_accountHint, _accountField, 5, 75);
    row(_codeHint, _codeField, 45, 75);
    row(_nameHint, _nameLabel, 85, 75);
    row(extraHint, extraField, 125, 75);
    _availableHint->setFrame({10, 165, 60, 30});
    _availableLabel->setFrame({75, 165, static_cast<double>(w - 130), 30});
    _buttonRefresh->setFrame({static_cast<double>(w - 72), 165, 62, 32});
    row(_volumeHint, _volumeField, 205, 80);
    const int hg = (w - 268) / 5;
    const std::shared_ptr<pf::Button> fractions[] = {_button1_2, _button1_3, _button1_4,
                                                     _button1_1};
    for (int i = 0; i < 4; ++i) fractions[i]->setFrame({10.0 + hg + i * (62 + hg), 245, 62, 32});
    _accountButton->setFrame({fieldWidth - 30, 0, 30, 29});
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, 287);
    zkform::layOutFormButtons(*_confirmButton, *_resetButton, x, y, w, h);
}

// Stores the security as updateCodeForSearchInfo does, but leaves the code field alone, as the
// look-up started from what stands there. Without an exchange the account shown is kept.
void ZkStockEntrustPage::takeLookedUpSecurity(const ZkSearchCodeInfo& info) {
    _stockInfo->setName(info.name());
    _stockInfo->setCode(info.code());
    _stockInfo->setType(info.type());
    _stockInfo->setExchangeType(info.exchangeType());
    _nameLabel->setText(info.name());
    if (info.exchangeType().empty()) return;
    auto model = session();
    auto account = model ? model->accountModelWithExchangeType(info.exchangeType()) : nullptr;
    _accountField->setText(account ? account->accountKey() : std::string());
}

void ZkStockEntrustPage::reponseForSearchStockCodeEx(const std::shared_ptr<ZkNetEvent>& event) {
    std::string error;
    auto results = ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error);
    for (const auto& info : results) {
        if (!info) continue;
        takeLookedUpSecurity(*info);
        securityTaken(info->exchangeType());
        // The code can have been shortened with the delete key since the look-up was sent, which
        // does not drop the answer. The quote or the amount is requested only if the field still
        // holds the code that was found.
        if (ordersOnLookup() && _codeField->text() == info->code()) {
            if (wantsQuotePrice())
                stockQuoteWithCode_AndCodeType(_codeField->text(),
                                               static_cast<int16_t>(_stockInfo->type()));
            else
                sendAvailableRequest(true);
        }
        _tradeInfoCtrller->updateWithStockBasicInfo(ZkStockBasicInfo::initWithCode_andType(
            info->code(), static_cast<int16_t>(info->type())));
    }
}

void ZkStockEntrustPage::responseForPriceRequest(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event->getMessageBody();
    if (!body) return;
    auto packet = ZkQuoteFieldPacket::initWithStream(body);
    auto data = packet->getAnsFieldData();
    if (!data) return;
    const std::string code = _codeField->text();
    const int32_t hand = data->getIntValueByCode_type(code, 72);
    // A missing or impossible lot becomes 100, which also keeps responseForAvailableBuy from
    // dividing by 0.
    _hand = hand < 1 ? 100 : hand;
    const int32_t first = quotePriceField();
    // Prices come as whole thousandths. The direction's own field is tried first, then 49, then 2:
    // if the first is 0 and field 49 holds 7250, the form shows "7.25" with two decimals. If none
    // is positive the price field is left as it is.
    int32_t price = first != 0 ? data->getIntValueByCode_type(code, first) : 0;
    if (price < 1) price = data->getIntValueByCode_type(code, 49);
    if (price < 1) price = data->getIntValueByCode_type(code, 2);
    const std::string shown = fixed(price / 1000.0, decimalsOfSecurity());
    if (price > 0) _priceField->setText(shown);
    _price = shown;
    _upLimitPrice = data->getIntValueByCode_type(code, 4);
    _downLimitPrice = data->getIntValueByCode_type(code, 5);
    // Asked last, so that the price, the lot and the limits of this quote are in place when the
    // amount comes back.
    sendAvailableRequest(true);
}

// Every end of an order comes through here, and calling it twice does no harm. It clears the plan,
// so texts that name the parts, such as orderTitle, have to be made before.
void ZkStockEntrustPage::finishOrder() {
    orderUnderWay_ = false;
    _ticket.seats.clear();
    plan_ = {};
}

// Parts go strictly one after the other: the next is sent only when the counter has accepted the
// one before, so a refusal stops the rest. With 300, 400 and 300 planned and the second refused,
// 300 are placed and the last 300 are never sent.
void ZkStockEntrustPage::splitPartEnded(const zkorder::Outcome& outcome) {
    if (outcome.accepted()) {
        plan_.placed(outcome.entrustNo);
        if (plan_.goesOn()) {
            sendEntrustRequest();
            if (!awaitingOrderAnswer()) finishOrder();
            return;
        }
    }
    // The split ends here: told once of all its parts, in the business's words. A part of
    // unknown outcome stops it, and is told as the notice of a page gone tells it.
    const zkorder::Business& business = desk_.business();
    if (outcome.end == zkorder::End::Unknown)
        zkorder::showOutcomeUnknown(orderTitle());
    else
        ZkConfigration::MessageBox(plan_.endText(outcome, business.texts));
    // Parts the counter took changed the account, whatever became of the last one.
    const bool changed = plan_.placedAny() || outcome.end == zkorder::End::Accepted ||
                         outcome.end == zkorder::End::Unknown;
    if (changed && business.changesAccount) zkorder::notifyOrderPlaced();
    const zkorder::AtEnd* at = zkorder::atEndOf(business, outcome.end);
    // The business may define nothing for this end; the default then clears nothing, and the next
    // step can still add the refresh.
    zkorder::AtEnd atEnd = at ? *at : zkorder::AtEnd{};
    // Once a part was placed the positions are out of date, even if the split ended with a
    // refusal, so they are asked for again in any case.
    if (plan_.placedAny()) atEnd.asksAgain = true;
    if (atEnd.clear == zkorder::Clear::Form)
        clearOrderForm();
    else if (atEnd.clear == zkorder::Clear::Quantity)
        clearOrderQuantity();
    if (atEnd.asksAgain) _refresh();
    // Last, because the message, the placed test and the title above all read the plan that this
    // clears.
    finishOrder();
}

void ZkStockEntrustPage::responseForDelistingSubscribe(const std::shared_ptr<ZkNetEvent>& event) {
    responseForSecuRiskSubscribe(event);
}

void ZkStockEntrustPage::responseForSecuRiskSubscribe(const std::shared_ptr<ZkNetEvent>& event) {
    // A signing that timed out or failed is no signature: nothing is sent.
    const auto verdict = ZkAgreementSigning::judge(*event);
    if (!verdict.isSigned) {
        ZkConfigration::MessageBox(verdict.message.empty() ? std::string(kTextSignFailed)
                                                           : verdict.message);
        finishOrder();
        return;
    }
    // The order goes first and the accounts are asked for afterwards, so that the session can take
    // up the agreement status as it is after the signing. If the order was dropped meanwhile,
    // _finallyEntrust sends nothing.
    _finallyEntrust();
    sendAccountRequest();
}
