// World indexes and exchange rates of the information service, as plain column tables. Every
// world index column travels as text (the volume column is named with a trailing blank, as the
// service names it); the rates carry their date as a long and their price as a double.
#include "sim/handlers/world.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/World.h"
#include "sim/handlers/quote.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

constexpr int32_t kInfoService = 100;
constexpr int32_t kWorldIndexes = 20296;
constexpr int32_t kForexRates = 20298;
constexpr int32_t kBadRequest = 1301;

// Built on the first call and then shared, so the reference stays valid; C++ makes the first call
// run the set-up once even when several threads arrive together.
const std::vector<ColumnRule>& worldColumns() {
    static const std::vector<ColumnRule> columns = {
        {"l_request_num", ZkBusinessTable::kTypeString, true},
        {"vc_code", ZkBusinessTable::kTypeString, false},
        {"vc_region", ZkBusinessTable::kTypeString, false},
        {"vc_name", ZkBusinessTable::kTypeString, false},
        {"vc_simple_name", ZkBusinessTable::kTypeString, false},
        {"vc_type", ZkBusinessTable::kTypeString, false},
        {"vc_position_str", ZkBusinessTable::kTypeString, true},
        {"vc_simple_pinyin", ZkBusinessTable::kTypeString, false},
    };
    return columns;
}

// The row count is a long here but a text in the world index rules. That is why forexAnswer reads
// it with getLong, while worldAnswer sends it through numberOf.
const std::vector<ColumnRule>& forexColumns() {
    static const std::vector<ColumnRule> columns = {
        {"l_request_num", ZkBusinessTable::kTypeLong, true},
        {"vc_basecurrency", ZkBusinessTable::kTypeString, false},
        {"l_date", ZkBusinessTable::kTypeLong, false},
        {"vc_basecurrency_name", ZkBusinessTable::kTypeString, false},
        {"vc_position_str", ZkBusinessTable::kTypeString, true},
        {"vc_localcurrency", ZkBusinessTable::kTypeString, false},
        {"vc_localcurrency_name", ZkBusinessTable::kTypeString, false},
    };
    return columns;
}

// A whole decimal number of at most nine digits; an empty text is 0.
std::optional<int32_t> numberOf(const std::optional<std::string>& text) {
    // No text at all stays no number and leads to a refusal, unlike an empty text, which counts as
    // 0.
    if (!text) return std::nullopt;
    if (text->empty()) return 0;
    // Nine digits make at most 999999999, which fits int32_t, so the loop below cannot overflow.
    // Leading zeros count towards the nine.
    if (text->size() > 9) return std::nullopt;
    int32_t n = 0;
    for (char c : *text) {
        // A sign or a blank is refused as well, so the result is never negative, and pageOf relies
        // on that when it casts.
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Formats with a given number of decimals, as 3.14159 with 2 gives "3.14". A longer text than the
// buffer holds would be cut off, not written past its end.
std::string fixed(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// The rows [begin, begin + count) of a list of n, or nothing past its end; a count of 0 asks for
// every row from begin.
std::pair<size_t, size_t> pageOf(size_t n, int32_t begin, int32_t count) {
    // Both ends are held to n, so a position past the end gives an empty range instead of an
    // error. With 10 rows, begin 8 and count 5 give 8 to 10, and begin 20 gives 10 to 10. Neither
    // number may be negative, since the cast would turn it into a huge one.
    const size_t from = std::min(n, static_cast<size_t>(begin));
    const size_t to = count > 0 ? std::min(n, from + static_cast<size_t>(count)) : n;
    return {from, to};
}

// A request without a table gets an envelope error, while bad columns or numbers get a result
// table with kBadRequest. Otherwise the answer holds one row for each index on the page, possibly
// none.
Answer worldAnswer(const Request& r, const Market& market) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    if (std::string fault = checkColumns(*r.table, worldColumns()); !fault.empty())
        return Answer::withTable(resultTable(r, kBadRequest, fault));
    // Both fields are text here, so an empty position starts at the first row and an empty count
    // asks for all the rest.
    const auto begin = numberOf(textColumn(*r.table, "vc_position_str"));
    const auto count = numberOf(textColumn(*r.table, "l_request_num"));
    if (!begin || !count)
        return Answer::withTable(resultTable(r, kBadRequest, "position or count is no number"));
    const auto indexes = worldIndexes(market.seed());
    const auto [from, to] = pageOf(indexes.size(), *begin, *count);
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    // These names must match the names in cells below exactly, including the blank at the end of
    // "en_volume ". A new column has to be added in both lists.
    const char* columns[] = {"vc_position_str",  "vc_code",
                             "vc_name",          "vc_region",
                             "vc_simple_name",   "vc_type",
                             "vc_simple_pinyin", "en_price_up",
                             "l_end_date",       "en_weighted_average",
                             "en_close",         "en_volume ",
                             "en_price_growth",  "l_indexbase_date",
                             "en_balance",       "en_min",
                             "en_max",           "vc_money_type",
                             "en_market_value",  "en_indexbase",
                             "en_open",          "l_total_count"};
    for (const char* c : columns) table->addStringColumn(c);
    // i counts through the whole list and not the page, so vc_position_str tells a row's place in
    // the full list. A page that starts at 8 numbers its first row 8, and a client can ask for the
    // next page from the last position plus one.
    for (size_t i = from; i < to; ++i) {
        const WorldIndex& w = indexes[i];
        table->appendRow();
        // Change and growth are both worked out against the previous close: a close of 3030 after
        // 3000 gives "30.00" and "1.00". l_total_count repeats the size of the full list on each
        // row, whatever the page holds.
        const std::pair<const char*, std::string> cells[] = {
            {"vc_position_str", std::to_string(i)},
            {"vc_code", w.code},
            {"vc_name", w.name},
            {"vc_region", w.region},
            {"vc_simple_name", w.simpleName},
            {"vc_type", std::to_string(w.codeType)},
            {"vc_simple_pinyin", w.pinyin},
            {"en_price_up", fixed(w.close - w.preClose, 2)},
            {"l_end_date", std::to_string(market.date())},
            {"en_weighted_average", fixed(w.weightedAverage, 2)},
            {"en_close", fixed(w.close, 2)},
            {"en_volume ", fixed(w.volume, 0)},
            {"en_price_growth", fixed((w.close - w.preClose) / w.preClose * 100, 2)},
            {"l_indexbase_date", std::to_string(w.baseDate)},
            {"en_balance", fixed(w.balance, 0)},
            {"en_min", fixed(w.low, 2)},
            {"en_max", fixed(w.high, 2)},
            {"vc_money_type", w.moneyType},
            {"en_market_value", fixed(w.marketValue, 0)},
            {"en_indexbase", fixed(w.base, 2)},
            {"en_open", fixed(w.open, 2)},
            {"l_total_count", std::to_string(indexes.size())},
        };
        for (const auto& [name, value] : cells) table->setStringValue_String(name, value);
    }
    return Answer::withTable(table);
}

// Follows the same steps as worldAnswer, but fills typed columns: date and total are longs, and
// the price is a double that is not rounded to text.
Answer forexAnswer(const Request& r, const Market& market) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    if (std::string fault = checkColumns(*r.table, forexColumns()); !fault.empty())
        return Answer::withTable(resultTable(r, kBadRequest, fault));
    const auto begin = numberOf(textColumn(*r.table, "vc_position_str"));
    // The row has to be chosen before getLong, which reads from the current row.
    r.table->locateRow(1);
    const int32_t count = r.table->getLong("l_request_num");
    // A long can be negative, which numberOf rules out for the position, so the count needs its
    // own test before pageOf casts it. A count of 0 passes and asks for all the rest.
    if (!begin || count < 0)
        return Answer::withTable(resultTable(r, kBadRequest, "position or count is no number"));
    const auto rates = forexRates(market);
    const auto [from, to] = pageOf(rates.size(), *begin, count);
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addStringColumn("vc_position_str");
    table->addStringColumn("vc_basecurrency");
    table->addLongColumn("l_date");
    table->addStringColumn("vc_basecurrency_name");
    table->addStringColumn("vc_localcurrency");
    table->addStringColumn("vc_localcurrency_name");
    table->addDoubleColumn("en_new_price");
    table->addLongColumn("l_total_count");
    for (size_t i = from; i < to; ++i) {
        const ForexRate& rate = rates[i];
        table->appendRow();
        table->setStringValue_String("vc_position_str", std::to_string(i));
        table->setStringValue_String("vc_basecurrency", rate.base);
        // A date such as 20240305 fits a 32-bit long column as a plain number.
        table->setLong_Value("l_date", static_cast<int32_t>(market.date()));
        table->setStringValue_String("vc_basecurrency_name", rate.baseName);
        table->setStringValue_String("vc_localcurrency", rate.local);
        table->setStringValue_String("vc_localcurrency_name", rate.localName);
        table->setDouble_Value("en_new_price", rate.price);
        table->setLong_Value("l_total_count", static_cast<int32_t>(rates.size()));
    }
    return Answer::withTable(table);
}

}  // namespace

// Each handler holds its own share of the service, which therefore lives as long as the registry
// keeps them. The market is asked for at each request and not at registration, so an answer uses
// its state at that time.
void registerWorldHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service) {
    registry.on(kInfoService, kWorldIndexes,
                [service](const Request& r) { return worldAnswer(r, service->market()); });
    registry.on(kInfoService, kForexRates,
                [service](const Request& r) { return forexAnswer(r, service->market()); });
}

}  // namespace sim
