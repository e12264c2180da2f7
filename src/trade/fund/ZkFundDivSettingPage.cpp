#include "trade/fund/ZkFundDivSettingPage.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/packets/ZkFundConvertPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundDivSettingPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundDivSettingPage::createPage);

std::string text(const ZkText& t) {
    return t.value_or("");
}

std::shared_ptr<ZkUserTradeInfoModels> session() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAlnum(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The caption and value pairs of a "caption:value,..." text.
std::vector<std::pair<std::string, std::string>> choicesOf(const std::string& all) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        const std::string entry = pf::text::trim(all.substr(start, end - start));
        const size_t colon = entry.find(':');
        if (!entry.empty() && colon != std::string::npos) {
            std::string caption = pf::text::trim(entry.substr(0, colon));
            std::string value = pf::text::trim(entry.substr(colon + 1));
            if (!caption.empty() && !value.empty()) out.emplace_back(caption, value);
        }
        start = end + 1;
    }
    return out;
}

// The failure text of an answer: the counter's own, or the fixed one when it brought none.
std::string failureText(ZkTradePacket& answer) {
    std::string info = answer.getErrorInfo();
    return info.empty() ? std::string(ZkTradePacket::kFailedAnswerInfo) : info;
}

}  // namespace

class ZkFundDivSettingPage::AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(ZkFundDivSettingPage* page) : page_(page) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if (page_) page_->willPresentAlertView(alert);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (page_) page_->alertView_didDismissWithButtonIndex(alert, index);
    }
    void detach() { page_ = nullptr; }

private:
    ZkFundDivSettingPage* page_;
};

// --- Construction --------------------------------------------------------------------------------

ZkFundDivSettingPage::ZkFundDivSettingPage(const pf::Rect& frame) : ZkViewPage(frame) {}

ZkFundDivSettingPage::~ZkFundDivSettingPage() {
    if (alertRelay_) alertRelay_->detach();
    pf::NotificationCenter::defaultCenter().removeObserver(
        static_cast<const pf::Object*>(static_cast<const pf::View*>(this)));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkFundDivSettingPage> ZkFundDivSettingPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundDivSettingPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundDivSettingPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundDivSettingPage::build() {
    alertRelay_ = std::make_shared<AlertRelay>(this);
    auto self = std::static_pointer_cast<ZkFundDivSettingPage>(
        static_cast<pf::View*>(this)->shared_from_this());
    std::weak_ptr<ZkFundDivSettingPage> weak = self;

    mainbackguroundView = pf::ScrollView::withFrame(bounds());
    mainbackguroundView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->setScrollEnabled(false);
    addSubview(mainbackguroundView);

    _tableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {0, 0, 745, 255}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                                {"functionId", pf::Value(int64_t{7411})},
                                                {"showDateFlag", pf::Value(int64_t{0})}});
    _tableView->setRowSelectionEnable(false);
    _tableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(self));
    mainbackguroundView->addSubview(_tableView);

    _fundDetailView = ZkTradeFundDetailView::initWithFrame({20, 265, 190, 328});
    mainbackguroundView->addSubview(_fundDetailView);

    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    _bottomMiddleBackgroundView->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    mainbackguroundView->addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->addSubview(_bottomMiddleView);

    auto hint = [&](const std::string& title) {
        auto label = pf::Label::withFrame({});
        label->setText(title);
        label->setFont(ZkConfigration::systemFontOfSize(14));
        label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        label->setBackgroundColor(pf::Color::clear());
        _bottomMiddleView->addSubview(label);
        return label;
    };
    auto field = [&](const std::string& placeholder) {
        auto f = pf::TextField::withFrame({});
        f->setFont(pf::Font::systemFontOfSize(14));
        f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
        f->setKeyboardType(pf::KeyboardType::NumberPad);
        f->setPlaceholder(placeholder);
        f->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
        _bottomMiddleView->addSubview(f);
        return f;
    };
    auto onTap = [&](const std::shared_ptr<pf::Button>& button,
                     void (ZkFundDivSettingPage::*fn)()) {
        button->addTarget_action_forControlEvents(
            self,
            [weak, fn](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*fn)();
            },
            pf::ControlEventTouchUpInside);
    };

    _codeHint = hint("基金代码");
    _codeField = field("请输入基金代码");
    _codeField->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_generateTextChanged();
        },
        pf::ControlEventEditingChanged);
    _nameHint = hint("基金名称");
    _nameLabel = hint("");
    _nameLabel->setTextAlignment(pf::TextAlignment::Left);
    _priceHint = hint("基金净值");
    _priceLabel = hint("");
    _priceLabel->setTextAlignment(pf::TextAlignment::Left);
    _divsetHint = hint("分红方式");
    _divsetField = field("");
    _divsetField->setAdjustsFontSizeToFitWidth(true);
    _divsetButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _divsetButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                               pf::ControlStateNormal);
    _divsetButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    _divsetField->addSubview(_divsetButton);
    onTap(_divsetButton, &ZkFundDivSettingPage::_showDivsetPickerView);

    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setTitle_forState("确定", pf::ControlStateNormal);
    _confirmButton->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    _confirmButton->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_normal"),
                                                pf::ControlStateNormal);
    mainbackguroundView->addSubview(_confirmButton);
    onTap(_confirmButton, &ZkFundDivSettingPage::_confirmButtonPressed);
    _resetButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _resetButton->setTitle_forState("重置", pf::ControlStateNormal);
    _resetButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _resetButton->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
    _resetButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset"),
                                              pf::ControlStateNormal);
    mainbackguroundView->addSubview(_resetButton);
    onTap(_resetButton, &ZkFundDivSettingPage::_resetButtonPressed);
    _codeField->setIdentifier("fund-divset-code");
    _divsetField->setIdentifier("fund-divset-mode");
    _confirmButton->setIdentifier("fund-divset-confirm");

    pf::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<pf::Object>(
            std::static_pointer_cast<pf::Object>(std::static_pointer_cast<pf::View>(self))),
        pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
            auto page = weak.lock();
            if (!page) return;
            page->mainbackguroundView->setContentOffset_animated({0, 0}, true);
            page->mainbackguroundView->setScrollEnabled(false);
        });

    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::weak_ptr<ZkTradeQwertyKeyboardDelegate>(self));
    _keyboardView->setHidden(true);
    mainbackguroundView->addSubview(_keyboardView);

    _divsetPicker = ZkDataPicker::init();
    _divsetPicker->setCaption("请选择");
    _divsetPicker->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    rebuildPicker();
    setFrame(frame());
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundDivSettingPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (!mainbackguroundView) return;
    mainbackguroundView->setFrame(bounds());
    mainbackguroundView->setContentSize(bounds().size);
    _tableView->setFrame({20, 10, 704, 245});
    _fundDetailView->setFrame({20, 265, 190, 328});
    _keyboardView->setFrame({500, 265, 224, 328});
    layoutForm({220, 265, 270, 328});
}

void ZkFundDivSettingPage::layoutForm(const pf::Rect& frame) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width,
                 h = frame.size.height;
    const double fieldWidth = w - 85;
    double top = 5;
    auto row = [&](const std::shared_ptr<pf::View>& hintView, const std::shared_ptr<pf::View>& v) {
        hintView->setFrame({10, top, 60, 30});
        v->setFrame({75, top, fieldWidth, 30});
        top += 40;
    };
    row(_codeHint, _codeField);
    row(_nameHint, _nameLabel);
    row(_priceHint, _priceLabel);
    row(_divsetHint, _divsetField);
    _divsetButton->setFrame({fieldWidth - 30, 0, 30, 29});
    _bottomMiddleView->setFrame({x, y, w, 287});
    _bottomMiddleView->setContentSize({w, 165});
    _bottomMiddleBackgroundView->setFrame({x, y, w, 287});
    const double gap = (w - 230) / 3;
    const double buttonY = y + 287 + (h - 287 - 38) / 2;
    _confirmButton->setFrame({x + gap, buttonY, 115, 38});
    _resetButton->setFrame({x + 2 * gap + 115, buttonY, 115, 38});
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkFundDivSettingPage::componentDidDisplay() {
    _tableView->componentDidDisplay();
}

void ZkFundDivSettingPage::componentDidDisappear() {
    if (auto alert = confirmAlert_.lock()) alert->dismissWithClickedButtonIndex_animated(1, false);
    _resetAll();
    _tableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    awaited_.clear();
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkFundDivSettingPage::sendWithSender(const std::shared_ptr<ZkTablePacket>& packet,
                                          int32_t sender) {
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    for (auto it = awaited_.begin(); it != awaited_.end();)
        it = it->second == sender ? awaited_.erase(it) : std::next(it);
    awaited_[event->getEventID()] = sender;
    if (sendRequest_Delegate(event)) return true;
    awaited_.erase(event->getEventID());
    return false;
}

bool ZkFundDivSettingPage::orderPending() const {
    for (const auto& [id, sender] : awaited_)
        if (sender == kSenderOrder) return true;
    return false;
}

void ZkFundDivSettingPage::searchFundCodeInfo(const std::string& code) {
    fundCode_ = code;
    auto packet = ZkTradeFundQuoteinfoQuery::init();
    packet->setFundCode(code);
    sendWithSender(packet, kSenderFundInfo);
}

void ZkFundDivSettingPage::searchFundStockAccount(const std::string& fundCompany) {
    auto packet = ZkFundAccountInfoQuery::init();
    packet->setFundCompany(fundCompany);
    sendWithSender(packet, kSenderFundAccount);
}

void ZkFundDivSettingPage::fundDividends() {
    auto packet = ZkFundDividendSetPacket::init();
    // The company, charge type and accounts go only with the code they were answered for.
    const bool known = fundCode_ == _codeField->text();
    packet->setFundCompany(known ? fundCompany_ : std::string());
    packet->setTransAccount(known ? transAccount_ : std::string());
    packet->setStockAccount(known ? stockAccount_ : std::string());
    packet->setFundCode(_codeField->text());
    packet->setDividendmethod(_divsetValueWithName(_divsetField->text()));
    packet->setChargeType(known ? chargeType_ : std::string());
    if (!sendWithSender(packet, kSenderOrder))
        ZkConfigration::MessageBox("分红设置未能发送，请稍后再试");
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundDivSettingPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    auto found = awaited_.find(event->getEventID());
    // Answers of a request since replaced, or of a fund the form has left, are stale.
    if (found == awaited_.end()) return true;
    const int32_t sender = found->second;
    awaited_.erase(found);
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        std::string info = event->getErrorInfo();
        if (info.empty()) info = ZkTradePacket::kFailedAnswerInfo;
        ZkConfigration::MessageBox(info);
        _resetAll();
        return false;
    }
    switch (sender) {
        case kSenderFundInfo:
            responseFundQuote(event);
            break;
        case kSenderFundAccount:
            responseForShearchFundStockAccount(event);
            break;
        case kSenderOrder:
            responseForEntrust(event);
            _resetAll();
            break;
        default:
            break;
    }
    return true;
}

void ZkFundDivSettingPage::responseFundQuote(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeFundQuoteinfoQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(failureText(*answer));
        return;
    }
    if (answer->getRowCount() < 2) return;
    answer->locateRow(1);
    _nameLabel->setText(text(answer->getFundName()));
    const double nav = pf::text::doubleValue(text(answer->getNav()));
    _priceLabel->setText(nav > 0 ? pf::text::format("%.3f", nav) : std::string());
    fundCompany_ = text(answer->getFundCompany());
    chargeType_ = text(answer->getChargeType());
    searchFundStockAccount(fundCompany_);
}

void ZkFundDivSettingPage::responseForShearchFundStockAccount(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundAccountInfoQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(failureText(*answer));
        return;
    }
    if (answer->getRowCount() < 2) return;
    answer->locateRow(1);
    stockAccount_ = text(answer->getStockAccount());
    transAccount_ = text(answer->getTransAccount());
}

void ZkFundDivSettingPage::responseForEntrust(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundDividendSetPacket::initWithEvent(*event);
    // A refusal in either form, or an answer without its row, changed nothing.
    if (answer->isFailure() || answer->getRowCount() < 2) {
        ZkConfigration::MessageBox(failureText(*answer));
        return;
    }
    answer->locateRow(1);
    const std::string serial = text(answer->getSerialNo());
    const std::string message = serial.empty() ? std::string("分红设置\r基金分红设置已提交 ")
                                               : "分红设置\r基金分红设置已提交,委托号:" + serial;
    _tableView->componentDidDisplay();
    ZkConfigration::MessageBox(message);
}

// --- The form ------------------------------------------------------------------------------------

void ZkFundDivSettingPage::_generateTextChanged() {
    _reset();
    const std::string code = _codeField->text();
    if (code.empty() || pf::text::utf16Length(code) < 6) {
        fundCode_.clear();
        return;
    }
    searchFundCodeInfo(code);
    _fundDetailView->setFundCode(code);
}

void ZkFundDivSettingPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _tableView.get()) return;
    auto found = maps[1].find("fund_code");
    if (found == maps[1].end()) return;
    _codeField->setText(found->second);
    _generateTextChanged();
}

bool ZkFundDivSettingPage::textFieldShouldBeginEditing(pf::TextField& field) {
    mainbackguroundView->setContentSize({bounds().size.width, bounds().size.height + 300});
    mainbackguroundView->setScrollEnabled(true);
    if (&field == _divsetField.get()) {
        std::weak_ptr<ZkFundDivSettingPage> weak = std::static_pointer_cast<ZkFundDivSettingPage>(
            static_cast<pf::View*>(this)->shared_from_this());
        pf::RunLoop::main().post([weak] {
            if (auto page = weak.lock()) page->_showDivsetPickerView();
        });
        return false;
    }
    if (&field == _codeField.get()) mainbackguroundView->setContentOffset_animated({0, 262}, true);
    return true;
}

bool ZkFundDivSettingPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field != _codeField.get() || string.empty()) return true;
    // A code has six characters at most.
    const std::string next = pf::replacingCharactersInRange(field.text(), range, string);
    if (pf::text::utf16Length(next) > 6) return false;
    return isAlnum(string[0]);
}

void ZkFundDivSettingPage::keyVolPressed(const std::string& key) {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder() || key == ".") return;
    if (_codeField->text().size() < 6) _codeField->setText(_codeField->text() + key);
    _generateTextChanged();
}

void ZkFundDivSettingPage::keyDelPressed() {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder()) return;
    std::string now = _codeField->text();
    if (now.empty()) return;
    now.pop_back();
    _codeField->setText(now);
    _generateTextChanged();
}

void ZkFundDivSettingPage::keyEnterPressed() {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder()) return;
    _sumbit();
}

bool ZkFundDivSettingPage::_generateCheck() {
    if (!_codeField->text().empty()) return true;
    ZkConfigration::MessageBox("基金代码不能为空!\n请输入基金代码!");
    _codeField->becomeFirstResponder();
    return false;
}

std::string ZkFundDivSettingPage::confirmationText() const {
    return "基金代码:" + _codeField->text() + "\n基金名称:" + _nameLabel->text() +
           "\n分红方式:" + _divsetField->text();
}

void ZkFundDivSettingPage::_sumbit() {
    // One setting at a time: a second press while one is on its way sends nothing.
    if (orderPending() || confirmAlert_.lock() || !_generateCheck()) return;
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "分红设置", confirmationText(), std::weak_ptr<pf::AlertViewDelegate>(alertRelay_), "确定",
        {"取消"});
    confirmAlert_ = alert;
    alert->show();
}

void ZkFundDivSettingPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent(&alert);
}

void ZkFundDivSettingPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    if (confirmAlert_.lock().get() != &alert) return;
    confirmAlert_.reset();
    if (index == 0) fundDividends();
}

void ZkFundDivSettingPage::_reset() {
    fundCompany_.clear();
    chargeType_.clear();
    // The accounts belong to the fund's company: a new code must not carry them.
    stockAccount_.clear();
    transAccount_.clear();
    _nameLabel->setText("");
    _priceLabel->setText("");
    _divsetField->setText(kCash);
    for (auto it = awaited_.begin(); it != awaited_.end();)
        it = it->second != kSenderOrder ? awaited_.erase(it) : std::next(it);
}

void ZkFundDivSettingPage::_resetAll() {
    _reset();
    _codeField->setText("");
    fundCode_.clear();
    rebuildPicker();
    _fundDetailView->clearDetailView();
}

// --- Dividend picker -----------------------------------------------------------------------------

std::string ZkFundDivSettingPage::_divsetValueWithName(const std::string& name) {
    return name == kCash ? "1" : "0";
}

void ZkFundDivSettingPage::rebuildPicker() {
    _divsetPicker->clearComponent();
    auto group = ZkChoiceGroup::init();
    const auto choices = choicesOf(kModes);
    for (const auto& [caption, value] : choices)
        group->addItem(ZkChoiceItem::initWithCaption_value(caption, value));
    if (choices.size() > 1) _divsetField->setText(choices[1].first);
    _divsetPicker->addGroup(group);
}

void ZkFundDivSettingPage::_showDivsetPickerView() {
    const pf::Rect button = _divsetButton->frame();
    pf::Point at = _divsetField->convertPoint_toView(
        {button.origin.x, button.origin.y + button.size.height / 2}, this);
    _divsetPicker->popFromView_inView({at.x, at.y, 1, 1}, *this);
    const std::string caption = _divsetField->text();
    _divsetPicker->setFocusWithItemArray(ZkDataPicker::Items{
        ZkChoiceItem::initWithCaption_value(caption, _divsetValueWithName(caption))});
}

void ZkFundDivSettingPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker != _divsetPicker.get() || items.empty() ||
        items.size() != picker.choiceGroupArray().size())
        return;
    if (items[0]) _divsetField->setText(items[0]->caption());
}
