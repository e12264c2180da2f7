/*
 * Builds the ETF order form, finds the security behind a typed or picked code and sends the order
 * once the user has confirmed it. A code reaches stockInfo_ through the search list, or through a
 * lookup or ETF-information answer; taking it also selects the account of its exchange and may ask
 * for quote fields, and for a redemption the quote answer leads on to the query for the redeemable
 * quantity. _submit checks the form and copies it into ticket_, the alert relay brings the button
 * press back, and the order is filled from that ticket and handed to desk_. The page's queries are
 * answered in onNetResponse, told apart by sender id. The object must be owned by a shared_ptr
 * before build runs.
 */
#include "trade/etf/ZkEtfEntrustPage.h"

#include <algorithm>
#include <cctype>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/bank/ZkMultiBankParts.h"
#include "trade/etf/ZkEtfAlertRelay.h"
#include "trade/etf/ZkEtfFormText.h"
#include "trade/etf/ZkEtfPageParts.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/RWKeyboardUncover.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Registers the page's creator under its class name during static initialization, so the page can
// be made by name without its callers including this class.
const ZkComponentClassRegistrar kRegistrar(ZkEtfEntrustPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkEtfEntrustPage::createPage);

constexpr const char* kDigits = "0123456789";

using zktrade::session;
using zktrade::stamped;

// The keyboard's end frame of a notification (screen coordinates), if it carries one.
std::optional<pf::Rect> keyboardEndFrame(const pf::Notification& notification) {
    // The frame is taken only as an array of exactly four numbers, in the order x, y, width,
    // height; anything else gives nullopt and the page then leaves its form where it is.
    const pf::Value* end = notification.userInfo.find(pf::Keyboard::kFrameEndKey);
    if (!end || !end->isArray() || end->asArray().size() != 4) return std::nullopt;
    const auto& v = end->asArray();
    for (const auto& part : v)
        if (!part.isNumber()) return std::nullopt;
    return pf::Rect(v[0].asDouble(), v[1].asDouble(), v[2].asDouble(), v[3].asDouble());
}

// Puts the word in place of the first "%@" only; a text without the marker comes back unchanged.
// With "金额", kTextZeroVolume begins "金额不能为0或空".
std::string replaced(std::string text, const std::string& word) {
    const size_t at = text.find("%@");
    if (at != std::string::npos) text.replace(at, 2, word);
    return text;
}

}  // namespace

ZkEtfEntrustPage::ZkEtfEntrustPage(const pf::Rect& frame) : ZkViewPage(frame) {}

ZkEtfEntrustPage::~ZkEtfEntrustPage() {
    // The observers were added through the pf::View base, so the same base is named here: with
    // several bases, a pointer to another one could hold a different address and match nothing.
    pf::NotificationCenter::defaultCenter().removeObserver(static_cast<const pf::View*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkEtfEntrustPage> ZkEtfEntrustPage::initWithFrame_entrustType_inMarket(
    const pf::Rect& frame, int32_t entrustType, int32_t market) {
    // The steps are split because build calls shared_from_this, which a constructor cannot use.
    // build first writes the texts of type 0; setEntrustType then rewrites them for the wanted
    // type, and leaves type 0 in place when the number is out of range.
    auto page = std::make_shared<ZkEtfEntrustPage>(frame);
    page->market_ = market;
    page->build();
    page->setEntrustType(entrustType);
    return page;
}

std::shared_ptr<pf::Object> ZkEtfEntrustPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(
        initWithFrame_entrustType_inMarket(ZkTradeFuncPageMaker::detailFrame(), 0, 0));
}

// --- Building ------------------------------------------------------------------------------------

void ZkEtfEntrustPage::build() {
    auto self = std::dynamic_pointer_cast<ZkEtfEntrustPage>(shared_from_this());
    std::weak_ptr<ZkEtfEntrustPage> weak = self;
    // The page owns the relay and the relay holds the page weakly, so the two form no ownership
    // cycle.
    alertRelay_ = std::make_shared<ZkEtfAlertRelay<ZkEtfEntrustPage>>(weak);

    backgroundView_ = pf::ScrollView::withFrame({});
    backgroundView_->setBackgroundColor(pf::Color::clear());
    addSubview(backgroundView_);

    positionTable_ = zketf::positionsTable(std::weak_ptr<TableRowOnClickDelegate>(self));
    backgroundView_->addSubview(positionTable_);

    // The page only shows the panel: a tapped price fills nothing here.
    tradeInfo_ = ZkStockTradeInfoViewCtrller::initWithCode_AndType(std::string(), 1);
    backgroundView_->addSubview(tradeInfo_->view());

    formBackground_ = pf::ImageView::withFrame({});
    formBackground_->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    backgroundView_->addSubview(formBackground_);
    formView_ = pf::ScrollView::withFrame({});
    formView_->setBackgroundColor(pf::Color::clear());
    backgroundView_->addSubview(formView_);

    // These helpers capture locals by reference and serve only within build. The callbacks that
    // outlive it capture the weak pointer by value instead.
    auto hint = [&](const std::string& text) { return zketf::formLabel(*formView_, text); };
    auto field = [&](const std::string& placeholder) {
        return zketf::formField(*formView_, placeholder,
                                std::weak_ptr<pf::TextFieldDelegate>(self));
    };
    auto onTap = [&](const std::shared_ptr<pf::Button>& button, void (ZkEtfEntrustPage::*fn)()) {
        zkbank::onTap(button, weak, fn);
    };

    accountHint_ = hint("股东账号");
    accountField_ = field("");
    accountButton_ = zketf::addAccountDropDown(*accountField_);
    onTap(accountButton_, &ZkEtfEntrustPage::_showAccountPickerView);

    codeHint_ = hint("");
    codeField_ = field("请输入证券代码");
    // Typing is acted on only while codeHandlingAttached_ is true. Methods that fill the code
    // field themselves lower the flag around setText, so that their own text is not taken for
    // typing, which would reset the form and start a search.
    codeField_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            auto page = weak.lock();
            if (page && page->codeHandlingAttached_)
                page->textChangedOfTextField(static_cast<pf::TextField&>(sender));
        },
        pf::ControlEventEditingChanged);
    nameHint_ = hint("股票名称");
    nameLabel_ = hint("");
    nameLabel_->setTextAlignment(pf::TextAlignment::Left);
    availableHint_ = hint("");
    availableLabel_ = hint("--");
    availableLabel_->setTextAlignment(pf::TextAlignment::Left);
    availableLabel_->setAdjustsFontSizeToFitWidth(true);
    volumeHint_ = hint("");
    volumeField_ = field("");
    volumeField_->setAdjustsFontSizeToFitWidth(true);
    volumeField_->setMinimumFontSize(8);

    // The buttons are children of backgroundView_, not of formView_. Both layOut, which places
    // them in the background's coordinates, and keepButtonsAboveKeyboard, which converts their
    // frame from it, rely on that.
    auto button = [&](const pf::Color& color, const char* image) {
        return zketf::addFormButton(*backgroundView_, ZkStyle::titleFontOnPicture(color), color,
                                    image);
    };
    confirmButton_ = button(pf::Color::white(1), "trade/btn_buy");
    onTap(confirmButton_, &ZkEtfEntrustPage::_submit);
    resetButton_ = button(pf::Color::black(), "trade/btn_reset");
    resetButton_->setTitle_forState("重置", pf::ControlStateNormal);
    onTap(resetButton_, &ZkEtfEntrustPage::_resetAll);
    codeField_->setIdentifier("etf-code");
    volumeField_->setIdentifier("etf-volume");
    confirmButton_->setIdentifier("etf-confirm");

    // The result list is added after the rows because it drops over the ones below the code field,
    // and later subviews are drawn on top.
    searchView_ = zketf::addSearchDropDown(*formView_, std::weak_ptr<ZkTradeSearchDelegate>(self));

    keyboardUncover_ = RWKeyboardUncover::init();
    keyboardUncover_->addObserveredTextField_moveView(codeField_, backgroundView_);
    keyboardUncover_->addObserveredTextField_moveView(volumeField_, backgroundView_);
    // The avoider clears the edited field only; the confirm button stands lower and must stay
    // reachable while typing, so the page lifts the form further once the avoider has moved it.
    std::weak_ptr<pf::Object> observer = std::static_pointer_cast<pf::View>(self);
    auto& center = pf::NotificationCenter::defaultCenter();
    for (const char* name :
         {pf::Keyboard::kWillShowNotification, pf::Keyboard::kWillChangeFrameNotification}) {
        // Both notifications lead to the same call. A repeated report of the same keyboard frame
        // does no harm, since the lift is worked out from where the button stands now.
        center.addObserver(observer, name, [weak](const pf::Notification& n) {
            auto page = weak.lock();
            auto end = keyboardEndFrame(n);
            if (page && end) page->keepButtonsAboveKeyboard(*end);
        });
    }
    center.addObserver(observer, pf::Keyboard::kWillHideNotification,
                       [weak](const pf::Notification&) {
                           auto page = weak.lock();
                           // unliftedSize_ doubles as the mark that a lift took place: without it
                           // the scroll position and content size are left alone, and resetting it
                           // lets the next lift record the size afresh.
                           if (!page || !page->unliftedSize_) return;
                           page->backgroundView_->setContentOffset({0, 0});
                           page->backgroundView_->setContentSize(*page->unliftedSize_);
                           page->unliftedSize_.reset();
                       });

    accountPicker_ = ZkDataPicker::init();
    accountPicker_->setCaption("请选择");
    accountPicker_->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    // These two come last because they touch labels, fields and buttons that must all exist by
    // now.
    applyEntrustType();
    layOut();
}

void ZkEtfEntrustPage::setEntrustType(int32_t type) {
    // The range check also protects operationName, which uses entrustType_ as an index into three
    // names.
    if (type < 0 || type > 2) return;
    entrustType_ = type;
    // Before build there are no labels to write to; build applies the stored type itself.
    if (codeHint_) applyEntrustType();
}

std::string ZkEtfEntrustPage::operationName() const {
    static const char* const kNames[] = {"认购", "申购", "赎回"};
    return kNames[entrustType_];
}

std::string ZkEtfEntrustPage::volumeWord() const {
    // Only type 0 is entered as money. The word goes into the volume messages of _generateCheck,
    // so it has to agree with the hint set in applyEntrustType.
    return entrustType_ == 0 ? "金额" : "数量";
}

void ZkEtfEntrustPage::applyEntrustType() {
    codeHint_->setText(operationName() + "代码");
    confirmButton_->setTitle_forState(operationName(), pf::ControlStateNormal);
    availableHint_->setText(entrustType_ == 2 ? "可赎份额" : "可用资金");
    volumeHint_->setText(entrustType_ == 0 ? "认购金额" : "委托数量");
    // The placeholder is derived from the hint just set, so the two cannot drift apart: type 0
    // gives "请输入认购金额", the others "请输入委托数量".
    volumeField_->setPlaceholder("请输入" + volumeHint_->text());
}

void ZkEtfEntrustPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // A frame may be set before build has made the views; build lays them out at its end.
    if (formView_) layOut();
}

void ZkEtfEntrustPage::layOut() {
    backgroundView_->setFrame(bounds());
    positionTable_->setFrame({20, 10, 704, 245});
    tradeInfo_->setFrame({20, 265, 190, 328});
    const pf::Rect form{220, 265, 270, 328};
    const double x = form.origin.x, y = form.origin.y;
    const int w = static_cast<int>(form.size.width), h = static_cast<int>(form.size.height);
    formBackground_->setFrame({x, y, static_cast<double>(w), 287});
    formView_->setFrame({x, y, static_cast<double>(w), 287});
    struct Row {
        std::shared_ptr<pf::Label> hint;
        std::shared_ptr<pf::View> control;
        double narrower;
    };
    // Each row is 30 high and 40 apart, starting at 5, so the tops are 5, 45, 85, 125 and 165.
    // With w = 270 a control is 270 - 85 = 185 wide, and the available amount 185 - 45 = 140.
    const Row rows[] = {{accountHint_, accountField_, 0},
                        {codeHint_, codeField_, 0},
                        {nameHint_, nameLabel_, 0},
                        {availableHint_, availableLabel_, 45},
                        {volumeHint_, volumeField_, 0}};
    double top = 5;
    for (const Row& row : rows) {
        row.hint->setFrame({10, top, 60, 30});
        row.control->setFrame({75, top, w - 85 - row.narrower, 30});
        top += 40;
    }
    // The last row ends at 165 + 30 = 195; 205 leaves 10 below it. A further row needs this height
    // raised too.
    formView_->setContentSize({static_cast<double>(w), 205});
    const pf::Rect account = accountField_->frame();
    // The button's frame is relative to the account field it sits in, hence y = 0 and an x counted
    // from the field's width: 185 - 30 = 155.
    accountButton_->setFrame({account.size.width - 30, 0, 30, 29});
    const pf::Rect code = codeField_->frame();
    // The list hangs directly under the code field, as wide as it: from y = 45 + 30 = 75 down to
    // 175 within the form.
    searchView_->setFrame({code.origin.x, code.origin.y + code.size.height, code.size.width, 100});
    zkform::layOutFormButtons(*confirmButton_, *resetButton_, x, y, w, h);
}

void ZkEtfEntrustPage::keepButtonsAboveKeyboard(const pf::Rect& keyboardFrame) {
    auto window = this->window();
    if (!window || !(codeField_->isFirstResponder() || volumeField_->isFirstResponder())) return;
    // Converting to nullptr gives window coordinates; adding the window's own y turns them into
    // screen coordinates, the system the keyboard frame is given in.
    pf::Rect buttons = backgroundView_->convertRect_toView(confirmButton_->frame(), nullptr);
    buttons.origin.y += window->frame().y();
    constexpr double kGap = 10;
    // With the button's bottom at 640 and the keyboard's top at 500, the lift is 640 + 10 - 500 =
    // 150. Once lifted, the bottom is at 490 and the same keyboard gives 0, so a second
    // notification changes nothing.
    const double lift = buttons.maxY() + kGap - keyboardFrame.y();
    if (lift <= 0) return;
    const pf::Point offset = backgroundView_->contentOffset();
    const pf::Size size = backgroundView_->contentSize();
    // Only the first lift records the size. A later one, as when the keyboard grows, would
    // otherwise store the already enlarged size, and hiding the keyboard would not bring back the
    // original.
    if (!unliftedSize_) unliftedSize_ = size;
    // A scroll view can rest at an offset only up to its content height minus its own height. For
    // a view 600 high at offset 0 and a lift of 150, the content must be at least 750 high; it is
    // enlarged when smaller, never shrunk.
    const double needed = backgroundView_->frame().height() + offset.y + lift;
    if (size.height < needed) backgroundView_->setContentSize({size.width, needed});
    backgroundView_->setContentOffset({0, offset.y + lift});
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkEtfEntrustPage::componentDidDisplay() {
    // A redemption shows the redeemable quantity in the same label, and that is asked for only
    // once a security is known, so the funds are not queried for it.
    if (entrustType_ != 2) sendFundsQuery();
    positionTable_->componentDidDisplay();
    auto model = session();
    // Accounts the session already holds are used directly; otherwise they are requested, and the
    // answer rebuilds the picker in onNetResponse.
    if (model && model->allStockAccountReq())
        rebuildAccountPicker();
    else
        send(ZkTradeConfigration::sharedManager()->netEventOfStockAccountRequest(), kSenderAccount);
}

void ZkEtfEntrustPage::componentDidDisappear() {
    // A confirmation still up when the page goes sends nothing, and no answer comes any more.
    ticket_.reset();
    // An order out still ends, told by a notice once the page is gone.
    desk_.leave();
    _resetAll();
    positionTable_->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    if (auto root = ZkViewController::sharedManager()) root->cleanModelView();
}

// --- Typing --------------------------------------------------------------------------------------

bool ZkEtfEntrustPage::textFieldShouldBeginEditing(pf::TextField& field) {
    // The account is picked, not typed: returning false keeps the field from taking the keyboard,
    // and the picker is brought up in its place.
    if (&field != accountField_.get()) return true;
    zketf::later(std::weak_ptr<ZkEtfEntrustPage>(
                     std::dynamic_pointer_cast<ZkEtfEntrustPage>(shared_from_this())),
                 &ZkEtfEntrustPage::_showAccountPickerView);
    return false;
}

bool ZkEtfEntrustPage::textFieldShouldClear(pf::TextField& field) {
    // An emptied code has nothing to search for, so the result list must not stay open over the
    // form.
    if (&field == codeField_.get()) searchView_->setHidden(true);
    return true;
}

bool ZkEtfEntrustPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    // An empty replacement is a deletion, which is allowed in every field.
    if (string.empty()) return true;
    if (&field == codeField_.get()) {
        // One letter or digit at a time, six at most.
        const size_t length =
            field.text().size() - std::min<size_t>(range.length, field.text().size());
        // The length counts what remains after the selected range is replaced: six characters with
        // one selected give 6 - 1 + 1 = 6 and pass, while a seventh added at the end is refused. A
        // paste of several characters is refused whatever its length.
        if (length + string.size() > 6 || string.size() != 1) return false;
        return std::isalnum(static_cast<unsigned char>(string[0])) != 0;
    }
    // Whole numbers in every kind: a share count, or an amount of whole currency units.
    if (&field == volumeField_.get())
        return std::string(kDigits).find(string[0]) != std::string::npos;
    return true;
}

void ZkEtfEntrustPage::textChangedOfTextField(pf::TextField& field) {
    if (&field != codeField_.get()) return;
    // The reset comes before the search: the other way round, a result delivered during the search
    // call would be wiped at once.
    _reset();
    zketf::searchTypedCode(*searchView_, codeField_->text());
}

// --- Choosing the security -----------------------------------------------------------------------

void ZkEtfEntrustPage::searchResultRecievedWithArray(const Results& results) {
    // A result is taken without a tap only when it is the single match for a complete
    // six-character code. With fewer characters or several matches the choice stays with the user.
    if (results.size() != 1 || !results[0] || codeField_->text().size() != 6) return;
    const ZkSearchCodeInfo& info = *results[0];
    if (!info.exchangeType().empty() && !info.name().empty()) {
        updateCodeForSearchInfo(info);
        return;
    }
    // The match lacks a name or an exchange, so the ETF information is asked for. The name is
    // emptied first because responseForEtfInfo judges by it: an answer without rows must not pass
    // on an old name.
    stockInfo_->setName("");
    sendEtfInfo(codeField_->text());
}

void ZkEtfEntrustPage::userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
    if (info) updateCodeForSearchInfo(*info);
}

void ZkEtfEntrustPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != positionTable_.get()) return;
    const std::string code = zketf::columnOf(maps[1], "stock_code");
    codeHandlingAttached_ = false;
    codeField_->setText(code);
    codeHandlingAttached_ = true;
    // Setting the code silently skips the reset that typing brings, so it is done here; otherwise
    // the old name, volume and security would stand beside the new code.
    _reset();
    // Only codes of six or more characters are looked up. A shorter one stays in the field without
    // a security, and _generateCheck then refuses the order.
    if (code.size() > 5) sendCodeLookup(code);
    searchView_->setHidden(true);
}

void ZkEtfEntrustPage::updateCodeForSearchInfo(const ZkSearchCodeInfo& info) {
    codeHandlingAttached_ = false;
    searchView_->setHidden(true);
    zketf::takeSecurity(*stockInfo_, info);
    codeField_->setText(info.code());
    nameLabel_->setText(info.name());
    if (!info.exchangeType().empty()) showAccountOfExchange(info.exchangeType());
    tradeInfo_->updateWithStockBasicInfo(
        ZkStockBasicInfo::initWithCode_andType(info.code(), static_cast<int16_t>(info.type())));
    // This has to follow the assignments above: the request takes the code from codeField_ and the
    // type from stockInfo_.
    sendQuoteFields();
    codeHandlingAttached_ = true;
}

// An empty exchange leaves the account field as it is, and a missing code type keeps the type
// already stored; the ETF information answer passes none.
void ZkEtfEntrustPage::takeRow(const std::string& name, const std::string& code,
                               const std::string& exchange, std::optional<int32_t> codeType) {
    stockInfo_->setName(name);
    stockInfo_->setCode(code);
    stockInfo_->setExchangeType(exchange);
    if (codeType) stockInfo_->setType(*codeType);
    nameLabel_->setText(name);
    if (!exchange.empty()) showAccountOfExchange(exchange);
    // An answer can arrive after the user has changed the code. Its quote is then not requested,
    // and since stockInfo_ holds a code other than the field's, _generateCheck lets no order
    // through.
    if (codeField_->text() == code) sendQuoteFields();
    tradeInfo_->updateWithStockBasicInfo(
        ZkStockBasicInfo::initWithCode_andType(code, static_cast<int16_t>(stockInfo_->type())));
}

void ZkEtfEntrustPage::showAccountOfExchange(const std::string& exchange) {
    auto model = session();
    auto account = model ? model->accountModelWithExchangeType(exchange) : nullptr;
    // Without an account for the exchange the field is emptied rather than left showing the
    // account of another exchange.
    accountField_->setText(account ? account->accountKey() : std::string());
}

// --- Account picker ------------------------------------------------------------------------------

void ZkEtfEntrustPage::rebuildAccountPicker() {
    auto model = session();
    auto accounts = model ? model->allStockAccountModels() : ZkUserTradeInfoModels::StockAccounts{};
    // The front() below needs a non-empty list, so this line relies on fillAccountPicker returning
    // false for an empty one.
    if (!zketf::fillAccountPicker(*accountPicker_, accounts)) return;
    // The first account is only a default: one already in the field, chosen by the user or by the
    // security's exchange, is kept.
    if (accountField_->text().empty()) accountField_->setText(accounts.front()->accountKey());
}

void ZkEtfEntrustPage::_showAccountPickerView() {
    zketf::popAccountPicker(*accountPicker_, *this, *accountField_, *accountButton_);
    const std::string key = accountField_->text();
    // The picker opens on the account now in the field. A key such as "X-123" gives an item with
    // the whole key as caption and "123" as value; a key without a dash serves as both.
    auto parts = zketf::splitText(key, '-');
    ZkDataPicker::Items items;
    if (parts.size() == 2)
        items.push_back(ZkChoiceItem::initWithCaption_value(key, parts[1]));
    else if (parts.size() == 1)
        items.push_back(ZkChoiceItem::initWithCaption_value(key, key));
    accountPicker_->setFocusWithItemArray(items);
}

void ZkEtfEntrustPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker != accountPicker_.get()) return;
    // A selection counts only when it has one item for each group of the picker and the first is
    // not null; otherwise the account stays unchanged.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() || !items[0]) return;
    accountField_->setText(items[0]->caption());
}

// --- Checks, confirmation, order -----------------------------------------------------------------

bool ZkEtfEntrustPage::_generateCheck() {
    const std::string volume = volumeField_->text();
    struct Check {
        bool failed;
        std::string message;
        std::shared_ptr<pf::TextField> field;
    };
    // A code that was typed but never found names no security the order could go to.
    const bool found = !stockInfo_->code().empty() && stockInfo_->code() == codeField_->text() &&
                       !orderExchangeType().empty();
    // The order of the entries decides which message is shown. An empty code field fails the first
    // two checks alike, and the user is told to enter a code, not that the code does not exist.
    const Check checks[] = {
        {codeField_->text().empty(), kTextNoCode, codeField_},
        {!found, kTextNoSuchCode, codeField_},
        {zketf::leadingInteger(volume) == 0, replaced(kTextZeroVolume, volumeWord()), volumeField_},
        // Whole numbers only: a fraction of a share or of a unit is no order.
        {!zketf::allDigits(volume), replaced(kTextBadVolume, volumeWord()), volumeField_},
    };
    // Only the first failure is told, and the focus goes to its field, so the user corrects one
    // thing at a time.
    for (const Check& check : checks) {
        if (!check.failed) continue;
        ZkConfigration::MessageBox(check.message);
        check.field->becomeFirstResponder();
        return false;
    }
    return true;
}

void ZkEtfEntrustPage::_submit() {
    // One confirmation at a time: the order goes with the one it showed; one order out at a time.
    if (ticket_ || desk_.busy() || !_generateCheck()) return;
    // Typing is over: the keyboard goes, and the confirmation stands alone.
    endEditing(true);
    // The values are copied now, so an answer that arrives while the alert is up and changes
    // stockInfo_ or the account field does not change the exchange, account, code or volume sent.
    ticket_ = Ticket{orderExchangeType(), stockAccountOfForm(), stockInfo_->code(),
                     stockInfo_->name(), volumeField_->text()};
    const std::string message = "股东账户:" + ticket_->stockAccount.value_or("") +
                                "\r操作类别:" + operationName() + "\r股票代码:" + ticket_->code +
                                "\r股票名称:" + ticket_->name + "\r" + volumeHint_->text() + ":" +
                                ticket_->volume;
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", message, alertRelay_, "确定", {"取消"});
    // The tag must be set before show: both alert callbacks ignore an alert that does not carry
    // it.
    alert->setTag(kTagConfirm);
    alert->show();
}

void ZkEtfEntrustPage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagConfirm) return;
    alert.titleLabel()->setFont(ZkConfigration::systemFontOfSize(20));
    auto label = alert.messageLabel();
    label->setFont(ZkConfigration::systemFontOfSize(16));
    label->setTextAlignment(pf::TextAlignment::Left);
    pf::Rect frame = label->frame();
    // Moves the left edge to 14 and keeps the right edge in place. A label at x = 20 with width
    // 240 becomes x = 14 with width 246, ending at 260 in both cases.
    frame.size.width -= 14 - frame.origin.x;
    frame.origin.x = 14;
    label->setFrame(frame);
}

void ZkEtfEntrustPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kTagConfirm) return;
    // "确定" is passed in the position of the cancel button and index 0 is read as consent. Swapping
    // the titles in _submit without changing this test would turn "取消" into an order.
    if (buttonIndex == 0 && !desk_.busy()) _finallyEntrust();
    // Released whichever button was pressed, since a ticket left behind would block every later
    // _submit; and only after the order, which is filled from it.
    ticket_.reset();
}

void ZkEtfEntrustPage::_finallyEntrust() {
    sendETFEntrustRequest();
    // The form can be cleared right after sending because the packet was filled from the ticket
    // and not from the fields.
    _resetAll();
    positionTable_->componentDidDisplay();
}

std::string ZkEtfEntrustPage::orderExchangeType() const {
    // An exchange set from outside through setExchangeType takes precedence over the one found
    // with the security.
    return exchangeType_.empty() ? stockInfo_->exchangeType() : exchangeType_;
}

std::optional<std::string> ZkEtfEntrustPage::stockAccountOfForm() const {
    // The account shown in the field comes first. Without one, the session's account for the
    // security's exchange is used, and nullopt means that neither is known.
    if (auto account = zketf::accountOfKey(accountField_->text())) return account;
    auto model = session();
    if (!model || stockInfo_->exchangeType().empty()) return std::nullopt;
    auto account = model->accountModelWithExchangeType(stockInfo_->exchangeType());
    if (!account) return std::nullopt;
    return account->stockAccount();
}

void ZkEtfEntrustPage::sendETFEntrustRequest() {
    // componentDidDisappear drops the ticket, so a confirmation answered after that ends here
    // without an order.
    if (!ticket_) return;
    const Ticket& t = *ticket_;
    // Fills the fields the three packets have in common; the branches below add only what is
    // particular to a kind. The account column is set only when an account is known.
    auto fill = [&](auto& packet) {
        if (auto model = session()) model->setLoginInfoToPacket(*packet);
        packet->setExchangeType(t.exchangeType);
        if (t.stockAccount) packet->setStockAccount(*t.stockAccount);
        packet->setStockCode(t.code);
        packet->setEntrustAmount(t.volume);
        return ZkNetEvent::initWithPacketObject(packet.get());
    };
    std::shared_ptr<ZkNetEvent> event;
    if (entrustType_ == 0) {
        auto packet = ZkEntrustConfirmPacket::init();
        // At price 1 the quantity equals the money: an entered amount of 5000 goes out as 5000 at
        // 1, which is why this kind asks for an amount.
        packet->setEntrustPrice(std::string("1"));
        packet->setEntrustBs(std::string("1"));
        packet->setEntrustProp(std::string("N"));
        packet->setEntrustType(std::string("0"));
        event = fill(packet);
    } else if (entrustType_ == 1) {
        // The volume goes in both columns: counters that reckon a creation by money read it there.
        auto packet = ZkShEtfPurchasePacket::init();
        packet->setEntrustBalance(t.volume);
        event = fill(packet);
    } else {
        auto packet = ZkShEtfRedemptionPacket::init();
        event = fill(packet);
    }
    if (!event) return;
    // The order does not pass through send(), which sets the id for the queries, so it is set
    // here.
    event->setSenderId(kSenderEntrust);
    // The form went with the confirmation; after an order the counter took or may hold, the
    // positions and the funds show what it holds.
    zkorder::OrderDesk::Order how;
    // The title identifies the order in later notices, for example "赎回 123456 1000". It is built
    // from the ticket because the form is cleared soon after.
    how.title = operationName() + " " + t.code + " " + t.volume;
    how.askAgain = [this] {
        positionTable_->componentDidDisplay();
        if (entrustType_ != 2) sendFundsQuery();
    };
    desk_.send(event, std::move(how));
}

// --- Resets --------------------------------------------------------------------------------------

void ZkEtfEntrustPage::_reset() {
    // The code and account fields are left alone because this also runs on each change of the
    // code, while the user is still typing it.
    nameLabel_->setText("");
    volumeField_->setText("");
    zketf::clearSecurity(*stockInfo_);
    tradeInfo_->updateWithStockBasicInfo(nullptr);
}

void ZkEtfEntrustPage::_resetAll() {
    _reset();
    codeHandlingAttached_ = false;
    codeField_->setText("");
    codeHandlingAttached_ = true;
    accountField_->setText("");
    searchView_->setHidden(true);
    // Must come after the account field is emptied: rebuildAccountPicker puts the first account
    // only into an empty field.
    rebuildAccountPicker();
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkEtfEntrustPage::send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    // A null event is reported as false and never sent. The sender id set here is what
    // onNetResponse later uses to find the handler.
    if (!event) return false;
    event->setSenderId(senderId);
    return sendRequest_Delegate(event);
}

void ZkEtfEntrustPage::sendQuoteFields() {
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(ZkCodeInfo::initWithCode_AndType(codeField_->text(),
                                                        static_cast<int16_t>(stockInfo_->type())));
    // Types 0 and 1 each ask for one field more than the common list; a redemption asks for the
    // common ones alone.
    if (entrustType_ == 0) packet->addReqField(62);
    if (entrustType_ == 1) packet->addReqField(52);
    for (int32_t field : {49, 2, 4, 5, 72}) packet->addReqField(field);
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderQuoteFields);
}

void ZkEtfEntrustPage::sendRedeemableQuery() {
    // Zeroed before asking, so that a failed or missing answer does not leave the amount of an
    // earlier security in place.
    availableAmount_ = 0;
    auto packet = stamped<ZkEntrustStockPacket>();
    packet->setExchangeType(orderExchangeType());
    if (auto account = stockAccountOfForm()) packet->setStockAccount(*account);
    packet->setEntrustProp(std::string("N"));
    packet->setEntrustBs(std::string("1"));
    packet->setStockCode(codeField_->text());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderRedeemable);
}

void ZkEtfEntrustPage::sendFundsQuery() {
    auto packet = stamped<ZkBankCapitalQuery>();
    packet->setMoneyType(std::string("0"));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderFunds);
}

void ZkEtfEntrustPage::sendCodeLookup(const std::string& code) {
    auto query = ZkOrvoStockExQuery::init();
    query->setCode(code);
    query->setType(0);
    query->setCount(1);
    send(ZkNetEvent::initWithPacketObject(query.get()), kSenderCodeLookup);
}

void ZkEtfEntrustPage::sendEtfInfo(const std::string& code) {
    auto query = ZkEtfCodeInfoQuery::init();
    query->setStockCode(code);
    send(ZkNetEvent::initWithPacketObject(query.get()), kSenderEtfInfo);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkEtfEntrustPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // The order's answer goes to its own listener: what comes here answers the page's queries,
    // their time-outs under their own sender ids, each told and ending nothing else.
    if (zketf::showEnvelopeFailure(*event)) return true;
    switch (event->getSenderId()) {
        case kSenderAccount:
            // The accounts held so far are cleared before the answer is taken in, so none of them
            // outlives a newer answer.
            if (auto model = session()) model->clearStockAccouts();
            ZkTradeConfigration::sharedManager()->responseForStockAccount(event);
            rebuildAccountPicker();
            break;
        case kSenderRedeemable:
            responseForRedeemable(event);
            break;
        case kSenderCodeLookup:
            responseForLookup(event);
            break;
        case kSenderQuoteFields:
            // For a redemption the quote answer serves as the signal to go on: by then the
            // security and its exchange have been stored, and the query needs both.
            if (entrustType_ == 2) sendRedeemableQuery();
            break;
        case kSenderEtfInfo:
            responseForEtfInfo(event);
            break;
        case kSenderFunds:
            responseForFunds(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkEtfEntrustPage::responseForLookup(const std::shared_ptr<ZkNetEvent>& event) {
    std::string error;
    for (const auto& info : ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error)) {
        // Each row overwrites the one before, so the last would remain; the lookup asks for a
        // single one.
        if (info) takeRow(info->name(), info->code(), info->exchangeType(), info->type());
    }
}

void ZkEtfEntrustPage::responseForEtfInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEtfCodeInfoQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    answer->beforeFirst();
    while (answer->nextRow()) {
        takeRow(answer->getStockName().value_or(""), answer->getStockCode().value_or(""),
                answer->getExchangeType().value_or(""), std::nullopt);
    }
    // The stored security is judged, not the number of rows, so an answer without rows and one
    // with an empty name or exchange both end in the message. On success the focus moves on to the
    // volume, the next thing to enter.
    if (!stockInfo_->name().empty() && !stockInfo_->exchangeType().empty()) {
        volumeField_->becomeFirstResponder();
    } else {
        ZkConfigration::MessageBox(kTextNoSuchCode);
        codeField_->becomeFirstResponder();
    }
}

void ZkEtfEntrustPage::responseForRedeemable(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustStockPacket::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // A missing amount counts as "0". The number is kept in availableAmount_, and the label shows
    // it as a whole quantity.
    availableAmount_ =
        static_cast<float>(zketf::finiteAmount(answer->getEnableAmount().value_or("0")));
    availableLabel_->setText(zketf::wholeText(availableAmount_));
}

void ZkEtfEntrustPage::responseForFunds(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkBankCapitalQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // The balance is shown as the text the answer carries, without conversion to a number; a
    // missing one empties the label, while a failed answer leaves it as it was.
    availableLabel_->setText(answer->getEnableBalance().value_or(""));
}
