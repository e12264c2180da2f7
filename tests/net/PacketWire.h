#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkTablePacket.h"

namespace zktest {

// One column of a table as it travels: name, type and the first data row's value as text.
struct Col {
    std::string name;
    uint8_t type;
    std::string value;
    bool operator==(const Col&) const = default;
};

inline void PrintTo(const Col& c, std::ostream* os) {
    *os << '"' << c.name << "\" (" << static_cast<char>(c.type) << ") = \"" << c.value << '"';
}

// What a request puts on the wire, read back the way the server reads it. A request holds one
// data row.
inline std::vector<Col> wire(ZkTablePacket& request) {
    auto body = request.pack();
    if (!body) return {};
    ZkTablePacket received(body);
    ZkBusinessTable& table = received.table();
    EXPECT_EQ(table.getRowCount(), 2) << "header and one data row";
    table.locateRow(1);
    std::vector<Col> columns;
    for (int32_t i = 0; i < table.getColumnCount(); ++i) {
        columns.push_back(
            {table.getColumnName(i), table.getColumnType(i), table.getStringWithIndex(i)});
    }
    return columns;
}

// An answer body with the given typed columns and rows of text values.
inline std::shared_ptr<ZkByteData> answer(
    const std::vector<std::pair<std::string, uint8_t>>& columns,
    const std::vector<std::vector<std::string>>& rows) {
    ZkBusinessTable table(0, 0);
    for (const auto& [name, type] : columns) table.addColumn_columnType(name, type);
    for (const auto& row : rows) {
        table.appendRow();
        for (size_t i = 0; i < row.size(); ++i) {
            table.setStringValueForIndex_String(static_cast<int32_t>(i), row[i]);
        }
    }
    return table.pack();
}

// A one-row answer body with the given typed columns.
inline std::shared_ptr<ZkByteData> answer(const std::vector<Col>& row) {
    std::vector<std::pair<std::string, uint8_t>> columns;
    std::vector<std::string> values;
    for (const auto& c : row) {
        columns.emplace_back(c.name, c.type);
        values.push_back(c.value);
    }
    return answer(columns, {values});
}

}  // namespace zktest
