/*
 * Runs the order form for buying a quoted repurchase: it lists the products, shows the chosen
 * one's terms and sends a confirmed order. The product answer fills the grid and _codeArray and
 * chooses the first product if none is chosen; choosing goes through setCodeModel, which also
 * settles the account and the renewal state, and a balance query follows. The buy button checks
 * the entry and freezes the order in ticket_, and the confirmation's dismissal sends from that
 * ticket, not from the fields. Query answers come back through onNetResponse by sender id, while
 * the order's outcome comes through the callbacks given to desk_.
 */
#include "trade/repo/ZkBjhgEntrustPage.h"

#include <algorithm>
#include <cstdio>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/packets/ZkBondRepurchasePackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkBjhgEntrustPage",
                                           "createPage:", &ZkBjhgEntrustPage::createPage);

// Shared by the form's background and its scroll view, which must lie exactly on each other;
// _layoutItems derives the field width from it, 270 - 85 = 185.
constexpr double kFormX = 220, kFormY = 265, kFormWidth = 270;

// The counter gives rates as fractions: "0.035" becomes "3.50%".
std::string percent(const std::string& rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", pf::text::floatValue(rate) * 100);
    return text;
}

// A setting may be stored as text or as an integer, so 1 and "1" both read as "1". A missing
// setting or one of another type reads as "", which callers treat as their default case.
std::string configText(const char* key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return "";
    if (value->isText()) return value->asText();
    if (value->isInteger()) return std::to_string(value->asInteger());
    return "";
}

}  // namespace

// The picker's data source holds a plain reference to this page, so the picker must let go of it
// before the page is gone.
ZkBjhgEntrustPage::~ZkBjhgEntrustPage() {
    if (confirmation_) confirmation_->setDelegate({});
    if (accountPicker_) {
        accountPicker_->setDataSource({});
        accountPicker_->setDelegate({});
    }
}

std::shared_ptr<ZkBjhgEntrustPage> ZkBjhgEntrustPage::createPage(const pf::Value& param) {
    (void)param;
    return initWithFrame({});
}

// Building is a second step after make_shared because buildViews calls shared_from_this, which
// needs an owner already in place. Layout comes last, as it places the views just made.
std::shared_ptr<ZkBjhgEntrustPage> ZkBjhgEntrustPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkBjhgEntrustPage>();
    page->setFrame(frame);
    page->buildViews();
    page->_layoutItems();
    return page;
}

// Adds a caption with its value label. The labels are kept in call order, and setCodeModel writes
// them by index, so the order of the calls is part of the contract.
std::shared_ptr<pf::Label> ZkBjhgEntrustPage::line(const std::string& title, double y) {
    auto caption = pf::Label::withFrame({22, y, 110, 32});
    caption->setFont(pf::Font::fontWithName_size("STHeitiSC-Medium", 12));
    caption->setTextAlignment(pf::TextAlignment::Right);
    caption->setBackgroundColor(pf::Color::clear());
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setText(title);
    addSubview(caption);
    lineTitles_.push_back(caption);
    auto value = pf::Label::withFrame({142, y, 68, 32});
    value->setFont(pf::Font::systemFontOfSize(12));
    value->setBackgroundColor(pf::Color::clear());
    value->setAdjustsFontSizeToFitWidth(true);
    addSubview(value);
    lineValues_.push_back(value);
    return value;
}

void ZkBjhgEntrustPage::buildViews() {
    auto self = std::static_pointer_cast<ZkBjhgEntrustPage>(shared_from_this());
    // The closures below are held by views and a relay that the page owns; a weak pointer keeps
    // them from holding the page alive.
    std::weak_ptr<ZkBjhgEntrustPage> weak = self;
    grid_ = ZkTradeTableViewEx::initWithFrame({20, 10, 704, 245});
    grid_->setRowSelectionEnable(true);
    grid_->setDelegate(std::weak_ptr<ZkTradeTableDelegate>(self));
    addSubview(grid_);
    double y = 280;
    // These six become lineValues_[0] to [5], at y 280, 324 and so on to 500. A title inserted or
    // moved here needs the same change in setCodeModel.
    for (const char* title : {"初始化日期", "品种名称", "到期年收益率", "提前购回年收益率",
                              "回购期限", "交易最少金额"}) {
        line(title, y);
        y += 44;
    }
    formUnder_ = pf::ImageView::withFrame({222, 275, 263, 270});
    formUnder_->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    addSubview(formUnder_);
    formBackground_ = pf::ImageView::withFrame({kFormX, kFormY, kFormWidth, 287});
    formBackground_->setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
    addSubview(formBackground_);
    form_ = pf::ScrollView::withFrame({kFormX, kFormY, kFormWidth, 287});
    form_->setBackgroundColor(pf::Color::clear());
    addSubview(form_);
    // Leaves the frame empty: _layoutItems places the titles by their order in formTitles_, so the
    // order of these calls fixes the rows of the form.
    auto title = [&](const std::string& text) {
        auto label = pf::Label::withFrame({});
        label->setFont(pf::Font::fontWithName_size("STHeitiSC-Medium", 14));
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setBackgroundColor(pf::Color::clear());
        label->setAdjustsFontSizeToFitWidth(true);
        label->setText(text);
        form_->addSubview(label);
        formTitles_.push_back(label);
        return label;
    };
    auto value = [&]() {
        auto label = pf::Label::withFrame({});
        label->setFont(pf::Font::systemFontOfSize(14));
        label->setBackgroundColor(pf::Color::clear());
        label->setAdjustsFontSizeToFitWidth(true);
        form_->addSubview(label);
        return label;
    };
    auto field = [&](const char* identifier) {
        auto f = pf::TextField::withFrame({});
        // An empty input view keeps the system keyboard away; digits come from keyboard_ through
        // keyVolPressed.
        f->setInputView(pf::View::withFrame({}));
        f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
        f->setTextAlignment(pf::TextAlignment::Center);
        f->setKeyboardType(pf::KeyboardType::NumberPad);
        f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        f->setFont(pf::Font::systemFontOfSize(14));
        f->setAdjustsFontSizeToFitWidth(true);
        f->setMinimumFontSize(6);
        f->setDelegate(
            std::weak_ptr<pf::TextFieldDelegate>(std::static_pointer_cast<pf::TextFieldDelegate>(
                std::static_pointer_cast<ZkBjhgEntrustPage>(shared_from_this()))));
        f->setIdentifier(identifier);
        form_->addSubview(f);
        return f;
    };
    title("股东账号");
    accountField_ = field("bjhgAccount");
    auto arrow = pf::View::withFrame({0, 0, 30, 30});
    // Touches on the arrow must reach the field beneath, whose editing request opens the account
    // picker.
    arrow->setUserInteractionEnabled(false);
    auto arrowImage = pf::ImageView::withFrame({5, 0, 30, 30});
    arrowImage->setImage(ZkConfigration::getImgFile("trade/drop_down_box2"));
    arrow->addSubview(arrowImage);
    accountField_->setRightView(arrow);
    accountField_->setRightViewMode(pf::TextFieldViewMode::Always);
    title("品种代码");
    codeValue_ = value();
    title("买入单位");
    unitValue_ = value();
    title("是否续约");
    renewalSwitch_ = pf::Switch::withFrame({});
    renewalSwitch_->setIdentifier("bjhgRenewal");
    renewalSwitch_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->switchIsChanged();
        },
        pf::ControlEventValueChanged);
    form_->addSubview(renewalSwitch_);
    // Takes the switch's place for products whose renewal is fixed; applyRenewalState shows one of
    // the two and hides the other.
    renewalLabel_ = pf::Label::withFrame({});
    renewalLabel_->setFont(pf::Font::fontWithName_size("STHeitiSC-Medium", 14));
    renewalLabel_->setTextAlignment(pf::TextAlignment::Center);
    renewalLabel_->setBackgroundColor(pf::Color::clear());
    renewalLabel_->setText("否");
    renewalLabel_->setHidden(true);
    form_->addSubview(renewalLabel_);
    title("可用额度");
    balanceValue_ = value();
    // Kept apart from the other titles because its wording depends on the entry mode: quantity in
    // mode 1, money otherwise.
    _priceHint = title(_entrustModeAmount() ? "回购数量" : "回购金额");
    entryField_ = field("bjhgEntry");
    endDateTitle_ = title("结束日期");
    // The preset end date: a day the setting names, today for "0", else a year ahead.
    const std::string preset = configText("bjhg_entrust_date");
    const double now = pf::now();
    endDateField_ = ZkDatePickerView::initWithFrame_date({}, now + 365 * 86400.0);
    if (preset == "0") {
        endDateField_ = ZkDatePickerView::initWithFrame_date({}, now);
    } else if (preset.size() == 8) {
        endDateField_->setDate(preset);
    }
    form_->addSubview(endDateField_);
    keyboard_ = ZkTradeQwertyKeyBoardView::initWithDelegate(self);
    keyboard_->setFrame({490, 270, 230, 330});
    addSubview(keyboard_);
    // Takes the handler as a member pointer and calls it through the weak pointer, so a press that
    // comes after the page is gone does nothing.
    auto button = [&](const char* text, const char* image, const pf::Color& color, double x,
                      void (ZkBjhgEntrustPage::*action)(), const char* identifier) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({x, 554, 115, 38});
        b->setTitle_forState(text, pf::ControlStateNormal);
        b->setTitleColor_forState(color, pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
        b->setIdentifier(identifier);
        b->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*action)();
            },
            pf::ControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    buyButton_ = button("买入", "trade/btn_buy", pf::Color::white(1.0), 230,
                        &ZkBjhgEntrustPage::confirmButtonPressed, "bjhgBuy");
    resetButton_ = button("重置", "trade/btn_reset", pf::Color::black(), 360,
                          &ZkBjhgEntrustPage::clearButtonPressed, "bjhgReset");
    relay_ = std::make_shared<zkcash::AlertRelay>();
    relay_->willPresent = [](pf::AlertView& alert) {
        // Other alerts keep their look; the long confirmation text reads better aligned left.
        if (alert.tag() != kConfirmTag) return;
        alert.titleLabel()->setFont(pf::Font::systemFontOfSize(20));
        alert.messageLabel()->setTextAlignment(pf::TextAlignment::Left);
    };
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto page = weak.lock();
        // An alert that is no longer the one held must not send anything.
        if (!page || &alert != page->confirmation_.get()) return;
        page->confirmation_.reset();
        // The ticket is dropped only after this call, which reads it. Whatever button was pressed,
        // the ticket is then used up and cannot be sent twice.
        if (index == 0) page->sendEntrustRequest();
        page->ticket_.reset();
    };
}

// Places row n at y = 5 + 40n: the entry field is row 5, at 205, and the end date row 6, at 245.
// The fixed positions below repeat that sum, so a new row means moving both the titles and the
// fields.
void ZkBjhgEntrustPage::_layoutItems() {
    const double w = kFormWidth - 85;
    double y = 5;
    for (size_t i = 0; i < formTitles_.size(); ++i) {
        formTitles_[i]->setFrame({10, y, 60, 30});
        y += 40;
    }
    accountField_->setFrame({75, 5, w, 30});
    codeValue_->setFrame({75, 45, w, 30});
    unitValue_->setFrame({75, 85, w, 30});
    renewalSwitch_->setFrame({75, 125, pf::Switch::kSize.width, pf::Switch::kSize.height});
    renewalLabel_->setFrame({75, 125, w, 30});
    balanceValue_->setFrame({75, 165, w, 30});
    entryField_->setFrame({75, 205, w, 30});
    endDateField_->setFrame({75, 245, w, 30});
    endDateTitle_->setHidden(!_showendDate);
    endDateField_->setHidden(!_showendDate);
    // Without the end date the content is one row of 40 shorter.
    form_->setContentSize({kFormWidth, _showendDate ? 287.0 : 247.0});
}

// Only the setting 1 means the entry is a quantity. A missing or other value means an amount of
// money, and the order then carries different columns.
bool ZkBjhgEntrustPage::_entrustModeAmount() const {
    return pf::text::intValue(configText("trade_bjhg_entrust_mode")) == 1;
}

std::string ZkBjhgEntrustPage::entryLabel() const {
    return _entrustModeAmount() ? "回购数量" : "回购金额";
}

// Checks characters only: an empty text and one with several points pass. The shape of the number
// is left to zkcash::isCompleteAmount.
bool ZkBjhgEntrustPage::_isNumber(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '\n')) return false;
    }
    return true;
}

void ZkBjhgEntrustPage::componentDidDisplay() {
    // Read again at each display, since the session's accounts may have changed; without a session
    // the earlier list stays.
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        accountArray_ = model->allStockAccountModels();
    sendRequest();
}

void ZkBjhgEntrustPage::componentDidDisappear() {
    // An account picker still open belongs to this page and is closed with it.
    if (popController_) popController_->cancelPressed(nullptr);
    // A confirmation still up when the page goes sends nothing; the order out is told by a
    // notice naming it when it ends.
    ticket_.reset();
    desk_.leave();
    ZkNetworkController::removeNetworkListener(this);
}

// Passes the page's own send as a callback, so the answer returns to this page under the given
// sender id.
bool ZkBjhgEntrustPage::sendPacket(ZkTablePacket& packet, int32_t senderId) {
    return zkcash::sendPacket(packet, senderId, [this](const std::shared_ptr<ZkNetEvent>& e) {
        return sendRequest_Delegate(e);
    });
}

// Asks for the product list. Without a logged-in user there are no session columns to fill, so
// nothing is sent.
void ZkBjhgEntrustPage::sendCodesRequest() {
    if (!ZkTradeConfigration::sharedManager()->usermodels()) return;
    auto query = ZkTradeQueryPacket::initWithSubSysNo_funId(103, 7700);
    zkcash::putSessionColumns(*query, "sys_clientver");
    query->setValue_forColumn(std::string("21"), "request_num");
    // The event is made here rather than by sendPacket because it carries an extra reserved value
    // besides the sender id.
    auto event = ZkNetEvent::initWithPacketObject(&query->tablePacket());
    event->setSenderId(kSenderCodes);
    event->setResveredData_forKey(std::string("true"), "qt");
    sendRequest_Delegate(event);
}

// Asks what can be used for the chosen product. The account may be missing, and its column then
// goes out empty.
void ZkBjhgEntrustPage::sendBalanceRequest() {
    if (!codeModel_) return;
    auto query = zktrade::stamped<ZkBjhgEnableBalanceQuery>();
    query->setStockAccount(accountModel_ ? accountModel_->stockAccount() : "");
    query->setMoneyType(std::string("0"));
    query->setExchangeType(codeModel_->exchangeType());
    query->setStockCode(codeModel_->code());
    sendPacket(*query, kSenderBalance);
}

void ZkBjhgEntrustPage::sendEntrustRequest() {
    // The ticket is gone if the page was left while the alert was up, and a busy desk still has an
    // order out; either way nothing is sent.
    if (!ticket_ || desk_.busy()) return;
    // A reference into ticket_: it must not be reset before this method ends.
    const Ticket& t = *ticket_;
    auto packet = zktrade::stamped<ZkBjhgCommitPacket>();
    packet->setStockAccount(t.stockAccount);
    packet->setExchangeType(t.exchangeType);
    packet->setStockCode(t.code);
    // In mode 1 the entry goes out as the quantity alone. Otherwise it is the money amount, and
    // the product's rate to maturity goes with it as the price.
    if (_entrustModeAmount()) {
        packet->setEntrustAmount(t.entry);
    } else {
        packet->setEntrustBalance(t.entry);
        packet->setEntrustPrice(t.rate);
    }
    packet->setPostponeFlag(std::string(t.renewal ? "1" : "0"));
    // A full yyyyMMdd date has eight characters. With renewal off the text is empty and the column
    // is left out.
    if (t.endDate.size() > 7) packet->setEndDate(t.endDate);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    event->setSenderId(kSenderEntrust);
    zkorder::OrderDesk::Order how;
    how.title = "报价回购 " + t.code + " " + t.entry;
    // The desk calls back only while the page is shown and the desk (a member) lives.
    how.tellAccepted = [this](const zkorder::Outcome& outcome) { tellAccepted(outcome); };
    // What is typed of an order is its entry; the product and the account stay chosen.
    how.clearQuantity = [this] { entryField_->setText(""); };
    how.askAgain = [this] { sendBalanceRequest(); };
    // onNetResponse has no case for kSenderEntrust; the desk tells the outcome through the
    // callbacks set above.
    desk_.send(event, std::move(how));
}

// Handles failures of the call itself in one place; the handlers below still check the answer's
// content for a refusal.
bool ZkBjhgEntrustPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const int32_t sender = event->getSenderId();
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        std::string text = event->getErrorInfo();
        // The old figure must not stand after a failed balance query. If the counter gives no
        // reason, the product is reported as not tradable.
        if (sender == kSenderBalance) {
            balanceValue_->setText("--");
            if (text.empty()) text = "系统暂不支持此代码交易";
        }
        showFailure(text);
        return true;
    }
    switch (sender) {
        case kSenderCodes:
            reponseTradeTableSearch(event);
            break;
        case kSenderBalance:
            responseForBalance(event);
            break;
        default:
            break;
    }
    return true;
}

// Turns the answer into products and grid rows, keeping the two in step.
void ZkBjhgEntrustPage::reponseTradeTableSearch(const std::shared_ptr<ZkNetEvent>& event) {
    // Emptied before the checks, so that after a failed or empty answer a row press finds no
    // product to choose.
    _dataArray.clear();
    _codeArray.clear();
    if (zkcash::failureOf(*event)) return;
    auto packet = ZkTradeQueryPacket::initWithStream(event->getMessageBody());
    auto model = ZkTradeQueryDataModel::initWithPacket(packet);
    const auto& table = model->fullDataTable();
    // Row 0 holds the column headings, so fewer than two rows means there is no product.
    if (table.size() < 2) return;
    for (size_t i = 1; i < table.size(); ++i) {
        // The model counts records from 0 without the heading: table row 1 is record 0.
        const int32_t n = static_cast<int32_t>(i - 1);
        auto text = [&](const char* column) {
            return model->contentAtRow_withColumn(n, column).value_or("");
        };
        auto product = std::make_shared<ZkBjhgCodeModel>();
        product->setCode(text("stock_code"));
        product->setName(text("stock_name"));
        product->setExchangeType(text("exchange_type"));
        product->setApptermDay(text("appterm_day"));
        product->setExpireYearRate(text("expire_year_rate"));
        product->setPreendYearRate(text("preend_year_rate"));
        product->setBondTerm(text("bond_term"));
        product->setInitDate(text("init_date"));
        product->setLowBalance(text("low_balance"));
        product->setBuyUnit(text("buy_unit"));
        product->setPostponeName(text("postpone_name"));
        product->setEnableQuota(text("enable_quota"));
        product->setUsedQuota(text("used_quota"));
        product->setMaxQuota(text("max_quota"));
        product->setBondAvlAmt(text("bond_avl_amt"));
        product->setLastContract(text("last_contract"));
        product->setBondBrkUnfrz(text("bond_brk_unfrz"));
        product->setBondDayAmt(text("bond_day_amt"));
        product->setRemark(text("remark"));
        product->setPosteponeFlag(pf::text::intValue(text("code_postpone_flag")));
        product->setEndDateFlag(text("end_date_flag") == "1");
        product->setApptermDateFlag(text("appterm_date_flag") == "1");
        product->setSearchIndex(n);
        _codeArray.push_back(product);
    }
    // The heading is row 0 of the grid, so grid row r belongs to _codeArray[r - 1];
    // tradeTableView_didSelectedAtRow relies on this.
    _dataArray.push_back(ZkTableSearchSupport::adapterCellDatas_withType(table[0], 1));
    for (size_t i = 1; i < table.size(); ++i)
        _dataArray.push_back(ZkTableSearchSupport::adapterCellDatas_withType(table[i], 0));
    grid_->setDataArray(_dataArray);
    grid_->reloadData();
    // A product already chosen stays chosen when the list is loaded again, and its balance is not
    // asked here.
    if (!codeModel_ && !_codeArray.empty()) {
        setCodeModel(_codeArray.front());
        sendBalanceRequest();
    }
}

void ZkBjhgEntrustPage::responseForBalance(const std::shared_ptr<ZkNetEvent>& event) {
    // The call can succeed while the counter refuses in the answer itself; "--" then shows that
    // there is no figure.
    if (auto failure = zkcash::failureOf(*event)) {
        balanceValue_->setText("--");
        ZkConfigration::MessageBox(*failure);
        return;
    }
    auto answer = ZkBjhgEnableBalanceQuery::initWithEvent(*event);
    balanceValue_->setText(answer->getEnableBalance().value_or(""));
}

void ZkBjhgEntrustPage::showFailure(const std::string& text) {
    pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", text, {}, "确定", {})
        ->show();
}

void ZkBjhgEntrustPage::tellAccepted(const zkorder::Outcome& outcome) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易提示", zkorder::acceptedText(outcome, kQuotedRepo.texts), {}, "", {"确定"});
    alert->setTag(kAcceptedTag);
    alert->show();
}

// Keeps the account and its shown key together; a null account empties the field.
void ZkBjhgEntrustPage::setAccountModel(std::shared_ptr<ZkStockAccountModel> m) {
    accountModel_ = std::move(m);
    accountField_->setText(accountModel_ ? accountModel_->accountKey() : "");
}

// Shows a product's terms and settles what depends on it: the account, the renewal state and the
// end date. It sends nothing; callers ask for the balance themselves.
void ZkBjhgEntrustPage::setCodeModel(const std::shared_ptr<ZkBjhgCodeModel>& model) {
    // Compares objects, not codes. After the list is loaded again the same product is a new object
    // and is shown afresh.
    if (model == codeModel_) return;
    codeModel_ = model;
    // Stands in for a null model, so clearing runs through the same lines as showing.
    const ZkBjhgCodeModel empty;
    const ZkBjhgCodeModel& p = model ? *model : empty;
    lineValues_[0]->setText(p.initDate());
    lineValues_[1]->setText(p.name());
    lineValues_[2]->setText(percent(p.expireYearRate()));
    lineValues_[3]->setText(percent(p.preendYearRate()));
    lineValues_[4]->setText(p.bondTerm());
    lineValues_[5]->setText(p.lowBalance());
    codeValue_->setText(p.code());
    unitValue_->setText(p.buyUnit().empty() ? "" : p.buyUnit() + "元");
    // The account follows the product's market. With no session or no account for that market it
    // becomes null, and the buy button then refuses the order.
    std::shared_ptr<ZkStockAccountModel> account;
    if (auto user = ZkTradeConfigration::sharedManager()->usermodels();
        user && !p.exchangeType().empty())
        account = user->accountModelWithExchangeType(p.exchangeType());
    setAccountModel(account);
    // Both must be set before applyRenewalState, which reads them rather than the model.
    codePostponeFlag_ = p.posteponeFlag();
    endDateFlag_ = p.endDateFlag();
    // A new product asks its own figures.
    balanceValue_->setText("");
    applyRenewalState();
}

// States 1 and 3 let the customer choose, starting off and on. State 2 shows the fixed text "是",
// state 0 "否".
void ZkBjhgEntrustPage::applyRenewalState() {
    const bool switchShown = codePostponeFlag_ == 1 || codePostponeFlag_ == 3;
    renewalSwitch_->setHidden(!switchShown);
    renewalLabel_->setHidden(switchShown);
    renewalLabel_->setText(codePostponeFlag_ == 2 ? "是" : "否");
    // Set even while hidden, since confirmButtonPressed takes the renewal from the switch: in
    // state 2 it is unseen but on.
    renewalSwitch_->setOn(codePostponeFlag_ == 2 || codePostponeFlag_ == 3);
    // Called directly so that the end date follows the new product without a touch on the switch.
    switchIsChanged();
}

// Keeps the end date in line with the switch. Off means no date, on with a pickable date shows the
// field, and on without one takes the fixed kForever.
void ZkBjhgEntrustPage::switchIsChanged() {
    if (!renewalSwitch_->isOn()) {
        _showendDate = false;
        endDateString_.clear();
    } else if (endDateFlag_) {
        // endDateString_ is not filled here; the date is read from the field when the buy button
        // is pressed.
        _showendDate = true;
    } else {
        _showendDate = false;
        endDateString_ = kForever;
    }
    _layoutItems();
}

void ZkBjhgEntrustPage::tradeTableView_didSelectedAtRow(pf::View& grid, int row) {
    (void)grid;
    // The heading row and rows beyond the product list choose nothing.
    if (row <= 0 || static_cast<size_t>(row - 1) >= _codeArray.size()) return;
    setCodeModel(_codeArray[static_cast<size_t>(row - 1)]);
    sendBalanceRequest();
}

// Leaves no product chosen: the buy button then refuses, and the next product answer chooses its
// first row again.
void ZkBjhgEntrustPage::_clearDisplay() {
    accountModel_.reset();
    setCodeModel(nullptr);
    entryField_->setText("");
    unitValue_->setText("");
}

// Checks run from the entry to the product to the account. The first that fails shows its message
// and returns before a ticket is made.
void ZkBjhgEntrustPage::confirmButtonPressed() {
    entryField_->resignFirstResponder();
    // While an alert is up or an order is out a second press is ignored; it would otherwise
    // overwrite the ticket being confirmed.
    if (confirmation_ || desk_.busy()) return;
    const std::string label = entryLabel();
    const std::string entry = entryField_->text();
    if (pf::text::intValue(entry) == 0) {
        ZkConfigration::MessageBox(label + "不能为0或空，请确认并重新输入！");
        return;
    }
    if (!_isNumber(entry)) {
        ZkConfigration::MessageBox(label + "中包含非法字符，请重新输入");
        return;
    }
    if (!zkcash::isCompleteAmount(entry)) {
        ZkConfigration::MessageBox(label + "格式不正确，请重新输入");
        return;
    }
    if (!codeModel_) {
        ZkConfigration::MessageBox("请选择回购品种");
        return;
    }
    if (!accountModel_) {
        ZkConfigration::MessageBox("没有该市场的股东账号");
        return;
    }
    // With the field hidden, endDateString_ keeps what switchIsChanged left: empty or kForever.
    if (_showendDate) endDateString_ = endDateField_->shownDateStringByFormat("yyyyMMdd");
    // A copy of the inputs: changes made while the alert is up do not reach the order. The values
    // are matched to the ticket's members by position, so their order counts.
    ticket_ = Ticket{accountModel_->stockAccount(),
                     accountModel_->exchangeType().value_or(""),
                     codeModel_->code(),
                     entry,
                     codeModel_->expireYearRate(),
                     renewalSwitch_->isOn(),
                     endDateString_};
    // Built from the ticket wherever it has the value, so the customer confirms what will be sent;
    // the product name is for display only and comes from the model.
    const std::string message =
        "尊敬的投资者，报价回购业务的约定利率可能与其他市场利率存在偏差，请注意其中的风险。\r"
        "买卖方向:买入\r品种代码:" +
        ticket_->code + "\r品种名称:" + codeModel_->name() + "\r股东账号:" + ticket_->stockAccount +
        (ticket_->renewal ? "\r是否续约:是" : "\r是否续约:否") + "\r" + label + ":" +
        ticket_->entry;
    confirmation_ = zkcash::showConfirmation("交易确认", message, relay_, kConfirmTag);
}

// Feeds the account picker straight from the page's accountArray_. It holds the page by plain
// reference, so it must not be called once the page is gone.
class ZkBjhgEntrustPage::PickerRoles : public pf::PickerViewDataSource,
                                       public pf::PickerViewDelegate {
public:
    explicit PickerRoles(ZkBjhgEntrustPage& page) : page_(page) {}
    int numberOfComponentsInPickerView(pf::PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(pf::PickerView&, int) override {
        return static_cast<int>(page_.accountArray_.size());
    }
    std::string pickerView_titleForRow_forComponent(pf::PickerView&, int row, int) override {
        if (row < 0 || static_cast<size_t>(row) >= page_.accountArray_.size()) return "";
        return page_.accountArray_[static_cast<size_t>(row)]->accountKey();
    }

private:
    ZkBjhgEntrustPage& page_;
};

void ZkBjhgEntrustPage::showChoicePickerWithType(int type) {
    (void)type;
    // Built at the first opening and reused afterwards.
    if (!popController_) {
        pickerRoles_ = std::make_shared<PickerRoles>(*this);
        popController_ = ZkCustomPopController::init();
        popController_->setDelegate(std::weak_ptr<ZkCustomPopControllerDelegate>(
            std::static_pointer_cast<ZkBjhgEntrustPage>(shared_from_this())));
        accountPicker_ = pf::PickerView::withFrame({0, 44, 260, 216});
        accountPicker_->setShowsSelectionIndicator(true);
        accountPicker_->setDataSource(pickerRoles_);
        accountPicker_->setDelegate(pickerRoles_);
        popController_->setCustomView(accountPicker_);
    }
    popController_->setTitle("选择股东账户");
    // The accounts may have been replaced since the last opening, so the rows are read anew each
    // time.
    accountPicker_->reloadAllComponents();
    const int rows = static_cast<int>(accountArray_.size());
    if (rows > 0) {
        const int current = accountModel_ ? accountModel_->index() : 0;
        // The account's own index serves as its row. The clamp covers an index past the list: 5
        // with three rows selects row 2.
        accountPicker_->selectRow_inComponent_animated(std::clamp(current, 0, rows - 1), 0, false);
    }
    // The popover is anchored to the field, so it is opened only while the field is in a window.
    if (accountField_->window()) popController_->popFromView_inView({80, 20, 1, 1}, *accountField_);
}

void ZkBjhgEntrustPage::doneOnPopController(ZkCustomPopController& controller) {
    (void)controller;
    if (accountArray_.empty()) return;
    const int row = accountPicker_->selectedRowInComponent(0);
    // A row outside the list falls back to the first account, which exists because an empty list
    // returned above.
    const size_t at =
        row >= 0 && static_cast<size_t>(row) < accountArray_.size() ? static_cast<size_t>(row) : 0;
    // Choosing an account asks nothing of the counter.
    setAccountModel(accountArray_[at]);
}

// Adds at the end of the text, and only while the entry field is being edited; other key presses
// are dropped.
void ZkBjhgEntrustPage::keyVolPressed(const std::string& text) {
    if (entryField_->isEditing()) entryField_->setText(entryField_->text() + text);
}

// Removes at the end, where keyVolPressed adds. The check for empty is needed, as pop_back on an
// empty string is undefined.
void ZkBjhgEntrustPage::keyDelPressed() {
    std::string text = entryField_->text();
    if (!text.empty()) {
        text.pop_back();
        entryField_->setText(text);
    }
}

// Gives the entry field the focus, without which keyVolPressed ignores digits.
void ZkBjhgEntrustPage::keyEnterPressed() {
    entryField_->becomeFirstResponder();
}

// The account is picked, never typed: a touch opens the picker and editing is refused.
bool ZkBjhgEntrustPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == accountField_.get()) {
        showChoicePickerWithType(0);
        return false;
    }
    return true;
}

bool ZkBjhgEntrustPage::textFieldShouldReturn(pf::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool ZkBjhgEntrustPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& replacement) {
    // Digits from keyboard_ are set on the field directly by keyVolPressed, so
    // confirmButtonPressed checks the complete entry once more.
    return zkcash::acceptsFieldChange(field, entryField_.get(), range, replacement);
}
