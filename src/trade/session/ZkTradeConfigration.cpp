#include "trade/session/ZkTradeConfigration.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkNoticeWidget.h"

namespace {

pf::SharedInstance<ZkTradeConfigration>& slot() {
    static pf::SharedInstance<ZkTradeConfigration> instance;
    return instance;
}

// A registration value that counts as given: present and not "unknown".
bool registrationGiven(const char* key) {
    auto value = ZkConfigration::readConfigTextWithKey(key);
    return value && *value != ZkSysConfig::kUnknown;
}

std::optional<std::string> textParam(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || !it->second.isText()) return std::nullopt;
    return it->second.asText();
}

// The component id of a routed "targetpage".
std::optional<std::string> componentIdOfTarget(const pf::Value::Dictionary& params) {
    auto it = params.find("targetpage");
    if (it == params.end()) return std::nullopt;
    if (it->second.isText()) return it->second.asText();
    if (auto component = std::dynamic_pointer_cast<ZkComponent>(it->second.asObject()))
        return component->componentID();
    return std::nullopt;
}

void terminateSSL() {
    ZkNetworkController::terminateSSL();
}

}  // namespace

std::shared_ptr<ZkTradeConfigration> ZkTradeConfigration::sharedManager() {
    return slot().get();
}

void ZkTradeConfigration::resetForTesting() {
    if (auto old = slot().get()) old->closeSSLStatusTimer();
    slot().reset();
}

ZkTradeConfigration::ZkTradeConfigration() = default;

ZkTradeConfigration::~ZkTradeConfigration() {
    if (sslTimer_) sslTimer_->invalidate();
}

// --- Accounts ------------------------------------------------------------------------------------

int32_t ZkTradeConfigration::tradeType(const std::optional<std::string>& name) {
    if (name == kTradeTypeNameMargin) return kTradeTypeMargin;
    if (name == kTradeTypeNameFutures) return kTradeTypeFutures;
    return kTradeTypeStock;
}

void ZkTradeConfigration::loadMultiTradeAccountInfo() {
    sharedManager()->loadSavedAccounts();
}

void ZkTradeConfigration::loadSavedAccounts() {
    accountArray_.clear();
    usermodelsDict_.clear();
    // Nobody is logged in or current after loading, so no logged-in key is left without a model.
    loginedStockAccountArray_.clear();
    loginedMarginAccountArray_.clear();
    loginedFutureAccountArray_.clear();
    resetCommonState();

    // The list of trade types the build offers; a text names them joined by ",".
    std::vector<std::string> names;
    if (auto types = ZkConfigration::readConfigWithKey("trade_type")) {
        if (types->isArray()) {
            for (const auto& name : types->asArray())
                if (name.isText()) names.push_back(name.asText());
        } else if (types->isText() && !types->asText().empty()) {
            names = pf::text::split(types->asText(), ",");
        }
    }
    for (const auto& name : names) {
        const char* key = "trade_account_secu";
        switch (tradeType(name)) {
            case kTradeTypeMargin:
                key = "trade_account_margin";
                break;
            case kTradeTypeFutures:
                key = "trade_account_futs";
                break;
            default:
                break;
        }
        auto saved = ZkConfigration::readConfigTextWithKey(key);
        if (!saved || saved->empty()) continue;
        for (auto& accountKey : pf::text::split(*saved, ",")) accountArray_.push_back(accountKey);
    }
    for (const auto& accountKey : accountArray_) {
        auto model = ZkUserTradeInfoModels::init();
        model->setRemberAccount(true);
        usermodelsDict_[accountKey] = model;
    }
    accountArray_.emplace_back(kAddNewAccount);
    currentTradeType_ = tradeType(ZkConfigration::readConfigTextWithKey("trade_select_type"));
}

std::shared_ptr<ZkUserTradeInfoModels> ZkTradeConfigration::userModelForKey(
    const std::string& key) const {
    auto it = usermodelsDict_.find(key);
    return it == usermodelsDict_.end() ? nullptr : it->second;
}

std::string ZkTradeConfigration::entrustWayForTradeType() const {
    const char* key = nullptr;
    switch (currentTradeType_) {
        case kTradeTypeStock:
            key = "entrust_way_secu";
            break;
        case kTradeTypeFutures:
            key = "entrust_way_futs";
            break;
        case kTradeTypeMargin:
            key = "entrust_way_margin";
            break;
        default:
            return "7";
    }
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return "7";
    auto number = ZkConfigration::readConfigIntegerWithKey(key);
    if (!number || *number <= 0) return "7";
    return value->isText() ? value->asText() : std::to_string(*number);
}

void ZkTradeConfigration::changedAccount(const std::optional<std::string>& key) {
    currentAccount_ = key;
}

void ZkTradeConfigration::setCurrentUserModel() {
    usermodels_ = currentAccount_ ? userModelForKey(*currentAccount_) : nullptr;
    currentTradeType_ = tradeType(usermodels_ ? usermodels_->tradeType() : std::nullopt);
}

void ZkTradeConfigration::setUserInfoModel_accountKey_isRember(
    const std::shared_ptr<ZkUserTradeInfoModels>& model, const std::optional<std::string>& key,
    bool remember) {
    (void)remember;  // the model carries it
    if (!model || !key) return;
    if (usermodelsDict_.count(*key)) {
        usermodelsDict_.erase(*key);
    } else {
        if (!accountArray_.empty()) accountArray_.pop_back();
        accountArray_.push_back(*key);
        accountArray_.emplace_back(kAddNewAccount);
    }
    usermodelsDict_[*key] = model;
    changedAccount(key);
    setCurrentUserModel();
    if (auto* list = loginedListOfType(currentTradeType_)) list->push_back(*key);
}

std::vector<std::string>* ZkTradeConfigration::loginedListOfType(int32_t type) {
    switch (type) {
        case kTradeTypeStock:
            return &loginedStockAccountArray_;
        case kTradeTypeMargin:
            return &loginedMarginAccountArray_;
        case kTradeTypeFutures:
            return &loginedFutureAccountArray_;
        default:
            return nullptr;
    }
}

bool ZkTradeConfigration::loginstatus() {
    return sharedManager()->anyAccountLoggedIn();
}

bool ZkTradeConfigration::anyAccountLoggedIn() const {
    return !loginedStockAccountArray_.empty() || !loginedMarginAccountArray_.empty() ||
           !loginedFutureAccountArray_.empty();
}

bool ZkTradeConfigration::accountLoginStatus(const std::optional<std::string>& key) const {
    if (!key) return false;
    auto model = userModelForKey(*key);
    return model && model->loginstatus();
}

bool ZkTradeConfigration::currentAccountLoginstatus() const {
    return accountLoginStatus(currentAccount_);
}

// --- TLS status timer ----------------------------------------------------------------------------

void ZkTradeConfigration::startSSLStatusTimer() {
    if (sslTimer_) return;
    std::weak_ptr<ZkTradeConfigration> weakSelf =
        std::static_pointer_cast<ZkTradeConfigration>(shared_from_this());
    sslTimer_ = pf::Timer::scheduledOn(pf::RunLoop::main(), kSSLStatusInterval, true,
                                       [weakSelf](pf::Timer&) {
                                           if (auto self = weakSelf.lock())
                                               self->closeTradeSSLConnect();
                                       });
}

void ZkTradeConfigration::closeSSLStatusTimer() {
    if (!sslTimer_) return;
    if (sslTimer_->isValid()) sslTimer_->invalidate();
    sslTimer_.reset();
}

bool ZkTradeConfigration::isSSLStatusTimerRunning() const {
    return sslTimer_ && sslTimer_->isValid();
}

void ZkTradeConfigration::closeTradeSSLConnect() {
    if (!connetctSSL_ || anyAccountLoggedIn()) return;
    terminateSSL();
    connetctSSL_ = false;
}

// --- Expiry and logout ---------------------------------------------------------------------------

void ZkTradeConfigration::tradeStatusInvalid(double leftAt) {
    sharedManager()->checkStatusInvalid(pf::Clock::current().now() - leftAt);
}

void ZkTradeConfigration::checkStatusInvalid(double secondsAway) {
    int64_t limitMinutes = kDefaultIdleMinutes;
    if (auto seconds = ZkConfigration::readConfigIntegerWithKey("trade_timeinterval"))
        limitMinutes = *seconds / 60;
    // An hour away always expires the login, whatever the limit.
    if (secondsAway / 3600 < 1 && secondsAway / 60 < static_cast<double>(limitMinutes)) return;

    ZkConfigration::MessageBox(kExpiredText);
    logoutAllAccount();
    terminateSSL();
    connetctSSL_ = false;
    closeSSLStatusTimer();
}

void ZkTradeConfigration::clearData(const std::optional<std::string>& which) {
    if (which) {
        // The current account only.
        if (auto model = currentAccount_ ? userModelForKey(*currentAccount_) : nullptr) {
            const std::string key = *currentAccount_;
            if (model->remberAccount()) {
                model->clearData();
            } else {
                usermodelsDict_.erase(key);
                accountArray_.erase(std::remove(accountArray_.begin(), accountArray_.end(), key),
                                    accountArray_.end());
            }
            if (auto* list = loginedListOfType(currentTradeType_))
                list->erase(std::remove(list->begin(), list->end(), key), list->end());
        }
    } else {
        for (auto it = usermodelsDict_.begin(); it != usermodelsDict_.end();) {
            if (it->second->remberAccount()) {
                it->second->clearData();
                ++it;
            } else {
                const std::string key = it->first;
                accountArray_.erase(std::remove(accountArray_.begin(), accountArray_.end(), key),
                                    accountArray_.end());
                it = usermodelsDict_.erase(it);
            }
        }
        loginedStockAccountArray_.clear();
        loginedMarginAccountArray_.clear();
        loginedFutureAccountArray_.clear();
    }
    resetCommonState();
}

void ZkTradeConfigration::resetCommonState() {
    currentAccount_.reset();
    usermodels_.reset();
    currentTradeType_ = kTradeTypeStock;
    tradePageStack_.clear();
    bingAccountInfoDic_.clear();
}

void ZkTradeConfigration::tradeLogoutAllAccount() {
    sharedManager()->logoutAllAccount();
}

void ZkTradeConfigration::logoutAllAccount() {
    logoutEveryAccount(true);
}

void ZkTradeConfigration::logoutALLAccountNoBackToHome() {
    logoutEveryAccount(false);
}

void ZkTradeConfigration::logoutEveryAccount(bool backToHome) {
    resetTradeSubTitleStatus();
    clearData(std::nullopt);
    startSSLStatusTimer();
    if (backToHome) sendSwitchTab(0);
}

// The login subtitle bar arrives with the trade login pages; until then there is no status to
// reset.
void ZkTradeConfigration::resetTradeSubTitleStatus() {}

void ZkTradeConfigration::sendSwitchTab(int64_t tabIndex) {
    ZkMessageCenter::sendMessage_withSender_invoker_parameters(kMsgSwitchTab, sharedManager(), {},
                                                               {{"tabindex", pf::Value(tabIndex)}});
}

void ZkTradeConfigration::fastFundEnturstWithParams(
    const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    Dictionary params;
    if (entrustInfo)
        params["entrustinfo"] = pf::Value(std::static_pointer_cast<pf::Object>(entrustInfo));
    params["tabArrayNum"] = pf::Value("1");
    if (!loginstatus()) {
        showLoginWithParams(params);
        return;
    }
    if (sharedManager()->currentTradeType() != kTradeTypeStock) {
        ZkNoticeWidget::toastWithTitle_message_delegate(kNoRightTitle, kNoRightText, {});
        return;
    }
    ZkMessageCenter::sendMessage_withSender_invoker_parameters(
        kMsgSwitchTab, sharedManager(), {},
        {{"tabindex", pf::Value(int64_t{2})}, {"tabpageparams", pf::Value(params)}});
    // The trade main page opens the order page of the entrust type; while that page is not
    // built into the client the user learns so instead of finding an unrelated function.
    const int32_t type = entrustInfo ? entrustInfo->type() : 0;
    const char* page = type == ZkEntrustInfo::kTypeFundPurchase ? "ZkFundPurchasePage"
                       : type == ZkEntrustInfo::kTypeFundRedeem ? "ZkFundRedeemPage"
                                                                : "ZkFundSubscribePage";
    if (!ZkComponentClassTable::hasClass(page))
        ZkNoticeWidget::toastWithTitle_message_delegate(kNoRightTitle, kFundOrderMissingText, {});
}

// --- Trade page routing --------------------------------------------------------------------------

bool ZkTradeConfigration::displayAvtiveUser() const {
    auto mode = ZkConfigration::readConfigIntegerWithKey(ZkSysConfig::kKeyRegMode);
    if (mode == 2) return !registrationGiven(ZkSysConfig::kKeyUserTelephone);
    if (mode == 1) return !registrationGiven(ZkSysConfig::kKeyRegCertificate);
    return false;
}

void ZkTradeConfigration::addTradePage(const std::optional<std::string>& componentId) {
    if (!componentId || *componentId == "tradehome") return;
    tradePageStack_.push_back(*componentId);
}

void ZkTradeConfigration::distributeTradeMessage(const std::shared_ptr<ZkMessage>& message) {
    if (message) sharedManager()->route(message);
}

void ZkTradeConfigration::route(const std::shared_ptr<ZkMessage>& message) {
    tradePagesDict_.clear();
    switch (message->number) {
        case kMsgSwitchAccount: {
            auto key = textParam(message->params(), "tradeaccount");
            if (accountLoginStatus(key)) {
                changedAccount(key);
                setCurrentUserModel();
                sendSwitchTab(2);
                tradePageStack_.clear();
                return;
            }
            message->number = kMsgAddPageToTop;
            break;
        }
        case kMsgLoginAgain:
            message->number = kMsgAddPageToTop;
            break;
        default:
            if (currentAccountLoginstatus()) {
                addTradePage(componentIdOfTarget(message->params()));
                message->number = kMsgAddPageToTop;
                ZkMessageCenter::sendMessage(message);
                return;
            }
            break;
    }
    activeAndLogin(message);
}

void ZkTradeConfigration::activeAndLogin(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return;
    tradePageType_ = message->number;
    auto target = message->params().find("targetpage");
    if (target != message->params().end() && !target->second.isNull())
        tradePagesDict_[std::to_string(message->number)] = target->second;
    if (displayAvtiveUser()) {
        popUpPage(kActivePage, {}, kActivePageRect);
    } else {
        popUpPage(kTradeLoginPage,
                  {{"tradeaccount",
                    pf::Value(textParam(message->params(), "tradeaccount").value_or(""))}},
                  kLoginPageRect);
    }
}

void ZkTradeConfigration::showLoginWithParams(const Dictionary& params) {
    sharedManager()->showLogin(params);
}

void ZkTradeConfigration::showLogin(const Dictionary& params) {
    if (ZkConfigration::readConfigTextWithKey("perfect_user_info") != "false" &&
        displayAvtiveUser()) {
        popUpPage(kActivePage, params, kActivePageRect);
        return;
    }
    auto page = textParam(params, "loginPage");
    popUpPage(page && !page->empty() ? *page : std::string(kTradeLoginPage), params,
              kLoginPageRect);
}

void ZkTradeConfigration::popUpPage(const std::string& name, const Dictionary& params,
                                    const pf::Rect& rect) {
    auto page = std::dynamic_pointer_cast<ZkPage>(
        ZkComponentFactory::createAndRegComponent_withParam_ID(name, pf::Value(params), name));
    // A login page the registry does not know yet leaves the pop-up empty.
    ZkViewController::sharedManager()->popPage_inRect(page, rect);
}

void ZkTradeConfigration::enterFastEntrustWithEntrustInfo(
    const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    Dictionary params{{"entrustinfo", pf::Value(entrustInfo)}};
    if (!loginstatus()) {
        // Until the trade pages exist the registry cannot make the login: the user is told so
        // instead of getting an empty pop-up.
        auto reg = ZkComponentFactory::sharedManager()->regStructOf(kTradeLoginPage);
        if (!reg || !reg->selector) {
            ZkConfigration::MessageBox(kPageMissingText);
            return;
        }
        showLoginWithParams(params);
        return;
    }
    auto message = ZkMessage::create(2012);
    message->params()["tabindex"] = pf::Value(2);
    message->params()["tabpageparams"] = pf::Value(params);
    ZkMessageCenter::sendMessage(message);
}
