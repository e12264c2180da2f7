/*
 * Answers five list queries of service 104 from the fixture's fixed lists, with the names, types
 * and net values of securities read from the quote service's market. A handler first runs
 * `refusal` over the request's columns, then looks up the group, sector, board or company that is
 * named, and then fills a table whose first two columns are error_no and error_info. A failed
 * check or lookup goes out as a result table with a number from 2051 to 2053, while a request
 * without a table gets an envelope error. Codes that the market does not hold are left out, so an
 * answer can be shorter than its fixture list.
 */
#include "sim/handlers/sectors.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "platform/base/Text.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"
#include "sim/handlers/quote.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kBlockNames = 205;
constexpr int32_t kBlockMembers = 206;
constexpr int32_t kSpecialBlock = 228;
constexpr int32_t kFundCompanies = 650;
constexpr int32_t kCompanyFunds = 651;

// The answers' error numbers.
constexpr int32_t kBadRequest = 2051;
// Shared by the sector-name, member and delisting-board queries, so the client sees one number
// whichever kind of block was not found.
constexpr int32_t kUnknownBlock = 2052;
constexpr int32_t kUnknownCompany = 2053;

// Column types for the rules that the handlers pass to `refusal`.
constexpr uint8_t T = ZkBusinessTable::kTypeString;
constexpr uint8_t I = ZkBusinessTable::kTypeInt;
constexpr uint8_t L = ZkBusinessTable::kTypeLong;

// The answer table with the two result columns every row carries, and the given text columns.
std::shared_ptr<ZkBusinessTable> answerTable(const Request& r,
                                             const std::vector<std::string>& textColumns) {
    // No row is appended here, so a list that matches nothing goes out as columns without rows.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    for (const auto& name : textColumns) table->addStringColumn(name);
    return table;
}

// Starts a row and marks it as successful. It must run before the row's other columns are set: the
// setters take no row index and write to the row just appended.
void appendResultRow(ZkBusinessTable& table) {
    table.appendRow();
    table.setLong_Value("error_no", 0);
    table.setStringValue_String("error_info", "");
}

// The request's table, checked column by column; an answer to send instead when it is wrong.
std::optional<Answer> refusal(const Request& r, const std::vector<ColumnRule>& rules) {
    // This test has to come first, because the column check dereferences the table. Once `refusal`
    // returns nothing, the handlers use `*r.table` without testing it again.
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    std::string fault = checkColumns(*r.table, rules);
    if (!fault.empty()) return Answer::withTable(resultTable(r, kBadRequest, fault));
    return std::nullopt;
}

// Walks a tree of two levels: without a block_name it lists the groups, with one it lists the
// sectors of that group.
Answer blockNames(const Request& r) {
    if (auto refused = refusal(r, {{"block_name", T, false}})) return *refused;
    const std::string name = textColumn(*r.table, "block_name").value_or("");
    auto table = answerTable(r, {"block_name"});
    if (name.empty()) {
        for (const auto& group : sectorTree()) {
            appendResultRow(*table);
            table->setStringValue_String("block_name", group.name);
        }
        return Answer::withTable(table);
    }
    const SectorGroup* group = findSectorGroup(name);
    if (!group) return Answer::withTable(resultTable(r, kUnknownBlock, "板块不存在"));
    for (const auto& sector : group->sectors) {
        appendResultRow(*table);
        table->setStringValue_String("block_name", sector.name);
    }
    return Answer::withTable(table);
}

// One member row per fixture security of the codes, from `start`, at most `count` (all for a
// negative count).
void appendMembers(ZkBusinessTable& table, const Market& market,
                   const std::vector<std::string>& codes, int64_t start, int64_t count,
                   bool typeAsText) {
    // Counts the rows written, not the codes visited. With a count of 2 and a second code that the
    // market lacks, the first and third codes make up the answer.
    int64_t taken = 0;
    // A negative start is read as 0, and a start at or past the end adds no rows. The size is cast
    // to a signed type so that the comparison stays signed.
    for (int64_t i = std::max<int64_t>(0, start); i < static_cast<int64_t>(codes.size()); ++i) {
        // Tested before the lookup, so a count of 0 adds nothing.
        if (count >= 0 && taken >= count) break;
        auto s = market.findCode(codes[static_cast<size_t>(i)]);
        if (!s) continue;
        appendResultRow(table);
        table.setStringValue_String("stock_code", s->code);
        table.setStringValue_String("stock_name", s->name);
        // The step through uint16_t keeps the low 16 bits and cannot give a negative number: a
        // code type of -1 would be written as 65535.
        const int32_t type = static_cast<uint16_t>(s->codeType);
        // The setter has to fit the column its caller declared: blockMembers makes stock_type an
        // int column, specialBlock a text one.
        if (typeAsText) {
            table.setStringValue_String("stock_type", std::to_string(type));
        } else {
            table.setInt_Value("stock_type", type);
        }
        ++taken;
    }
}

Answer blockMembers(const Request& r, QuoteService& service) {
    if (auto refused =
            refusal(r, {{"block_name", T, true}, {"start", I, false}, {"count", I, false}}))
        return *refused;
    const std::string name = textColumn(*r.table, "block_name").value_or("");
    r.table->locateRow(1);
    // The optional columns are read from the first row, located just above. Without "start" the
    // list begins at index 0; without "count" the -1 tells appendMembers to set no limit.
    const int64_t start = r.table->findColumn("start") >= 0 ? r.table->getInt("start") : 0;
    const int64_t count = r.table->findColumn("count") >= 0 ? r.table->getInt("count") : -1;
    const Sector* sector = findSector(name);
    if (!sector) return Answer::withTable(resultTable(r, kUnknownBlock, "板块不存在"));
    // Built by hand because answerTable adds text columns only, and stock_type is a number in this
    // answer.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    table->addStringColumn("stock_code");
    table->addStringColumn("stock_name");
    table->addIntColumn("stock_type");
    appendMembers(*table, service.market(), sector->codes, start, count, false);
    return Answer::withTable(table);
}

Answer specialBlock(const Request& r, QuoteService& service) {
    if (auto refused = refusal(r, {{"block_name", T, false}, {"market_type", T, false}}))
        return *refused;
    // An absent name becomes an empty string, and the board lookup decides what that finds.
    const std::string name = textColumn(*r.table, "block_name").value_or("");
    const DelistingBoard* board = findDelistingBoard(name);
    if (!board) return Answer::withTable(resultTable(r, kUnknownBlock, "板块不存在"));
    auto table = answerTable(r, {"stock_code", "stock_name", "stock_type"});
    appendMembers(*table, service.market(), board->codes, 0, -1, true);
    return Answer::withTable(table);
}

Answer fundCompanyList(const Request& r) {
    if (auto refused = refusal(r, {{"vc_position_str", T, false}, {"l_request_num", L, false}}))
        return *refused;
    const std::string position = textColumn(*r.table, "vc_position_str").value_or("");
    r.table->locateRow(1);
    int64_t count =
        r.table->findColumn("l_request_num") >= 0 ? r.table->getLong("l_request_num") : 0;
    // Blanks around the position are dropped, and a position that is blank throughout asks for the
    // first page.
    const std::string trimmed = pf::text::trim(position);
    int64_t start = 0;
    if (!trimmed.empty()) {
        // A position is the decimal index of the page's first company.
        if (trimmed.find_first_not_of("0123456789") != std::string::npos || trimmed.size() > 9)
            return Answer::withTable(resultTable(r, kBadRequest, "定位串格式不正确"));
        // The checks above leave one to nine digits, at most 999999999, so stoll can neither throw
        // nor overflow.
        start = std::stoll(trimmed);
    }
    const auto& companies = fundCompanies();
    // An absent, zero or negative number of rows asks for everything from `start` on.
    if (count <= 0) count = static_cast<int64_t>(companies.size());
    auto table = answerTable(r, {"company_name", "fund_count", "fund_company"});
    // With start 20 and count 10 the page holds indexes 20 to 29. A start past the last company
    // gives an answer without rows, not an error.
    for (int64_t i = start; i < static_cast<int64_t>(companies.size()) && i < start + count; ++i) {
        const FundCompany& company = companies[static_cast<size_t>(i)];
        appendResultRow(*table);
        table->setStringValue_String("company_name", company.name);
        table->setStringValue_String("fund_count", std::to_string(company.funds.size()));
        table->setStringValue_String("fund_company", company.code);
    }
    return Answer::withTable(table);
}

Answer companyFunds(const Request& r, QuoteService& service) {
    if (auto refused = refusal(r, {{"fund_company", T, true}})) return *refused;
    const FundCompany* company = findFundCompany(textColumn(*r.table, "fund_company").value_or(""));
    if (!company) return Answer::withTable(resultTable(r, kUnknownCompany, "基金公司不存在"));
    auto table = answerTable(r, {"fund_name", "nav", "fund_code", "status_name"});
    const Market& market = service.market();
    for (const OpenFund& fund : company->funds) {
        auto s = market.findCode(fund.code);
        // A catalogue fund that the market does not hold has no name or net value to give, so it
        // gets no row.
        if (!s) continue;
        // The net value of the day, as the counter's fund answers carry it.
        char nav[32];
        // fundNav counts in thousandths: 1234 is written as "1.234".
        std::snprintf(nav, sizeof nav, "%.3f", static_cast<double>(fundNav(*s)) / 1000.0);
        appendResultRow(*table);
        table->setStringValue_String("fund_name", s->name);
        table->setStringValue_String("nav", nav);
        table->setStringValue_String("fund_code", s->code);
        table->setStringValue_String("status_name", fund.status);
    }
    return Answer::withTable(table);
}

}  // namespace

// The lambdas that need prices hold the shared pointer, so the service lives as long as its
// handlers do. They dereference it untested, so it must not be null.
void registerSectorHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service) {
    registry.on(kAccessService, kBlockNames, [](const Request& r) { return blockNames(r); });
    registry.on(kAccessService, kBlockMembers,
                [service](const Request& r) { return blockMembers(r, *service); });
    registry.on(kAccessService, kSpecialBlock,
                [service](const Request& r) { return specialBlock(r, *service); });
    registry.on(kAccessService, kFundCompanies,
                [](const Request& r) { return fundCompanyList(r); });
    registry.on(kAccessService, kCompanyFunds,
                [service](const Request& r) { return companyFunds(r, *service); });
}

}  // namespace sim
