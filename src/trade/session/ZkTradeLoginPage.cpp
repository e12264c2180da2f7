/*
 * Shows the trade login form, checks what was typed, sends the login over an authenticated TLS
 * connection and turns the answer into a logged-in account of the session. The loaders fill labels
 * and pickers from the settings in a fixed order, because most of them depend on the trade type.
 * Each login sent leaves a snapshot of the form under its event id, and its answer is handled from
 * that snapshot rather than from fields the user may have changed since. A short-lived worker
 * thread waits for the TLS authentication and posts its verdict to the main thread, where the page
 * state is handled. Securities and margin logins enter the session at once, while a futures login
 * may first need its bill confirmed.
 */
#include "trade/session/ZkTradeLoginPage.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkStatusView.h"
#include "platform/base/Clock.h"
#include "platform/base/Html.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkLoginFormWidgets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "trade/suitability/ZkSignatureAgreementPage.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// The columns the futures login side sets itself on a request of a login not yet in the session
// (it is stamped by no current account): the entrust way, then the login's account record, its
// password only where the counter checks it.
template <class Packet>
void setLoginSideColumns(Packet& packet, const ZkUserTradeInfoModels& login, bool withPassword) {
    // The bill confirmation passes withPassword as true and the futures logout passes false. Both
    // take their values from usermodel_, so they must be built before that model is cleared or
    // replaced.
    packet.setEntrustWay(std::string("7"));
    packet.setBranchNo(login.branchNo());
    packet.setFundAccount(login.account());
    if (withPassword) packet.setPassword(login.password());
    packet.setOpStation(login.telphone());
    packet.setClientId(login.clientID());
}

// Constructed during static initialisation, it gives the component factory the class name, the
// creator name and the creating function.
const ZkComponentClassRegistrar kRegistrar(ZkTradeLoginPage::kClassName, ZkTradeLoginPage::kCreator,
                                           &ZkTradeLoginPage::createTradeLoginPage);

using Text = std::optional<std::string>;

// These names are more than captions: they are stored in the settings, form the first half of an
// account key and are turned back into a type by ZkTradeConfigration::tradeType(). A changed
// spelling would orphan the accounts already saved.
constexpr const char* kStock = ZkTradeConfigration::kTradeTypeNameStock;
constexpr const char* kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
constexpr const char* kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
// Not one of the names tradeType() knows, so it falls to 0, the securities type. That is what lets
// it serve as the first label of a securities build; the table later shows the regular name
// instead.
constexpr const char* kStockAlias = "股票";
constexpr const char* kMarginFunction = "1-21-9";
constexpr const char* kRiskAlertFunction = "1-21-4-27";
constexpr const char* kCellId = "tradelogincell";
// The account of the key the routing asks a login with when a session went invalid: no account.
constexpr const char* kNoAccount = "null";

// A missing setting reads as empty text, so callers test for emptiness only and cannot tell the
// two apart.
std::string setting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

void writeSetting(const char* key, const std::string& value) {
    ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
}

int appType() {
    return ZkRequirementsConfig::sharedManager()->getAppType();
}

// Overwrites a secret before it is let go.
void wipeText(std::string& text) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroes as dead
    // stores, which it could do because the text is cleared right after.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
}

// Reading the field makes a local copy of the secret, so that copy is overwritten before the field
// itself is emptied.
void wipeField(pf::TextField& field) {
    std::string text = field.text();
    wipeText(text);
    field.setText("");
}

// These captions are also the choices of the safety picker. dataPicker_didSelectWithItems compares
// the chosen caption with the same literals, so a text changed here must be changed there as well.
const char* safetyText(int32_t type) {
    switch (type) {
        case ZkTradeLoginPage::kSafetyNone:
            return "无验证";
        case ZkTradeLoginPage::kSafetyCommPassword:
            return "通讯密码";
        case ZkTradeLoginPage::kSafetyToken:
            return "动态口令";
        default:
            return "验证码";
    }
}

const char* safetyPlaceholder(int32_t type) {
    switch (type) {
        case ZkTradeLoginPage::kSafetyCommPassword:
            return "请输入通讯密码";
        case ZkTradeLoginPage::kSafetyToken:
            return "请输入动态口令";
        default:
            return "请输入验证码";
    }
}

// Maps one part of a safety setting to its type by exact text. "1" and whatever is not listed
// here, an empty part included, mean the check code.
int32_t safetyOfPart(const std::string& part) {
    if (part == "0") return ZkTradeLoginPage::kSafetyNone;
    if (part == "2") return ZkTradeLoginPage::kSafetyCommPassword;
    if (part == "3") return ZkTradeLoginPage::kSafetyToken;
    return ZkTradeLoginPage::kSafetyCheckCode;
}

// The account of a saved-account entry ("name-account"); none for an entry that is not one.
Text accountOfEntry(const std::string& entry) {
    // "普通交易-123" gives "123". Only the first two parts count, so "a-b-c" gives "b", while "123"
    // and "-123" give none because the name is missing.
    auto parts = pf::text::split(entry, "-");
    if (parts.size() < 2) return std::nullopt;
    auto name = pf::text::trim(parts[0]);
    auto account = pf::text::trim(parts[1]);
    if (name.empty() || account.empty()) return std::nullopt;
    return account;
}

std::shared_ptr<ZkChoiceItem> item(const std::string& text) {
    return ZkChoiceItem::initWithCaption_value(text, text);
}

std::string lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for a negative value other than EOF,
    // which a byte of a multi-byte character can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The TLS authentication. The condition and the verdict are shared by the page and its worker
// thread so that either may go first; the rest belongs to the main thread.
struct ZkTradeLoginPage::AuthWait {
    // Guards eventId and parkedUntil and wakes the worker. The worker holds it from before the
    // request is sent until it is parked in the wait.
    pf::Condition condition;
    std::atomic<bool> authentication{false};
    // Answered with an error: the wait ends at once.
    std::atomic<bool> refused{false};
    // From the connect until the verdict is in; a second authentication meanwhile would wait for
    // an answer that the first one takes.
    bool underWay = false;
    // The login to send once the authentication passes: the last one asked.
    std::shared_ptr<ZkNetEvent> waiting;
    // From the worker's start until its verdict is handed over.
    std::atomic<bool> working{false};
    // Under the condition's lock: the deadline of the wait the worker is parked in.
    std::optional<double> parkedUntil;
    // A display asked for it: passing marks the session's TLS connection up.
    bool forDisplay = false;
    // Under the condition's lock: the authentication request's event id, stored before the wait.
    int32_t eventId = 0;

    // Whether a failure stands in for the authentication's answer (a connection refused, lost or
    // timed out under it), on the main thread: the worker stores the id before it waits.
    bool failsTheAuthentication(const ZkNetEvent& failure) {
        // The id is 0 until the worker has stored it, so a failure met before then is not taken
        // for the authentication's. Once the worker has begun sending, this lock blocks until the
        // id is stored and the worker is parked or done.
        std::lock_guard guard(condition);
        return eventId != 0 && failure.getEventID() == eventId;
    }
    // The answer, on the main thread: wakes the worker.
    void answer(bool passed) {
        (passed ? authentication : refused) = true;
        // The flag is set before the lock is taken. The worker checks the flags and enters its
        // wait under this same lock, so it either sees the flag and skips the wait or is already
        // parked when the signal comes. Without the lock, the signal could fall between check and
        // wait and the worker would sleep to its deadline.
        condition.lock();
        condition.signal();
        condition.unlock();
    }
};

// Hands the risk alert's end to the page.
class ZkTradeLoginPage::AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(std::weak_ptr<ZkTradeLoginPage> page) : page_(std::move(page)) {}
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) page->alertView_didDismissWithButtonIndex(alert, buttonIndex);
    }

private:
    // Weak because the page itself owns the relay through alertRelay_; a strong pointer would
    // close a cycle. An alert dismissed after the page has gone does nothing.
    std::weak_ptr<ZkTradeLoginPage> page_;
};

// Needs the page to be owned by a shared_ptr already, so it cannot be used in the constructor.
// That is why views, delegates and the alert relay are set up in runLoaders().
std::shared_ptr<ZkTradeLoginPage> ZkTradeLoginPage::self() {
    return std::static_pointer_cast<ZkTradeLoginPage>(pf::View::shared_from_this());
}

// --- Creation ------------------------------------------------------------------------------------

ZkTradeLoginPage::ZkTradeLoginPage(const pf::Rect& frame)
    : ZkViewPage(frame),
      auth_(std::make_shared<AuthWait>()),
      usermodel_(ZkUserTradeInfoModels::init()) {
    setNavigationStatus(0);
    setMenuStatus(2);
    setPageCacheType(1);
}

ZkTradeLoginPage::~ZkTradeLoginPage() {
    // The fields are views of the main thread; elsewhere their storage simply goes.
    if (pf::RunLoop::isMainThread()) _wipeSecrets();
}

// Builds the page in two steps: construct it, then run the loaders once a shared_ptr owns it. The
// whole parameter dictionary is kept, because _sendSwitchTab passes it on after a login; a
// non-empty "tradeaccount" text is also kept on its own for componentDidDisplay.
std::shared_ptr<ZkTradeLoginPage> ZkTradeLoginPage::createTradeLoginPage(const pf::Value& params) {
    auto page = std::make_shared<ZkTradeLoginPage>();
    Text title;
    if (appType() == 1) title = ZkFunctionConfig::functionNameWithFunctionID("1-21-1");
    if (appType() == 2) title = ZkFunctionConfig::functionNameWithFunctionID("2-6-1");
    page->title_ = title ? title : std::string(kDefaultTitle);
    page->setTitle(*page->title_);
    if (params.isDictionary()) {
        page->params_ = params.asDictionary();
        auto it = page->params_.find("tradeaccount");
        if (it != page->params_.end() && it->second.isText() && !it->second.asText().empty())
            page->paramAccount_ = it->second.asText();
    }
    page->runLoaders();
    // The frame does not change here. It is set again because the scroll view and the two buttons
    // exist only now, and setFrame is what places them.
    page->setFrame(page->frame());
    return page;
}

// The order matters. The views come first because the loaders write into labels and pickers. The
// trade type follows, because account types, safety method and saved accounts are chosen by it.
// The account types must be loaded before _loadConfigAccountType can check a remembered one
// against them.
void ZkTradeLoginPage::runLoaders() {
    alertRelay_ = std::make_shared<AlertRelay>(self());
    _initSubViews();
    _loadConfigTradeType();
    _loadTradeTypeFromAppType();
    _loadBranchType();
    _loadAccountTypeDataFromTradeType();
    _loadConfigRemember();
    _loadConfigAccountType();
    _loadTradeSafetyTypeFromTradeType();
    _loadAccountDataFromTradeType();
    _loadConfigAccount();
    reset();
}

// Only the text "1" counts as on; a missing setting means that nothing is remembered.
bool ZkTradeLoginPage::_loadRememberKey() const {
    return setting("remember_account") == "1";
}

std::shared_ptr<pf::TextField> ZkTradeLoginPage::_generateTextField() {
    auto field = pf::TextField::withFrame({});
    field->setFont(ZkConfigration::systemFontOfSize(14));
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setText("");
    field->setBackground(ZkConfigration::getImgFile("trade/code_input"));
    return field;
}

std::shared_ptr<pf::Label> ZkTradeLoginPage::_generateLabel() {
    auto label = pf::Label::withFrame({});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(pf::TextAlignment::Right);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    label->setText("");
    return label;
}

std::shared_ptr<pf::Button> ZkTradeLoginPage::_generateButton(const std::string& title, int tag) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitle_forState(title, pf::ControlStateNormal);
    // White: black reads on the dark grey picture at 2.5:1.
    button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn2"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn1"),
                                        pf::ControlStateHighlighted);
    button->setTag(tag);
    // The page owns its buttons, so the target is handed over weakly; a strong pointer here would
    // keep page and button alive through each other.
    std::weak_ptr<pf::Object> weak = std::weak_ptr<ZkTradeLoginPage>(self());
    button->addTarget_action_forControlEvents(
        weak, [this, tag](pf::Control&, const pf::TouchEvent*) { confirmPressed(tag); },
        pf::ControlEventTouchUpInside);
    return button;
}

void ZkTradeLoginPage::_initSubViews() {
    const auto background = ZkConfigration::uiColorFromString("#ececec");
    setBackgroundColor(background);
    contentView_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, 480, 430));
    contentView_->setContentSize({480, 400});
    contentView_->setBackgroundColor(background);
    addSubview(contentView_);

    // The switch, the fields and the value labels are created once and outlive the table's cells.
    // Building a row only moves them into that cell, so typed text and chosen values survive a
    // reload.
    switchCtl_ = pf::Switch::withFrame({});
    accountField_ = _generateTextField();
    passwordField_ = _generateTextField();
    validateField_ = _generateTextField();
    tradeTypeLabel_ = _generateLabel();
    branchLabel_ = _generateLabel();
    accountTypeLabel_ = _generateLabel();
    safeTypeLabel_ = _generateLabel();

    tableView_ = pf::TableView::withFrame_style({0, 0, 480, 430}, pf::TableViewStyle::Grouped);
    auto me = self();
    tableView_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(me));
    // The table stands inside contentView_, which does the scrolling. _popPicker reads only that
    // view's offset, so it relies on the table itself staying still.
    tableView_->setScrollEnabled(false);
    tableView_->setBackgroundColor(pf::Color::clear());
    contentView_->addSubview(tableView_);

    sureButton_ = _generateButton("确定", kTagConfirm);
    resetButton_ = _generateButton("重置", kTagReset);
    addSubview(sureButton_);
    addSubview(resetButton_);

    // The five pickers share one delegate, the page. dataPicker_didSelectWithItems tells them
    // apart by address, so each must stay the same object for the page's lifetime.
    for (auto* picker : {&accountTypePicker_, &tradeTypePicker_, &branchPicker_, &accountPicker_,
                         &safetyPicker_}) {
        *picker = ZkDataPicker::init();
        (*picker)->setDelegate(std::static_pointer_cast<ZkDataPickerDelegate>(me));
    }
}

// The null checks let it run before _initSubViews. In a frame 480 wide and 500 high, the scroll
// view gets a height of 450 and the buttons sit at y 450, from x 30 to 230 and from 250 to 450.
void ZkTradeLoginPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    const double w = frame.width();
    const double h = frame.height();
    if (contentView_) contentView_->setFrame({0, 0, w, h - 50});
    if (sureButton_) sureButton_->setFrame({30, h - 50, 200, 40});
    if (resetButton_) resetButton_->setFrame({250, h - 50, 200, 40});
}

// --- Loaders -------------------------------------------------------------------------------------

std::string ZkTradeLoginPage::_tradeTypeFormat(int32_t type) {
    // The way back from a type number to its name. A number other than futures or margin gives the
    // securities name, just as tradeType() gives 0 for a name it does not know.
    if (type == ZkTradeConfigration::kTradeTypeFutures) return kFutures;
    if (type == ZkTradeConfigration::kTradeTypeMargin) return kMargin;
    return kStock;
}

void ZkTradeLoginPage::_setTradeTypeWithTradeTypeName(const std::string& name) {
    tradeType_ = ZkTradeConfigration::tradeType(name);
}

// The remembered trade type is used only while remembering is on. With an app type other than 1 or
// 2, the label stays empty and tradeType_ keeps its value.
void ZkTradeLoginPage::_loadConfigTradeType() {
    const int app = appType();
    if (app != 1 && app != 2) return;
    const std::string fallback = app == 1 ? kStockAlias : kFutures;
    std::string label = fallback;
    if (_loadRememberKey()) {
        const std::string chosen = setting("trade_select_type");
        if (!chosen.empty()) label = chosen;
        // A margin choice may have been saved while the margin function was present. Without that
        // function the form returns to the default label instead of offering a login the client
        // does not have.
        if (app == 1 && label == kMargin &&
            !ZkRequirementsConfig::checkFunctionAddedWithId(kMarginFunction))
            label = fallback;
    }
    tradeTypeLabel_->setText(label);
    _setTradeTypeWithTradeTypeName(label);
}

void ZkTradeLoginPage::_loadTradeTypeFromAppType() {
    std::vector<std::string> names;
    if (appType() == 1) {
        names.emplace_back(kStock);
        if (ZkRequirementsConfig::checkFunctionAddedWithId(kMarginFunction))
            names.emplace_back(kMargin);
        // A securities build that also offers futures names them among its trade types.
        if (auto types = ZkConfigration::readConfigWithKey("trade_type")) {
            // The setting may be an array or a comma-separated text. Both are reduced to one flag,
            // so futures is listed once however often the setting names it.
            bool futures = false;
            if (types->isArray()) {
                for (const auto& t : types->asArray())
                    futures = futures || (t.isText() && t.asText() == kFutures);
            } else if (types->isText()) {
                for (const auto& t : pf::text::split(types->asText(), ","))
                    futures = futures || pf::text::trim(t) == kFutures;
            }
            if (futures) names.emplace_back(kFutures);
        }
    } else if (appType() == 2) {
        names.emplace_back(kFutures);
    } else {
        return;
    }
    // Each picker holds a single group, and dataPicker_didSelectWithItems accepts a choice only
    // when it has as many items as the picker has groups.
    auto group = ZkChoiceGroup::init();
    for (const auto& name : names) {
        auto trimmed = pf::text::trim(name);
        if (!trimmed.empty()) group->addItem(item(trimmed));
    }
    tradeTypePicker_->addGroup(group);
}

void ZkTradeLoginPage::_loadBranchType() {
    if (appType() == 1) {
        const int32_t type = ZkTradeConfigration::sharedManager()->currentTradeType();
        Text value;
        if (type == ZkTradeConfigration::kTradeTypeStock)
            value = ZkConfigration::readConfigTextWithKey("trade_secu_centertrade");
        else if (type == ZkTradeConfigration::kTradeTypeMargin)
            value = ZkConfigration::readConfigTextWithKey("trade_margin_centertrade");
        // Only the exact text "true" hides the branch row; a missing setting leaves it shown.
        // While it is hidden, the rows below move up by one and a securities or margin login
        // carries the fixed branch "1001".
        branchHidden_ = value == std::optional<std::string>("true");
    } else if (appType() == 2) {
        branchHidden_ = setting("trade_futs_centertrade") == "true";
    }
    auto group = ZkChoiceGroup::init();
    std::shared_ptr<ZkChoiceItem> focus;
    if (!branchHidden_) {
        const std::string chosen = setting("brach_select");
        if (!chosen.empty()) {
            branchLabel_->setText(chosen);
            focus = item(chosen);
        }
        const auto& names = ZkTradeConfigration::sharedManager()->brachNameArray();
        // The session's branch list is used when it is there already. Otherwise it is asked for,
        // and _fillBranchPicker completes the picker when the answer comes. A remembered branch
        // keeps its place in the label in both cases.
        if (!names.empty()) {
            for (const auto& name : names) group->addItem(item(name));
            if (chosen.empty()) branchLabel_->setText(names.front());
        } else {
            _sendBrachRequest();
        }
    }
    branchPicker_->addGroup(group);
    if (focus) branchPicker_->setFocusWithItemArray(Items{focus});
}

// The session builds the request, but the page's own sender id replaces the one on it, so that the
// answer is handled in handleTradeAnswer under kSenderBranch.
void ZkTradeLoginPage::_sendBrachRequest() {
    auto event = ZkTradeConfigration::sharedManager()->netEventOfStockBrachRequest();
    event->setSenderId(kSenderBranch);
    sendRequest_Delegate(event);
}

// _loadBranchType has already added an empty group, so the picker is cleared first. With two
// groups, a choice of one item would be refused by the size check in
// dataPicker_didSelectWithItems. The label is filled only when empty, which keeps a choice already
// made.
void ZkTradeLoginPage::_fillBranchPicker() {
    branchPicker_->clearComponent();
    auto group = ZkChoiceGroup::init();
    const auto& names = ZkTradeConfigration::sharedManager()->brachNameArray();
    for (const auto& name : names) group->addItem(item(name));
    branchPicker_->addGroup(group);
    if (branchLabel_->text().empty() && !names.empty()) branchLabel_->setText(names.front());
}

// Rebuilds the account types of the current trade type. Entries are separated by commas and read
// "name:content:type", or "name:content" for futures. For margin and securities the setting ending
// in "ex" is preferred, and an empty result falls back to kDefaultAccountTypes.
void ZkTradeLoginPage::_loadAccountTypeDataFromTradeType() {
    accountTypeArray_.clear();
    accountTypeDic_.clear();
    std::string list;
    if (tradeType_ == ZkTradeConfigration::kTradeTypeFutures) {
        list = setting("trade_futs_logininput");
    } else if (tradeType_ == ZkTradeConfigration::kTradeTypeMargin) {
        list = setting("trade_margin_logininputex");
        if (list.empty()) list = setting("trade_margin_logininput");
    } else {
        list = setting("trade_secu_logininputex");
        if (list.empty()) list = setting("trade_secu_logininput");
    }
    if (list.empty()) list = kDefaultAccountTypes;
    const bool futures = tradeType_ == ZkTradeConfigration::kTradeTypeFutures;
    auto group = ZkChoiceGroup::init();
    for (const auto& rawEntry : pf::text::split(list, ",")) {
        const std::string entry = pf::text::trim(rawEntry);
        if (entry.empty()) continue;
        auto fields = pf::text::split(entry, ":");
        // With "X:1:0,Y:2", a securities form keeps X and drops Y, which lacks its third field,
        // while a futures form keeps both. Fields beyond the needed number are ignored, and an
        // entry with an empty needed field is dropped.
        const size_t needed = futures ? 2 : 3;
        if (fields.size() < needed) continue;
        for (auto& f : fields) f = pf::text::trim(f);
        if (fields[0].empty() || fields[1].empty() || (!futures && fields[2].empty())) continue;
        auto type = ZkAccountTypeItem::init();
        type->setName(fields[0]);
        type->setContent(fields[1]);
        if (!futures) type->setType(fields[2]);
        group->addItem(item(fields[0]));
        // A repeated name appears twice in the array and the picker, but the dictionary keeps only
        // its last entry, and it is the dictionary that the login packet looks names up in.
        accountTypeArray_.push_back(type);
        accountTypeDic_[fields[0]] = type;
    }
    accountTypePicker_->clearComponent();
    accountTypePicker_->addGroup(group);
}

void ZkTradeLoginPage::_loadConfigRemember() {
    switchCtl_->setOn(_loadRememberKey());
}

// A remembered type is shown only if the present list still has it; otherwise the first entry is
// taken. With no entries at all the label is left alone, and the login packet then uses its own
// defaults.
void ZkTradeLoginPage::_loadConfigAccountType() {
    const std::string chosen = setting("account_type");
    if (_loadRememberKey() && !chosen.empty() && accountTypeDic_.count(chosen)) {
        accountTypeLabel_->setText(chosen);
    } else if (!accountTypeArray_.empty()) {
        accountTypeLabel_->setText(accountTypeArray_.front()->name());
    }
}

// Sets safetyType_, and decides whether the customer may change it, from a setting such as
// "1|2|3". A missing setting means the check code. A single part fixes the method and leaves the
// picker hidden.
void ZkTradeLoginPage::_setTradeSafetyType(const std::string& key) {
    safetyPickerHidden_ = true;
    const std::string value = setting(key.empty() ? "trade_secu_safety" : key.c_str());
    if (value.empty()) {
        safetyType_ = kSafetyCheckCode;
        return;
    }
    const auto parts = pf::text::split(value, "|");
    if (parts.empty()) {
        safetyType_ = kSafetyCheckCode;
        return;
    }
    if (parts.size() == 1) {
        safetyType_ = safetyOfPart(parts[0]);
        return;
    }
    safetyPickerHidden_ = false;
    bool taken = false;
    const std::string last = usesLastSafety() ? setting("trade_select_safety") : "";
    if (!last.empty()) {
        // The method used last is taken only when it is a number that the setting still lists.
        // With "1|2" and a stored 3 it is ignored and the first part decides.
        const auto n = ZkConfigration::readConfigIntegerWithKey("trade_select_safety");
        if (n && std::find(parts.begin(), parts.end(), std::to_string(*n)) != parts.end()) {
            safetyType_ = static_cast<int32_t>(*n);
            taken = true;
        }
        if (safetyType_ == kSafetyNone) safetyPickerHidden_ = true;
    }
    if (!taken) {
        safetyType_ = safetyOfPart(parts[0]);
        if (safetyType_ == kSafetyNone) safetyPickerHidden_ = true;
    }
    auto group = ZkChoiceGroup::init();
    // Fills the picker and gives "0" the last word: wherever it stands, it ends the loop, sets no
    // verification and hides the picker. "2|3" offers 通讯密码 and 动态口令, while "1|0|2" ends with no
    // verification although its first part had chosen the check code. Other numbers are not
    // offered.
    for (const auto& raw : parts) {
        const std::string part = pf::text::trim(raw);
        if (part.empty()) continue;
        if (part == "0") {
            safetyType_ = kSafetyNone;
            safetyPickerHidden_ = true;
            break;
        }
        if (part == "1" || part == "2" || part == "3")
            group->addItem(item(safetyText(safetyOfPart(part))));
    }
    safetyPicker_->clearComponent();
    safetyPicker_->addGroup(group);
}

void ZkTradeLoginPage::_applySafetyTexts() {
    safeTypeLabel_->setText(safetyText(safetyType_));
    // Without verification the input row is not shown, so only the caption is set.
    if (safetyType_ != kSafetyNone) validateField_->setPlaceholder(safetyPlaceholder(safetyType_));
}

void ZkTradeLoginPage::_loadTradeSafetyTypeFromTradeType() {
    const char* key = tradeType_ == ZkTradeConfigration::kTradeTypeMargin    ? "trade_margin_safety"
                      : tradeType_ == ZkTradeConfigration::kTradeTypeFutures ? "trade_futs_safety"
                                                                             : "trade_secu_safety";
    _setTradeSafetyType(key);
    // What was typed answered the former method, so it is wiped before the caption and placeholder
    // change to the new one.
    wipeField(*validateField_);
    _applySafetyTexts();
}

void ZkTradeLoginPage::_loadAccountDataFromTradeType() {
    // _showStoredAccounts only appends to accountArray_, so the array has to be emptied here;
    // otherwise accounts of the former trade type would stay in it.
    accountArray_.clear();
    const char* key = tradeType_ == ZkTradeConfigration::kTradeTypeFutures  ? "trade_account_futs"
                      : tradeType_ == ZkTradeConfigration::kTradeTypeMargin ? "trade_account_margin"
                                                                            : "trade_account_secu";
    _showStoredAccounts(setting(key), accountOfEntry);
}

void ZkTradeLoginPage::_showStoredAccounts(
    const std::string& list,
    const std::function<std::optional<std::string>(const std::string&)>& accountOf) {
    // Turns a stored list into the account picker. accountOf decides what is an account: an entry
    // for which it returns none is left out. The same choice object goes into accountArray_ and
    // into the picker's group.
    auto group = ZkChoiceGroup::init();
    for (const auto& entry : pf::text::split(list, ",")) {
        if (auto account = accountOf(entry)) {
            auto choice = item(*account);
            accountArray_.push_back(choice);
            group->addItem(choice);
        }
    }
    accountPicker_->clearComponent();
    accountPicker_->addGroup(group);
}

void ZkTradeLoginPage::_loadConfigAccount() {
    _showRememberedAccount("account_select");
}

void ZkTradeLoginPage::_showRememberedAccount(const char* key) {
    // With remembering on but no account stored, the field keeps its text; it is emptied only when
    // remembering is off.
    if (_loadRememberKey()) {
        const std::string account = setting(key);
        if (!account.empty()) accountField_->setText(account);
    } else {
        accountField_->setText("");
    }
}

void ZkTradeLoginPage::reset() {
    wipeField(*passwordField_);
    wipeField(*validateField_);
}

void ZkTradeLoginPage::_wipeSecrets() {
    // The null checks cover a page destroyed before its loaders ran, since the destructor calls
    // this too.
    if (passwordField_) wipeField(*passwordField_);
    if (validateField_) wipeField(*validateField_);
    // A futures login that waits for its bill is already marked as logged in, so its password
    // survives here; the bill confirmation still has to send it.
    if (usermodel_ && !usermodel_->loginstatus()) usermodel_->setPassword(std::nullopt);
    // The answers of the logins sent are dropped with the page's listener; the one waiting for
    // the authentication still goes.
    const int32_t waiting = auth_ && auth_->waiting ? auth_->waiting->getEventID() : 0;
    // Event id 0 stands for no waiting login. erase() returns the next iterator, so the loop
    // advances by hand only past the entry it keeps.
    for (auto it = sentLogins_.begin(); it != sentLogins_.end();) {
        if (waiting != 0 && it->first == waiting) {
            ++it;
            continue;
        }
        wipeText(it->second.password);
        it = sentLogins_.erase(it);
    }
}

// Copies the form, the password in clear text included. Whoever receives the copy must wipe that
// password when done, as _saveUserInformation() and handleTradeAnswer do.
ZkTradeLoginPage::SentLogin ZkTradeLoginPage::formAsItStands() const {
    SentLogin form;
    form.tradeType = tradeType_;
    form.tradeTypeName = tradeTypeLabel_->text();
    form.account = accountField_->text();
    form.password = passwordField_->text();
    form.accountType = accountTypeLabel_->text();
    form.branch = branchLabel_->text();
    form.safetyType = safetyType_;
    form.remember = switchCtl_->isOn();
    return form;
}

// Hands out the snapshot of an answered login and removes it, so that a login is settled from it
// once. An answer without a snapshot is handled with the form as it stands now. The caller wipes
// the password in either case.
ZkTradeLoginPage::SentLogin ZkTradeLoginPage::takeSentLogin(const ZkNetEvent& answer) {
    auto it = sentLogins_.find(answer.getEventID());
    if (it == sentLogins_.end()) return formAsItStands();
    SentLogin sent = std::move(it->second);
    sentLogins_.erase(it);
    return sent;
}

// For a login that will not be sent or has been replaced. A null event and an unknown id are both
// accepted and change nothing.
void ZkTradeLoginPage::forgetSentLogin(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return;
    auto it = sentLogins_.find(event->getEventID());
    if (it == sentLogins_.end()) return;
    wipeText(it->second.password);
    sentLogins_.erase(it);
}

// --- Table ---------------------------------------------------------------------------------------

void ZkTradeLoginPage::_reloadData() {
    // The full form has eight rows: trade type, branch, account type, account, password, safety
    // method, safety input and the remember switch. A hidden branch takes one away and so does
    // having no verification, which leaves six at least.
    tableRowCount_ = 8 - (branchHidden_ ? 1 : 0) - (safetyType_ == kSafetyNone ? 1 : 0);
    if (tableView_) tableView_->reloadData();
}

int ZkTradeLoginPage::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return std::max(tableRowCount_, 0);
}

std::optional<double> ZkTradeLoginPage::tableView_heightForRowAtIndexPath(pf::TableView&,
                                                                          const pf::IndexPath&) {
    // _popPicker multiplies the row number by this same height to place a picker, so the two must
    // change together.
    return 44;
}

std::shared_ptr<pf::TableViewCell> ZkTradeLoginPage::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, kCellId);
    auto content = cell->contentView();
    // The list is copied before the loop because removing a view from its parent changes the very
    // list being walked. A reused cell may still hold the controls and the arrow of another row,
    // so both are taken off.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(content->subviews()))
        sub->removeFromSuperview();
    cell->setAccessoryView(nullptr);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    tradeTableViewCell_cellForRowAtIndexPath(*cell, indexPath.row);
    return cell;
}

void ZkTradeLoginPage::tradeTableViewCell_cellForRowAtIndexPath(pf::TableViewCell& cellRef,
                                                                int index) {
    auto cell = &cellRef;
    auto content = cell->contentView();
    const double w = frame().width();

    auto caption = [&](const std::string& text) {
        auto label = _generateLabel();
        label->setFrame({0, 0, 100, 44});
        label->setText(text);
        content->addSubview(label);
    };
    auto arrow = [&] {
        auto image = std::make_shared<pf::ImageView>(pf::Rect(0, 0, 10, 16));
        image->setImage(ZkConfigration::getImgFile("arrow_right2"));
        cell->setAccessoryView(image);
    };
    auto value = [&](const std::shared_ptr<pf::Label>& label, double width) {
        label->setFrame({130, 0, width, 44});
        label->setTextAlignment(pf::TextAlignment::Left);
        content->addSubview(label);
    };
    auto rememberRow = [&](double switchX) {
        auto label = _generateLabel();
        label->setFrame({130, 0, 100, 44});
        label->setTextAlignment(pf::TextAlignment::Left);
        label->setText("记住账号");
        content->addSubview(label);
        switchCtl_->setFrame({switchX, 7, 79, 27});
        content->addSubview(switchCtl_);
    };

    // Rows by meaning, whichever of them the form holds.
    int row = index;
    // With the branch hidden, shown row 1 becomes 2, the account type, and shown row 5 becomes 6.
    // tradeRowSelected makes the same shift, and the two must stay in step or a tap would open the
    // picker of another row.
    if (branchHidden_ && row >= 1) ++row;
    switch (row) {
        case 0:
            caption("交易类型");
            // Rewritten from the type number, so the first label "股票" turns into "普通交易" here.
            // formAsItStands reads this label, and its text becomes part of the saved entry and of
            // the account key.
            tradeTypeLabel_->setText(_tradeTypeFormat(tradeType_));
            value(tradeTypeLabel_, 100);
            arrow();
            break;
        case 1:
            caption("营业部");
            value(branchLabel_, 280);
            arrow();
            break;
        case 2:
            caption("账号类型");
            value(accountTypeLabel_, 100);
            arrow();
            break;
        case 3: {
            caption("账号");
            accountField_->setFrame({130, 7, 256, 30});
            accountField_->setPlaceholder("请输入账号");
            accountField_->setKeyboardType(pf::KeyboardType::NumberPad);
            accountField_->setReturnKeyType(pf::ReturnKeyType::Next);
            accountField_->setDelegate(self());
            content->addSubview(accountField_);
            auto drop = pf::Button::buttonWithType(pf::ButtonType::Custom);
            drop->setFrame({380, 7, 30, 29});
            drop->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
            drop->setImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                    pf::ControlStateNormal);
            drop->setImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
                                    pf::ControlStateHighlighted);
            drop->setIdentifier("accountdropdown");
            drop->addTarget_action_forControlEvents(
                std::weak_ptr<ZkTradeLoginPage>(self()),
                [this](pf::Control&, const pf::TouchEvent*) { _showAccountPickerView(); },
                pf::ControlEventTouchUpInside);
            content->addSubview(drop);
            break;
        }
        case 4:
            caption("密码");
            passwordField_->setFrame({130, 7, 280, 30});
            passwordField_->setPlaceholder("请输入密码");
            passwordField_->setKeyboardType(pf::KeyboardType::NumberPad);
            passwordField_->setSecureTextEntry(true);
            // Without verification the password is the last input, so its key ends the typing;
            // otherwise the key leads on to the safety input. textFieldShouldReturn acts on this
            // setting.
            passwordField_->setReturnKeyType(safetyType_ == kSafetyNone ? pf::ReturnKeyType::Done
                                                                        : pf::ReturnKeyType::Next);
            passwordField_->setDelegate(self());
            content->addSubview(passwordField_);
            break;
        case 5:
            caption("安全方式");
            value(safeTypeLabel_, 100);
            if (!safetyPickerHidden_) arrow();
            break;
        case 6:
            // Without verification there is no input row, so the remember switch moves up to row 6
            // and the default case below is not reached.
            if (safetyType_ == kSafetyNone) {
                rememberRow(w - 140);
                break;
            }
            validateField_->setKeyboardType(pf::KeyboardType::NumberPad);
            validateField_->setReturnKeyType(pf::ReturnKeyType::Done);
            validateField_->setDelegate(self());
            if (safetyType_ == kSafetyCheckCode) {
                validateField_->setSecureTextEntry(false);
                // With a width of 480 the field gets 155 points, from x 130 to 285, and the code
                // button follows from 305 to 405.
                validateField_->setFrame({130, 7, (w - 170) / 2, 30});
                content->addSubview(validateField_);
                auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
                button->setFrame({(w - 210) / 2 + 170, 7, 100, 30});
                // The button's title is the check code itself, and _checktextFiledStatus reads it
                // back from there. Each build of this row draws a new code, so a table reload
                // makes a code typed earlier invalid.
                button->setTitle_forState(_randomValidateCode(), pf::ControlStateNormal);
                button->setBackgroundImage_forState(
                    ZkConfigration::getImgFile("trade/trade_valcodebg"), pf::ControlStateNormal);
                button->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
                button->setIdentifier("checkcode");
                button->addTarget_action_forControlEvents(
                    std::weak_ptr<ZkTradeLoginPage>(self()),
                    [this](pf::Control&, const pf::TouchEvent*) { _validateCodeBottonPressed(); },
                    pf::ControlEventTouchUpInside);
                content->addSubview(button);
                validateButton_ = button;
            } else {
                // The other methods show no code. Dropping the button lets _newCheckCode find
                // nothing to renew.
                if (validateButton_) validateButton_->removeFromSuperview();
                validateButton_.reset();
                validateField_->setFrame({130, 7, w - 200, 30});
                // The communication password is masked like the login password, while a dynamic
                // code stays readable as it is typed.
                validateField_->setSecureTextEntry(safetyType_ == kSafetyCommPassword);
                content->addSubview(validateField_);
            }
            break;
        default:
            rememberRow(w - 170);
            break;
    }
}

void ZkTradeLoginPage::_popPicker(ZkDataPicker& picker, int row, const std::string& focus) {
    // The branch picker is given a focus even when the label is empty; the others are given one
    // only when there is a current value.
    if (!focus.empty() || &picker == branchPicker_.get())
        picker.setFocusWithItemArray(Items{item(focus)});
    // The anchor follows the scroll position. Row 3 of an unscrolled form gives y 182, that is 3
    // times 44 plus 50; scrolled down by 40, it gives 142.
    const double offset = contentView_ ? contentView_->contentOffset().y : 0;
    picker.popFromView_inView({400, row * 44.0 + 50 - offset, 1, 1}, *this);
}

void ZkTradeLoginPage::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                         const pf::IndexPath& path) {
    tradeRowSelected(path.row, path.row);
}

void ZkTradeLoginPage::tradeRowSelected(int index, int shownRow) {
    // index decides which picker opens and shownRow only where it appears. For this form both are
    // the same number; the shift for a hidden branch is applied to the first alone. Rows without a
    // picker, such as the account and the password, do nothing.
    int row = index;
    if (branchHidden_ && row >= 1) ++row;
    switch (row) {
        case 0:
            _popPicker(*tradeTypePicker_, shownRow, tradeTypeLabel_->text());
            break;
        case 1:
            _popPicker(*branchPicker_, shownRow, branchLabel_->text());
            break;
        case 2:
            _popPicker(*accountTypePicker_, shownRow, accountTypeLabel_->text());
            break;
        case 5:
            if (!safetyPickerHidden_ && safetyType_ != kSafetyNone)
                _popPicker(*safetyPicker_, shownRow, safeTypeLabel_->text());
            break;
        default:
            break;
    }
}

void ZkTradeLoginPage::_showAccountPickerView() {
    // The keyboard goes first, whether a picker or the notice about missing saved accounts
    // follows.
    _dismissSystermKeyBoard();
    if (accountArray_.empty()) {
        ZkConfigration::MessageBox(kNoSavedAccount);
        return;
    }
    _popPicker(*accountPicker_, accountRowIndex(), accountField_->text());
}

void ZkTradeLoginPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // A choice counts only when it has one item for each group of the picker and its first item
    // exists; a cancelled or partial one changes nothing.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() || !items[0]) return;
    const std::string caption = items[0]->caption();
    if (&picker == tradeTypePicker_.get()) {
        // Choosing the type already shown must not empty the account and password, so it ends
        // here.
        if (caption == tradeTypeLabel_->text()) return;
        tradeTypeLabel_->setText(caption);
        accountField_->setText("");
        accountTypeLabel_->setText("");
        reset();
        // The type has to be set before the three loaders, because each of them chooses its
        // settings by tradeType_. Afterwards the first account type and the first saved account of
        // the new type are shown.
        _setTradeTypeWithTradeTypeName(caption);
        _loadAccountTypeDataFromTradeType();
        _loadAccountDataFromTradeType();
        _loadTradeSafetyTypeFromTradeType();
        if (!accountTypeArray_.empty())
            accountTypeLabel_->setText(accountTypeArray_.front()->name());
        if (!accountArray_.empty()) accountField_->setText(accountArray_.front()->caption());
        // The new trade type may use another safety method and so another number of rows.
        _reloadData();
    } else if (&picker == accountTypePicker_.get()) {
        accountTypeLabel_->setText(caption);
    } else if (&picker == accountPicker_.get()) {
        // The password typed so far belonged to the account shown before, so it is wiped with the
        // change.
        wipeField(*passwordField_);
        accountField_->setText(caption);
    } else if (&picker == branchPicker_.get()) {
        branchLabel_->setText(caption);
    } else if (&picker == safetyPicker_.get()) {
        safeTypeLabel_->setText(caption);
        wipeField(*validateField_);
        // The captions must match those of safetyText(). A caption that matches none of the three
        // leaves the type as it was.
        if (caption == "验证码") safetyType_ = kSafetyCheckCode;
        if (caption == "通讯密码") safetyType_ = kSafetyCommPassword;
        if (caption == "动态口令") safetyType_ = kSafetyToken;
        validateField_->setPlaceholder(safetyPlaceholder(safetyType_));
        // The input row differs by method: the check code has a button beside a narrower field,
        // and the communication password is masked.
        _reloadData();
    }
}

bool ZkTradeLoginPage::textFieldShouldReturn(pf::TextField& field) {
    // The else keeps one key press to one step. As soon as the password field takes over it is the
    // one being edited, and a separate second test would move straight on to the safety input.
    if (accountField_->isEditing()) {
        passwordField_->becomeFirstResponder();
    } else if (passwordField_->isEditing() && safetyType_ != kSafetyNone) {
        validateField_->becomeFirstResponder();
        contentView_->scrollRectToVisible_animated({0, 40, 480, 302}, true);
    }
    if (field.returnKeyType() == pf::ReturnKeyType::Done) field.resignFirstResponder();
    return true;
}

bool ZkTradeLoginPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range, const std::string& text) {
    // An empty replacement is a deletion and has to pass, or the account could not be corrected.
    // The other fields take any characters.
    if (&field != accountField_.get() || text.empty()) return true;
    // The first character decides, as a paste of a whole account would.
    return std::isalnum(static_cast<unsigned char>(text[0])) != 0;
}

void ZkTradeLoginPage::_dismissSystermKeyBoard() {
    for (const auto& field : {accountField_, passwordField_, validateField_})
        if (field->isEditing()) field->resignFirstResponder();
}

std::string ZkTradeLoginPage::_randomValidateCode() {
    return ZkValidateCodeWidgets::init()->randomValidateCode();
}

void ZkTradeLoginPage::_newCheckCode() {
    // There is a button only while the form shows a check code; for the other methods this does
    // nothing.
    if (validateButton_)
        validateButton_->setTitle_forState(_randomValidateCode(), pf::ControlStateNormal);
}

void ZkTradeLoginPage::_validateCodeBottonPressed() {
    _newCheckCode();
}

std::shared_ptr<ZkAccountTypeItem> ZkTradeLoginPage::_getAccountTypeItemWithName(
    const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = accountTypeDic_.find(name);
    return it == accountTypeDic_.end() ? nullptr : it->second;
}

std::string ZkTradeLoginPage::_text(const std::shared_ptr<pf::TextField>& field) const {
    return field ? field->text() : std::string();
}

// --- Display -------------------------------------------------------------------------------------

void ZkTradeLoginPage::componentDidDisplay() {
    // Applies the account the page was opened for. The "add new" entry gives an empty account
    // under the session's current trade type, while "融资融券-123" sets the margin type and account
    // 123, and "融资融券-null" the margin type with an empty account. The loaders then run again
    // because the trade type may have changed.
    if (paramAccount_) {
        if (*paramAccount_ == ZkTradeConfigration::kAddNewAccount) {
            accountField_->setText("");
            tradeTypeLabel_->setText(
                _tradeTypeFormat(ZkTradeConfigration::sharedManager()->currentTradeType()));
        } else {
            auto parts = pf::text::split(*paramAccount_, "-");
            if (parts.size() < 2) return;
            auto name = pf::text::trim(parts[0]);
            auto account = pf::text::trim(parts[1]);
            if (name.empty() || account.empty()) return;
            tradeTypeLabel_->setText(name);
            accountField_->setText(account == kNoAccount ? std::string() : account);
        }
        _setTradeTypeWithTradeTypeName(tradeTypeLabel_->text());
        _loadAccountTypeDataFromTradeType();
        _loadAccountDataFromTradeType();
        _loadTradeSafetyTypeFromTradeType();
        reset();
        if (!accountTypeArray_.empty())
            accountTypeLabel_->setText(accountTypeArray_.front()->name());
    }
    _reloadData();

    auto session = ZkTradeConfigration::sharedManager();
    // The timer drops the TLS connection while nobody is logged in, which is just the state in
    // which this page is used, so it is stopped as long as the form is open.
    session->closeSSLStatusTimer();
    // The session's flag is brought in line with the actual connection before it is tested below.
    // Passing null connects ahead of time, with no login waiting.
    session->setConnetctSSL(ZkNetworkController::isSSLNetWorkAvailableLocal());
    if (!ZkTradeConfigration::loginstatus() && !session->isSSLConneted())
        _connectAndAuthenticate(nullptr);
}

void ZkTradeLoginPage::componentDidDisappear() {
    // With the listener gone, answers to logins already sent no longer reach this page, so their
    // snapshots and typed secrets can be wiped next.
    ZkNetworkController::removeNetworkListener(this);
    _wipeSecrets();
    auto session = ZkTradeConfigration::sharedManager();
    // A connection was opened but nobody logged in, so the timer that componentDidDisplay stopped
    // takes over again and can drop the connection later.
    if (!ZkTradeConfigration::loginstatus() && session->isSSLConneted())
        session->startSSLStatusTimer();
}

// --- Saving the form -----------------------------------------------------------------------------

std::string ZkTradeLoginPage::changeSaveAccountInfo_rember(const std::string& list,
                                                           const std::string& name,
                                                           const std::string& account,
                                                           bool remember) {
    // Works out the new saved list of one trade type. Entries are indexed by account alone, in
    // list order; when an account occurs twice, the later entry replaces the text at the earlier
    // position. Entries that are not "name-account" are passed over.
    std::vector<std::pair<std::string, std::string>> indexed;  // account, entry; in list order
    for (const auto& raw : pf::text::split(list, ",")) {
        const std::string entry = pf::text::trim(raw);
        if (entry.empty()) continue;
        auto key = accountOfEntry(entry);
        if (!key) continue;
        bool replaced = false;
        for (auto& [k, e] : indexed) {
            if (k == *key) {
                e = entry;
                replaced = true;
            }
        }
        if (!replaced) indexed.emplace_back(*key, entry);
    }
    const bool known = std::any_of(indexed.begin(), indexed.end(),
                                   [&](const auto& e) { return e.first == account; });
    // An unknown account is appended when it is to be remembered: an empty list becomes "普通交易-3",
    // and "普通交易-1" becomes "普通交易-1,普通交易-3". Otherwise the list is returned exactly as given.
    if (!known) {
        if (!remember) return list;
        return list.empty() ? name + "-" + account : list + "," + name + "-" + account;
    }
    if (remember) return list;
    // Forgetting a known account rebuilds the list without it: "普通交易-1,普通交易-2" without account 1
    // gives "普通交易-2". Duplicates and malformed entries disappear in the same step.
    std::string out;
    for (const auto& [key, entry] : indexed) {
        if (key == account) continue;
        if (!out.empty()) out += ",";
        out += entry;
    }
    return out;
}

void ZkTradeLoginPage::_saveUserInformation() {
    // Saves the form as it stands now. The snapshot carries a password that is not saved, so the
    // copy is wiped right after.
    SentLogin form = formAsItStands();
    _saveUserInformation(form);
    wipeText(form.password);
}

void ZkTradeLoginPage::_saveUserInformation(const SentLogin& sent) {
    if (sent.remember) {
        writeSetting("remember_account", "1");
        writeSetting("trade_select_type", sent.tradeTypeName);
        writeSetting("account_type", sent.accountType);
        writeSetting("account_select", sent.account);
        writeSetting("brach_select", sent.branch);
    } else {
        // Only the flag is written. The former trade type, account type and account stay stored,
        // but the loaders of this page use those three only while the flag is "1".
        writeSetting("remember_account", "0");
    }
    const int32_t type = sent.tradeType;
    const char* key = type == ZkTradeConfigration::kTradeTypeFutures  ? "trade_account_futs"
                      : type == ZkTradeConfigration::kTradeTypeMargin ? "trade_account_margin"
                                                                      : "trade_account_secu";
    // Each trade type has its own list, and the switch decides in both directions: an account
    // logged in with remembering off is taken out of the list.
    writeSetting(key, changeSaveAccountInfo_rember(setting(key), sent.tradeTypeName, sent.account,
                                                   sent.remember));
    if (usesLastSafety()) writeSetting("trade_select_safety", std::to_string(sent.safetyType));
    // Done even when nothing is remembered, since the session chooses settings such as the entrust
    // way by its current trade type.
    ZkTradeConfigration::sharedManager()->setCurrentTradeType(type);
}

// --- Confirm -------------------------------------------------------------------------------------

void ZkTradeLoginPage::confirmPressed(int tag) {
    // Reset empties the fields, turns remembering off and draws a new check code, but leaves the
    // trade type, the branch and the safety method chosen. It writes no settings.
    if (tag == kTagReset) {
        accountField_->setText("");
        _newCheckCode();
        switchCtl_->setOn(false);
        reset();
        return;
    }
    if (tag != kTagConfirm) return;
    const int32_t result = _checktextFiledStatus();
    if (result != 0) {
        if (auto message = _geterrorInfo(result)) ZkConfigration::MessageBox(*message);
        // A check code that was answered wrongly is used up, so the next try gets a new one.
        if (result == -4) _newCheckCode();
        return;
    }
    _sendRequest(loginPacketOfForm());
    // The status timer would drop the TLS connection while nobody is logged in, which is still the
    // case until the answer arrives.
    ZkTradeConfigration::sharedManager()->closeSSLStatusTimer();
}

int32_t ZkTradeLoginPage::_checktextFiledStatus() {
    // Returns 0 when the login may be sent, otherwise the negative code _geterrorInfo turns into a
    // text. Account, password and safety input are checked in that order, so the first missing one
    // is reported.
    if (accountField_->text().empty()) return -1;
    if (passwordField_->text().empty()) return -2;
    const std::string input = validateField_->text();
    if (!input.empty()) {
        // Only the check code can be judged on the client; other inputs are passed on for the
        // counter to decide.
        if (safetyType_ != kSafetyCheckCode) return 0;
        const std::string code =
            validateButton_ ? validateButton_->titleForState(pf::ControlStateNormal) : "";
        // Only the typed text is lower-cased, so "A7KD" passes for a shown "a7kd". With no button
        // or an empty title the result is -4, because an empty code matches nothing.
        return !code.empty() && lower(input) == code ? 0 : -4;
    }
    return _emptySafetyStatus();
}

int32_t ZkTradeLoginPage::_emptySafetyStatus() const {
    // An empty input is an error only when the method asks for one, and each method has its own
    // text.
    switch (safetyType_) {
        case kSafetyCheckCode:
            return -3;
        case kSafetyCommPassword:
            return -5;
        case kSafetyToken:
            return -6;
        default:
            return 0;
    }
}

std::optional<std::string> ZkTradeLoginPage::_geterrorInfo(int32_t result) {
    switch (result) {
        case -1:
            return "请输入账号!";
        case -2:
            return "请输入密码!";
        case -3:
            return "请输入验证码!";
        case -4:
            return "验证码输入错误!";
        case -5:
            return "请输入通讯密码!";
        case -6:
            return "请输入动态口令!";
        default:
            return std::nullopt;
    }
}

void ZkTradeLoginPage::_submitCommonPrarms(ZkTradePacket& packet) {
    // The number is kept in telphone_ as well, because the session's model and the futures bill
    // query need it after the login packet is gone. Without the setting, both are left as they
    // are.
    if (auto phone = ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyUserTelephone)) {
        telphone_ = phone;
        packet.setBaseStation(*phone);
    }
}

namespace {

std::string entrustWay(const char* key) {
    auto value = ZkConfigration::readConfigIntegerWithKey(key);
    // A missing setting, one without a number and 0 all give "7". Any other value is returned in
    // its stored text form rather than printed again from the number.
    if (!value || *value == 0) return "7";
    return ZkConfigration::readConfigTextWithKey(key).value_or(std::to_string(*value));
}

}  // namespace

std::shared_ptr<ZkTradePacket> ZkTradeLoginPage::loginPacketOfForm() {
    // Builds the packet of the form's trade type. An account type that is not in the dictionary is
    // sent as content "1" and type "0" instead of blocking the login.
    const auto accountType = _getAccountTypeItemWithName(accountTypeLabel_->text());
    const std::string content = accountType ? accountType->content() : "1";
    const std::string contentType = accountType ? accountType->type() : "0";
    const std::string safetyInput = validateField_->text();
    const std::string clientVer = setting(ZkSysConfig::kKeyClientVersion);
    Text branch;
    if (branchHidden_) {
        branch = std::string("1001");
    } else {
        const auto& branches = ZkTradeConfigration::sharedManager()->brachInfoDic();
        auto it = branches.find(branchLabel_->text());
        // Without a match the branch stays none and is passed on as such; that happens when the
        // branch list has not arrived yet.
        if (it != branches.end()) branch = it->second;
    }
    const std::string device = IdentifierAddition::deviceIdentifier();

    if (tradeType_ == ZkTradeConfigration::kTradeTypeFutures) {
        // The futures login carries only the station, the entrust way, the account, the password
        // and the account type's content; branch, safety input and device are left out.
        auto packet = ZkFutsLoginPacket::init();
        _submitCommonPrarms(*packet);
        packet->setEntrustWay(entrustWay("entrust_way_futs"));
        packet->setAccountContent(accountField_->text());
        packet->setPassword(passwordField_->text());
        packet->setInputContent(content);
        return packet;
    }
    // One generic lambda fills both the securities and the margin packet, so a column added here
    // goes into both. The margin flag picks the entrust way setting.
    auto fill = [&](auto& packet, bool margin) {
        _submitCommonPrarms(packet);
        packet.setOpEntrustWay(entrustWay(margin ? "entrust_way_margin" : "entrust_way_secu"));
        packet.setAccountContent(accountField_->text());
        packet.setPassword(passwordField_->text());
        packet.setInputContent(content);
        packet.setContentType(contentType);
        // Without verification the safety columns stay unset; they are not filled with "0" or
        // empty text.
        if (safetyType_ != kSafetyNone) packet.setEntrustSafety(std::to_string(safetyType_));
        if (safetyType_ == kSafetyCommPassword) {
            // The two packet classes spell this setter differently. Because the packet's type is a
            // template parameter of the lambda, the branch that does not apply is discarded and
            // each class compiles with the setter it has.
            if constexpr (requires { packet.setCommpassword(safetyInput); }) {
                packet.setCommpassword(safetyInput);
            } else {
                packet.setCommpassWord(safetyInput);
            }
            packet.setCommPwd(safetyInput);
        } else if (safetyType_ == kSafetyToken) {
            packet.setDynPwd(safetyInput);
        }
        packet.setBranchNo(branch);
        if (margin) {
            packet.setVersion(std::string("0"));
            packet.setInternalIp(std::string(ZkUserTradeInfoModels::kInternalIp));
            packet.setClientVer(clientVer);
        } else {
            packet.setClientVer(clientVer);
            packet.setVersion(std::string("0"));
            packet.setInternalIp(std::string(ZkUserTradeInfoModels::kInternalIp));
        }
        if (!device.empty()) packet.setBaseMacaddr(device);
    };
    if (tradeType_ == ZkTradeConfigration::kTradeTypeMargin) {
        auto packet = ZkMarginLoginPacket::init();
        fill(*packet, true);
        return packet;
    }
    auto packet = ZkSecuLoginPacket::init();
    fill(*packet, false);
    return packet;
}

void ZkTradeLoginPage::_submitStockLogin() {
    // The type is set before the packet is built, since loginPacketOfForm and the snapshot taken
    // in _sendRequest both read it.
    tradeType_ = ZkTradeConfigration::kTradeTypeStock;
    _sendRequest(loginPacketOfForm());
}

void ZkTradeLoginPage::_submitMarginLogin() {
    tradeType_ = ZkTradeConfigration::kTradeTypeMargin;
    _sendRequest(loginPacketOfForm());
}

void ZkTradeLoginPage::_submitFutureLogin() {
    tradeType_ = ZkTradeConfigration::kTradeTypeFutures;
    _sendRequest(loginPacketOfForm());
}

void ZkTradeLoginPage::_sendRequest(const std::shared_ptr<ZkTradePacket>& packet) {
    if (!packet) return;
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderLogin);
    // Stored before sending, under the id the answer will carry. The form can change while the
    // answer is under way, and a connection that fails at once already needs the entry in order to
    // forget it.
    sentLogins_[event->getEventID()] = formAsItStands();
    _sendOverTls(event);
}

void ZkTradeLoginPage::_sendOverTls(const std::shared_ptr<ZkNetEvent>& event) {
    // A connection still being authenticated is not up for a login yet.
    if (!auth_->underWay && ZkNetworkController::isSSLNetWorkAvailableLocal()) {
        // The connection is up and not being authenticated, so the login goes straight out; in the
        // other case _endAuthentication sends it once the verdict is in.
        sendLoginEvent(event);
        return;
    }
    _connectAndAuthenticate(event);
}

// --- TLS authentication --------------------------------------------------------------------------

void ZkTradeLoginPage::_connectAndAuthenticate(std::shared_ptr<ZkNetEvent> waiting) {
    // Joins an authentication already running, or starts one. A null argument means that only the
    // display asked. If the display started it and the customer then presses "确定", the login
    // becomes the waiting one and forDisplay stays set, so passing both marks the session's
    // connection up and sends the login.
    if (auth_->underWay) {
        if (waiting) {
            // Only the last login asked goes.
            if (auth_->waiting != waiting) forgetSentLogin(auth_->waiting);
            auth_->waiting = std::move(waiting);
        } else {
            auth_->forDisplay = true;
        }
        return;
    }
    // Set before the connect, because the run loop may call this method again while the connection
    // opens; that call must find the authentication under way and not start a second one.
    auth_->underWay = true;
    auth_->forDisplay = !waiting;
    auth_->waiting = std::move(waiting);
    // The connect runs the run loop while it opens: a login asked meanwhile joins this one.
    connectSSLFlag_ = ZkNetworkController::connectSSL();
    if (!connectSSLFlag_) {
        // Nothing is sent; the next "确定" tries again. Every try says that it failed, once even
        // when the status view's own repair of the connection reports the same failure.
        ZkConfigration::MessageBoxUnlessShown(ZkNetworkStatusView::kTextSSLConnectFailed);
        auth_->underWay = false;
        // This also covers a login that joined while the connection was opening.
        forgetSentLogin(auth_->waiting);
        auth_->waiting.reset();
        return;
    }
    _startAuthentication();
}

void ZkTradeLoginPage::_startAuthentication() {
    // The flags may still hold the verdict of an earlier try. They are cleared before the thread
    // starts, or the worker would skip its wait and report the old result.
    auth_->authentication = false;
    auth_->refused = false;
    {
        std::lock_guard guard(auth_->condition);
        auth_->eventId = 0;
    }
    // The worker needs the page strongly only as the listener of the request. For handing back the
    // verdict it has a weak pointer, so a page closed meanwhile is not kept alive by the wait. The
    // shared AuthWait stays valid in either case.
    std::weak_ptr<ZkTradeLoginPage> weak = self();
    std::shared_ptr<ZkNetworkListener> listener = self();
    auto wait = auth_;
    wait->working = true;
    // Short-lived: it sends the authentication, waits for its answer at most the limit and hands
    // the verdict back to the main thread.
    std::thread([wait, weak, listener]() mutable {
        // Held from before the request goes out until the wait releases it, so that the event id
        // is stored and the worker parked before answer() can get the lock to signal.
        wait->condition.lock();
        wait->eventId = ZkNetworkController::sendConnectAuthentication_type(listener, 2);
        // The page is let go on the main thread, never here.
        pf::RunLoop::performOnMain([page = std::move(listener)] {});
        // The answer may have set its flag while the request was still being sent; then there is
        // nothing to wait for.
        if (!wait->authentication && !wait->refused) {
            // Recorded only for authenticationAtWorkForTesting, which uses it to tell a parked
            // worker from a busy one.
            wait->parkedUntil = pf::now() + kAuthenticationWait;
            wait->condition.waitUntil(*wait->parkedUntil);
            wait->parkedUntil.reset();
        }
        wait->condition.unlock();
        // The flags decide, not the way the wait ended. Passed and refused both count as answered;
        // a wait that ran out leaves both flags false, and only then does _endAuthentication show
        // its own message.
        const bool passed = wait->authentication;
        const bool answered = passed || wait->refused;
        // A connection without a passed authentication is closed before the verdict is posted, so
        // the next "确定" does not find it and take it for usable.
        if (!passed) ZkNetworkController::terminateSSL();
        pf::RunLoop::performOnMain([weak, passed, answered] {
            // Stands outside the check for the page: the connection is gone even when the page is,
            // and the session has to know.
            if (!passed) ZkTradeConfigration::sharedManager()->setConnetctSSL(false);
            if (auto page = weak.lock()) page->_endAuthentication(passed, answered);
        });
        wait->working = false;
    }).detach();
}

bool ZkTradeLoginPage::authenticationAtWorkForTesting() const {
    if (!auth_ || !auth_->working) return false;
    // Only tries the lock, so a test is not held up. A lock that is taken means the worker or an
    // answer is busy with it and counts as at work; parkedUntil is read only while the lock is
    // held.
    std::unique_lock lock(auth_->condition, std::try_to_lock);
    if (!lock.owns_lock() || !auth_->parkedUntil) return true;
    // Parked, it is about to wake once answered or past its deadline.
    return auth_->authentication || auth_->refused || pf::now() >= *auth_->parkedUntil;
}

void ZkTradeLoginPage::_endAuthentication(bool passed, bool answered) {
    // Cleared first, and the waiting login moved out, so that the state is ready for a new
    // authentication before anything is sent or shown below.
    auth_->underWay = false;
    std::shared_ptr<ZkNetEvent> waiting = std::move(auth_->waiting);
    auth_->waiting.reset();
    if (passed) {
        // Only a display asks for the session's flag to be set; an authentication started by a
        // login alone leaves it as it is.
        if (auth_->forDisplay) ZkTradeConfigration::sharedManager()->setConnetctSSL(true);
        if (waiting) sendLoginEvent(waiting);
        return;
    }
    // The waiting login is dropped and the form stays for the next "确定", which connects again.
    // A refusal has shown its own text already.
    forgetSentLogin(waiting);
    if (!answered) ZkConfigration::MessageBox(kAuthenticationFailed);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkTradeLoginPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Sorts the page's answers: a logout answer is ignored, failures are told and cleaned up, the
    // authentication wakes its worker, and the rest goes to handleTradeAnswer. Each path returns
    // true, whether or not the answer was of use.
    if (!event) return true;
    // The user was told the login ended; how the counter took its logout changes nothing.
    if (event->getSenderId() == kSenderFutureLogout) return true;
    // Either number being other than 0 makes it a failure. Failures are settled here for each kind
    // of request, so handleTradeAnswer sees only answers whose two numbers are 0.
    if (event->getErrorNO() != 0 || event->getReturnCode() != 0) {
        // A lost confirmation leaves the bill up, to be confirmed again or left.
        if (event->getSenderId() == kSenderBillConfirm) endBillConfirmWait();
        // Without its bill the login goes no further: the counter's session is closed.
        if (event->getSenderId() == kSenderBillQuery) _abandonFutureLogin();
        if (event->getSenderId() == kSenderLogin) {
            // Taken out only to be wiped. The failed login has no further use for its snapshot,
            // and leaving it in the map would keep the password.
            SentLogin sent = takeSentLogin(*event);
            wipeText(sent.password);
        }
        // The account and the choices stay for another try; the password and the safety input have
        // to be typed again.
        reset();
        _newCheckCode();
        const std::string info = event->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        // The authentication's failure, or a failure in place of its answer, ends its wait: what
        // was told here is all the customer hears of it.
        const bool authentication =
            event->getFunctionId() == ZkNetworkController::kAuthenticationFunctionId ||
            (pf::RunLoop::isMainThread() && auth_->underWay &&
             auth_->failsTheAuthentication(*event));
        if (authentication) auth_->answer(false);
        return true;
    }
    if (event->getFunctionId() == ZkNetworkController::kAuthenticationFunctionId) {
        auth_->answer(true);
        return true;
    }
    // The result is not used: an answer from a sender not handled there is still reported as
    // taken.
    handleTradeAnswer(event);
    return true;
}

bool ZkTradeLoginPage::handleTradeAnswer(const std::shared_ptr<ZkNetEvent>& event) {
    // Returns true when the sender is one of the four handled here and false for others.
    switch (event->getSenderId()) {
        case kSenderLogin: {
            SentLogin sent = takeSentLogin(*event);
            ZkTradeConfigration::sharedManager()->closeSSLStatusTimer();
            // The form is saved either here, before the answer's own content is checked, or inside
            // the receiver once it is accepted. savesInReceivers() picks one of the two, so it is
            // not saved twice.
            if (!savesInReceivers()) _saveUserInformation(sent);
            _dismissSystermKeyBoard();
            // The snapshot's trade type decides, not the form's: the customer may have picked
            // another type while the login was under way, and the answer has to be read by the
            // packet class that was sent.
            if (sent.tradeType == ZkTradeConfigration::kTradeTypeMargin) {
                _receiveMarginData(event, sent);
            } else if (sent.tradeType == ZkTradeConfigration::kTradeTypeFutures) {
                _receiveFutureData(event, sent);
            } else {
                _receiveStockData(event, sent);
            }
            // By now the receiver has put the password into the account's model if the login
            // succeeded, so the snapshot's copy can go.
            wipeText(sent.password);
            break;
        }
        case kSenderBranch:
            // The session reads the list first; the picker is filled from the session's names
            // afterwards.
            ZkTradeConfigration::sharedManager()->responseForStockBrach(event);
            _fillBranchPicker();
            break;
        case kSenderBillQuery:
            _receiveBill(event);
            break;
        case kSenderBillConfirm: {
            // Only the answer to the confirmation out counts: the login completes once.
            if (!billConfirmPending_ || !billView_) break;
            endBillConfirmWait();
            ZkFutsClientBillConfirmPacket answer(*event);
            if (answer.isFailure()) {
                // Refused: the bill stays, to be confirmed again or left.
                const std::string info = answer.getErrorInfo();
                ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
                break;
            }
            // The login enters the session before the bill is taken down.
            _futureLoginSuccess();
            _endBill();
            break;
        }
        default:
            return false;
    }
    return true;
}

std::string ZkTradeLoginPage::_formatTime_AndDate(const std::optional<std::string>& time,
                                                  const std::optional<std::string>& date) {
    std::string clock;
    // "93015" has one digit for the hour and becomes "9:30:15", while "093015" becomes "09:30:15".
    // Any other length leaves the clock empty. Date and clock are joined by a slash, which is
    // there even when one side is missing.
    if (time && (time->size() == 5 || time->size() == 6)) {
        const size_t h = time->size() - 4;
        clock = time->substr(0, h) + ":" + time->substr(h, 2) + ":" + time->substr(h + 2);
    }
    return date.value_or("") + "/" + clock;
}

void ZkTradeLoginPage::_sendSwitchTab(const std::string& pageId) {
    auto message = ZkMessage::create(ZkTradeConfigration::kMsgSwitchTab);
    message->params()["tabindex"] = pf::Value(successTabIndex());
    message->params()["pageid"] = pf::Value(pageId);
    // Hands on what the page was opened with, so that an order which led to the login reaches the
    // tab page shown after it. An empty dictionary is left out.
    if (!params_.empty()) message->params()["tabpageparams"] = pf::Value(params_);
    ZkMessageCenter::sendMessage(message);
}

// What the stock and margin logins keep alike: the remembered form, the subtitle's last login and
// the session's logged-in account, built from the answer's columns that both logins share.
template <class Answer>
std::shared_ptr<ZkUserTradeInfoModels> ZkTradeLoginPage::_recordLogin(Answer& answer,
                                                                      const SentLogin& sent) {
    // Must run after _takeAssetType, because the type and name in the snapshot go into the
    // settings, the model and the key.
    if (savesInReceivers()) _saveUserInformation(sent);
    const std::string lastLogin = _formatTime_AndDate(answer.getLoginTime(), answer.getLoginDate());
    auto session = ZkTradeConfigration::sharedManager();
    session->setTradeSubTitle_lastLogin(sent.account, lastLogin);
    auto model = ZkUserTradeInfoModels::init();
    model->setTradeType(sent.tradeTypeName);
    model->setAccount(answer.getFundAccount());
    model->setPassword(sent.password);
    model->setBranchNo(answer.getBranchNo());
    model->setClientID(answer.getClientId());
    model->setTelphone(telphone_);
    model->setLastLoginTime(lastLogin);
    model->setLoginstatus(true);
    model->setRemberAccount(sent.remember);
    model->setUserCode(answer.getUserCode());
    model->setSessionNo(answer.getSessionNo());
    model->setUserParam1(answer.getUserParam1());
    model->setUserParam2(answer.getUserParam2());
    model->setUserParam3(answer.getUserParam3());
    // The exchange's trading date the counter gives, for requests that carry a date.
    if (const std::string date = answer.getStringValue("init_date"); !date.empty())
        model->setCurrentDate(date);
    // The key is built like a saved entry, for example "普通交易-123", with the account as it was
    // typed. The model itself carries the fund account the counter returned, and the two can
    // differ.
    session->setUserInfoModel_accountKey_isRember(model, sent.tradeTypeName + "-" + sent.account,
                                                  sent.remember);
    return model;
}

void ZkTradeLoginPage::_takeAssetType(const std::optional<std::string>& assetType,
                                      SentLogin& sent) {
    // The value is kept even when the page does not follow it. When it does, "1" makes the login a
    // margin one and "0" a securities one; other values change nothing. A login sent as 普通交易 for
    // account 123 and answered with "1" is then keyed "融资融券-123".
    assetType_ = assetType;
    if (!followsAssetType() || !assetType) return;
    // The counter logged the account in where its asset type says; the login is that kind from
    // here on, remembered, keyed and listed as such.
    int32_t type = sent.tradeType;
    if (*assetType == "1") type = ZkTradeConfigration::kTradeTypeMargin;
    if (*assetType == "0") type = ZkTradeConfigration::kTradeTypeStock;
    if (type == sent.tradeType) return;
    sent.tradeType = type;
    sent.tradeTypeName = _tradeTypeFormat(type);
    tradeTypeLabel_->setText(sent.tradeTypeName);
    tradeType_ = type;
}

void ZkTradeLoginPage::_askShareholderAccounts(int32_t tradeType) {
    // Sent through the session, which handles the answers itself, so they do not pass through this
    // page's handleTradeAnswer.
    auto session = ZkTradeConfigration::sharedManager();
    if (tradeType == ZkTradeConfigration::kTradeTypeMargin) {
        session->sendMarginStockAccountRequest();
    } else {
        session->sendStockAccountRequest();
    }
}

namespace {

const char* pageOfTradeType(int32_t tradeType) {
    return tradeType == ZkTradeConfigration::kTradeTypeMargin ? "trademarginpage" : "trademainpage";
}

}  // namespace

void ZkTradeLoginPage::_receiveStockData(const std::shared_ptr<ZkNetEvent>& event,
                                         SentLogin& sent) {
    auto answer = ZkSecuLoginPacket::initWithEvent(*event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // Comes before the page id and the record, since both depend on the type that may change here.
    _takeAssetType(answer->getAssetType(), sent);
    const std::string pageId = pageOfTradeType(sent.tradeType);
    auto model = _recordLogin(*answer, sent);
    // The agreement is the customer's: recorded for the account that logged in.
    if (followsAssetType())
        ZkSignatureAgreementPage::recordRights(model->account().value_or(""),
                                               answer->getClientRights());
    _askShareholderAccounts(sent.tradeType);
    const auto valid = answer->getValidFlag();
    model->setCorpRiskLevel(answer->getCorpRiskLevel());
    model->setCorpRiskLevelName(answer->getCorpRisklevelName());
    model->setCorpEndDate(answer->getCorpEndDate());
    // Flag "0" means valid and tested, "1" tested but not valid, and "2" neither. A missing or
    // empty flag also gives neither, so a level is not taken as tested without word from the
    // counter.
    model->setCorpValid(valid == std::optional<std::string>("0"));
    model->setCorpTested(valid && !valid->empty() && *valid != "2");
    reset();

    const auto alert = answer->getAlertInfo();
    // The login is complete at this point; only the change of page waits. It is made when the
    // alert is dismissed, which comes back through alertRelay_, so the method returns without
    // switching here.
    if (ZkRequirementsConfig::checkFunctionAddedWithId(kRiskAlertFunction) && alert &&
        !alert->empty()) {
        auto view =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                "风险提示", *alert, alertRelay_, "确认", {});
        view->setTag(kTagRiskAlert);
        pageAfterAlert_ = "trademainpage";
        view->show();
        return;
    }
    _sendSwitchTab(pageId);
}

void ZkTradeLoginPage::alertView_didDismissWithButtonIndex(pf::AlertView&, int) {
    _sendSwitchTab(pageAfterAlert_.empty() ? "trademainpage" : pageAfterAlert_);
}

void ZkTradeLoginPage::_receiveMarginData(const std::shared_ptr<ZkNetEvent>& event,
                                          SentLogin& sent) {
    // Like the securities login, but without risk level and alert, so the page switches at once.
    auto answer = ZkMarginLoginPacket::initWithEvent(*event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    _takeAssetType(answer->getAssetType(), sent);
    _recordLogin(*answer, sent);
    _askShareholderAccounts(sent.tradeType);
    reset();
    _sendSwitchTab(pageOfTradeType(sent.tradeType));
}

void ZkTradeLoginPage::_receiveFutureData(const std::shared_ptr<ZkNetEvent>& event,
                                          const SentLogin& sent) {
    // Fills usermodel_ rather than the session, because trading may first need the bill confirmed.
    // Only _futureLoginSuccess passes the model on.
    auto answer = ZkFutsLoginPacket::initWithEvent(*event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    const std::string lastLogin =
        _formatTime_AndDate(answer->getLoginTime(), answer->getLoginDate());
    if (savesInReceivers()) _saveUserInformation(sent);
    // The same model serves each try until one succeeds, so values of an abandoned login are
    // removed first.
    usermodel_->clearData();
    usermodel_->setTradeType(sent.tradeTypeName);
    usermodel_->setAccount(answer->getFundAccount());
    usermodel_->setPassword(sent.password);
    usermodel_->setBranchNo(answer->getBranchNo());
    usermodel_->setTelphone(telphone_);
    usermodel_->setLastLoginTime(lastLogin);
    usermodel_->setClientID(answer->getClientId());
    // Set before the bill is settled. It also makes _wipeSecrets leave the password in place,
    // which the confirmation still has to send.
    usermodel_->setLoginstatus(true);
    usermodel_->setRemberAccount(sent.remember);
    usermodel_->setSessionNo(answer->getSessionNo());
    usermodel_->setCurrentDate(answer->getInitDate());

    // The counter's flag is read by its leading integer, an empty one as 0; without a flag, or
    // with one the client does not know, the login goes no further and the form stays as typed.
    const auto flag = answer->getTabconfirmFlag();
    const int64_t confirm = flag ? pf::text::longLongValue(*flag) : -1;
    // Flag "0" or empty goes straight to the session and "1" asks for the bill first. A missing
    // flag counts as -1 and ends here together with "2" and the like.
    if (confirm != 0 && confirm != 1) {
        // The counter holds a session the page will not use.
        _abandonFutureLogin();
        return;
    }
    reset();
    if (confirm == 0) {
        _futureLoginSuccess();
        return;
    }
    // The login is not in the session yet, so the query's columns are set by hand from the answer
    // and the snapshot.
    auto query = ZkFutsClientBillQuery::init();
    query->setBranchNo(answer->getBranchNo());
    query->setFundAccount(sent.account);
    query->setPassword(usermodel_->password());
    query->setOpStation(telphone_);
    query->setEntrustWay(std::string("7"));
    query->setClientId(answer->getClientId());
    query->setTotalType(std::string("0"));
    // Beginning and end are the same date, so the query covers a single day, the last date named
    // by the counter.
    query->setBeginDate(answer->getLastDate());
    query->setEndDate(answer->getLastDate());
    auto bill = ZkNetEvent::initWithPacketObject(query.get());
    bill->setSenderId(kSenderBillQuery);
    sendRequest_Delegate(bill);
}

void ZkTradeLoginPage::_receiveBill(const std::shared_ptr<ZkNetEvent>& event) {
    // A refusal inside the answer ends the login, as a lost answer does in onNetResponse: without
    // its bill there is nothing to confirm. Otherwise the rows become one page in a modal view,
    // and the login waits for one of its two buttons.
    auto answer = ZkFutsClientBillQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        _abandonFutureLogin();
        return;
    }
    std::vector<std::string> rows;
    // Moves before the first row so that the loop starts with row one. A row without the column
    // still gives an empty line.
    answer->beforeFirst();
    while (answer->nextRow()) rows.push_back(answer->getCheckTabData().value_or(""));
    const std::string page = billPageOfRows(rows);
    billConfirmPending_ = false;
    auto root = ZkViewController::sharedManager();
    // The modal layer may still hold earlier content, so it is emptied before the bill is put on
    // it.
    root->cleanModelView();
    root->presentModelView();
    billView_ = ZkFutsBillWidgets::initWithPrams_AndFrame(page, {0, 0, 1024, 748});
    // The view reports its buttons to the page through onBillConfirm and onBillExit.
    billView_->setDelegate(self());
    billView_->setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));
    root->modelView()->addSubview(billView_);
}

std::string ZkTradeLoginPage::billPageOfRows(const std::vector<std::string>& rows) {
    // A row's markup is the counter's formatting: it is shown as formatting once nothing of it
    // can run, load or end the row's line (each row is sanitised, and so closed, on its own).
    std::string body;
    // The rows keep their order, one line each. Sanitising row by row rather than the joined text
    // keeps a tag left open in one row from reaching into the next. No rows give a page with an
    // empty body.
    for (const auto& row : rows) body += "<nobr>" + pf::html::sanitize(row) + "</nobr><br></br>";
    return std::string("<html><head><style ></style></head><body>") + body + "</body></html>";
}

void ZkTradeLoginPage::endBillConfirmWait() {
    // Used when a confirmation is answered, fails or could not be sent. The view may already be
    // gone, in which case only the flag is cleared.
    billConfirmPending_ = false;
    if (billView_) billView_->setButtonsEnabled(true);
}

void ZkTradeLoginPage::onBillConfirm(ZkFutsBillWidgets& view) {
    // A second press during the wait is ignored, and so is a press from a view that is no longer
    // the current bill.
    if (billConfirmPending_ || &view != billView_.get()) return;
    auto confirm = ZkFutsClientBillConfirmPacket::init();
    // The password is included for the confirmation. It is still in usermodel_ because the model
    // was marked as logged in when the futures answer came.
    setLoginSideColumns(*confirm, *usermodel_, true);
    confirm->setCheckDate(usermodel_->currentDate());
    auto event = ZkNetEvent::initWithPacketObject(confirm.get());
    event->setSenderId(kSenderBillConfirm);
    // Neither button acts until the answer: one confirmation, and the bill stays for it. Set
    // before it goes, so that a failure told while it is handed over gives them back.
    billConfirmPending_ = true;
    view.setButtonsEnabled(false);
    // When the request is not handed over, no answer will come to end the wait, so it is ended
    // here and the customer can try again or leave.
    if (!sendRequest_Delegate(event)) {
        endBillConfirmWait();
        ZkConfigration::MessageBox(ZkTradePacket::kFailedAnswerInfo);
    }
}

void ZkTradeLoginPage::onBillExit(ZkFutsBillWidgets&) {
    // While a confirmation is out the counter may already have accepted it, so leaving is possible
    // only once the answer is known.
    if (billConfirmPending_) return;
    // Trading waits for the bill: leaving it without confirming ends the login, at the counter
    // too.
    _endBill();
    _abandonFutureLogin();
    ZkConfigration::MessageBox(kBillDeclined);
}

void ZkTradeLoginPage::_abandonFutureLogin() {
    // Without an account there is no login to close. That is the state of the new model set up
    // after a successful login, so a late call cannot log that one out.
    if (!usermodel_->account()) return;
    auto logout = ZkFutsLogoutPacket::init();
    setLoginSideColumns(*logout, *usermodel_, false);
    logout->setSessionNo(usermodel_->sessionNo());
    auto event = ZkNetEvent::initWithPacketObject(logout.get());
    event->setSenderId(kSenderFutureLogout);
    // The answer is ignored in onNetResponse under this sender id, and whether it could be sent is
    // not checked. The model is cleared only after the packet has been filled from it.
    sendRequest_Delegate(event);
    usermodel_->clearData();
}

void ZkTradeLoginPage::_endBill() {
    // Also ends a wait for a confirmation, so a late answer finds no bill and is skipped. It does
    // not touch the login itself; the caller has to complete or abandon it.
    billConfirmPending_ = false;
    if (billView_) billView_->removeFromSuperview();
    billView_.reset();
    ZkViewController::sharedManager()->dismissModelView();
}

void ZkTradeLoginPage::_futureLoginSuccess() {
    // The local pointer holds the finished login while usermodel_ gets a new model, so resets and
    // logouts of the page no longer reach the account the session now has.
    auto model = usermodel_;
    // The session keeps this one; a later futures login of the page fills a new model.
    usermodel_ = ZkUserTradeInfoModels::init();
    // The key joins the trade type name and the fund account returned by the counter. The login is
    // stored before the page switches, so the futures page opens with it as the current account.
    ZkTradeConfigration::sharedManager()->setUserInfoModel_accountKey_isRember(
        model, model->tradeType().value_or("") + "-" + model->account().value_or(""),
        model->remberAccount());
    _sendSwitchTab("tradefuturepage");
}
