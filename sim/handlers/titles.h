#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// The display titles of a counter answer's column: full and short; an empty full title keeps
// the column out of the titled tables (error columns, position strings, codes that have a name
// column beside them).
struct ColumnTitles {
    std::string full;
    std::string brief;
};
// A function may word a column its own way (7413 names the fund company in exchange_name): its
// title then says what the column holds there.
ColumnTitles columnTitles(const std::string& column, int32_t functionId = 0);

// Whether the column says what another of the answer's columns says, and stays out of the
// titled table beside it.
bool repeatsAnother(const std::string& column, const std::vector<const char*>& columns);

// A titled list's columns in the order a counter's own terminal shows them. A list about a
// security or a business (it has a name, a code or a direction) shows that first: name, code,
// direction, price, quantity, amount, status, time; its bookkeeping (dates, numbers, accounts,
// seats) follows in the order built. A list of balances keeps the order built. `keepFirst`
// leaves the first column in front: a list asked over a range of dates leads with its date,
// which the client's dated tables group the rows by.
std::vector<const char*> shownOrder(const std::vector<const char*>& columns, bool keepFirst);

// Whether the request asks for a titled answer: the reserved pair "qt" is "true".
bool wantsTitles(const std::map<std::string, std::string>& reserved);

}  // namespace sim
