#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"
#include "trade/fund/CallBackDateResolveFinishedDelegate.h"
#include "trade/fund/ZkFundRiskModel.h"

class ZkNetEvent;
class ZkTablePacket;
class ZkUserTradeInfoModels;

// The one fund business helper of the process: the logged-in customer's fund risk record, the
// risk level query and setting, the trade risk check of one business on one fund, and the fund
// lookup, on behalf of the fund page on screen (its one delegate). Main thread only.
//
// The record and the current fund's texts belong to the trade session they were answered in:
// after a login, a logout or an account switch they read empty until the next answer. The
// setting names the record's level, or the broker's configured default when the record has none,
// and reads the level back.
class ZkFundBusinessSupport : public pf::Object, public ZkNetworkListener {
public:
    static constexpr const char* kNoFundRecord = "基金代码表记录不存在";
    static constexpr const char* kExceedRisk = "超风险委托";
    static constexpr const char* kRiskCheckFailed = "基金风险匹配未能完成，委托未发送";
    static constexpr const char* kSettingSubmitted = "客户风险等级设置请求已提交";
    static constexpr const char* kKeyNewRule = "fund_new_rule";
    static constexpr const char* kKeyClientLevel = "fundrule_clientlevel";
    static constexpr const char* kDefaultClientLevel = "2-稳健型";

    static std::shared_ptr<ZkFundBusinessSupport> sharedManager();
    static void resetForTesting();

    void setDelegate(std::weak_ptr<CallBackDateResolveFinishedDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<CallBackDateResolveFinishedDelegate> delegate() const {
        return delegate_.lock();
    }

    // 7424: the customer's record; its answer tells the delegate which alert to show.
    void sendFundRiskLevelQuery();
    // 7425: the record's level, else `fundrule_clientlevel` ("2-稳健型" when unset); a default
    // without a "-" sends nothing. On success the level is read back.
    void sendFundRiskSetting();
    // 7423: whether the business suits the customer.
    void sendFundTradeRisk_businessFlag(const std::string& fundCode,
                                        const std::string& businessFlag);
    // 7413 and, for a fund with a name, 7414 of its company.
    void searchFundCodeInfo(const std::string& fundCode);
    void searchFundStockAccount(const std::string& fundCompany);
    void cancleNetworkListener();

    // Builders of the fund requests that the helper answers itself (no page sends them): the
    // share query (7411), the capital (405), subscription (7401), purchase (7402), redemption
    // (7403) and dividend mode (7406), each with the current fund's company and charge type.
    void searchFundShare(const std::string& fundCode);
    void fundAccountQuery();
    void fundSubscribe_money_dividendFlag(const std::string& fundCode, const std::string& money,
                                          const std::string& dividendFlag);
    void fundPurchase_money_dividendFlag(const std::string& fundCode, const std::string& money,
                                         const std::string& dividendFlag);
    void fundRedemption_redeemNum(const std::string& fundCode, const std::string& shares);
    void fundDividends_dividendFlag(const std::string& fundCode, const std::string& dividendFlag);
    // Button 0 of an alert tells the delegate the business may go.
    void alertView_didDismissWithButtonIndex(int buttonIndex);

    // The record of the current session (empty after a switch of session).
    std::shared_ptr<ZkFundRiskModel> fundRiskmodel();
    bool fundRiskCheck() const { return fundRiskCheck_; }
    // Whether the record's validFlag is "1".
    bool fundRiskStatus();
    // Header texts: the first six titles in pairs, then "操作".
    static std::vector<std::string> processTitleStyle(const std::vector<std::string>& titles);
    // Forgets the record and the current fund.
    void clearRiskState();

    const std::string& fundCompany() const { return fundCompany_; }
    void setFundCompany(std::string v) { fundCompany_ = std::move(v); }
    const std::string& chargeType() const { return chargeType_; }
    void setChargeType(std::string v) { chargeType_ = std::move(v); }
    const std::string& fundRiskLevel() const { return fundRiskLevel_; }
    void setFundRiskLevel(std::string v) { fundRiskLevel_ = std::move(v); }
    const std::string& riskName() const { return riskName_; }
    void setRiskName(std::string v) { riskName_ = std::move(v); }
    const std::string& riskFlag() const { return riskFlag_; }
    void setRiskFlag(std::string v) { riskFlag_ = std::move(v); }
    const std::string& stockAccount() const { return stockAccount_; }
    const std::string& transAccount() const { return transAccount_; }

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Split of a "level-name" text at "-", each part trimmed.
    static std::vector<std::string> levelParts(const std::string& text);

private:
    enum class Kind {
        Subscribe,
        Purchase,
        Redeem,
        Dividend,
        FundQuote,
        FundAccount,
        Capital,
        FundShare,
        RiskLevel,
        RiskReadBack,
        TradeRisk,
        RiskSetting
    };

    // Sends a packet made by zktrade::stamped, so that its login columns stand first.
    void send(Kind kind, const std::shared_ptr<ZkTablePacket>& packet);
    // Drops what an earlier session left.
    void followSession();
    void responseFundQuote(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundAccountInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseCustomerRiskLevel(const std::shared_ptr<ZkNetEvent>& event, bool notify);
    void responseFundRiskSetting(const std::shared_ptr<ZkNetEvent>& event);
    void responseTradeRiskLevel(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundOrder(const std::shared_ptr<ZkNetEvent>& event, Kind kind);
    void responseFigure(const std::shared_ptr<ZkNetEvent>& event, const char* column);

    std::weak_ptr<CallBackDateResolveFinishedDelegate> delegate_;
    std::shared_ptr<ZkFundRiskModel> fundRiskmodel_ = std::make_shared<ZkFundRiskModel>();
    bool fundRiskCheck_ = false;
    std::weak_ptr<ZkUserTradeInfoModels> session_;
    std::optional<std::string> sessionNo_;
    bool hadSession_ = false;
    std::map<Kind, int32_t> eventIds_;
    std::string fundCompany_, chargeType_, fundRiskLevel_, riskName_, riskFlag_;
    std::string stockAccount_, transAccount_;
};
