/*
 * Answers requests over the group of fund accounts that belong to one customer: it lists their
 * banks and balances, moves money between two of them and reports past movements. Each answer
 * builds the group afresh through fundAccountsOf. A transfer makes all its checks first, then
 * changes both balances and appends one entry to a list in the main account's extra data. The
 * records answer reads that list back and merges it with the accounts' bank transfers, so the JSON
 * keys written by one must match those read by the other.
 */
#include "sim/handlers/multibank.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "sim/handlers/banks.h"

namespace sim {

namespace {

// The main account of the caller and its secondary accounts, main first.
std::vector<FundAccount*> fundAccountsOf(Caller& c) {
    FundAccount* main = c.account;
    const std::string mainNo = storedText(main->extra, "main_account");
    if (!mainNo.empty()) {
        // If the stored number matches none of the customer's accounts, the caller's own account
        // stays the main one.
        if (FundAccount* named = c.customer->account(mainNo)) main = named;
    }
    std::vector<FundAccount*> accounts = {main};
    for (auto& a : c.customer->accounts) {
        // The address check keeps a main account that names itself from being listed twice.
        if (&a != main && a.counter == main->counter &&
            storedText(a.extra, "main_account") == main->fundAccount) {
            accounts.push_back(&a);
        }
    }
    return accounts;
}

// The transfers between the customer's fund accounts are kept with the main account.
constexpr const char* kFundTransfers = "fund_transfers";

// One movement of money into or out of one of the customer's fund accounts.
struct Record {
    // Records are built from brace lists by position, so the order of these fields must match
    // those lists.
    int64_t serial = 0;
    uint32_t date = 0;
    int32_t time = 0;
    std::string fundAccount;
    std::string bankName;
    // A pointer, not a copy: it must point to text that outlives the record, as the string
    // literals used here do.
    const char* business = "";
    std::string moneyType;
    int64_t amount = 0;
    std::string remark;
};

// Also called with a blank Record to obtain the column names. Both rows of a transfer between fund
// accounts share a serial number, so position_str adds the account: serial 12 gives "12-A" and
// "12-B" for accounts A and B.
CounterRow recordRow(const Record& t) {
    return {{"init_date", dateText(t.date)},
            {"entrust_time", timeText(t.time)},
            {"serial_no", std::to_string(t.serial)},
            {"fund_account", t.fundAccount},
            {"bank_name", t.bankName},
            {"trans_name", t.business},
            {"money_name", moneyName(t.moneyType)},
            {"occur_balance", moneyText(t.amount)},
            {"remark", t.remark},
            {"position_str", std::to_string(t.serial) + "-" + t.fundAccount}};
}

// Searches only the caller's group, so an account outside it gives nullptr even if the customer
// holds it.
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
        // Compared with the unfiltered list, so the flag stays right when the currency filter
        // skips the main account.
        const bool main = a == accounts.front();
        // A negative balance is shown as 0 here, while current_balance below keeps its sign.
        const int64_t enable = std::max<int64_t>(0, a->enableBalance());
        const int64_t fetch = a->fetchBalance(s.today());
        rows.push_back({{"fund_account", a->fundAccount},
                        {"money_type", a->moneyType},
                        {"bank_name", a->banks.empty() ? "" : a->banks.front().bankName},
                        {"bank_no", a->banks.empty() ? "" : a->banks.front().bankNo},
                        {"collect_balance", moneyText(fetch)},
                        {"current_balance", moneyText(a->currentBalance)},
                        {"enable_balance", moneyText(enable)},
                        {"fetch_balance", moneyText(fetch)},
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
    // The payer comes first, so its number is the one reported when both are unknown.
    for (const auto& [account, found] : {std::pair{from, payer}, std::pair{to, payee}}) {
        if (!found) {
            return s.refuse(r, kCounterNotYourAccount, "资金账号" + account + "不属于当前客户");
        }
    }
    // Must follow the null checks, since two unknown accounts would also compare equal.
    if (payer == payee) return s.refuse(r, kCounterBadRequest, "转出与转入资金账号相同");
    const std::string money = field(r, "money_type");
    if (!money.empty() && (money != payer->moneyType || money != payee->moneyType)) {
        return s.refuse(r, kCounterBadRequest, "币种与资金账号不符");
    }
    auto amount = parseMoney(field(r, "occur_balance"));
    // The amount must be a positive multiple of ten in stored units: 12340 passes, 12345 is
    // refused.
    if (!amount || *amount <= 0 || *amount % 10 != 0) {
        return s.refuse(r, kCounterBadAmount, "划转金额不正确");
    }
    // What today's sales brought in stays until it may be drawn.
    const int64_t fetch = payer->fetchBalance(s.today());
    if (*amount > fetch) {
        return s.refuse(r, kCounterNotEnoughMoney, "可划资金不足(可划" + moneyText(fetch) + ")");
    }
    // Taken only after the last check, so a refused request uses up no number and moves no money.
    const int64_t serial = s.state().nextSerialNo++;
    s.moveMoneyUnder(*payer, serial, -*amount, "资金调出");
    s.moveMoneyUnder(*payee, serial, *amount, "资金调入");
    // Indexing creates a null member on the first transfer, which the next line turns into an
    // empty array.
    nlohmann::json& kept = fundAccountsOf(c).front()->extra[kFundTransfers];
    if (!kept.is_array()) kept = nlohmann::json::array();
    kept.push_back({{"serial_no", serial},
                    {"date", s.today()},
                    {"time", s.nowTime()},
                    {"from", payer->fundAccount},
                    {"to", payee->fundAccount},
                    {"money_type", payer->moneyType},
                    {"amount", *amount}});
    // Set only on success; a refusal leaves the caller's flag as it was.
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

Answer answerMultiTransferRecords(CounterService& s, const Request& r, Caller& c, bool history) {
    const uint32_t today = s.today();
    auto wanted = [&](uint32_t date) {
        return history ? inRequestDateRange(r, date) : date == today;
    };
    std::vector<Record> records;
    const std::vector<FundAccount*> accounts = fundAccountsOf(c);
    for (const FundAccount* a : accounts) {
        for (const Transfer& t : a->transfers) {
            // Balance queries are kept with the transfers but move no money.
            if ((t.direction != "1" && t.direction != "2") || !wanted(t.date)) continue;
            // Stays empty when the account no longer lists a bank with this number.
            std::string bank;
            for (const BankAccount& b : a->banks)
                if (b.bankNo == t.bankNo) bank = b.bankName;
            records.push_back({t.serialNo, t.date, t.time, a->fundAccount, bank,
                               t.direction == "1" ? "银行转证券" : "证券转银行", t.moneyType,
                               t.amount, t.info});
        }
    }
    // Uses find rather than indexing, so that a query adds no member to the account.
    const auto found = accounts.front()->extra.find(kFundTransfers);
    if (found != accounts.front()->extra.end() && found->is_array()) {
        for (const auto& t : *found) {
            const auto date = static_cast<uint32_t>(storedNumber(t, "date"));
            if (!wanted(date)) continue;
            const std::string from = storedText(t, "from");
            const std::string to = storedText(t, "to");
            const int64_t serial = storedNumber(t, "serial_no");
            const auto time = static_cast<int32_t>(storedNumber(t, "time"));
            const std::string money = storedText(t, "money_type");
            const int64_t amount = storedNumber(t, "amount");
            // One row for each account the money left and reached.
            records.push_back(
                {serial, date, time, from, "", "资金调出", money, amount, "转入资金账号" + to});
            // Both rows carry the same positive amount; only the business text and the remark tell
            // the direction.
            records.push_back(
                {serial, date, time, to, "", "资金调入", money, amount, "转出资金账号" + from});
        }
    }
    // The two rows of one transfer tie on date and serial number, and the stable sort keeps the
    // outgoing row before the incoming one. The date decides first: serial 9 of one day precedes
    // serial 3 of the next.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return std::tie(a.date, a.serial) < std::tie(b.date, b.serial);
    });
    std::vector<CounterRow> rows;
    for (const Record& t : records) rows.push_back(recordRow(t));
    // The columns come from a blank record, so they are known even when there are no rows.
    return s.rows(r, counterPage(r, std::move(rows)), counterColumnsOf(recordRow(Record{})));
}

}  // namespace sim
