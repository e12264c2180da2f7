/*
 * Keeps the trading session in one shared object: the known and logged-in accounts, the current
 * one, the requests sent for them and the routing of trade pages. Account keys tie this state
 * together: usermodelsDict_ maps a key to its model, and a list per trade type holds the keys
 * logged in. A login enters through setUserInfoModel_accountKey_isRember, which makes the account
 * current and releases work waiting for it. Answers return through onNetResponse, which picks a
 * reader by sender id. Logout and expiry clear the state, and a timer closes the TLS connection
 * once nobody is logged in.
 */
#include "trade/session/ZkTradeConfigration.h"

#include <algorithm>
#include <functional>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/packets/ZkFundRiskPackets.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkLoginFormWidgets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkNoticeWidget.h"

namespace {

// The holder is a function-local static, so it is constructed on first use and does not depend on
// the initialization order of other translation units.
pf::SharedInstance<ZkTradeConfigration>& slot() {
    static pf::SharedInstance<ZkTradeConfigration> instance;
    return instance;
}

// A missing key and a value of another kind both give none, so callers need a single check.
std::optional<std::string> textParam(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || !it->second.isText()) return std::nullopt;
    return it->second.asText();
}

// The component id of a routed "targetpage".
std::optional<std::string> componentIdOfTarget(const pf::Value::Dictionary& params) {
    // The target may be given as an id or as a component already built; anything else yields none,
    // which addTradePage then ignores.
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

// The old manager's timer is stopped before the slot lets go of it, since somebody else may still
// hold that manager and keep it alive.
void ZkTradeConfigration::resetForTesting() {
    if (auto old = slot().get()) old->closeSSLStatusTimer();
    slot().reset();
}

ZkTradeConfigration::ZkTradeConfigration()
    : tradeSubTitle_(ZkTradeSubTitleWidgets::initWithFrame({0, 0, 320, 30})) {}

// The timer callback holds the manager only weakly, so destruction can come while the timer is
// still scheduled; invalidating it here ends the repetition.
ZkTradeConfigration::~ZkTradeConfigration() {
    if (sslTimer_) sslTimer_->invalidate();
}

// --- Accounts ------------------------------------------------------------------------------------

int32_t ZkTradeConfigration::tradeType(const std::optional<std::string>& name) {
    // Names other than the margin and futures ones, and a missing name, count as securities.
    // Callers rely on this default for accounts without a stored type.
    if (name == kTradeTypeNameMargin) return kTradeTypeMargin;
    if (name == kTradeTypeNameFutures) return kTradeTypeFutures;
    return kTradeTypeStock;
}

void ZkTradeConfigration::loadMultiTradeAccountInfo() {
    sharedManager()->loadSavedAccounts();
}

// Rebuilds the account list from the configuration. For two saved keys "a,b" the result is
// accountArray_ = a, b, kAddNewAccount, with a model for a and for b but none for the closing
// entry.
void ZkTradeConfigration::loadSavedAccounts() {
    accountArray_.clear();
    usermodelsDict_.clear();
    // Nobody is logged in or current after loading, so no logged-in key is left without a model.
    loginedStockAccountArray_.clear();
    loginedMarginAccountArray_.clear();
    loginedFutureAccountArray_.clear();
    // This also sets the current trade type to securities, so the configured selection has to be
    // read after it, at the end of the method.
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
        // Securities is the starting key because tradeType maps unknown names to that type as
        // well.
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
        // Accounts read from the configuration are marked as remembered, so that clearData empties
        // their models at logout but keeps their entries in the list.
        model->setRemberAccount(true);
        usermodelsDict_[accountKey] = model;
    }
    // The entry for adding an account must stay last: setUserInfoModel_accountKey_isRember pops
    // the last element to insert a new key before it.
    accountArray_.emplace_back(kAddNewAccount);
    currentTradeType_ = tradeType(ZkConfigration::readConfigTextWithKey("trade_select_type"));
}

std::shared_ptr<ZkUserTradeInfoModels> ZkTradeConfigration::userModelForKey(
    const std::string& key) const {
    auto it = usermodelsDict_.find(key);
    return it == usermodelsDict_.end() ? nullptr : it->second;
}

// Gives the entrust way configured for the current trade type, or "7" when the type is unknown,
// the setting is missing, or its integer reading is absent or not positive.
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
    // A text setting is returned exactly as written, so leading zeros survive; only a value of
    // another kind is formatted from the integer.
    return value->isText() ? value->asText() : std::to_string(*number);
}

// Changes the key alone. usermodels_ and currentTradeType_ still describe the previous account
// until setCurrentUserModel runs, so the two calls belong together, in this order.
void ZkTradeConfigration::changedAccount(const std::optional<std::string>& key) {
    currentAccount_ = key;
}

void ZkTradeConfigration::setCurrentUserModel() {
    // No current key, or a key without a model, leaves usermodels_ null, and the trade type then
    // falls back to securities.
    usermodels_ = currentAccount_ ? userModelForKey(*currentAccount_) : nullptr;
    currentTradeType_ = tradeType(usermodels_ ? usermodels_->tradeType() : std::nullopt);
}

// Stores a finished login and makes it current. The model must be in usermodelsDict_ before
// setCurrentUserModel looks it up, and that call must come before the logged-in list is chosen,
// because it derives the trade type from the model.
void ZkTradeConfigration::setUserInfoModel_accountKey_isRember(
    const std::shared_ptr<ZkUserTradeInfoModels>& model, const std::optional<std::string>& key,
    bool remember) {
    (void)remember;  // the model carries it
    if (!model || !key) return;
    if (usermodelsDict_.count(*key)) {
        usermodelsDict_.erase(*key);
    } else {
        // A new key goes in front of the closing entry: a, kAddNewAccount becomes a, b,
        // kAddNewAccount. A key already known keeps its place.
        if (!accountArray_.empty()) accountArray_.pop_back();
        accountArray_.push_back(*key);
        accountArray_.emplace_back(kAddNewAccount);
    }
    usermodelsDict_[*key] = model;
    changedAccount(key);
    setCurrentUserModel();
    if (auto* list = loginedListOfType(currentTradeType_)) list->push_back(*key);
    // Runs last, when the account is already current and listed as logged in, so the work it posts
    // finds the complete session state.
    runWorkAfterLogin(currentTradeType_, model);
}

// Queues work for the next login of this trade type and fund account. An account that is logged in
// already does not trigger it; only a later runWorkAfterLogin does. An empty account or empty work
// is dropped, as it could not be matched or called.
void ZkTradeConfigration::afterNextLogin(int32_t type, const std::string& fundAccount,
                                         LoginWork work) {
    if (fundAccount.empty() || !work) return;
    afterLogin_.push_back({type, fundAccount, std::move(work)});
}

void ZkTradeConfigration::runWorkAfterLogin(int32_t type, const Model& login) {
    if (!login || !login->account()) return;
    const std::string& account = *login->account();
    // Taken out before it runs, so that a second login finds nothing left to do; posted, so that
    // the login finishes storing itself (and its page its own work) first.
    auto it = std::stable_partition(afterLogin_.begin(), afterLogin_.end(), [&](const auto& a) {
        return a.type != type || a.fundAccount != account;
    });
    for (auto due = it; due != afterLogin_.end(); ++due)
        pf::RunLoop::main().post([work = std::move(due->work), login] { work(login); });
    afterLogin_.erase(it, afterLogin_.end());
}

const std::vector<std::string>* ZkTradeConfigration::loginedListOfType(int32_t type) const {
    // Casting const away is sound here because the other overload only picks a member's address,
    // and the result is handed out as a pointer to const.
    return const_cast<ZkTradeConfigration*>(this)->loginedListOfType(type);
}

std::vector<std::string>* ZkTradeConfigration::loginedListOfType(int32_t type) {
    switch (type) {
        case kTradeTypeStock:
            return &loginedStockAccountArray_;
        case kTradeTypeMargin:
            return &loginedMarginAccountArray_;
        case kTradeTypeFutures:
            return &loginedFutureAccountArray_;
        // An unknown type has no list, so callers test the pointer before using it.
        default:
            return nullptr;
    }
}

bool ZkTradeConfigration::loginstatus() {
    return sharedManager()->anyAccountLoggedIn();
}

// The three lists decide this, not the models' own flags. The TLS timer and logout depend on it,
// so each logout path has to remove its keys from the lists.
bool ZkTradeConfigration::anyAccountLoggedIn() const {
    return !loginedStockAccountArray_.empty() || !loginedMarginAccountArray_.empty() ||
           !loginedFutureAccountArray_.empty();
}

// Asks the model itself, so a remembered account that is in the list but not logged in gives
// false, as does a key without a model.
bool ZkTradeConfigration::accountLoginStatus(const std::optional<std::string>& key) const {
    if (!key) return false;
    auto model = userModelForKey(*key);
    return model && model->loginstatus();
}

bool ZkTradeConfigration::currentAccountLoginstatus() const {
    return accountLoginStatus(currentAccount_);
}

// A key counts as new while no model is stored under it; the closing kAddNewAccount entry
// therefore counts as new too.
bool ZkTradeConfigration::isAddAccount(const std::optional<std::string>& key) const {
    return !key || !userModelForKey(*key);
}

bool ZkTradeConfigration::loginStockAccountstatus() {
    return loginstatus();
}

// Futures logins are left out: two securities, one margin and one futures login give 3.
int32_t ZkTradeConfigration::countForLoginAccount() const {
    return static_cast<int32_t>(loginedStockAccountArray_.size() +
                                loginedMarginAccountArray_.size());
}

bool ZkTradeConfigration::isMultiAccountLogined() const {
    return countForLoginAccount() != 1;
}

// Joins the shareholder accounts of the logged-in accounts of one type, in login-list order. A key
// whose model is gone is skipped, and an unknown type gives an empty result.
ZkTradeConfigration::StockAccounts ZkTradeConfigration::userTradeInfoModelsOfType(
    int32_t type) const {
    StockAccounts all;
    if (const auto* list = loginedListOfType(type)) {
        for (const auto& key : *list) {
            if (auto model = userModelForKey(key)) {
                auto models = model->allStockAccountModels();
                all.insert(all.end(), models.begin(), models.end());
            }
        }
    }
    return all;
}

ZkTradeConfigration::StockAccounts ZkTradeConfigration::stockUserTradeInfoModels() {
    return sharedManager()->userTradeInfoModelsOfType(kTradeTypeStock);
}
ZkTradeConfigration::StockAccounts ZkTradeConfigration::marginUserTradeInfoModels() {
    return sharedManager()->userTradeInfoModelsOfType(kTradeTypeMargin);
}
ZkTradeConfigration::StockAccounts ZkTradeConfigration::futureUserTradeInfoModels() {
    return sharedManager()->userTradeInfoModelsOfType(kTradeTypeFutures);
}

ZkTradeConfigration::Model ZkTradeConfigration::userModelOfTypeWithFundAccount(
    int32_t type, const std::optional<std::string>& fundAccount) const {
    // An empty fund account is turned away first, so that it cannot match a model whose own
    // account is empty.
    if (!fundAccount || fundAccount->empty()) return nullptr;
    Model found;
    if (const auto* list = loginedListOfType(type)) {
        for (const auto& key : *list) {
            auto model = userModelForKey(key);
            // The search does not stop at a hit: if several logins carry the same fund account,
            // the last one in the list is returned.
            if (model && model->account() == fundAccount) found = model;
        }
    }
    return found;
}

ZkTradeConfigration::Model ZkTradeConfigration::getStockUserModelWithFundAccount(
    const std::optional<std::string>& fundAccount) {
    return sharedManager()->userModelOfTypeWithFundAccount(kTradeTypeStock, fundAccount);
}
ZkTradeConfigration::Model ZkTradeConfigration::getMarginUserModelWithFundAccount(
    const std::optional<std::string>& fundAccount) {
    return sharedManager()->userModelOfTypeWithFundAccount(kTradeTypeMargin, fundAccount);
}
ZkTradeConfigration::Model ZkTradeConfigration::getFutureUserModelWithFundAccount(
    const std::optional<std::string>& fundAccount) {
    return sharedManager()->userModelOfTypeWithFundAccount(kTradeTypeFutures, fundAccount);
}

void ZkTradeConfigration::bingCurrentTradeAccountModel(const Model& model) {
    sharedManager()->bingCurrentTradeAccount(model);
}

// The binding is stored under the fund account of the current login, not under its account key, so
// look it up with the fund account. Without a current login that has an account nothing is stored.
// resetCommonState drops the bindings again.
void ZkTradeConfigration::bingCurrentTradeAccount(const Model& model) {
    if (!model || !usermodels_ || !usermodels_->account()) return;
    bingAccountInfoDic_[*usermodels_->account()] = model;
    usermodels_->setBingAccount(true);
    // A bound account is the customer's securities account on the stock counter.
    runWorkAfterLogin(kTradeTypeStock, model);
}

ZkTradeConfigration::Model ZkTradeConfigration::getbingAccountModelWithFundAccount(
    const std::optional<std::string>& fundAccount) {
    return sharedManager()->bingAccountWithFundAccount(fundAccount);
}

ZkTradeConfigration::Model ZkTradeConfigration::bingAccountWithFundAccount(
    const std::optional<std::string>& fundAccount) const {
    if (!fundAccount || fundAccount->empty()) return nullptr;
    auto it = bingAccountInfoDic_.find(*fundAccount);
    return it == bingAccountInfoDic_.end() ? nullptr : it->second;
}

// --- Branch list, shareholder accounts and risk level --------------------------------------------

void ZkTradeConfigration::loadAccountBracheInfo() {
    sharedManager()->loadBranches();
}

void ZkTradeConfigration::loadBranches() {
    // Only the exact text "false" asks for the branch list; a missing setting does not. Margin
    // also needs function "1-21-9" to be present. One request covers both cases.
    const bool stockChooses = ZkConfigration::readConfigTextWithKey("trade_secu_centertrade") ==
                              std::optional<std::string>("false");
    const bool marginChooses = ZkRequirementsConfig::checkFunctionAddedWithId("1-21-9") &&
                               ZkConfigration::readConfigTextWithKey("trade_margin_centertrade") ==
                                   std::optional<std::string>("false");
    if (stockChooses || marginChooses) sendStockBrachRequest();
}

std::shared_ptr<ZkNetEvent> ZkTradeConfigration::netEventOfStockBrachRequest() const {
    auto packet = ZkOrvoBranchPacket::init();
    packet->setCompanyId(0);
    packet->setType("stock");
    return ZkNetEvent::initWithPacketObject(packet.get());
}

// The sender id is what onNetResponse later uses to tell the answers apart, so a new request needs
// its own id and a case there. The manager registers itself as listener through shared_from_this,
// which requires that a shared_ptr already owns it.
void ZkTradeConfigration::sendSessionRequest(const std::shared_ptr<ZkNetEvent>& event,
                                             int32_t senderId) {
    if (!event) return;
    event->setSenderId(senderId);
    auto self = std::static_pointer_cast<ZkTradeConfigration>(shared_from_this());
    ZkNetworkController::sendRequest_Delegate(event,
                                              std::static_pointer_cast<ZkNetworkListener>(self));
}

void ZkTradeConfigration::sendStockBrachRequest() {
    sendSessionRequest(netEventOfStockBrachRequest(), kSenderBranch);
}

void ZkTradeConfigration::responseForStockBrach(const std::shared_ptr<ZkNetEvent>& event) {
    // The old list goes first, so a null event leaves it empty rather than stale, and a repeated
    // answer does not append the same branches again.
    brachNameArray_.clear();
    brachInfoDic_.clear();
    if (!event) return;
    ZkOrvoBranchPacket answer(event->getMessageBody());
    answer.beforeFirst();
    while (answer.nextRow()) {
        const std::string name = answer.getName();
        const std::string branch = answer.getBranchId();
        // A row needs both values: the name is the lookup key and the id is what the lookup
        // returns.
        if (name.empty() || branch.empty()) continue;
        brachNameArray_.push_back(name);
        // If two rows share a name, the array lists it twice while the map keeps the id of the
        // later row.
        brachInfoDic_[name] = branch;
    }
}

std::shared_ptr<ZkNetEvent> ZkTradeConfigration::netEventOfStockAccountRequest() const {
    auto packet = ZkStockholderQuery::init();
    // The login data comes from the account current at this moment; without one the packet is
    // built without it.
    if (usermodels_) usermodels_->setLoginInfoToPacket(*packet);
    return ZkNetEvent::initWithPacketObject(packet.get());
}

std::shared_ptr<ZkNetEvent> ZkTradeConfigration::netEventOfMarginStockAccountRequest() const {
    auto packet = ZkMarginStockAccountQuery::init();
    if (usermodels_) usermodels_->setLoginInfoToPacket(*packet);
    return ZkNetEvent::initWithPacketObject(packet.get());
}

void ZkTradeConfigration::sendStockAccountRequest() {
    sendSessionRequest(netEventOfStockAccountRequest(), kSenderStockAccount);
}

void ZkTradeConfigration::sendMarginStockAccountRequest() {
    sendSessionRequest(netEventOfMarginStockAccountRequest(), kSenderMarginStockAccount);
}

namespace {

// Each row goes to the login its fund account names, or to none: an answer that comes after the
// user switched accounts is still that account's.
template <class Answer>
void readShareholders(Answer& answer, const std::function<std::shared_ptr<ZkUserTradeInfoModels>(
                                          const std::optional<std::string>&)>& ownerOf) {
    std::vector<std::shared_ptr<ZkUserTradeInfoModels>> owners;
    answer.beforeFirst();
    while (answer.nextRow()) {
        auto owner = ownerOf(answer.getFundAccount());
        // A row without an owner is skipped rather than given to the current account, which could
        // otherwise receive somebody else's shareholder accounts.
        if (!owner) continue;
        auto account = ZkStockAccountModel::init();
        account->setExchangeType(answer.getExchangeType());
        account->setStockAccount(answer.getStockAccount());
        account->setSeatNo(answer.getSeatNo());
        account->setExchangeName(answer.getExchangeName());
        account->setFundAccount(answer.getFundAccount());
        account->setDelistAgreementStatus(answer.getDelistAgreementStatus());
        account->setRiskAgreementStatus(answer.getRiskAgreementStatus());
        owner->addAccountModel(account);
        // One answer may hold rows of several logins, so each owner is collected once, however
        // many rows it has.
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    // The mark is set after the last row, when the owners have their accounts. A login that no row
    // names is not marked.
    for (const auto& owner : owners) owner->setAllStockAccountReq(true);
}

}  // namespace

void ZkTradeConfigration::addShareholderAccounts(const std::shared_ptr<ZkNetEvent>& event,
                                                 bool margin) {
    if (!event) return;
    // The margin and stock counters are searched separately, because a fund account number is
    // matched only within one trade type here.
    const int32_t type = margin ? kTradeTypeMargin : kTradeTypeStock;
    // The current account when it is the one named, else the logged-in account of the counter's
    // trade type with that fund account.
    auto ownerOf = [this, type](const std::optional<std::string>& fundAccount) -> Model {
        if (!fundAccount || fundAccount->empty()) return nullptr;
        if (usermodels_ && usermodels_->account() == fundAccount) return usermodels_;
        return userModelOfTypeWithFundAccount(type, fundAccount);
    };
    if (margin) {
        ZkMarginStockAccountQuery answer(*event);
        // A failed answer stops before any row is read, so the accounts stored earlier stay as
        // they are.
        if (answer.isFailure()) return;
        readShareholders(answer, ownerOf);
    } else {
        ZkStockholderQuery answer(*event);
        if (answer.isFailure()) return;
        // Both packet classes offer the getters that the template reads, so one reader serves both
        // counters.
        readShareholders(answer, ownerOf);
    }
}

void ZkTradeConfigration::responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event) {
    addShareholderAccounts(event, false);
}

void ZkTradeConfigration::responseForMarginStockAccount(const std::shared_ptr<ZkNetEvent>& event) {
    addShareholderAccounts(event, true);
}

// The answer comes back under kSenderCorpRisk and is read by responseForCorpRiskInfo.
void ZkTradeConfigration::updateCorpRiskInfo() {
    auto packet = ZkFundCustomerRiskLevelQuery::init();
    if (usermodels_) usermodels_->setLoginInfoToPacket(*packet);
    sendSessionRequest(ZkNetEvent::initWithPacketObject(packet.get()), kSenderCorpRisk);
}

void ZkTradeConfigration::responseForCorpRiskInfo(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || !usermodels_) return;
    ZkFundCustomerRiskLevelQuery answer(*event);
    // Only an answer that says "0" itself counts; a failed envelope or a missing cell does not.
    if (answer.isFailure() || answer.getErrorNo() != std::optional<std::string>("0")) return;
    // Valid and tested are separate results of one flag: "1" gives valid and tested, "0" tested
    // but not valid, and "2", an empty flag or a missing one neither.
    const auto flag = answer.getValidFlag();
    usermodels_->setCorpEndDate(answer.getValidDate());
    usermodels_->setCorpRiskLevel(answer.getClientRisklevel());
    usermodels_->setCorpRiskLevelName(answer.getClientRisklevelName());
    usermodels_->setCorpValid(flag == std::optional<std::string>("1"));
    usermodels_->setCorpTested(flag && !flag->empty() && *flag != "2");
}

bool ZkTradeConfigration::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // A transport error ends here, before any reader runs, so the branch list and account data
    // from earlier answers are kept.
    if (event->getErrorNO() != 0) return true;
    switch (event->getSenderId()) {
        case kSenderStockAccount:
            responseForStockAccount(event);
            break;
        case kSenderMarginStockAccount:
            responseForMarginStockAccount(event);
            break;
        case kSenderBranch:
            responseForStockBrach(event);
            break;
        case kSenderCorpRisk:
            responseForCorpRiskInfo(event);
            break;
        default:
            break;
    }
    // The controller settles this answer's request by itself; the session's other requests
    // (the risk level after the shareholder accounts, say) stay pending.
    return true;
}

// --- Login subtitle bar --------------------------------------------------------------------------

void ZkTradeConfigration::setTradeSubTitle_lastLogin(const std::optional<std::string>& account,
                                                     const std::optional<std::string>& lastLogin) {
    if (tradeSubTitle_) tradeSubTitle_->setLoginAccountInfo_lastLogin(account, lastLogin);
}

std::shared_ptr<ZkTradeSubTitleWidgets> ZkTradeConfigration::getTradeSubTitle() {
    return tradeSubTitle_;
}

std::shared_ptr<ZkTradeSubTitleWidgets> ZkTradeConfigration::tradeSubTitle() {
    return sharedManager()->getTradeSubTitle();
}

// --- TLS status timer ----------------------------------------------------------------------------

void ZkTradeConfigration::startSSLStatusTimer() {
    // One repeating timer is enough: several logouts in a row reuse it, and it goes on until
    // closeSSLStatusTimer clears the pointer.
    if (sslTimer_) return;
    // A strong reference in the callback would form a cycle, as the manager holds the timer and
    // the timer would hold the manager.
    std::weak_ptr<ZkTradeConfigration> weakSelf =
        std::static_pointer_cast<ZkTradeConfigration>(shared_from_this());
    sslTimer_ = pf::Timer::scheduledOn(pf::RunLoop::main(), kSSLStatusInterval, true,
                                       [weakSelf](pf::Timer&) {
                                           if (auto self = weakSelf.lock())
                                               self->closeTradeSSLConnect();
                                       });
}

// Clearing the pointer matters as much as invalidating the timer: startSSLStatusTimer does nothing
// while sslTimer_ is set.
void ZkTradeConfigration::closeSSLStatusTimer() {
    if (!sslTimer_) return;
    if (sslTimer_->isValid()) sslTimer_->invalidate();
    sslTimer_.reset();
}

bool ZkTradeConfigration::isSSLStatusTimerRunning() const {
    return sslTimer_ && sslTimer_->isValid();
}

void ZkTradeConfigration::closeTradeSSLConnect() {
    // Runs on each tick and does nothing while any login remains, so a login made between logout
    // and the next tick keeps the connection.
    if (!connetctSSL_ || anyAccountLoggedIn()) return;
    terminateSSL();
    // With the flag cleared, later ticks do not terminate the connection a second time.
    connetctSSL_ = false;
}

// --- Expiry and logout ---------------------------------------------------------------------------

void ZkTradeConfigration::tradeStatusInvalid(double leftAt) {
    // leftAt must be a time of the same clock, in seconds; the difference is how long the user was
    // away.
    sharedManager()->checkStatusInvalid(pf::Clock::current().now() - leftAt);
}

void ZkTradeConfigration::checkStatusInvalid(double secondsAway) {
    int64_t limitMinutes = kDefaultIdleMinutes;
    // The setting is in seconds and the division drops the rest: 90 gives a limit of 1 minute, so
    // 59 seconds away keep the login and 60 end it. A setting below 60 gives 0, which expires the
    // login at the first check.
    if (auto seconds = ZkConfigration::readConfigIntegerWithKey("trade_timeinterval"))
        limitMinutes = *seconds / 60;
    // An hour away always expires the login, whatever the limit.
    if (secondsAway / 3600 < 1 && secondsAway / 60 < static_cast<double>(limitMinutes)) return;

    ZkConfigration::MessageBox(kExpiredText);
    // Logging out starts the TLS status timer. The connection is closed directly here, so the
    // timer has nothing left to do and is stopped afterwards; stopping it before the logout would
    // leave it running.
    logoutAllAccount();
    terminateSSL();
    connetctSSL_ = false;
    closeSSLStatusTimer();
}

// Any text, even an empty one, limits the clearing to the current account; its content is not
// read. None clears all accounts. Both ways end in resetCommonState, so no account is current
// afterwards.
void ZkTradeConfigration::clearData(const std::optional<std::string>& which) {
    if (which) {
        // The current account only.
        if (auto model = currentAccount_ ? userModelForKey(*currentAccount_) : nullptr) {
            const std::string key = *currentAccount_;
            // A remembered account keeps its list entry and an emptied model, ready for another
            // login; others disappear from both the map and the list.
            if (model->remberAccount()) {
                model->clearData();
            } else {
                usermodelsDict_.erase(key);
                accountArray_.erase(std::remove(accountArray_.begin(), accountArray_.end(), key),
                                    accountArray_.end());
            }
            // The list is chosen by the current trade type, so this has to happen before
            // resetCommonState puts the type back to securities.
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
                // Erasing invalidates the iterator, so the loop continues from the one erase
                // returns and advances by itself only in the other branch.
                it = usermodelsDict_.erase(it);
            }
        }
        loginedStockAccountArray_.clear();
        loginedMarginAccountArray_.clear();
        loginedFutureAccountArray_.clear();
    }
    resetCommonState();
}

// Forgets what belongs to the current account without touching the account list, the models or the
// logged-in lists; callers clear those themselves.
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

// The logged-in lists are emptied before the timer starts, so its next tick finds nobody logged in
// and can close the connection.
void ZkTradeConfigration::logoutEveryAccount(bool backToHome) {
    resetTradeSubTitleStatus();
    clearData(std::nullopt);
    startSSLStatusTimer();
    if (backToHome) sendSwitchTab(0);
}

void ZkTradeConfigration::resetTradeSubTitleStatus() {
    if (tradeSubTitle_) tradeSubTitle_->resetStatus();
}

void ZkTradeConfigration::tradeLogout() {
    sharedManager()->logout();
}

void ZkTradeConfigration::logout() {
    // Saved first, because clearData resets the trade type and the choice of the next account
    // below needs the old one.
    const int32_t type = currentTradeType_;
    // Without a current account an empty text is passed instead of none, since none would make
    // clearData log out every account.
    clearData(currentAccount_ ? currentAccount_ : std::optional<std::string>(""));
    if (anyAccountLoggedIn()) {
        // The next current account: the first of the same trade type, else the first of the
        // others in the order securities, margin, futures.
        std::optional<std::string> next;
        // Example: logging out the last margin account while only a futures login "f1" is left
        // finds no margin key, passes the empty securities list and makes "f1" current.
        if (const auto* same = loginedListOfType(type); same && !same->empty()) {
            next = same->front();
        } else {
            for (int32_t other : {kTradeTypeStock, kTradeTypeMargin, kTradeTypeFutures}) {
                const auto* list = loginedListOfType(other);
                if (other != type && list && !list->empty()) {
                    next = list->front();
                    break;
                }
            }
        }
        changedAccount(next);
        setCurrentUserModel();
        sendSwitchTab(2);
        // The TLS timer is not started on this path, because the remaining logins still use the
        // connection.
        return;
    }
    resetTradeSubTitleStatus();
    startSSLStatusTimer();
    sendSwitchTab(0);
}

void ZkTradeConfigration::fastBuyWithParams(const Dictionary& params) {
    // A copy is changed, so the caller's parameters stay without the added direction.
    Dictionary pageParams = params;
    pageParams["EntrustDirection"] = pf::Value("1");
    auto message = ZkMessage::create(kMsgAddPageToTop);
    message->params()["targetpage"] = pf::Value(
        std::static_pointer_cast<pf::Object>(ZkComponentFactory::createAndRegComponent_withParam_ID(
            "stockentrustpage", pf::Value(pageParams), "stockentrustpage")));
    // Going through the router instead of sending the message directly means that a user who is
    // not logged in gets the login page first.
    distributeTradeMessage(message);
}

void ZkTradeConfigration::fastSellWithParams(const Dictionary& params) {
    // Opens the same order page as a buy does.
    fastBuyWithParams(params);
}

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
        // The order data and tab number travel with the login page as its parameters, so the
        // request is not lost when a login is needed.
        showLoginWithParams(params);
        return;
    }
    // Being logged in is not enough: fund orders go on only when the current account is a
    // securities one, even if another such login exists.
    if (sharedManager()->currentTradeType() != kTradeTypeStock) {
        ZkNoticeWidget::toastWithTitle_message_delegate(kNoRightTitle, kNoRightText, {});
        return;
    }
    // The tab switch is sent before the page check, so the user lands on the trade tab in either
    // case and sees the notice there.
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
    return ZkSysConfig::isRegDue();
}

void ZkTradeConfigration::addTradePage(const std::optional<std::string>& componentId) {
    // The trade home page is not stacked, and a target without an id is ignored.
    if (!componentId || *componentId == "tradehome") return;
    tradePageStack_.push_back(*componentId);
}

void ZkTradeConfigration::distributeTradeMessage(const std::shared_ptr<ZkMessage>& message) {
    if (message) sharedManager()->route(message);
}

// Decides whether a trade page can open now or needs a login first. Targets kept from an earlier
// message are dropped at the start, so an abandoned login does not leave its page behind.
void ZkTradeConfigration::route(const std::shared_ptr<ZkMessage>& message) {
    tradePagesDict_.clear();
    switch (message->number) {
        case kMsgSwitchAccount: {
            auto key = textParam(message->params(), "tradeaccount");
            // An account already logged in is only made current. Otherwise the message becomes a
            // page request and goes on to the login form, which receives the same "tradeaccount".
            if (accountLoginStatus(key)) {
                changedAccount(key);
                setCurrentUserModel();
                sendSwitchTab(2);
                // The stacked pages were opened for the previous account, so they are forgotten on
                // a switch.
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
                // The id is recorded before the message goes out, so the stack already holds the
                // page when the message is handled.
                addTradePage(componentIdOfTarget(message->params()));
                message->number = kMsgAddPageToTop;
                ZkMessageCenter::sendMessage(message);
                return;
            }
            break;
    }
    // Reached when a login is needed: a switch to an account that is not logged in, a repeated
    // login, or a page request without a logged-in current account.
    activeAndLogin(message);
}

void ZkTradeConfigration::activeAndLogin(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return;
    // The message number and its target are stored before the pop-up opens. The number, written as
    // text, is also the key of the target in tradePagesDict_, so both must come from the same
    // message.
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
    // Only the text "false" switches the activation step off; with the setting missing, a due
    // registration still comes before the login.
    if (ZkConfigration::readConfigTextWithKey("perfect_user_info") != "false" &&
        displayAvtiveUser()) {
        popUpPage(kActivePage, params, kActivePageRect);
        return;
    }
    // The caller may name another login page; an absent or empty name means the standard one.
    auto page = textParam(params, "loginPage");
    popUpPage(page && !page->empty() ? *page : std::string(kTradeLoginPage), params,
              kLoginPageRect);
}

void ZkTradeConfigration::popUpPage(const std::string& name, const Dictionary& params,
                                    const pf::Rect& rect) {
    // The name serves as component type and as id, so the page is registered under its own name. A
    // component that is not a page makes the cast give null.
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
        // An entry without a selector is treated like no entry, as both mean that the login page
        // cannot be created.
        if (!reg || !reg->selector) {
            ZkConfigration::MessageBox(kPageMissingText);
            return;
        }
        showLoginWithParams(params);
        return;
    }
    auto message = ZkMessage::create(2012);
    message->params()["tabindex"] = pf::Value(2);
    // The order data is nested as the parameters of the tab's page, while the tab index stays at
    // the top level of the message.
    message->params()["tabpageparams"] = pf::Value(params);
    ZkMessageCenter::sendMessage(message);
}
