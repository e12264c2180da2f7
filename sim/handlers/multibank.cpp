#include "sim/handlers/multibank.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/handlers/banks.h"

namespace sim {

namespace {

// The main account of the caller and its secondary accounts, main first.
std::vector<FundAccount*> fundAccountsOf(Caller& c) {
    FundAccount* main = c.account;
    const std::string mainNo = storedText(main->extra, "main_account");
    if (!mainNo.empty()) {
        if (FundAccount* named = c.customer->account(mainNo)) main = named;
    }
    std::vector<FundAccount*> accounts = {main};
    for (auto& a : c.customer->accounts) {
        if (&a != main && a.counter == main->counter &&
            storedText(a.extra, "main_account") == main->fundAccount) {
            accounts.push_back(&a);
        }
    }
    return accounts;
}

FundAccount* customersAccount(Caller& c, const std::string& fundAccount) {
    for (FundAccount* a : fundAccountsOf(c)) {
        if (a->fundAccount == fundAccount) return a;
    }
    return nullptr;
}

}  // namespace

Answer answerMultiBankAccounts(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    for (FundAccount* a : fundAccountsOf(c)) {
        for (CounterRow& row : bankAccountRows(r, *a, "0", false)) {
            row.push_back({"fund_account", a->fundAccount});
            rows.push_back(std::move(row));
        }
    }
    return s.rows(r, rows, {"bank_no", "money_type", "bank_account", "bank_name", "fund_account"});
}

Answer answerMultiFundInfo(CounterService& s, const Request& r, Caller& c) {
    const std::string money = field(r, "money_type");
    const std::vector<FundAccount*> accounts = fundAccountsOf(c);
    std::vector<CounterRow> rows;
    for (FundAccount* a : accounts) {
        if (!money.empty() && money != a->moneyType) continue;
        const bool main = a == accounts.front();
        const int64_t enable = std::max<int64_t>(0, a->enableBalance());
        rows.push_back({{"fund_account", a->fundAccount},
                        {"money_type", a->moneyType},
                        {"bank_name", a->banks.empty() ? "" : a->banks.front().bankName},
                        {"bank_no", a->banks.empty() ? "" : a->banks.front().bankNo},
                        {"collect_balance", moneyText(enable)},
                        {"current_balance", moneyText(a->currentBalance)},
                        {"enable_balance", moneyText(enable)},
                        {"fetch_balance", moneyText(enable)},
                        {"main_flag", main ? "1" : "0"},
                        {"square_flag", "0"}});
    }
    return s.rows(r, rows, {"fund_account", "main_flag", "collect_balance"});
}

Answer answerMultiTransfer(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string from = field(r, "fund_account_s");
    const std::string to = field(r, "fund_account_d");
    FundAccount* payer = customersAccount(c, from);
    FundAccount* payee = customersAccount(c, to);
    for (const auto& [account, found] : {std::pair{from, payer}, std::pair{to, payee}}) {
        if (!found) {
            return s.refuse(r, kCounterNotYourAccount, "资金账号" + account + "不属于当前客户");
        }
    }
    if (payer == payee) return s.refuse(r, kCounterBadRequest, "转出与转入资金账号相同");
    const std::string money = field(r, "money_type");
    if (!money.empty() && (money != payer->moneyType || money != payee->moneyType)) {
        return s.refuse(r, kCounterBadRequest, "币种与资金账号不符");
    }
    auto amount = parseMoney(field(r, "occur_balance"));
    if (!amount || *amount <= 0 || *amount % 10 != 0) {
        return s.refuse(r, kCounterBadAmount, "划转金额不正确");
    }
    if (*amount > payer->enableBalance()) {
        return s.refuse(
            r, kCounterNotEnoughMoney,
            "可划资金不足(可划" + moneyText(std::max<int64_t>(0, payer->enableBalance())) + ")");
    }
    s.moveMoney(*payer, -*amount, "资金调出");
    s.moveMoney(*payee, *amount, "资金调入");
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)}});
}

}  // namespace sim
