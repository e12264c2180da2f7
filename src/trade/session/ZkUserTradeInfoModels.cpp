/*
 * Keeps the state of one trade login and writes it into outgoing requests. Stock accounts enter
 * through addAccountModel, which keeps a list and two lookup maps in step for the finders below.
 * Requests are stamped in two ways: setLoginInfoToQuery fills name and value pairs,
 * setLoginInfoToPacket drives the typed setters of a trade packet. Both take the account columns
 * from this object, but the entrust way and the session columns from the shared
 * ZkTradeConfigration. The password is overwritten whenever it is replaced, cleared or destroyed.
 */
#include "trade/session/ZkUserTradeInfoModels.h"

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkTradePacket.h"
#include "platform/base/UserDefaults.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeQueryPacket.h"

namespace {

using Text = ZkUserTradeInfoModels::Text;
using Setter = void (ZkTradePacket::*)(const std::string&);

// Overwrites a secret before its storage goes back to the allocator.
void wipe(Text& text) {
    if (text) {
        // Through a volatile pointer, so that the stores are not dropped as dead.
        volatile char* p = text->data();
        for (size_t i = 0; i < text->size(); ++i) p[i] = '\0';
    }
    // Must follow the overwriting, since afterwards there is no string left to reach. The text is
    // then without a value, so a second wipe, such as the destructor's after clearData, does
    // nothing.
    text.reset();
}

// Turns "" into no value, which makes both stamping methods leave the column out.
Text nonEmpty(const Text& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// One login column: a missing value still adds the column but leaves its cell alone.
void stamp(ZkTradePacket& packet, Setter setter, const char* column, const Text& value) {
    if (value) {
        (packet.*setter)(*value);
    } else if (!packet.isExistsColumn(column)) {
        // Reached when the column is not there yet, so stamping a packet again does not add it
        // twice.
        packet.addStringColumn(column);
    }
}

std::string deviceIdentifier() {
    return IdentifierAddition::deviceIdentifier();
}

}  // namespace

ZkUserTradeInfoModels::~ZkUserTradeInfoModels() {
    wipe(password_);
}

void ZkUserTradeInfoModels::setPassword(Text v) {
    // v is the method's own copy, so wiping the old password first does no harm even if the caller
    // passed this object's password.
    wipe(password_);
    password_ = std::move(v);
}

// Takes over a changed password so that later requests are stamped with it. The type must equal
// "2" (a missing type fails the comparison too), the new password must not be empty, and the
// answer needs a row count of at least 2 and no failure. Returns true just when the stored
// password was replaced; otherwise the old one stays.
bool ZkUserTradeInfoModels::takeChangedPassword(const Text& passwordType, const Text& newPassword,
                                                ZkTradePacket& answer) {
    // A fund or communication password is not the one every request carries, and an answer
    // that failed in any way changed nothing at the counter.
    if (passwordType != std::optional<std::string>("2") || !newPassword || newPassword->empty())
        return false;
    // An answer without a row confirms nothing either.
    if (answer.getRowCount() < 2 || answer.isFailure()) return false;
    setPassword(newPassword);
    return true;
}

void ZkUserTradeInfoModels::clearData() {
    allStockAccountReq_ = false;
    loginstatus_ = false;
    bingAccount_ = false;
    defaultRiskTested_ = false;
    // Kept out of the loop below, because a plain reset would free the characters without
    // overwriting them.
    wipe(password_);
    // A new text field has to be added to this list, or its value outlives the login.
    for (Text* text :
         {&account_, &telphone_, &tradeType_, &systemNo_, &branchNo_, &lastLoginTime_, &clientID_,
          &userCode_, &sessionNo_, &userParam1_, &userParam2_, &userParam3_, &currentDate_,
          &corpEndDate_, &corpRiskLevel_, &corpRiskLevelName_, &exchangeType_})
        text->reset();
    bankInfoArray_.clear();
    currencyInfoArray_.clear();
    bankPasswordRequireArray_.clear();
    multibankInfoArray_.clear();
    multibankBalanceInfoArray_.clear();
    // The list and both maps share the same models and are emptied together; otherwise a finder
    // could return an account the list no longer has.
    stockAccountModels_.clear();
    stockAccountDict_.clear();
    exchangeTypeDict_.clear();
    bankToMoneyDic_.clear();
}

void ZkUserTradeInfoModels::addAccountModel(const std::shared_ptr<ZkStockAccountModel>& model) {
    if (!model) return;
    const std::string key = model->accountKey();
    // The first model with a given key wins; a duplicate returns before it gets an index or
    // touches a container.
    if (stockAccountDict_.count(key)) return;
    // The size before the append is the position the model is about to take: the first gets 0, the
    // third 2.
    model->setIndex(static_cast<int32_t>(stockAccountModels_.size()));
    stockAccountModels_.push_back(model);
    // One model per exchange type, the latest added. Two accounts of type "1" both stay in the
    // list, but accountModelWithExchangeType("1") finds the second.
    if (model->exchangeType()) exchangeTypeDict_[*model->exchangeType()] = model;
    stockAccountDict_[key] = model;
}

std::shared_ptr<ZkStockAccountModel> ZkUserTradeInfoModels::accountModelWithExchangeType(
    const Text& type) const {
    if (!type || type->empty()) return nullptr;
    auto it = exchangeTypeDict_.find(*type);
    return it == exchangeTypeDict_.end() ? nullptr : it->second;
}

ZkUserTradeInfoModels::Text ZkUserTradeInfoModels::stockAccountWithExchangeType(
    const Text& type) const {
    // An empty or missing type gives "", an unknown type gives no value, so callers can tell the
    // two apart; seatNoWithExchangeType follows the same rule.
    if (!type || type->empty()) return std::string();
    auto model = accountModelWithExchangeType(type);
    if (!model) return std::nullopt;
    return model->stockAccount();
}

ZkUserTradeInfoModels::Text ZkUserTradeInfoModels::seatNoWithExchangeType(const Text& type) const {
    if (!type || type->empty()) return std::string();
    auto model = accountModelWithExchangeType(type);
    if (!model) return std::nullopt;
    return model->seatNo();
}

std::shared_ptr<ZkStockAccountModel> ZkUserTradeInfoModels::accountModelWithStockAccount(
    const Text& key) const {
    if (!key || key->empty()) return nullptr;
    // Searches by the accountKey() the model had when it was added, which need not equal its
    // stockAccount().
    auto it = stockAccountDict_.find(*key);
    return it == stockAccountDict_.end() ? nullptr : it->second;
}

std::vector<std::string> ZkUserTradeInfoModels::allExchangeTypes() const {
    std::vector<std::string> keys;
    // A type shared by several accounts appears once here; getAllStockAccountModelsWithType lists
    // the accounts behind it.
    for (const auto& [key, model] : exchangeTypeDict_) keys.push_back(key);
    return keys;
}

std::vector<std::string> ZkUserTradeInfoModels::allStockAccounts() const {
    std::vector<std::string> keys;
    for (const auto& [key, model] : stockAccountDict_) keys.push_back(key);
    return keys;
}

ZkUserTradeInfoModels::StockAccounts ZkUserTradeInfoModels::getAllStockAccountModelsWithType(
    const Text& type) const {
    StockAccounts models;
    // Compares optionals, so a missing type selects the models that have no exchange type, which
    // exchangeTypeDict_ does not hold. Results keep the order of adding.
    for (const auto& model : stockAccountModels_)
        if (model->exchangeType() == type) models.push_back(model);
    return models;
}

void ZkUserTradeInfoModels::clearStockAccouts() {
    stockAccountModels_.clear();
    stockAccountDict_.clear();
    exchangeTypeDict_.clear();
    allStockAccountReq_ = false;
}

// Values land in the query's parameters and are written to its table by tablePacket(), so call
// this before that. A missing value leaves its column out, whereas setLoginInfoToPacket still adds
// most such columns.
void ZkUserTradeInfoModels::setLoginInfoToQuery(ZkTradeQueryPacket& query) const {
    auto session = ZkTradeConfigration::sharedManager();
    query.setValue_forColumn(session->entrustWayForTradeType(), "op_entrust_way");
    query.setValue_forColumn(telphone_, "op_station");
    query.setValue_forColumn(account_, "fund_account");
    query.setValue_forColumn(password_, "password");
    query.setValue_forColumn(branchNo_, "branch_no");
    query.setValue_forColumn(clientID_, "client_id");
    query.setValue_forColumn(std::string(kInternalIp), "internal_ip");
    query.setValue_forColumn(
        ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyClientVersion).value_or(""),
        "client_ver");
    query.setValue_forColumn(deviceIdentifier(), "mobile_uuid");
    // With nobody logged in, the five session columns are left out.
    if (auto current = session->usermodels()) {
        query.setValue_forColumn(nonEmpty(current->userCode()), "UserCode");
        query.setValue_forColumn(nonEmpty(current->sessionNo()), "SessionNo");
        query.setValue_forColumn(nonEmpty(current->userParam1()), "UserParam1");
        query.setValue_forColumn(nonEmpty(current->userParam2()), "UserParam2");
        query.setValue_forColumn(nonEmpty(current->userParam3()), "UserParam3");
    }
}

void ZkUserTradeInfoModels::setLoginInfoToPacket(ZkTablePacket& packet) const {
    auto session = ZkTradeConfigration::sharedManager();
    const std::string entrustWay = session->entrustWayForTradeType();

    // Tested apart from the cast below, so a packet that is not a ZkTradePacket can still receive
    // the entrust way.
    if (auto* withEntrustWay = dynamic_cast<ZkEntrustWayPacket*>(&packet))
        withEntrustWay->setEntrustWay(entrustWay);

    auto* trade = dynamic_cast<ZkTradePacket*>(&packet);
    if (!trade) return;

    // The session columns belong to the current login, whichever model stamps the request.
    auto current = session->usermodels();
    // Reads one getter of the current login through a member pointer; no login and an empty text
    // both give no value.
    auto sessionValue = [&](const Text& (ZkUserTradeInfoModels::*field)() const) -> Text {
        return current ? nonEmpty(((*current).*field)()) : std::nullopt;
    };
    const Text way = entrustWay;
    const Text internalIp = std::string(kInternalIp);
    // May have no value, in which case the column is added with its cell untouched;
    // setLoginInfoToQuery sends "" instead.
    const Text clientVer = ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyClientVersion);
    const Text empty = std::string();
    const Text mobileUuid = deviceIdentifier();
    const Text userCode = sessionValue(&ZkUserTradeInfoModels::userCode);
    const Text sessionNo = sessionValue(&ZkUserTradeInfoModels::sessionNo);
    const Text userParam1 = sessionValue(&ZkUserTradeInfoModels::userParam1);
    const Text userParam2 = sessionValue(&ZkUserTradeInfoModels::userParam2);
    const Text userParam3 = sessionValue(&ZkUserTradeInfoModels::userParam3);

    // The pointers refer to the locals above and to fields of this object, so a Step must not
    // outlive this call.
    struct Step {
        Setter setter;
        const char* column;
        const Text* value;   // borrowed, so that the password is not copied
        bool onlyWithValue;  // without a value the column is left out entirely
    };
    const Step steps[] = {
        {&ZkTradePacket::setBaseOpEntrustWay, "op_entrust_way", &way, false},
        {&ZkTradePacket::setBaseStation, "op_station", &telphone_, false},
        {&ZkTradePacket::setBaseFundAccount, "fund_account", &account_, false},
        {&ZkTradePacket::setBasePassword, "password", &password_, false},
        {&ZkTradePacket::setBaseBranchNo, "branch_no", &branchNo_, false},
        {&ZkTradePacket::setBaseClientId, "client_id", &clientID_, false},
        {&ZkTradePacket::setBaseInternalIp, "internal_ip", &internalIp, false},
        {&ZkTradePacket::setBaseClientVer, "client_ver", &clientVer, false},
        {&ZkTradePacket::setBaseVersion, "version", &empty, false},
        {&ZkTradePacket::setBaseImeiCode, "imei_code", &empty, false},
        {&ZkTradePacket::setBaseMobileUuid, "mobile_uuid", &mobileUuid, false},
        {&ZkTradePacket::setBaseUserCode, "UserCode", &userCode, true},
        {&ZkTradePacket::setBaseSessionNo, "SessionNo", &sessionNo, true},
        {&ZkTradePacket::setBaseUserParam1, "UserParam1", &userParam1, true},
        {&ZkTradePacket::setBaseUserParam2, "UserParam2", &userParam2, true},
        {&ZkTradePacket::setBaseUserParam3, "UserParam3", &userParam3, true},
    };
    for (const Step& step : steps) {
        // A missing sessionNo is skipped here and gets no column; a missing clientID_ goes on to
        // stamp, which adds client_id without a value.
        if (step.onlyWithValue && !*step.value) continue;
        stamp(*trade, step.setter, step.column, *step.value);
    }
}
