#pragma once

#include <cstdint>
#include <map>
#include <string>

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

// Whether the request asks for a titled answer: the reserved pair "qt" is "true".
bool wantsTitles(const std::map<std::string, std::string>& reserved);

}  // namespace sim
