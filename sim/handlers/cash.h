#pragma once

#include <memory>

#include "sim/handlers/counter.h"

namespace sim {

// The stock counter's cash-management product (103): the product catalogue (7413 with
// ofund_type "b", and the details of one product), the customer's agreement (7470 query, 7475
// signing, 7471 change, 7476 cancel), its retained amount (28503 set, 28504 query), redemption
// (7472, 7473) and the scheduled withdrawals (511 book, 512 cancel, 513 list, 28412 change,
// 28413 bookable dates), and the history of all these businesses (28414). The state lives in the
// fund account's extra under "cash". Registered after the stock counter.
void registerCashProducts(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// The function ids it answers.
std::vector<int32_t> cashProductFunctionIds();

// The catalogue's products, for tests: code, name, company code, company name, status text.
struct CashProduct {
    const char* code;
    const char* name;
    const char* company;
    const char* companyName;
    const char* status;
};
const std::vector<CashProduct>& cashProducts();

// The product shares of the customer's agreement (in thousandths), none without one.
struct CashHolding {
    const CashProduct* product = nullptr;
    int64_t shares = 0;
};
std::optional<CashHolding> cashHolding(FundAccount& a);

// A counter amount: digits with at most two decimals, never negative, a point at either end
// taken as a counter does ("1.", ".5"); thousandths.
std::optional<int64_t> parseCashAmount(const std::string& text);
// Whether a text is a date "yyyyMMdd" or the long-term mark "00000000".
bool isCounterDate(const std::string& text);
// A date as the cash requests may write it, "yyyyMMdd" or "yyyy-MM-dd" (as the withdrawal list
// answers it), in the counter's own form "yyyyMMdd"; the long-term mark stays; none for no date.
std::optional<std::string> counterDay(const std::string& text);

}  // namespace sim
