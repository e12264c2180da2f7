#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/IdentifierAddition.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZkTablePacket;
class ZkTradeQueryPacket;
class ZkStockAccountModel;

// A request packet that carries the futures-style "entrust_way" column declares it by
// implementing this; the session then stamps its entrust way there as well.
class ZkEntrustWayPacket {
public:
    virtual ~ZkEntrustWayPacket() = default;
    virtual void setEntrustWay(const std::string& value) = 0;
};

// One trade account: what the user typed at login and what the login answer returned. The
// session owns one per account key. Main thread only.
//
// The password lives in memory only: nothing here writes it to a setting or a log, and it is
// wiped when the login is forgotten.
class ZkUserTradeInfoModels : public pf::Object {
public:
    using Text = std::optional<std::string>;

    // The fixed internal address every counter request carries.
    static constexpr const char* kInternalIp = "000000000000";
    // The user default that holds the device identifier.
    static constexpr const char* kDeviceIdKey = IdentifierAddition::kDefaultsDeviceId;

    static std::shared_ptr<ZkUserTradeInfoModels> init() {
        return std::make_shared<ZkUserTradeInfoModels>();
    }
    ~ZkUserTradeInfoModels() override;

    // The password pages' last step: the session's password becomes the new one only for a
    // change of the trade password (password type "2") that the counter's answer confirmed.
    // True when it was taken.
    bool takeChangedPassword(const Text& passwordType, const Text& newPassword,
                             class ZkTradePacket& answer);

    // Forgets the login; remberAccount and the risk-assessment flags keep their values.
    void clearData();
    void setModelObject(const std::shared_ptr<pf::Object>&) {}

    // Stamps the session fields into a trade request: the login columns of a ZkTradePacket, and
    // "entrust_way" of a ZkEntrustWayPacket. Other packets are left alone. A missing value adds
    // its column with the cell untouched; the five session columns come from the session's
    // current model and only when non-empty.
    void setLoginInfoToPacket(ZkTablePacket& packet) const;
    // The same session fields for a titled query, as parameters.
    void setLoginInfoToQuery(ZkTradeQueryPacket& query) const;

    // --- Shareholder accounts -------------------------------------------------------------------

    using StockAccounts = std::vector<std::shared_ptr<ZkStockAccountModel>>;
    // Adds a shareholder account unless its account key is known already; the last account of
    // an exchange type answers for that type.
    void addAccountModel(const std::shared_ptr<ZkStockAccountModel>& model);
    // "" for an empty or missing type; none when no account of the type is known.
    Text stockAccountWithExchangeType(const Text& type) const;
    Text seatNoWithExchangeType(const Text& type) const;
    std::shared_ptr<ZkStockAccountModel> accountModelWithExchangeType(const Text& type) const;
    // By the account key the order pages show.
    std::shared_ptr<ZkStockAccountModel> accountModelWithStockAccount(const Text& key) const;
    std::vector<std::string> allExchangeTypes() const;
    std::vector<std::string> allStockAccounts() const;
    StockAccounts allStockAccountModels() const { return stockAccountModels_; }
    StockAccounts getAllStockAccountModelsWithType(const Text& type) const;
    // Before the shareholder accounts are asked for again.
    void clearStockAccouts();

    // --- Bank data of the transfer pages --------------------------------------------------------
    const pf::Value::Array& bankInfoArray() const { return bankInfoArray_; }
    void setBankInfoArray(pf::Value::Array v) { bankInfoArray_ = std::move(v); }
    const pf::Value::Array& currencyInfoArray() const { return currencyInfoArray_; }
    void setCurrencyInfoArray(pf::Value::Array v) { currencyInfoArray_ = std::move(v); }
    const pf::Value::Array& bankPasswordRequireArray() const { return bankPasswordRequireArray_; }
    void setBankPasswordRequireArray(pf::Value::Array v) {
        bankPasswordRequireArray_ = std::move(v);
    }
    const pf::Value::Dictionary& bankToMoneyDic() const { return bankToMoneyDic_; }
    void setBankToMoneyDic(pf::Value::Dictionary v) { bankToMoneyDic_ = std::move(v); }
    const pf::Value::Array& multibankInfoArray() const { return multibankInfoArray_; }
    void setMultibankInfoArray(pf::Value::Array v) { multibankInfoArray_ = std::move(v); }
    const pf::Value::Array& multibankBalanceInfoArray() const { return multibankBalanceInfoArray_; }
    void setMultibankBalanceInfoArray(pf::Value::Array v) {
        multibankBalanceInfoArray_ = std::move(v);
    }

    // --- Fields ---------------------------------------------------------------------------------
    const Text& account() const { return account_; }
    void setAccount(Text v) { account_ = std::move(v); }
    const Text& password() const { return password_; }
    void setPassword(Text v);
    const Text& telphone() const { return telphone_; }
    void setTelphone(Text v) { telphone_ = std::move(v); }
    const Text& tradeType() const { return tradeType_; }
    void setTradeType(Text v) { tradeType_ = std::move(v); }
    const Text& systemNo() const { return systemNo_; }
    void setSystemNo(Text v) { systemNo_ = std::move(v); }
    const Text& branchNo() const { return branchNo_; }
    void setBranchNo(Text v) { branchNo_ = std::move(v); }
    const Text& lastLoginTime() const { return lastLoginTime_; }
    void setLastLoginTime(Text v) { lastLoginTime_ = std::move(v); }
    const Text& clientID() const { return clientID_; }
    void setClientID(Text v) { clientID_ = std::move(v); }
    const Text& userCode() const { return userCode_; }
    void setUserCode(Text v) { userCode_ = std::move(v); }
    const Text& sessionNo() const { return sessionNo_; }
    void setSessionNo(Text v) { sessionNo_ = std::move(v); }
    const Text& userParam1() const { return userParam1_; }
    void setUserParam1(Text v) { userParam1_ = std::move(v); }
    const Text& userParam2() const { return userParam2_; }
    void setUserParam2(Text v) { userParam2_ = std::move(v); }
    const Text& userParam3() const { return userParam3_; }
    void setUserParam3(Text v) { userParam3_ = std::move(v); }
    const Text& currentDate() const { return currentDate_; }
    void setCurrentDate(Text v) { currentDate_ = std::move(v); }
    const Text& corpRiskLevel() const { return corpRiskLevel_; }
    void setCorpRiskLevel(Text v) { corpRiskLevel_ = std::move(v); }
    const Text& corpRiskLevelName() const { return corpRiskLevelName_; }
    void setCorpRiskLevelName(Text v) { corpRiskLevelName_ = std::move(v); }
    const Text& corpEndDate() const { return corpEndDate_; }
    void setCorpEndDate(Text v) { corpEndDate_ = std::move(v); }
    const Text& exchangeType() const { return exchangeType_; }
    void setExchangeType(Text v) { exchangeType_ = std::move(v); }

    bool corpNormalValid() const { return corpNormalValid_; }
    void setCorpNormalValid(bool v) { corpNormalValid_ = v; }
    bool corpMarketValid() const { return corpMarketValid_; }
    void setCorpMarketValid(bool v) { corpMarketValid_ = v; }
    void setCorpValid(bool valid) { corpNormalValid_ = corpMarketValid_ = valid; }
    bool corpValid() const { return corpNormalValid_ && corpMarketValid_; }
    bool corpTested() const { return corpTested_; }
    void setCorpTested(bool v) { corpTested_ = v; }
    bool defaultRiskTested() const { return defaultRiskTested_; }
    void setDefaultRiskTested(bool v) { defaultRiskTested_ = v; }
    bool allStockAccountReq() const { return allStockAccountReq_; }
    void setAllStockAccountReq(bool v) { allStockAccountReq_ = v; }
    bool loginstatus() const { return loginstatus_; }
    void setLoginstatus(bool v) { loginstatus_ = v; }
    bool isBinged() const { return bingAccount_; }
    void setBingAccount(bool v) { bingAccount_ = v; }
    bool remberAccount() const { return remberAccount_; }
    void setRemberAccount(bool v) { remberAccount_ = v; }

private:
    Text account_;
    Text password_;
    Text telphone_;
    Text tradeType_;
    Text systemNo_;
    Text branchNo_;
    Text lastLoginTime_;
    Text clientID_;
    Text userCode_;
    Text sessionNo_;
    Text userParam1_;
    Text userParam2_;
    Text userParam3_;
    Text currentDate_;
    Text corpRiskLevel_;
    Text corpRiskLevelName_;
    Text corpEndDate_;
    bool corpNormalValid_ = false;
    bool corpMarketValid_ = false;
    bool corpTested_ = false;
    bool defaultRiskTested_ = false;
    bool allStockAccountReq_ = false;
    bool loginstatus_ = false;
    bool bingAccount_ = false;
    bool remberAccount_ = false;
    StockAccounts stockAccountModels_;
    std::map<std::string, std::shared_ptr<ZkStockAccountModel>> stockAccountDict_;
    std::map<std::string, std::shared_ptr<ZkStockAccountModel>> exchangeTypeDict_;
    pf::Value::Array bankInfoArray_;
    pf::Value::Array currencyInfoArray_;
    pf::Value::Array bankPasswordRequireArray_;
    pf::Value::Dictionary bankToMoneyDic_;
    pf::Value::Array multibankInfoArray_;
    pf::Value::Array multibankBalanceInfoArray_;
    Text exchangeType_;
};
