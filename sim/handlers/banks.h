#pragma once

#include <cstdint>

#include "sim/handlers/counter.h"

namespace sim {

// Businesses the stock (103), margin (112) and futures (111) counters answer alike, from the
// caller's account.

// Changes the password of the kind password_type names, given the current one.
Answer changeCounterPassword(CounterService& s, const Request& r, Caller& c, bool& changed);
// The rows of the account's bank accounts that bank_no and money_type name (each when sent),
// with the rights given, and the bank's balance when asked for.
std::vector<CounterRow> bankAccountRows(const Request& r, const FundAccount& a, const char* rights,
                                        bool withBalance);
// The account's bank accounts, filtered by bank_no and money_type when sent.
Answer answerBankAccounts(CounterService& s, const Request& r, Caller& c);
// A transfer between the bank and the account, at most `available` out; the answer names the
// transfer in `numberColumn`. The record's text is `info`, or without one the direction's name.
Answer answerBankTransfer(CounterService& s, const Request& r, Caller& c, bool& changed,
                          const char* numberColumn, int64_t available, const char* info = nullptr);
// The bank balance at once (`immediate`), or only a serial number to look up in the records;
// the query is recorded under `direction` with the text `info`.
Answer answerBankBalance(CounterService& s, const Request& r, Caller& c, bool& changed,
                         bool immediate, const char* direction = "3",
                         const char* info = "查询银行余额");
// What a transfer record did, as the counter's lists name it ("银行转证券", on the futures
// counter "银行转期货"; "查询银行余额").
std::string transferName(const Transfer& t, int32_t counter);
// The kind of entrust a transfer record is, as the counters name it ("银行转存", "银行转取",
// "余额查询").
const char* transferEntrustName(const Transfer& t);
// The account's shareholder accounts (of exchange_type when sent), as the stock and margin
// counters list them (407).
Answer answerShareholders(CounterService& s, const Request& r, Caller& c);
// The cells a transfer record starts with on every counter: the bank, the account, the record's
// number, amount, time and date; the date first in a list asked over dates.
CounterRow transferRecordRow(const Request& r, const Caller& c, const Transfer& t);
// A record whose bank has not answered yet.
inline constexpr const char* kTransferPending = "1";
// Whether the bank answers balance queries only through the record (a "slow bank").
bool isSlowBank(const FundAccount& a, const std::string& bankNo);
// A pending record shows no amount; the look-up that shows it so lets the bank answer.
void showPendingRecord(Transfer& t, CounterRow& row);
// The transfer records, newest first, in the columns of the counter's records query.
Answer answerTransferRecords(CounterService& s, const Request& r, Caller& c, bool futures);

}  // namespace sim
