/*
 * Runs the ETF subscription page in two variants: type 1 pays with cash, type 0 hands in a
 * component stock. Typed codes, search results and tapped position rows fill the form and send
 * queries, and onNetResponse sorts the answers by sender id into the labels and account pickers.
 * Confirming freezes the form into ticket_, and only that ticket feeds the order, which goes out
 * through desk_, one at a time. Fields that only one variant has are null in the other, so shared
 * code tests them first. Alerts report back through alertRelay_ and are told apart by their tags.
 */
#include "trade/etf/ZkEtfPurchase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/bank/ZkMultiBankParts.h"
#include "trade/etf/ZkEtfAlertRelay.h"
#include "trade/etf/ZkEtfFormText.h"
#include "trade/etf/ZkEtfPageParts.h"
#include "trade/frame/ZkStockTradeInfoView.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Ties the class name and the maker's selector to createPage, so the page can be made by name. It
// registers when the program's static objects are constructed.
const ZkComponentClassRegistrar kRegistrar(ZkEtfPurchase::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkEtfPurchase::createPage);

using zktrade::session;
using zktrade::stamped;

// A missing key reads as an empty text, so a comparison with "1" is simply false for it.
std::string configText(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

}  // namespace

// The dialogs pick these by index, so the order is fixed: 0 to 2 belong to
// systemDefalutFundRiskAlert, 3 to showFundRiskAlert and to status 3 of fundRiskTolvane, 4 to its
// status 0 and 5 to its status 2.
const char* const ZkEtfPurchase::kRiskTexts[6] = {
    "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测评\n"
    "\"确定\" "
    "跳转到风险评测页面\n\"取消\"请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n",
    "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测评，"
    "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n",
    "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测评\n"
    "\"确定\" 系统将默认设置您的风险等级\n\"取消\"请您先通过网站或者到营业部进行风险评测\n"
    "请注意投资风险!\n",
    "客户风险评测结果已过有效期：您的风险评测结果已过有效期\n\"确定\" "
    "您原风险评测结果将继续有效并被保留\n\"取消\"请您先通过网站或者到营业部进行风险评测\n"
    "请注意投资风险!\n",
    "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测评\n"
    "\"确定\" 系统将默认您的风险评测结果为保守型\n\"取消\"请您先通过网站或者到营业部进行风险评测\n"
    "请注意投资风险!\n",
    "客户风险评测结果为默认评测：您未主动进行测评，是否继续默认为保守型!\n \"确定\" 继续交易\n"
    "\"取消\" 请您先通过网站或到营业部进行风险评测。\n请注意投资风险!\n",
};

ZkEtfPurchase::ZkEtfPurchase(const pf::Rect& frame) : ZkViewPage(frame) {}

ZkEtfPurchase::~ZkEtfPurchase() {
    // The page has several base classes, and each may sit at another address. The casts settle
    // which one is passed, here the view for the notifications and below the listener for the
    // network.
    pf::NotificationCenter::defaultCenter().removeObserver(static_cast<const pf::View*>(this));
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkEtfPurchase> ZkEtfPurchase::initWithFrame_AndPurchseType(const pf::Rect& frame,
                                                                           int32_t purchaseType) {
    // The page is built only after make_shared, because build calls shared_from_this, which has no
    // owner to share inside the constructor. Every type other than 1 becomes 0.
    auto page = std::make_shared<ZkEtfPurchase>(frame);
    page->purchaseType_ = purchaseType == 1 ? 1 : 0;
    page->build();
    return page;
}

// The argument is not used: a page made by name starts as the share variant, and setPurchseType
// can switch it afterwards.
std::shared_ptr<pf::Object> ZkEtfPurchase::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(
        initWithFrame_AndPurchseType(ZkTradeFuncPageMaker::detailFrame(), 0));
}

void ZkEtfPurchase::setPurchseType(int32_t type) {
    // Unknown types are ignored, and the type already shown costs no rebuild. A real change makes
    // new fields, so the typed texts go with the old ones. Before the form exists the type is only
    // noted, and build uses it.
    if (type != 0 && type != 1) return;
    if (type == purchaseType_ && formBuilt_) return;
    purchaseType_ = type;
    if (formBuilt_) {
        buildForm();
        layOut();
    }
}

// --- Building ------------------------------------------------------------------------------------

void ZkEtfPurchase::build() {
    // The page hands itself to its children as a weak pointer, so that a child it owns does not
    // keep it alive in return.
    auto self = std::dynamic_pointer_cast<ZkEtfPurchase>(shared_from_this());
    alertRelay_ = std::make_shared<ZkEtfAlertRelay<ZkEtfPurchase>>(self);
    mainView_ = pf::ScrollView::withFrame({});
    mainView_->setBackgroundColor(pf::Color::clear());
    addSubview(mainView_);
    positionTable_ = zketf::positionsTable(std::weak_ptr<TableRowOnClickDelegate>(self));
    mainView_->addSubview(positionTable_);
    tradeInfo_ = ZkStockTradeInfoViewCtrller::initWithCode_AndType(std::string(), 1);
    tradeInfo_->setDelegate(std::weak_ptr<ZkStockTradeInfoDelegate>(self));
    mainView_->addSubview(tradeInfo_->view());
    // Added before the form view, so the background picture lies beneath the rows.
    formBackground_ = pf::ImageView::withFrame({});
    mainView_->addSubview(formBackground_);
    formView_ = pf::ScrollView::withFrame({});
    formView_->setBackgroundColor(pf::Color::clear());
    mainView_->addSubview(formView_);
    keyboardView_ = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::weak_ptr<ZkTradeQwertyKeyboardDelegate>(self));
    keyboardView_->setHidden(true);
    mainView_->addSubview(keyboardView_);
    // Both pickers report to the same delegate method, which tells them apart by address.
    for (auto* picker : {&_accountPicker, &_purchaseAccountPicker}) {
        *picker = ZkDataPicker::init();
        (*picker)->setCaption("请选择");
        (*picker)->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    }
    // layOut touches the views made above and the rows made by buildForm, so it has to come last.
    buildForm();
    layOut();
    // The handler keeps only a weak pointer: a notification may arrive after the page is gone, and
    // then it does nothing.
    std::weak_ptr<pf::Object> weak = std::static_pointer_cast<pf::View>(self);
    pf::NotificationCenter::defaultCenter().addObserver(
        weak, pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
            if (auto page = std::dynamic_pointer_cast<ZkEtfPurchase>(weak.lock()))
                page->_keyboardHide();
        });
}

// Undoes the scrolling of textFieldShouldBeginEditing. The taller content size stays, but with
// scrolling switched off the page rests at its top.
void ZkEtfPurchase::_keyboardHide() {
    mainView_->setContentOffset_animated({0, 0}, true);
    mainView_->setScrollEnabled(false);
}

// Makes the rows for the current purchaseType_ and can run again when the type changes. Rows are
// paired by index: each caption must be followed by exactly one value or field before the next
// caption, or layOut puts controls beside the wrong text. The confirm and reset buttons sit on
// mainView_, outside the form view, and are therefore removed one by one.
void ZkEtfPurchase::buildForm() {
    // A copy of the list, because removing a view changes the form's own list while the loop is
    // running.
    const auto views = formView_->subviews();
    for (const auto& view : views) view->removeFromSuperview();
    if (confirmButton_) confirmButton_->removeFromSuperview();
    if (resetButton_) resetButton_->removeFromSuperview();
    captions_.clear();
    controls_.clear();
    // These exist in one variant only. They must be null when the other is built, since the rest
    // of the page reads null as "this form has no such row".
    stockCodeField_.reset();
    stockNameLabel_.reset();
    upperLabel_.reset();
    lowerLabel_.reset();
    searchView_.reset();
    auto self = std::dynamic_pointer_cast<ZkEtfPurchase>(shared_from_this());
    std::weak_ptr<ZkEtfPurchase> weak = self;
    const bool cash = purchaseType_ == 1;

    auto label = [&](const std::string& text, double size = 14) {
        return zketf::formLabel(*formView_, text, size);
    };
    // Three captions keep the label's default colour, the others are set to dark grey.
    auto caption = [&](const std::string& text) {
        auto l = label(text);
        if (text != "股东账号" && text != "认购上限" && text != "认购下限")
            l->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        captions_.push_back(l);
        return l;
    };
    auto value = [&](const std::string& text, bool shrink, double size = 14) {
        auto l = label(text, size);
        l->setTextAlignment(pf::TextAlignment::Left);
        if (shrink) l->setAdjustsFontSizeToFitWidth(true);
        controls_.push_back(l);
        return l;
    };
    auto field = [&](const std::string& placeholder) {
        auto f =
            zketf::formField(*formView_, placeholder, std::weak_ptr<pf::TextFieldDelegate>(self));
        controls_.push_back(f);
        return f;
    };
    // Typing reaches _generateTextChanged only while editHandling_ is set, so texts written by
    // setWithoutEditHandling start no query. The weak pointer covers a page that has already gone.
    auto onChange = [&](const std::shared_ptr<pf::TextField>& f) {
        f->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                auto page = weak.lock();
                if (page && page->editHandling_)
                    page->_generateTextChanged(static_cast<pf::TextField&>(sender));
            },
            pf::ControlEventEditingChanged);
    };
    auto onTap = [&](const std::shared_ptr<pf::Button>& b, void (ZkEtfPurchase::*fn)()) {
        zkbank::onTap(b, weak, fn);
    };

    caption("股东账号");
    accountField_ = field("");
    accountButton_ = zketf::addAccountDropDown(*accountField_);
    onTap(accountButton_, &ZkEtfPurchase::_showAccountPickerView);
    caption("认购代码");
    offerCodeField_ = field("请输入认购代码");
    onChange(offerCodeField_);
    caption("认购名称");
    offerNameLabel_ = value("", false);
    if (cash) {
        availableCaption_ = caption("可用资金");
        availableLabel_ = value("--", true);
        caption("认购上限");
        upperLabel_ = value("--", true, 15);
        caption("认购下限");
        lowerLabel_ = value("--", true, 15);
        volumeCaption_ = caption("认购金额");
        volumeField_ = field("请输入认购金额");
    } else {
        caption("股票代码");
        stockCodeField_ = field("请输入股票代码");
        onChange(stockCodeField_);
        caption("证券名称");
        stockNameLabel_ = value("", false);
        availableCaption_ = caption("可换数量");
        availableLabel_ = value("--", true);
        volumeCaption_ = caption("委托数量");
        volumeField_ = field("请输入委托数量");
    }
    // A long amount shrinks to fit, down to 8 points, so its digits stay visible.
    volumeField_->setAdjustsFontSizeToFitWidth(true);
    volumeField_->setMinimumFontSize(8);
    quanbuButton_ = zkform::rowButton(*formView_, "全部");
    onTap(quanbuButton_, &ZkEtfPurchase::_quanbuPressed);
    // Added after all the rows, so the opened list covers the ones below the stock code instead of
    // lying under them.
    if (stockCodeField_) {
        searchView_ =
            zketf::addSearchDropDown(*formView_, std::weak_ptr<ZkTradeSearchDelegate>(self));
    }

    auto button = [&](const std::string& title, const pf::Color& color, const char* image) {
        auto b = zketf::addFormButton(*mainView_, ZkStyle::titleFontOnPicture(color), color, image);
        b->setTitle_forState(title, pf::ControlStateNormal);
        return b;
    };
    // A risk dialog may have disabled the old button, and a rebuild must not switch it on again.
    // On the first build there is no old button and the new one starts enabled.
    const bool enabled = !confirmButton_ || confirmButton_->isEnabled();
    confirmButton_ = button(cash ? "认购" : "换购", pf::Color::white(1), "trade/btn_buy");
    confirmButton_->setEnabled(enabled);
    onTap(confirmButton_, &ZkEtfPurchase::_sumbit);
    resetButton_ = button("重置", pf::Color::black(), "trade/btn_reset");
    onTap(resetButton_, &ZkEtfPurchase::_resetButtonPressed);
    offerCodeField_->setIdentifier("etf-offer-code");
    if (stockCodeField_) stockCodeField_->setIdentifier("etf-stock-code");
    volumeField_->setIdentifier("etf-purchase-volume");
    confirmButton_->setIdentifier("etf-purchase-confirm");
    formBuilt_ = true;
}

void ZkEtfPurchase::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The views do not exist before build, so an earlier frame only reaches the base class. build
    // does its own layout at the end.
    if (formBuilt_) layOut();
}

void ZkEtfPurchase::layOut() {
    mainView_->setFrame(bounds());
    mainView_->setContentSize(bounds().size);
    positionTable_->setFrame({20, 10, 704, 245});
    tradeInfo_->setFrame({20, 265, 190, 328});
    keyboardView_->setFrame({500, 265, 224, 328});
    const double x = 220, y = 265;
    const int w = 270, h = 328;
    double top = 5;
    // Rows start at 5 and follow every 40 points: 5, 45, 85 and so on. The available value is 140
    // wide instead of 185 to make room for the 全部 button, which starts at 198 and ends at 260 like
    // the full-width controls.
    for (size_t i = 0; i < captions_.size() && i < controls_.size(); ++i) {
        captions_[i]->setFrame({10, top, 60, 30});
        const bool available = controls_[i] == availableLabel_;
        controls_[i]->setFrame({75, top, available ? w - 130.0 : w - 85.0, 30});
        if (available) quanbuButton_->setFrame({w - 72.0, top, 62, 32});
        top += 40;
    }
    // Takes back the last step, then adds that row's height and a margin of 10. Seven rows leave
    // top at 285, the last row starts at 245, and the content is 285 high.
    const double content = top - 40 + 30 + 10;
    zkform::layOutFormBox(*formBackground_, *formView_, x, y, w, content);
    // The button lives inside the field, so it is placed in the field's coordinates: with a width
    // of 185 it starts at 155.
    const pf::Rect account = accountField_->frame();
    accountButton_->setFrame({account.size.width - 30, 0, 30, 29});
    if (searchView_) {
        // The list hangs from the lower edge of the stock code field and is as wide as it. It
        // needs the field's frame, so it comes after the loop over the rows.
        const pf::Rect code = stockCodeField_->frame();
        searchView_->setFrame(
            {code.origin.x, code.origin.y + code.size.height, code.size.width, 100});
    }
    zkform::layOutFormButtons(*confirmButton_, *resetButton_, x, y, w, h);
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkEtfPurchase::componentDidDisplay() {
    // Cash funds are asked for anew at each display, while the accounts below are requested only
    // if the session does not have them yet.
    _refresh();
    ZkFundBusinessSupport::sharedManager()->setDelegate(
        std::dynamic_pointer_cast<CallBackDateResolveFinishedDelegate>(
            static_cast<pf::View*>(this)->shared_from_this()));
    auto model = session();
    // Only the field's text is set here, not accountModel_. payingAccount later finds the account
    // again from that text.
    if (model && model->allStockAccountReq()) {
        accountArray_ = model->allStockAccountModels();
        if (!accountArray_.empty()) {
            setPicker(_accountPicker, accountArray_);
            accountField_->setText(accountArray_.front()->accountKey());
        }
    } else {
        // The answer comes back to onNetResponse under kSenderAccount, which fills the picker
        // then.
        send(ZkTradeConfigration::sharedManager()->netEventOfStockAccountRequest(), kSenderAccount);
    }
    positionTable_->componentDidDisplay();
}

void ZkEtfPurchase::componentDidDisappear() {
    // A confirmation still up when the page goes sends nothing, and no answer comes any more.
    ticket_.reset();
    // A subscription out still ends, told by a notice once the page is gone.
    desk_.leave();
    // Runs after the ticket is dropped and the desk is left, and empties the form so that the page
    // comes back without the old codes and amount.
    _resetAll();
    positionTable_->componentDidDisappear();
    // Another page may have taken the helper over meanwhile: leave it to that page.
    auto helper = ZkFundBusinessSupport::sharedManager();
    if (helper->delegate().get() == static_cast<CallBackDateResolveFinishedDelegate*>(this))
        helper->setDelegate({});
    helper->cancleNetworkListener();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkEtfPurchase::_refresh() {
    // Only the cash form shows a balance of its own. The share form's available count depends on a
    // stock and is asked for once that is chosen.
    if (purchaseType_ == 1) sendBankCapitalQuery();
}

// --- Accounts ------------------------------------------------------------------------------------

void ZkEtfPurchase::setPicker(const std::shared_ptr<ZkDataPicker>& picker,
                              const std::vector<std::shared_ptr<ZkStockAccountModel>>& accounts) {
    // An empty account list leaves the picker's earlier choices in place.
    if (picker) zketf::fillAccountPicker(*picker, accounts);
}

void ZkEtfPurchase::popPicker(const std::shared_ptr<ZkDataPicker>& picker,
                              const std::string& focusValue) {
    zketf::popAccountPicker(*picker, *this, *accountField_, *accountButton_);
    // The picker's values are bare account numbers, so the entry to focus is described by its
    // value alone and carries no caption.
    picker->setFocusWithItemArray(
        ZkDataPicker::Items{ZkChoiceItem::initWithCaption_value("", focusValue)});
}

void ZkEtfPurchase::_showAccountPickerView() {
    // "上海-A123" focuses A123 and a text without a hyphen is used whole. An empty field still opens
    // the picker, with nothing to focus. A text with more than one hyphen names no clear account,
    // so nothing opens.
    const std::string text = accountField_->text();
    auto parts = zketf::splitText(text, '-');
    if (parts.size() != 1 && parts.size() != 2) return;
    popPicker(_accountPicker, parts.back());
}

void ZkEtfPurchase::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // A usable choice has one item for each group of the picker; anything else is ignored.
    if (items.empty() || items.size() != picker.choiceGroupArray().size()) return;
    auto model = session();
    for (const auto& item : items) {
        if (!item) continue;
        std::shared_ptr<ZkStockAccountModel> found;
        // Looks the number up among all the session's accounts and keeps the last match. Without a
        // session the list is empty and found stays null, so payingAccount falls back on the
        // field's text.
        for (const auto& account :
             model ? model->allStockAccountModels() : ZkUserTradeInfoModels::StockAccounts{})
            if (account->stockAccount() == item->value()) found = account;
        // Only the account picker writes to the form. The purchase picker's choice has no field
        // and is kept in purchaseAccountModel_ for the share order.
        if (&picker == _accountPicker.get()) {
            accountField_->setText(item->caption());
            accountModel_ = found;
        } else if (&picker == _purchaseAccountPicker.get()) {
            purchaseAccountModel_ = found;
        }
    }
}

std::shared_ptr<ZkStockAccountModel> ZkEtfPurchase::payingAccount() const {
    // A picked or matched model wins; otherwise the field's text is resolved against the session,
    // so "上海-A123" looks for A123. Null means no session, no readable account number or no match.
    if (accountModel_) return accountModel_;
    // The account the field shows is the one the order carries, picked or not.
    auto account = zketf::accountOfKey(accountField_->text());
    auto model = session();
    if (!account || account->empty() || !model) return nullptr;
    for (const auto& m : model->allStockAccountModels())
        if (m->stockAccount() == *account) return m;
    return nullptr;
}

std::shared_ptr<ZkStockAccountModel> ZkEtfPurchase::componentAccount() const {
    // The account of the form comes first. The session's account for the stock's exchange is only
    // the fallback.
    if (auto paying = payingAccount()) return paying;
    auto model = session();
    return model ? model->accountModelWithExchangeType(stockInfo_->exchangeType()) : nullptr;
}

// --- Typing --------------------------------------------------------------------------------------

bool ZkEtfPurchase::textFieldShouldBeginEditing(pf::TextField& field) {
    // Adds 300 points so the lower rows can scroll clear of the keyboard. The sum starts from the
    // frame and not from the content size, so moving from field to field does not make the page
    // grow each time.
    const pf::Size size = mainView_->frame().size;
    mainView_->setContentSize({size.width, size.height + 300});
    mainView_->setScrollEnabled(true);
    // The account field refuses the keyboard and opens its picker instead, once this event is
    // over.
    if (&field == accountField_.get()) {
        zketf::later(std::weak_ptr<ZkEtfPurchase>(
                         std::dynamic_pointer_cast<ZkEtfPurchase>(shared_from_this())),
                     &ZkEtfPurchase::_showAccountPickerView);
        return false;
    }
    // The form starts at 265, so an offset of 262 brings its top to the edge, and 304 goes further
    // for the amount in the last row. In the cash form stockCodeField_ is null and matches no
    // field.
    if (&field == offerCodeField_.get() || &field == stockCodeField_.get())
        mainView_->setContentOffset_animated({0, 262}, true);
    else if (&field == volumeField_.get())
        mainView_->setContentOffset_animated({0, 304}, true);
    return true;
}

bool ZkEtfPurchase::textFieldShouldClear(pf::TextField& field) {
    // Clearing the stock code leaves nothing to list, so the drop-down closes at once. The
    // clearing itself is allowed for every field.
    if (searchView_ && &field == stockCodeField_.get()) searchView_->setHidden(true);
    return true;
}

bool ZkEtfPurchase::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    // An empty replacement is a deletion, which is allowed everywhere.
    if (string.empty()) return true;
    const std::string& now = field.text();
    // The length left once the replaced range is gone. The min keeps the unsigned subtraction from
    // wrapping if the range is longer than the text.
    const size_t kept = now.size() - std::min<size_t>(range.length, now.size());
    if (&field == offerCodeField_.get() || &field == stockCodeField_.get()) {
        // Codes are typed one character at a time up to six. With six in the field and none
        // selected a seventh is refused; with two of them selected, four are kept and the new one
        // makes five.
        if (kept + string.size() > 6 || string.size() != 1) return false;
        // The character tests are undefined for negative values, which a plain char may hold,
        // hence the unsigned type. Offer codes take letters and digits, stock codes digits only.
        const auto c = static_cast<unsigned char>(string[0]);
        return &field == offerCodeField_.get() ? std::isalnum(c) != 0 : std::isdigit(c) != 0;
    }
    if (&field == volumeField_.get()) {
        // Shares go in whole numbers; cash may carry one decimal point.
        const size_t dot = now.find('.');
        const bool coversDot = dot != std::string::npos && range.location <= dot &&
                               dot <= range.location + range.length;
        const std::string allowed = purchaseType_ == 1 && (dot == std::string::npos || coversDot)
                                        ? "0123456789."
                                        : "0123456789";
        return allowed.find(string[0]) != std::string::npos;
    }
    return true;
}

void ZkEtfPurchase::setWithoutEditHandling(const std::shared_ptr<pf::TextField>& field,
                                           const std::string& text) {
    // A text set by code must not look like typing, or it would start the query or search that its
    // caller handles itself. The flag covers just this one call and is set again right after it.
    editHandling_ = false;
    field->setText(text);
    editHandling_ = true;
}

void ZkEtfPurchase::_generateTextChanged(pf::TextField& field) {
    if (&field == offerCodeField_.get()) {
        // Shorter codes are not worth a query. Typing stops at six characters, so the request goes
        // out on the sixth.
        if (field.text().size() > 5) sendETFInfoRequest();
        return;
    }
    // Only the share form has a search, so on the cash form the method ends here.
    if (!searchView_ || &field != stockCodeField_.get()) return;
    zketf::searchTypedCode(*searchView_, field.text());
}

// --- The component stock -------------------------------------------------------------------------

void ZkEtfPurchase::searchResultRecievedWithArray(const Results& results) {
    // Acts only when a full six-character code has led to exactly one result. In all other cases
    // the list stays for the user to tap.
    if (!stockCodeField_ || results.size() != 1 || !results[0] ||
        stockCodeField_->text().size() != 6)
        return;
    // A result without an exchange or a name is no tradable match: the field is emptied without
    // starting a new search, and the user is told.
    if (!results[0]->exchangeType().empty() && !results[0]->name().empty()) {
        updateCodeForSearchInfo(*results[0]);
        volumeField_->becomeFirstResponder();
        return;
    }
    setWithoutEditHandling(stockCodeField_, "");
    searchView_->setHidden(true);
    ZkConfigration::MessageBox(kTextNoSuchCode);
}

void ZkEtfPurchase::userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) {
    // A tapped entry is taken directly, without the length and name checks that a lone search
    // result goes through.
    if (!info || !stockCodeField_) return;
    updateCodeForSearchInfo(*info);
    volumeField_->becomeFirstResponder();
}

void ZkEtfPurchase::updateCodeForSearchInfo(const ZkSearchCodeInfo& info) {
    searchView_->setHidden(true);
    // Compared before takeSecurity overwrites the old values. A new security is searched once more
    // below; when that answer returns here with the same code and type, same is true and no
    // further search starts.
    const bool same = info.code() == stockInfo_->code() && info.type() == stockInfo_->type();
    zketf::takeSecurity(*stockInfo_, info);
    setWithoutEditHandling(stockCodeField_, info.code());
    stockNameLabel_->setText(info.name());
    // Narrows the accounts to those of the stock's exchange and shows the matching one. Without a
    // match the field is emptied, so it does not go on showing an account of another exchange.
    if (auto model = session()) {
        accountArray_ = model->getAllStockAccountModelsWithType(info.exchangeType());
        setPicker(_accountPicker, accountArray_);
        accountModel_ = model->accountModelWithExchangeType(info.exchangeType());
        accountField_->setText(accountModel_ ? accountModel_->accountKey() : std::string());
    }
    if (!same) searchView_->searchForString(info.code());
    // Reads the account field, the code field and stockInfo_, so it has to follow the lines that
    // set them.
    sendAvailableSellRequest();
    tradeInfo_->updateWithStockBasicInfo(
        ZkStockBasicInfo::initWithCode_andType(info.code(), static_cast<int16_t>(info.type())));
}

void ZkEtfPurchase::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    // The row's stock_code goes into the offer code on the cash form and into the stock code on
    // the share form.
    if (&table != positionTable_.get()) return;
    const std::string code = zketf::columnOf(maps[1], "stock_code");
    if (purchaseType_ == 1) {
        // _reset leaves the code fields alone, so the code may be written first. The request reads
        // it from the field, and since edit handling was off, this explicit call is the only one
        // sent.
        setWithoutEditHandling(offerCodeField_, code);
        _reset();
        sendETFInfoRequest();
        volumeField_->becomeFirstResponder();
        return;
    }
    setWithoutEditHandling(stockCodeField_, code);
    _reset();
    // The answer fills in the name, the account and the available count through
    // searchResultRecievedWithArray. The list is hidden afterwards because the row has already
    // made the choice.
    searchView_->searchForString(code);
    volumeField_->becomeFirstResponder();
    searchView_->setHidden(true);
}

// --- 全部, checks and confirmation ---------------------------------------------------------------

void ZkEtfPurchase::_quanbuPressed() {
    // Fills in the available amount rounded down to a full thousand: 12345.67 gives "12000.00" for
    // cash and "12000" for shares. Below 1000, or with "--" still showing, the field is emptied.
    const float v = std::strtof(availableLabel_->text().c_str(), nullptr);
    if (!std::isfinite(v) || v < 1000) {
        volumeField_->setText("");
    } else {
        const double whole = std::floor(std::trunc(static_cast<double>(v)) / 1000) * 1000;
        char text[64];
        // Cash is an amount of money; shares are counted whole.
        if (purchaseType_ == 1)
            std::snprintf(text, sizeof text, "%.2f", whole);
        else
            std::snprintf(text, sizeof text, "%.0f", whole);
        volumeField_->setText(text);
    }
    volumeField_->becomeFirstResponder();
}

void ZkEtfPurchase::_sumbit() {
    // One confirmation at a time: the order goes with the one it showed; one order out at a time.
    if (ticket_ || desk_.busy()) return;
    const bool cash = purchaseType_ == 1;
    const std::string volume = volumeField_->text();
    // Only the leading digits count, so "1500.5" gives 1500, and an empty text or ".5" gives 0.
    const int64_t n = zketf::leadingInteger(volume);
    struct Check {
        bool failed;
        const char* message;
    };
    // A component typed but never found is no security the counter could take.
    const bool componentFound =
        cash || (!stockInfo_->code().empty() && stockInfo_->code() == stockCodeField_->text() &&
                 !stockInfo_->exchangeType().empty());
    // The first failed check is the one shown, so the order decides the message: an empty stock
    // code is reported as missing before it can be reported as not found. Conditions that belong
    // to one variant begin with cash or !cash and stay false for the other.
    const Check checks[] = {
        {offerCodeField_->text().empty(), kTextNoOfferCode},
        {!cash && stockCodeField_->text().empty(), kTextNoStockCode},
        // A share count is whole and above zero.
        {!cash && n == 0, kTextZeroQuantity},
        {!cash && !zketf::allDigits(volume), kTextBadQuantity},
        {cash && n <= 0, kTextZeroAmount},
        {!componentFound, kTextNoSuchCode},
    };
    for (const Check& check : checks) {
        if (!check.failed) continue;
        ZkConfigration::MessageBox(check.message);
        return;
    }
    const double available = std::strtod(availableLabel_->text().c_str(), nullptr);
    // Testing n first matters, because front may not be called on an empty text. The result only
    // adds a warning to the dialog and stops nothing: 2000 against 1500 available is still offered
    // for confirmation, and so is any amount while the label reads "--".
    const bool valid = n != 0 && volume.front() != '0' && static_cast<double>(n) <= available;
    const std::string caption = cash ? "认购金额" : "委托数量";
    const std::string warning = valid ? "" : "\n" + caption + "不合法，\n交易可能不成功";
    // The accounts shown are those the order carries.
    ticket_ =
        Ticket{cash ? payingAccount() : purchaseAccountModel_, offerCodeField_->text(), volume,
               cash ? std::string() : stockInfo_->code(), cash ? nullptr : componentAccount()};
    // The ticket holds copies of the texts and pointers to the accounts, so the message below and
    // the order sent later agree even if the form changes in between.
    const Ticket& t = *ticket_;
    // An order without a known account shows an empty account line.
    auto accountText = [](const std::shared_ptr<ZkStockAccountModel>& m) {
        return m ? m->stockAccount() : std::string();
    };
    // The account line is the account field's: the paying one by cash, the component's by
    // stocks (the ETF's receiving account goes with the order unnamed).
    std::string message = "股东账户:" + accountText(cash ? t.account : t.componentAccount) +
                          "\r认购代码:" + t.offerCode + "\r认购名称:" + offerNameLabel_->text();
    if (cash) {
        message += "\r认购上限:" + upperLabel_->text() + "\r认购下限:" + lowerLabel_->text() +
                   "\r" + availableCaption_->text() + ":" + availableLabel_->text() + "\r" +
                   caption + ":" + t.volume + warning + "\n";
    } else {
        message += "\r股票代码:" + t.componentCode + "\r股票名称:" + stockInfo_->name() + "\r" +
                   caption + ":" + t.volume + warning + "\n";
    }
    // The buttons are numbered in list order, so 确定 is 0 and 取消 is 1, which is what the dismissal
    // handler tests. The tag tells it which dialog was closed.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "委托确认", message, alertRelay_, "", {"确定", "取消"});
    alert->setTag(kTagConfirm);
    alert->show();
}

void ZkEtfPurchase::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent_startX(&alert, 20);
}

void ZkEtfPurchase::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) {
    // Every dialog of the page puts 确定 first, so one test serves all the tags.
    const bool ok = buttonIndex == 0;
    switch (alert.tag()) {
        case kTagConfirm:
            // An order may have gone out since the dialog opened, so the desk is asked again. The
            // form can be emptied right after sending because the request was built from the
            // ticket.
            if (ok && !desk_.busy()) {
                if (purchaseType_ == 1)
                    sendCashPurchaseRequest();
                else
                    sendSharePurchaseRequest();
                _resetAll();
            }
            // Dropped on either button, and only after the send functions have read it. While it
            // is set, _sumbit opens no further confirmation.
            ticket_.reset();
            return;
        case kTagDefaultRisk:
            // Where the configuration has the default switched off, or the user declines, the form
            // is emptied and confirming is disabled. Otherwise the user is led to the suitability
            // page if that function is installed, or else the default level is requested.
            if (configText(kKeyRiskNeverDone) == "1" || !ok) {
                _resetAll();
                confirmButton_->setEnabled(false);
            } else if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability)) {
                if (auto root = ZkViewController::sharedManager()) {
                    auto& components = root->componentsDic();
                    // If the trade home is not open, or the entry is of another type, no tab is
                    // switched.
                    auto it = components.find("tradehome");
                    auto main = it == components.end()
                                    ? nullptr
                                    : std::dynamic_pointer_cast<ZkTradeMainPage>(it->second);
                    if (main) main->switchToTabType(ZkTradeMainPage::kSuitabilityMenuType);
                }
            } else {
                sendFundRiskSetting();
            }
            return;
        case kTagContinueRisk:
            if (ok)
                sendFundRiskSetting();
            else
                _resetAll();
            return;
        case kTagTolvaneRisk:
            // Declining disables confirming. Agreeing at status 0 or 3 asks for the risk level to
            // be set; at status 2, the other one with a dialog, it only marks the default as
            // accepted in the session.
            if (!ok) {
                _resetAll();
                confirmButton_->setEnabled(false);
            } else if (_tolvaneOpStatus == 0 || _tolvaneOpStatus == 3) {
                sendFundRiskSetting();
            } else if (auto model = session()) {
                model->setDefaultRiskTested(true);
            }
            return;
        default:
            return;
    }
}

// --- Risk dialogs --------------------------------------------------------------------------------

void ZkEtfPurchase::showRiskAlert(int tag, const std::string& message, bool single) {
    // A single-button dialog still has 确定 at index 0, so the handler needs no special case for it.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", message, alertRelay_, "",
        single ? std::vector<std::string>{"确定"} : std::vector<std::string>{"确定", "取消"});
    alert->setTag(tag);
    alert->show();
}

void ZkEtfPurchase::systemDefalutFundRiskAlert() {
    // The suitability function decides first, then the configuration key. The second text offers
    // no choice and therefore comes with one button.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kFuncSuitability))
        showRiskAlert(kTagDefaultRisk, kRiskTexts[0]);
    else if (configText(kKeyRiskNeverDone) == "1")
        showRiskAlert(kTagDefaultRisk, kRiskTexts[1], true);
    else
        showRiskAlert(kTagDefaultRisk, kRiskTexts[2]);
}

void ZkEtfPurchase::showFundRiskAlert() {
    // Shares its text with status 3 of fundRiskTolvane but not its tag: declining here empties the
    // form and leaves the confirm button as it was.
    showRiskAlert(kTagContinueRisk, kRiskTexts[3]);
}

void ZkEtfPurchase::fundRiskTolvane(int32_t status) {
    // Kept before any dialog opens, because the dismissal handler chooses its action by this
    // status. A status other than 0, 2 or 3 shows nothing.
    _tolvaneOpStatus = status;
    if (status == 0) showRiskAlert(kTagTolvaneRisk, kRiskTexts[4]);
    if (status == 3) showRiskAlert(kTagTolvaneRisk, kRiskTexts[3]);
    if (status == 2) showRiskAlert(kTagTolvaneRisk, kRiskTexts[5]);
}

void ZkEtfPurchase::sendFundRiskSetting() {
    // The helper asks for the broker's default and reads the level back into the shared record.
    ZkFundBusinessSupport::sharedManager()->sendFundRiskSetting();
}

// --- Resets --------------------------------------------------------------------------------------

void ZkEtfPurchase::_reset() {
    // Clears what was looked up and the amount, but leaves both code fields, so callers can set a
    // code first and reset afterwards. The rows of one variant are tested for null.
    if (stockNameLabel_) stockNameLabel_->setText("");
    volumeField_->setText("");
    offerNameLabel_->setText("");
    if (upperLabel_) upperLabel_->setText("");
    if (lowerLabel_) lowerLabel_->setText("");
    // The share count belongs to the stock that is being cleared. The cash balance does not depend
    // on a code and stays.
    if (purchaseType_ == 0) availableLabel_->setText("--");
    // From here on _sumbit treats the component as not found until a search result fills
    // stockInfo_ again.
    zketf::clearSecurity(*stockInfo_);
    tradeInfo_->updateWithStockBasicInfo(nullptr);
    // Lifts the narrowing to one exchange that a chosen security had put on the picker.
    if (auto model = session()) setPicker(_accountPicker, model->allStockAccountModels());
}

void ZkEtfPurchase::_resetAll() {
    // Adds the code fields to the reset, with edit handling off so that emptying them starts no
    // search.
    _reset();
    if (stockCodeField_) setWithoutEditHandling(stockCodeField_, "");
    setWithoutEditHandling(offerCodeField_, "");
    if (searchView_) searchView_->setHidden(true);
}

void ZkEtfPurchase::_resetButtonPressed() {
    _resetAll();
    // The cash form has no stock code field, so the focus is not moved there.
    if (stockCodeField_) stockCodeField_->becomeFirstResponder();
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkEtfPurchase::send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId) {
    if (!event) return false;
    // Set before sending, because onNetResponse knows an answer, or a time-out, only by this id.
    event->setSenderId(senderId);
    return sendRequest_Delegate(event);
}

void ZkEtfPurchase::sendBankCapitalQuery() {
    // The answer goes to responseForBankCapitalQuery, which writes the balance into
    // availableLabel_.
    auto packet = stamped<ZkBankCapitalQuery>();
    packet->setMoneyType(std::string("0"));
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderFunds);
}

void ZkEtfPurchase::sendETFInfoRequest() {
    // Made with plain init and not stamped like the page's other packets; the offer code is all
    // that is set on it here.
    auto packet = ZkEtfCodeInfoQuery::init();
    packet->setStockCode3(offerCodeField_->text());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderEtfInfo);
}

void ZkEtfPurchase::sendAvailableSellRequest() {
    auto packet = stamped<ZkEntrustStockPacket>();
    if (auto account = zketf::accountOfKey(accountField_->text())) {
        packet->setStockAccount(*account);
    } else if (auto model = session(); model && !stockInfo_->exchangeType().empty()) {
        if (auto holder = model->stockAccountWithExchangeType(stockInfo_->exchangeType()))
            packet->setStockAccount(*holder);
    }
    packet->setExchangeType(stockInfo_->exchangeType());
    packet->setEntrustProp(std::string("N"));
    packet->setStockCode(stockCodeField_->text());
    send(ZkNetEvent::initWithPacketObject(packet.get()), kSenderExchangeable);
}

void ZkEtfPurchase::sendSharePurchaseRequest() {
    // Sends what the ticket holds and reads nothing from the form. The main account and exchange
    // are the ETF's, and the component fields carry the stock being handed in with its own
    // account. An account that is null leaves its fields unset.
    if (!ticket_) return;
    const Ticket& t = *ticket_;
    auto packet = stamped<ZkEtfSharePurchasePacket>();
    if (t.account) {
        packet->setStockAccount(t.account->stockAccount());
        packet->setExchangeType(t.account->exchangeType());
    }
    packet->setStockCode(t.offerCode);
    packet->setEntrustAmount(t.volume);
    packet->setEtfcodeType(std::string("3"));
    packet->setComponentCode(t.componentCode);
    if (t.componentAccount) {
        packet->setComponentExchangeType(t.componentAccount->exchangeType());
        packet->setComponentStockAccount(t.componentAccount->stockAccount());
    }
    sendOrder(ZkNetEvent::initWithPacketObject(packet.get()), kSenderSharePurchase,
              "换购 " + t.offerCode + " " + t.componentCode + " " + t.volume + "股");
}

void ZkEtfPurchase::sendCashPurchaseRequest() {
    // Needs one account only, the paying one. The amount is passed on as typed, so "1500.50" keeps
    // its decimals although _sumbit compared only the whole part.
    if (!ticket_) return;
    const Ticket& t = *ticket_;
    auto packet = stamped<ZkEtfCashPurchasePacket>();
    if (t.account) {
        packet->setStockAccount(t.account->stockAccount());
        packet->setExchangeType(t.account->exchangeType());
    }
    packet->setStockCode(t.offerCode);
    packet->setEntrustAmount(t.volume);
    packet->setEtfcodeType(std::string("3"));
    sendOrder(ZkNetEvent::initWithPacketObject(packet.get()), kSenderCashPurchase,
              "认购 " + t.offerCode + " " + t.volume + "元");
}

void ZkEtfPurchase::sendOrder(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId,
                              const std::string& title) {
    if (!event) return;
    event->setSenderId(senderId);
    zkorder::OrderDesk::Order how;
    how.title = title;
    // The callbacks hold a bare this, so they may run only while the page lives.
    // componentDidDisappear calls desk_.leave for that reason, before the page goes.
    how.tellAccepted = [this](const zkorder::Outcome& outcome) {
        auto alert =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                "交易提示", zkorder::acceptedText(outcome, kBusiness.texts), alertRelay_, "",
                {"确定"});
        // No case of the dismissal handler matches this tag, so closing the result changes
        // nothing.
        alert->setTag(kTagResult);
        alert->show();
    };
    // Uses _reset and not _resetAll, so codes entered since the order went out stay in their
    // fields.
    how.clearForm = [this] { _reset(); };
    // The funds and the positions show what the counter took.
    how.askAgain = [this] {
        _refresh();
        positionTable_->componentDidDisplay();
    };
    desk_.send(event, std::move(how));
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkEtfPurchase::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // True is returned on every path, whether the answer was shown, failed or belonged to no known
    // sender.
    if (!event) return true;
    // The subscription's answer goes to its own listener: what comes here answers the page's
    // queries, their time-outs under their own sender ids.
    if (zketf::showEnvelopeFailure(*event)) {
        // Any failed query empties the looked-up values, so no stale name or limit stays beside
        // the typed code.
        _reset();
        return true;
    }
    switch (event->getSenderId()) {
        case kSenderFunds:
            responseForBankCapitalQuery(event);
            break;
        case kSenderAccount:
            if (auto model = session()) {
                // The old accounts go before the answer is read in, so the list holds only the new
                // ones. The picker is filled from the session afterwards and not from the answer
                // itself.
                model->clearStockAccouts();
                ZkTradeConfigration::sharedManager()->responseForStockAccount(event);
                setPicker(_accountPicker, model->allStockAccountModels());
            }
            break;
        case kSenderEtfInfo:
            responseForETFInfo(event);
            break;
        case kSenderExchangeable:
            responseForAvailableSell(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkEtfPurchase::responseForETFInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEtfCodeInfoQuery::initWithEvent(*event);
    // The envelope was fine at this point; this is the failure reported inside the answer, and it
    // clears the form as well.
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        _reset();
        return;
    }
    offerNameLabel_->setText(answer->getStockName().value_or(""));
    const std::string exchange = answer->getExchangeType().value_or("");
    auto model = session();
    if (!model) return;
    // By cash the ETF's exchange decides the paying account, so the picker is narrowed to that
    // exchange and the field shows its account, or nothing if there is none.
    if (purchaseType_ == 1) {
        upperLabel_->setText(answer->getCashMax().value_or(""));
        lowerLabel_->setText(answer->getCashMin().value_or(""));
        accountArray_ = model->getAllStockAccountModelsWithType(exchange);
        setPicker(_accountPicker, accountArray_);
        accountModel_ = model->accountModelWithExchangeType(exchange);
        accountField_->setText(accountModel_ ? accountModel_->accountKey() : std::string());
        return;
    }
    // By shares the form's account belongs to the component stock, so the account receiving the
    // ETF is kept apart. The session's account for the exchange is the default, and only with two
    // or more does a picker open, focused on that default.
    purchaseAccountModel_ = model->accountModelWithExchangeType(exchange);
    auto accounts = model->getAllStockAccountModelsWithType(exchange);
    if (accounts.size() >= 2) {
        purchaseAccountArray_ = accounts;
        setPicker(_purchaseAccountPicker, purchaseAccountArray_);
        popPicker(_purchaseAccountPicker,
                  purchaseAccountModel_ ? purchaseAccountModel_->stockAccount() : std::string());
    }
}

void ZkEtfPurchase::responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustStockPacket::initWithEvent(*event);
    // A failure leaves the count that was shown before.
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // Shown as a whole number: "1200.00" becomes "1200", and an answer without the field shows 0.
    availableLabel_->setText(
        zketf::wholeText(zketf::finiteAmount(answer->getEnableAmount().value_or("0"))));
}

void ZkEtfPurchase::responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkBankCapitalQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // A missing balance counts as 0 and shows "0.00". The label is read back as a number by
    // _quanbuPressed and _sumbit, so the text must stay free of grouping: "50,000" would be read
    // as 50.
    const double balance = zketf::finiteAmount(answer->getEnableBalance().value_or(""));
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", balance);
    availableLabel_->setText(text);
}
