#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"

// One shareholder account of the customer: the account held at one exchange board, under which
// that board's orders are placed. Filled from the counters' shareholder-account answers.
class ZkStockAccountModel : public pf::Object {
public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<ZkStockAccountModel> init() {
        return std::make_shared<ZkStockAccountModel>();
    }

    // "1" 沪A, "2" 深A, "D" 沪B, "H" 深B, "9" 三A, "A" 三B, "8" 创业板; none for other codes.
    static Text exchangeTypeToName(const Text& code);

    // The exchange name (or the name of the exchange type), "-" and the account number; the
    // account number alone when neither names the board; "" for an empty model.
    std::string accountKey() const;

    int32_t index() const { return index_; }
    void setIndex(int32_t v) { index_ = v; }
    const Text& exchangeType() const { return exchangeType_; }
    void setExchangeType(Text v) { exchangeType_ = std::move(v); }
    // "" when none is stored.
    std::string stockAccount() const { return stockAccount_.value_or(""); }
    void setStockAccount(Text v) { stockAccount_ = std::move(v); }
    const Text& seatNo() const { return seatNo_; }
    void setSeatNo(Text v) { seatNo_ = std::move(v); }
    // "" when none is stored.
    std::string exchangeName() const { return exchangeName_.value_or(""); }
    void setExchangeName(Text v) { exchangeName_ = std::move(v); }
    const Text& fundAccount() const { return fundAccount_; }
    void setFundAccount(Text v) { fundAccount_ = std::move(v); }
    const Text& branchNo() const { return branchNo_; }
    void setBranchNo(Text v) { branchNo_ = std::move(v); }
    const Text& delistAgreementStatus() const { return delistAgreementStatus_; }
    void setDelistAgreementStatus(Text v) { delistAgreementStatus_ = std::move(v); }
    const Text& riskAgreementStatus() const { return riskAgreementStatus_; }
    void setRiskAgreementStatus(Text v) { riskAgreementStatus_ = std::move(v); }
    // Whole shares: what a sell split over the seats divides, exactly.
    int64_t enableAmout() const { return enableAmount_; }
    void setEnableAmout(int64_t v) { enableAmount_ = v; }

private:
    int32_t index_ = 0;
    Text exchangeType_;
    Text stockAccount_;
    Text seatNo_;
    Text exchangeName_;
    Text fundAccount_;
    Text branchNo_;
    Text delistAgreementStatus_;
    Text riskAgreementStatus_;
    int64_t enableAmount_ = 0;
};
