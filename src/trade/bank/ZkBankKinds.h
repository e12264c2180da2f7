#pragma once

// The three account kinds of the single-bank pages: the selector, the packets, the transfer's
// business and the texts that differ between the securities, credit and futures counters; and the
// reading of a bank account answer, which the transfer and balance pages share.

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/Value.h"
#include "trade/bank/ZkBankAccountView.h"
#include "trade/bank/ZkBankBusiness.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkMarginAccountPackets.h"

struct ZkStockBankKind {
    using Selector = ZkBankAccountView;
    using Delegate = ZkBankAccountDelegate;
    using AccountQuery = ZkBankAccountQuery;
    using Transfer = ZkBankTransferPacket;
    using Balance = ZkBankBalanceQuery;
    using Flow = ZkBankTransferSerialQuery;
    static constexpr bool kReadsShowpassword = true;
    static constexpr bool kMovesFocus = true;
    static constexpr bool kBalanceInAnswer = true;
    static constexpr bool kRetryFromSetting = true;
    static constexpr zkorder::Business kTransfer =
        zkbank::transfer("转账请求已提交", "转账请求已提交, 委托编号:", "entrust_no");
    static constexpr const char* kNoBankText = "当前网络无法获得银行账号，请刷新该页面！";
    static constexpr const char* kZeroText = zkbank::kAmountZero;
    static ZkText balanceOf(Balance& answer) { return answer.getBankbalance(); }
};

struct ZkMarginBankKind {
    using Selector = ZkMarginBankAccountView;
    using Delegate = ZkMarginBankAccountDelegate;
    using AccountQuery = ZkMarginBankAccountQuery;
    using Transfer = ZkMarginBankTransferPacket;
    using Balance = ZkMarginAccountBalanceQuery;
    using Flow = ZkMarginBankTransferQuery;
    static constexpr bool kReadsShowpassword = true;
    static constexpr bool kMovesFocus = true;
    static constexpr bool kBalanceInAnswer = true;
    static constexpr bool kRetryFromSetting = true;
    static constexpr zkorder::Business kTransfer =
        zkbank::transfer("转账请求已提交", "转账请求已提交，委托编号:", "entrust_no");
    static constexpr const char* kNoBankText = "当前网络无法获得银行账号，请刷新该页面！";
    static constexpr const char* kZeroText = zkbank::kAmountZeroPlain;
    static ZkText balanceOf(Balance& answer) { return answer.getBankbalance(); }
};

struct ZkFutureBankKind {
    using Selector = ZkFutureBankAccountView;
    using Delegate = ZkFutureBankAccountDelegate;
    using AccountQuery = ZkFutsBankAccountQuery;
    using Transfer = ZkFutsBankFutuTransBillPacket;
    using Balance = ZkFutsAccountBalanceQuery;
    using Flow = ZkFutsBankFutuTransFlowQuery;
    static constexpr bool kReadsShowpassword = false;
    static constexpr bool kMovesFocus = false;
    static constexpr bool kBalanceInAnswer = false;
    static constexpr bool kRetryFromSetting = false;
    static constexpr zkorder::Business kTransfer =
        zkbank::transfer("转账请求已提交", "转账请求已提交，流水号:", "serial_no");
    static constexpr const char* kNoBankText = "当前网络无法获得银行账号，请刷新该页面!";
    static constexpr const char* kZeroText = zkbank::kAmountZeroPlain;
    static ZkText balanceOf(Balance&) { return std::nullopt; }
};

namespace zkbank {

// What one bank account answer gives the session: the bank list, the bank-to-currency table and
// the rules by bank account.
struct BankData {
    pf::Value::Array banks;
    pf::Value::Dictionary bankToMoney;
    pf::Value::Dictionary rules;
};

inline constexpr const char* kNoCurrencyText = "该银行没有可转账的币种,请选择其他银行";

// Reads the rows of an answer without an error. Rows without a bank name or a currency are left
// out; a bank's later rows add their currency once; a currency without a name is not offered, but
// its row still gives the bank and its rule.
template <class Kind>
BankData readBankAccounts(typename Kind::AccountQuery& answer) {
    BankData data;
    for (int32_t row = 1; row < answer.getRowCount(); ++row) {
        answer.locateRow(row);
        const std::string name = answer.getBankName().value_or("");
        const std::string money = answer.getMoneyType().value_or("");
        if (name.empty() || money.empty()) continue;
        const auto moneyText = moneyName(money);
        auto listed = data.bankToMoney.find(name);
        if (listed == data.bankToMoney.end()) {
            pf::Value::Dictionary entry;
            entry["name"] = name;
            entry["bankNo"] = answer.getBankNo().value_or("");
            entry["keyId"] = answer.getBankAccount().value_or("");
            data.banks.emplace_back(std::move(entry));
            listed = data.bankToMoney.emplace(name, pf::Value(pf::Value::Array{})).first;
        }
        auto& currencies = listed->second.array();
        if (moneyText && std::find(currencies.begin(), currencies.end(), pf::Value(*moneyText)) ==
                             currencies.end()) {
            currencies.emplace_back(*moneyText);
        }
        const std::string account = answer.getBankAccount().value_or("");
        if (account.empty()) continue;
        if constexpr (Kind::kReadsShowpassword) {
            data.rules[account] = ruleOf(answer.getBankPasswordRequire(), answer.getShowpassword());
        } else {
            data.rules[account] = ruleOf(answer.getBankPasswordRequire());
        }
    }
    return data;
}

}  // namespace zkbank
