#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"

class ZkChoiceGroup;
class ZkChoiceItem;
class ZkTablePacket;

// One open financing or securities-lending contract of the credit account, as the margin counter
// reports it: every field is the counter's text as received, none until a filler sets it.
class ZkMarginContractModel : public pf::Object {
public:
    using Text = std::optional<std::string>;
    using List = std::vector<std::shared_ptr<ZkMarginContractModel>>;

    ZkMarginContractModel() = default;

    const Text& exchangeType() const { return exchangeType_; }
    void setExchangeType(Text v) { exchangeType_ = std::move(v); }
    const Text& stockAccount() const { return stockAccount_; }
    void setStockAccount(Text v) { stockAccount_ = std::move(v); }
    const Text& stockCode() const { return stockCode_; }
    void setStockCode(Text v) { stockCode_ = std::move(v); }
    const Text& compactID() const { return compactID_; }
    void setCompactID(Text v) { compactID_ = std::move(v); }
    const Text& openDate() const { return openDate_; }
    void setOpenDate(Text v) { openDate_ = std::move(v); }
    const Text& compactStatus() const { return compactStatus_; }
    void setCompactStatus(Text v) { compactStatus_ = std::move(v); }
    const Text& entrustPrice() const { return entrustPrice_; }
    void setEntrustPrice(Text v) { entrustPrice_ = std::move(v); }
    const Text& entrustAmount() const { return entrustAmount_; }
    void setEntrustAmount(Text v) { entrustAmount_ = std::move(v); }
    const Text& bussinessBalance() const { return bussinessBalance_; }
    void setBussinessBalance(Text v) { bussinessBalance_ = std::move(v); }
    const Text& bussinessFare() const { return bussinessFare_; }
    void setBussinessFare(Text v) { bussinessFare_ = std::move(v); }
    const Text& realCompactBalance() const { return realCompactBalance_; }
    void setRealCompactBalance(Text v) { realCompactBalance_ = std::move(v); }
    const Text& realCompactAmount() const { return realCompactAmount_; }
    void setRealCompactAmount(Text v) { realCompactAmount_ = std::move(v); }
    const Text& realCompactInterest() const { return realCompactInterest_; }
    void setRealCompactInterest(Text v) { realCompactInterest_ = std::move(v); }
    const Text& realCompactFare() const { return realCompactFare_; }
    void setRealCompactFare(Text v) { realCompactFare_ = std::move(v); }
    const Text& debitBalance() const { return debitBalance_; }
    void setDebitBalance(Text v) { debitBalance_ = std::move(v); }

    // --- Fillers: the records of a contract answer's data rows, in answer order ------------------

    // The financing debt details (720) as the repayment order page takes them.
    static List financingContractsOfAnswer(ZkTablePacket& answer);
    // The lending debt details (706), for the repayment order page and the direct stock return.
    static List lendingContractsOfAnswer(ZkTablePacket& answer);
    // The financing debt details (720) as the direct cash repayment takes them: a row without a
    // contract number makes no record.
    static List cashRepaymentContractsOfAnswer(ZkTablePacket& answer);

    // --- The contract picker ------------------------------------------------------------------

    static constexpr const char* kPickerCaption = "选择合约编号";
    static constexpr const char* kNoContract = "无合约编号";
    // The picker's column: one item per record by contract number, its value the position; the
    // single item "无合约编号" for an empty list.
    static std::shared_ptr<ZkChoiceGroup> contractChoiceGroup(const List& contracts);
    // The item to focus: the one at the index, none for an index outside the list.
    static std::shared_ptr<ZkChoiceItem> focusedItem(const std::shared_ptr<ZkChoiceGroup>& group,
                                                     const List& contracts, int index);
    // The position a chosen item stands for; none when it lies outside the list.
    static std::optional<size_t> chosenPosition(const ZkChoiceItem& item, const List& contracts);

private:
    Text exchangeType_;
    Text stockAccount_;
    Text stockCode_;
    Text compactID_;
    Text openDate_;
    Text compactStatus_;
    Text entrustPrice_;
    Text entrustAmount_;
    Text bussinessBalance_;
    Text bussinessFare_;
    Text realCompactBalance_;
    Text realCompactAmount_;
    Text realCompactInterest_;
    Text realCompactFare_;
    Text debitBalance_;
};
