/*
 * Builds an open-end fund order form over a table of funds and carries its requests.
 * buildHoldingsFrame makes the containers, the row makers fill them and finishHoldingsFrame adds
 * the keyboard; setFrame places the parts afterwards. A fund code, whether typed, tapped in the
 * table or brought by an order, ends in the code field and passes through _generateTextChanged,
 * which the concrete page supplies. Queries are tracked in awaited_, from event id to sender, so
 * that an answer can be matched or dropped when the code changes. Orders take another path,
 * through desk_, and outlive the clearing of awaited_.
 */
#include "trade/fund/ZkFundHoldingsFormPage.h"

#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkTablePacket.h"
#include "net/ZkTradePacket.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "quote/ZkCodeInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

// --- Text helpers --------------------------------------------------------------------------------

long long ZkFundHoldingsFormPage::leadingInteger(const std::string& s) {
    // Reads the leading digits and stops at the first other character, so "1200.50" gives 1200.
    // Empty text and text without a leading number give 0, and a value too large is held at the
    // limit of long long.
    return std::strtoll(s.c_str(), nullptr, 10);
}

bool ZkFundHoldingsFormPage::pointAllowed(const std::string& now, pf::Range range) {
    const size_t point = now.find('.');
    if (point == std::string::npos) return true;
    // find answers a byte offset, while the range counts UTF-16 units, so the text before the
    // point is measured in those units before the two are compared.
    const size_t at = pf::text::utf16Length(now.substr(0, point));
    return at >= range.location && at <= range.location + range.length;
}

bool ZkFundHoldingsFormPage::amountEditAllowed(const pf::TextField& field, pf::Range range,
                                               const std::string& string) {
    // A deletion arrives as an empty string. Without this line string[0] would be the terminating
    // zero, which is neither digit nor point, and deleting would be refused.
    if (string.empty()) return true;
    const char c = string[0];
    return isDigit(c) || (c == '.' && pointAllowed(field.text(), range));
}

// Cuts the text at commas, then each entry at its first colon, so "a:b:c" gives the caption "a"
// and the value "b:c". Entries without a colon, or with either side empty after trimming, are
// skipped: "A:1, B:2,,C" gives (A,1) and (B,2).
std::vector<std::pair<std::string, std::string>> ZkFundHoldingsFormPage::choicesOf(
    const std::string& all) {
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
        // For the last entry end is all.size(), so start becomes one past it and the loop ends.
        // Empty text makes one pass with an empty entry and adds nothing.
        start = end + 1;
    }
    return out;
}

std::string ZkFundHoldingsFormPage::failureText(ZkTradePacket& answer) {
    return answerFailureText(answer);
}

std::shared_ptr<ZkUserTradeInfoModels> ZkFundHoldingsFormPage::session() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

// --- Construction --------------------------------------------------------------------------------

ZkFundHoldingsFormPage::ZkFundHoldingsFormPage(const pf::Rect& frame,
                                               const zkorder::Business& business)
    : ZkViewPage(frame), desk_(business) {}

// The relay was made with a plain pointer to this page, so it is detached here in case something
// still holds it. It is null when buildHoldingsFrame has not run.
ZkFundHoldingsFormPage::~ZkFundHoldingsFormPage() {
    if (alertRelay_) alertRelay_->detach();
    // The page has several bases, so its address depends on the base it is seen through. The cast
    // goes by pf::View to pf::Object, the same way as the registration in finishHoldingsFrame, so
    // that both name the same observer.
    pf::NotificationCenter::defaultCenter().removeObserver(
        static_cast<const pf::Object*>(static_cast<const pf::View*>(this)));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// Alerts get the relay as their delegate, not the page. The pointer is empty until
// buildHoldingsFrame has made the relay.
std::weak_ptr<pf::AlertViewDelegate> ZkFundHoldingsFormPage::alertDelegate() const {
    return std::weak_ptr<pf::AlertViewDelegate>(alertRelay_);
}

pf::Value::Dictionary ZkFundHoldingsFormPage::holdingsTableParams() {
    return pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                 {"functionId", pf::Value(int64_t{7411})},
                                 {"showDateFlag", pf::Value(int64_t{0})}};
}

// Must run before the row makers, which add their views to _bottomMiddleView and
// mainbackguroundView. It cannot be called from a constructor, because selfAs needs the page to be
// owned by a shared_ptr already.
void ZkFundHoldingsFormPage::buildHoldingsFrame(const pf::Rect& tableFrame,
                                                const pf::Value::Dictionary& tableParams) {
    alertRelay_ = std::make_shared<ZkFundAlertRelay<ZkFundHoldingsFormPage>>(this);
    auto self = selfAs<ZkFundHoldingsFormPage>();

    mainbackguroundView = pf::ScrollView::withFrame(bounds());
    mainbackguroundView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->setScrollEnabled(false);
    addSubview(mainbackguroundView);

    _tableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(tableFrame, tableParams);
    _tableView->setRowSelectionEnable(false);
    // The page owns the table, so the table gets the page as a weak pointer; a strong one would
    // make a cycle and keep both alive.
    _tableView->setDelegate(std::weak_ptr<TableRowOnClickDelegate>(self));
    mainbackguroundView->addSubview(_tableView);

    _fundDetailView = ZkTradeFundDetailView::initWithFrame({20, 265, 190, 328});
    mainbackguroundView->addSubview(_fundDetailView);

    // Added before _bottomMiddleView so that the form's rows lie over the picture. Both start with
    // an empty frame and get their place in layoutFormBottom.
    _bottomMiddleBackgroundView = pf::ImageView::withFrame({});
    _bottomMiddleBackgroundView->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    mainbackguroundView->addSubview(_bottomMiddleBackgroundView);
    _bottomMiddleView = pf::ScrollView::withFrame({});
    _bottomMiddleView->setBackgroundColor(pf::Color::clear());
    mainbackguroundView->addSubview(_bottomMiddleView);
}

// Runs after the page has made its rows and buttons: the keyboard is added last and so lies above
// the views already in mainbackguroundView.
void ZkFundHoldingsFormPage::finishHoldingsFrame() {
    auto self = selfAs<ZkFundHoldingsFormPage>();
    std::weak_ptr<ZkFundHoldingsFormPage> weak = self;
    pf::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<pf::Object>(
            std::static_pointer_cast<pf::Object>(std::static_pointer_cast<pf::View>(self))),
        pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
            auto page = weak.lock();
            if (!page) return;
            // Undoes any scrolling done while the keyboard was up: back to the top and locked
            // again, the state buildHoldingsFrame starts with.
            page->mainbackguroundView->setContentOffset_animated({0, 0}, true);
            page->mainbackguroundView->setScrollEnabled(false);
        });

    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::weak_ptr<ZkTradeQwertyKeyboardDelegate>(self));
    _keyboardView->setHidden(true);
    mainbackguroundView->addSubview(_keyboardView);
}

// Also makes the labels that show a value, with an empty title to be filled later. The frame is
// empty until layoutRow sets it.
std::shared_ptr<pf::Label> ZkFundHoldingsFormPage::makeHint(const std::string& title) {
    auto label = pf::Label::withFrame({});
    label->setText(title);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    label->setBackgroundColor(pf::Color::clear());
    _bottomMiddleView->addSubview(label);
    return label;
}

std::shared_ptr<pf::TextField> ZkFundHoldingsFormPage::makeField(const std::string& placeholder) {
    auto f = pf::TextField::withFrame({});
    f->setFont(pf::Font::systemFontOfSize(14));
    f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    f->setKeyboardType(pf::KeyboardType::NumberPad);
    f->setPlaceholder(placeholder);
    // The page is the delegate of each field made here, so its delegate methods have to tell the
    // fields apart by the field they are passed.
    f->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(selfAs<ZkFundHoldingsFormPage>()));
    _bottomMiddleView->addSubview(f);
    return f;
}

std::shared_ptr<pf::Button> ZkFundHoldingsFormPage::makeDropDownButton(
    const std::shared_ptr<pf::TextField>& field) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    // The button is a child of the field, so its frame, which the caller sets, is in the field's
    // coordinates. popChoicePicker relies on this when it converts the position.
    field->addSubview(button);
    return button;
}

std::shared_ptr<pf::Button> ZkFundHoldingsFormPage::makeFormButton(const std::string& title,
                                                                   const pf::Color& color,
                                                                   const std::string& image) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setTitleColor_forState(color, pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkStyle::titleFontOnPicture(color));
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    // The button goes on the outer view, not into _bottomMiddleView, so it stays in place when the
    // rows scroll. layoutFormBottom gives its frame in the outer view's coordinates.
    mainbackguroundView->addSubview(button);
    return button;
}

std::shared_ptr<pf::Button> ZkFundHoldingsFormPage::makeAllButton() {
    return zkform::rowButton(*_bottomMiddleView, "全部");
}

std::shared_ptr<ZkDataPicker> ZkFundHoldingsFormPage::makeChoicePicker() {
    auto picker = ZkDataPicker::init();
    picker->setCaption("请选择");
    picker->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(selfAs<ZkFundHoldingsFormPage>()));
    return picker;
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundHoldingsFormPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // A frame set before buildHoldingsFrame reaches the base class alone. Past this test the
    // table, detail view and keyboard are used unchecked, and layoutForm may need the buttons, so
    // no frame may be set between buildHoldingsFrame and the end of the construction.
    if (!mainbackguroundView) return;
    mainbackguroundView->setFrame(bounds());
    mainbackguroundView->setContentSize(bounds().size);
    // The places are fixed and do not follow the size of frame. The table ends at 10 + 245 = 255
    // and the lower parts start 10 below it, at 265; detail, form and keyboard span 20 to 210, 220
    // to 490 and 500 to 724, which is also the table's right edge.
    _tableView->setFrame({20, 10, 704, 245});
    _fundDetailView->setFrame({20, 265, 190, 328});
    _keyboardView->setFrame({500, 265, 224, 328});
    layoutForm({220, 265, 270, 328});
}

void ZkFundHoldingsFormPage::layoutRow(const std::shared_ptr<pf::View>& hint,
                                       const std::shared_ptr<pf::View>& value, double& top,
                                       double width, double left) {
    // The caption ends at 70, just before the default left of 75. A row is 30 high and the next
    // starts 40 lower, which leaves 10 between them.
    hint->setFrame({10, top, 60, 30});
    value->setFrame({left, top, width, 30});
    top += 40;
}

void ZkFundHoldingsFormPage::layoutFormBottom(const pf::Rect& frame, double contentHeight) {
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width,
                 h = frame.size.height;
    _bottomMiddleView->setFrame({x, y, w, 287});
    _bottomMiddleView->setContentSize({w, contentHeight});
    _bottomMiddleBackgroundView->setFrame({x, y, w, 287});
    // Two buttons of 115 take 230, and the rest is shared as three equal gaps. With w = 270 a gap
    // is about 13.3. The buttons are centred in the strip under the 287 high form: for y = 265 and
    // h = 328, buttonY is 552 + 1.5 = 553.5.
    const double gap = (w - 230) / 3;
    const double buttonY = y + 287 + (h - 287 - 38) / 2;
    _confirmButton->setFrame({x + gap, buttonY, 115, 38});
    _resetButton->setFrame({x + 2 * gap + 115, buttonY, 115, 38});
}

// --- Choice pickers and the holdings -------------------------------------------------------------

void ZkFundHoldingsFormPage::fillChoicePicker(ZkDataPicker& picker, pf::TextField& field,
                                              const std::string& all) {
    // Emptied first so that filling the picker again does not add a second group. takeChoice
    // compares the selection with the number of groups.
    picker.clearComponent();
    auto group = ZkChoiceGroup::init();
    const auto choices = choicesOf(all);
    for (const auto& [caption, value] : choices)
        group->addItem(ZkChoiceItem::initWithCaption_value(caption, value));
    // "A:1,B:2" shows "B". With one choice or none the field keeps the text it had.
    if (choices.size() > 1) field.setText(choices[1].first);
    picker.addGroup(group);
}

void ZkFundHoldingsFormPage::popChoicePicker(ZkDataPicker& picker, pf::TextField& field,
                                             const pf::Button& button, const std::string& value) {
    const pf::Rect at = button.frame();
    // Takes the middle of the button's left edge in the field's coordinates and converts it to the
    // page's, where the picker opens at a rectangle of 1 by 1.
    pf::Point point =
        field.convertPoint_toView({at.origin.x, at.origin.y + at.size.height / 2}, this);
    picker.popFromView_inView({point.x, point.y, 1, 1}, *this);
    // Opens the picker on the current choice, built from the caption in the field and the value
    // passed in, so the caller must pass the value that belongs to that caption.
    picker.setFocusWithItemArray(
        ZkDataPicker::Items{ZkChoiceItem::initWithCaption_value(field.text(), value)});
}

void ZkFundHoldingsFormPage::takeChoice(ZkDataPicker& picker,
                                        const ZkDataPickerDelegate::Items& items,
                                        pf::TextField& field) {
    // A selection must have one item for each group; otherwise the field stays as it is. The item
    // itself may still be null, hence the next test.
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    if (items[0]) field.setText(items[0]->caption());
}

const std::string* ZkFundHoldingsFormPage::fundCodeOfRow(
    const std::array<ZkTableRowColumns, 2>& maps) {
    // The result points into the caller's maps and is valid only as long as they are.
    auto found = maps[1].find("fund_code");
    return found == maps[1].end() ? nullptr : &found->second;
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkFundHoldingsFormPage::sendWithSender(const std::shared_ptr<ZkTablePacket>& packet,
                                            int32_t sender, bool replacing) {
    // The helper works on the same awaited_ that awaiting, takeAwaited and the drop methods use.
    return sendAwaitedRequest(
        awaited_, packet, sender, replacing,
        [this](const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); });
}

bool ZkFundHoldingsFormPage::sendOrderOnDesk(const std::shared_ptr<ZkTablePacket>& packet,
                                             int32_t sender, const std::string& title) {
    // With no packet the desk is not reached: nothing is told and none of the clearing callbacks
    // is set up.
    if (!packet) return false;
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    zkorder::OrderDesk::Order how;
    how.title = title;
    // Called only while the desk, and so the page, lives and is shown.
    how.clearQuantity = [this] { clearOrderQuantity(); };
    how.clearForm = [this] { clearOrderForm(); };
    how.askAgain = [this] { askOrderListsAgain(); };
    // The order is not entered in awaited_ here, so dropping awaited answers when the code changes
    // or the page goes does not touch it.
    return desk_.send(event, std::move(how));
}

bool ZkFundHoldingsFormPage::awaiting(int32_t sender) const {
    // The map is keyed by event id, so the sender has to be searched for among the values. Several
    // entries can share a sender when requests were sent with replacing false.
    for (const auto& [id, s] : awaited_)
        if (s == sender) return true;
    return false;
}

void ZkFundHoldingsFormPage::dropAnswersBut(int32_t keep) {
    for (auto it = awaited_.begin(); it != awaited_.end();)
        it = it->second != keep ? awaited_.erase(it) : std::next(it);
}

void ZkFundHoldingsFormPage::dropAnswersOf(int32_t sender) {
    for (auto it = awaited_.begin(); it != awaited_.end();)
        it = it->second == sender ? awaited_.erase(it) : std::next(it);
}

std::optional<int32_t> ZkFundHoldingsFormPage::takeAwaited(
    const std::shared_ptr<ZkNetEvent>& event) {
    return takeAwaitedAnswer(awaited_, event);
}

bool ZkFundHoldingsFormPage::showEventFailure(const ZkNetEvent& event) {
    return showAnswerEventFailure(event);
}

std::optional<ZkFundHoldingsFormPage::FundQuote> ZkFundHoldingsFormPage::readFundQuote(
    const ZkNetEvent& event) {
    auto answer = ZkTradeFundQuoteinfoQuery::initWithEvent(event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(failureText(*answer));
        return std::nullopt;
    }
    // The count includes a row 0 ahead of the data, so 2 is the least that holds a fund, and row 1
    // is the first one.
    if (answer->getRowCount() < 2) return std::nullopt;
    answer->locateRow(1);
    const double nav = pf::text::doubleValue(text(answer->getNav()));
    // A net value that is not above zero becomes empty text, so the label stays blank instead of
    // showing 0.000. A value of 1.23456 is shown as "1.235".
    return FundQuote{text(answer->getFundName()),
                     nav > 0 ? pf::text::format("%.3f", nav) : std::string(),
                     text(answer->getFundCompany()), text(answer->getChargeType())};
}

// --- The forms of one fund code ------------------------------------------------------------------

void ZkFundCodeFormPage::makeFundCodeRows() {
    // Needs buildHoldingsFrame to have run, since makeHint and makeField add to _bottomMiddleView.
    // The field's action holds the page weakly, because the page owns the field.
    auto self = selfAs<ZkFundCodeFormPage>();
    std::weak_ptr<ZkFundCodeFormPage> weak = self;
    _codeHint = makeHint("基金代码");
    _codeField = makeField("请输入基金代码");
    _codeField->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_generateTextChanged();
        },
        pf::ControlEventEditingChanged);
    _nameHint = makeHint("基金名称");
    _nameLabel = makeHint("");
    _nameLabel->setTextAlignment(pf::TextAlignment::Left);
    _priceHint = makeHint("基金净值");
    _priceLabel = makeHint("");
    _priceLabel->setTextAlignment(pf::TextAlignment::Left);
}

void ZkFundCodeFormPage::componentDidDisplay() {
    _tableView->componentDidDisplay();
}

// The order of the steps matters: desk_ learns first that the page is leaving, and awaited_ is
// emptied last, so that anything _resetAll leaves in it is dropped too.
void ZkFundCodeFormPage::componentDidDisappear() {
    // An order out is still told, by a notice, once it ends.
    desk_.leave();
    // confirmAlert_ is weak, so a confirmation that is already gone is simply passed over.
    if (auto alert = confirmAlert_.lock()) alert->dismissWithClickedButtonIndex_animated(1, false);
    _resetAll();
    _tableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    awaited_.clear();
}

bool ZkFundCodeFormPage::orderPending() const {
    return desk_.pending();
}

bool ZkFundCodeFormPage::orderBusy() const {
    return desk_.busy();
}

double ZkFundCodeFormPage::layoutFundCodeRows(double fieldWidth) {
    // The rows land at 5, 45 and 85, and 125 is returned as the top for the concrete page's next
    // row.
    double top = 5;
    layoutRow(_codeHint, _codeField, top, fieldWidth);
    layoutRow(_nameHint, _nameLabel, top, fieldWidth);
    layoutRow(_priceHint, _priceLabel, top, fieldWidth);
    return top;
}

void ZkFundCodeFormPage::searchFundCodeInfo(const std::string& code) {
    // Set before the request goes out, so the code is already known when its answer is handled.
    fundCode_ = code;
    auto packet = zktrade::stamped<ZkTradeFundQuoteinfoQuery>();
    packet->setFundCode(code);
    sendWithSender(packet, kSenderFundInfo);
}

void ZkFundCodeFormPage::lookUpCodeShown() {
    const std::string code = _codeField->text();
    if (code.empty() || pf::text::utf16Length(code) < 6) {
        // Clears just the remembered code. The labels, the accounts and the requests still awaited
        // are left to forgetFund and the drop methods.
        fundCode_.clear();
        return;
    }
    searchFundCodeInfo(code);
    _fundDetailView->setFundCode(code);
}

void ZkFundCodeFormPage::takeEntrustCode(const std::shared_ptr<ZkEntrustInfo>& info) {
    // An order without a code leaves the form untouched.
    if (!info || !info->code()) return;
    const std::string code = info->code()->getCode();
    if (code.empty()) return;
    _codeField->setText(code);
    // Called by hand after setText, so that a code set by the program takes the same path as a
    // typed one.
    _generateTextChanged();
}

void ZkFundCodeFormPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _tableView.get()) return;
    const std::string* code = fundCodeOfRow(maps);
    // A row without a fund_code column is ignored, and what was typed in the code field stays.
    if (!code) return;
    _codeField->setText(*code);
    _generateTextChanged();
}

// Changes the form completely or not at all: on false the labels, company and charge type keep
// their values. The answer is not compared with fundCode_ here, so the caller has to make sure
// that it is a current one.
bool ZkFundCodeFormPage::takeFundQuote(const ZkNetEvent& event) {
    const auto quote = readFundQuote(event);
    if (!quote) return false;
    _nameLabel->setText(quote->name);
    _priceLabel->setText(quote->nav);
    fundCompany_ = quote->company;
    chargeType_ = quote->chargeType;
    return true;
}

bool ZkFundCodeFormPage::takeFundAccounts(const ZkNetEvent& event, bool counterTextOnly) {
    auto answer = ZkTradeFundAccountinfoQuery::initWithEvent(event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(counterTextOnly ? answer->getErrorInfo() : failureText(*answer));
        return false;
    }
    // True means that the query did not fail, not that accounts were found. Without a data row
    // stockAccount_ and transAccount_ keep what they held, which is empty after forgetFund.
    if (answer->getRowCount() < 2) return true;
    answer->locateRow(1);
    stockAccount_ = text(answer->getStockAccount());
    transAccount_ = text(answer->getTransAccount());
    return true;
}

// Leaves the code field and fundCode_ alone, so it can run while the user is still editing the
// code.
void ZkFundCodeFormPage::forgetFund() {
    fundCompany_.clear();
    chargeType_.clear();
    // The accounts belong to the fund's company: a new code must not carry them.
    stockAccount_.clear();
    transAccount_.clear();
    _nameLabel->setText("");
    _priceLabel->setText("");
}

bool ZkFundCodeFormPage::codeEditAllowed(const pf::TextField& field, pf::Range range,
                                         const std::string& string) {
    if (string.empty()) return true;
    // A code has six characters at most.
    const std::string next = pf::replacingCharactersInRange(field.text(), range, string);
    // The length is taken from the text as it would be after the edit, so a full code can still be
    // changed over a selection: "123456" with its first two characters replaced by "9" gives
    // "93456", while a seventh character is refused.
    if (pf::text::utf16Length(next) > 6) return false;
    return isAlnum(string[0]);
}
