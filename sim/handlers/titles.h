#pragma once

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
ColumnTitles columnTitles(const std::string& column);

// Whether the request asks for a titled answer: the reserved pair "qt" is "true".
bool wantsTitles(const std::map<std::string, std::string>& reserved);

}  // namespace sim
