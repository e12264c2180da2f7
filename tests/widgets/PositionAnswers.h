// Titled answers of the positions query (403) for the position list: made from rows given here,
// or from the stock counter's own plain answer, titled the way a titled query is answered (row 1
// the full titles, row 2 the short ones, the records from row 3).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkPacketShape.h"

namespace zkpositiontest {

struct Title {
    const char* column;
    const char* full;
    const char* shortTitle;
};

// The columns the list shows, in the order it shows them.
inline const std::vector<Title>& positionTitles() {
    static const std::vector<Title> titles = {
        {"stock_name", "证券名称", "名称"},     {"stock_code", "证券代码", "代码"},
        {"current_amount", "当前数量", "数量"}, {"enable_amount", "可用数量", "可用"},
        {"last_price", "最新价", "现价"},       {"income_balance", "浮动盈亏", "盈亏"},
    };
    return titles;
}

// A titled answer body with one record per row of the six values.
inline std::shared_ptr<ZkByteData> titledBody(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::pair<std::string, uint8_t>> columns;
    std::vector<std::string> full, shorts;
    for (const auto& t : positionTitles()) {
        columns.emplace_back(t.column, zkcol::T);
        full.push_back(t.full);
        shorts.push_back(t.shortTitle);
    }
    std::vector<std::vector<std::string>> all = {full, shorts};
    all.insert(all.end(), rows.begin(), rows.end());
    return zktest::answer(columns, all);
}

// An answer event of a function with a body.
inline std::shared_ptr<ZkNetEvent> answerEvent(int32_t functionId,
                                               std::shared_ptr<ZkByteData> body) {
    auto event = ZkNetEvent::init();
    event->setSubSystemNo(103);
    event->setFunctionId(functionId);
    if (body) event->setMessageBody_charSet(std::move(body), pf::kEncodingUtf8);
    return event;
}

// The counter's plain positions titled; a refusal (an error_no other than "0") stays as it came.
inline std::shared_ptr<ZkBusinessTable> titled(ZkBusinessTable& plain) {
    if (plain.findColumn("error_no") >= 0 && plain.getRowCount() > 1) {
        plain.locateRow(1);
        const std::string error = plain.getString("error_no");
        if (!error.empty() && error != "0") return nullptr;
    }
    auto table = ZkBusinessTable::initWithsubSysNo_funcID(103, 403);
    for (const auto& t : positionTitles()) table->addStringColumn(t.column);
    table->appendRow();
    for (const auto& t : positionTitles()) table->setStringValue_String(t.column, t.full);
    table->appendRow();
    for (const auto& t : positionTitles()) table->setStringValue_String(t.column, t.shortTitle);
    for (int32_t row = 1; row < plain.getRowCount(); ++row) {
        plain.locateRow(row);
        table->appendRow();
        for (const auto& t : positionTitles())
            table->setStringValue_String(t.column, plain.getString(t.column));
    }
    return table;
}

}  // namespace zkpositiontest
