// The access service's sector and fund lists, handler by handler: the two levels of sectors, a
// sector's members from a start row, a delisting board, the fund companies a page at a time and
// a company's funds; requests with wrong columns or values are refused with a reason.
#include "sim/handlers/sectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

namespace {

// The value is kept as text whatever the column's type, and ask() converts it when it fills the
// table.
struct Column {
    const char* name;
    uint8_t type;
    std::string value;
};

class SimSectorsTest : public testing::Test {
protected:
    // Each test gets a new fixture, and with it an empty registry and a new quote service, so the
    // handlers are registered anew every time.
    void SetUp() override { sim::registerSectorHandlers(registry, service); }

    // Builds a request table with one row and calls the handler directly, without a connection.
    // The table goes in as the test describes it, which lets a test leave out a column or add a
    // wrong one.
    sim::Answer ask(int32_t functionId, const std::vector<Column>& columns) {
        sim::Request r;
        r.subSystemNo = 104;
        r.functionId = functionId;
        r.table = std::make_shared<ZkBusinessTable>(104, functionId);
        for (const auto& c : columns) r.table->addColumn_columnType(c.name, c.type);
        r.table->appendRow();
        for (const auto& c : columns) {
            if (c.type == ZkBusinessTable::kTypeString) {
                r.table->setStringValue_String(c.name, c.value);
            } else {
                // Both number types are set this way. std::stoi throws on text that is no int, so
                // malformed numbers can be tried only in string columns, as the position of the
                // company list is.
                r.table->setLong_Value(c.name, std::stoi(c.value));
            }
        }
        auto handler = registry.find(104, functionId);
        EXPECT_TRUE(handler);
        return (*handler)(r);
    }
    // One column of every data row of an answer.
    static std::vector<std::string> column(const sim::Answer& a, const char* name) {
        // A missing table or column gives an empty list, the same as an answer without rows. Where
        // the difference matters, the tests look at errorNo as well.
        std::vector<std::string> out;
        if (!a.table || a.table->findColumn(name) < 0) return out;
        a.table->beforeFirst();
        while (a.table->nextRow()) out.push_back(a.table->getString(name));
        return out;
    }
    // An answer without a table counts as -1, so it meets a check for a refusal and fails a check
    // for success.
    static int32_t errorNo(const sim::Answer& a) {
        if (!a.table) return -1;
        a.table->locateRow(1);
        return a.table->getLong("error_no");
    }

    static constexpr uint8_t T = ZkBusinessTable::kTypeString;
    static constexpr uint8_t I = ZkBusinessTable::kTypeInt;
    static constexpr uint8_t L = ZkBusinessTable::kTypeLong;
    sim::HandlerRegistry registry;
    std::shared_ptr<sim::QuoteService> service = std::make_shared<sim::QuoteService>(7);
};

// Function 205 serves both levels: the first request expects the groups, and giving a group's name
// expects its sectors. Both are compared in the order of the fixture's tree.
TEST_F(SimSectorsTest, TheGroupsAndTheSectorsOfAGroup) {
    std::vector<std::string> groups;
    for (const auto& g : sim::sectorTree()) groups.push_back(g.name);
    EXPECT_EQ(column(ask(205, {{"block_name", T, ""}}), "block_name"), groups);
    const auto& group = sim::sectorTree()[0];
    std::vector<std::string> sectors;
    for (const auto& s : group.sectors) sectors.push_back(s.name);
    EXPECT_EQ(column(ask(205, {{"block_name", T, group.name}}), "block_name"), sectors);
    const auto unknown = ask(205, {{"block_name", T, "无此分组"}});
    EXPECT_NE(errorNo(unknown), 0);
    EXPECT_TRUE(column(unknown, "block_name").empty());
}

TEST_F(SimSectorsTest, MembersFromAStartRowAreFixtureSecuritiesWithTheirTypes) {
    const auto& codes = sim::findSector("沪深权重")->codes;
    struct Case {
        int start;
        int count;
        size_t from;
        size_t rows;
    };
    // A count of -1 takes the rest of the list, a negative start counts from the first row, and a
    // start beyond the end gives no rows. The second case expects a short last page, so the sector
    // must hold between 32 and 49 codes: with 40 codes, a start at 32 leaves 8 of the 17 asked
    // for.
    for (const Case& c : {Case{0, 17, 0, 17}, Case{32, 17, 32, codes.size() - 32},
                          Case{0, -1, 0, codes.size()}, Case{-5, 2, 0, 2}, Case{99, 17, 0, 0}}) {
        SCOPED_TRACE(c.start);
        auto a = ask(206, {{"block_name", T, "沪深权重"},
                           {"start", I, std::to_string(c.start)},
                           {"count", I, std::to_string(c.count)}});
        const auto got = column(a, "stock_code");
        ASSERT_EQ(got.size(), c.rows);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], codes[c.from + i]);
    }
    auto a = ask(206, {{"block_name", T, "银行"}, {"start", I, "0"}, {"count", I, "17"}});
    a.table->locateRow(1);
    auto s = service->market().findCode(a.table->getString("stock_code"));
    ASSERT_TRUE(s);
    // Here the type is a number column and must equal the market's own code type. The delisting
    // board gives its type as text instead.
    EXPECT_EQ(a.table->getInt("stock_type"), static_cast<uint16_t>(s->codeType));
    EXPECT_EQ(a.table->getString("stock_name"), s->name);
    // A request without its block name, or with a column it does not take, is refused.
    EXPECT_NE(errorNo(ask(206, {{"start", I, "0"}})), 0);
    EXPECT_NE(errorNo(ask(206, {{"block_name", T, "银行"}, {"page", I, "1"}})), 0);
}

// The codes must match the fixture's board in order. Each type is read as a string and must parse
// to a number above 0.
TEST_F(SimSectorsTest, ADelistingBoardCarriesItsTypesAsText) {
    const auto a = ask(228, {{"block_name", T, "SZTSZL"}});
    EXPECT_EQ(column(a, "stock_code"), sim::findDelistingBoard("SZTSZL")->codes);
    for (const auto& type : column(a, "stock_type")) EXPECT_GT(std::stoi(type), 0);
    EXPECT_NE(errorNo(ask(228, {{"block_name", T, "NOPE"}})), 0);
}

TEST_F(SimSectorsTest, FundCompaniesComeAPageAtATimeAndTheirFundsWithTheirNetValues) {
    const auto& companies = sim::fundCompanies();
    // The page below reads companies 5 to 7, so the fixture must be long enough before they are
    // indexed.
    ASSERT_GE(companies.size(), 12u);
    // The position is a row number counted from 0, sent as text: position 5 with 3 rows gives
    // companies 5, 6 and 7. A page of 17 from the start holds the full list, and position 40 lies
    // past its end and gives nothing.
    auto page = ask(650, {{"vc_position_str", T, "5"}, {"l_request_num", L, "3"}});
    EXPECT_EQ(column(page, "fund_company"),
              (std::vector<std::string>{companies[5].code, companies[6].code, companies[7].code}));
    EXPECT_EQ(column(page, "fund_count")[0], std::to_string(companies[5].funds.size()));
    EXPECT_EQ(
        column(ask(650, {{"vc_position_str", T, "0"}, {"l_request_num", L, "17"}}), "company_name")
            .size(),
        companies.size());
    EXPECT_TRUE(
        column(ask(650, {{"vc_position_str", T, "40"}, {"l_request_num", L, "17"}}), "fund_company")
            .empty());
    // A position must be a number, not negative, and fit the range: 12345678901 is well above
    // 2147483647, the largest 32-bit signed value. Each is refused, unlike position 40, which is
    // valid and only finds no rows.
    for (const char* bad : {"x", "-1", "12345678901"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(errorNo(ask(650, {{"vc_position_str", T, bad}, {"l_request_num", L, "17"}})), 0);
    }

    const auto funds = ask(651, {{"fund_company", T, companies[0].code}});
    const auto codes = column(funds, "fund_code");
    ASSERT_EQ(codes.size(), companies[0].funds.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        auto s = service->market().findCode(codes[i]);
        ASSERT_TRUE(s) << codes[i];
        char nav[32];
        // The net value is kept as a whole number of thousandths and shown with three decimals, so
        // 1234 must appear as 1.234.
        std::snprintf(nav, sizeof nav, "%.3f", static_cast<double>(sim::fundNav(*s)) / 1000.0);
        EXPECT_EQ(column(funds, "nav")[i], nav);
        EXPECT_EQ(column(funds, "status_name")[i], companies[0].funds[i].status);
    }
    EXPECT_NE(errorNo(ask(651, {{"fund_company", T, "00000000"}})), 0);

    // A company that sells no fund yet answers no rows, with the columns of a full list.
    auto empty = std::find_if(companies.begin(), companies.end(),
                              [](const sim::FundCompany& c) { return c.funds.empty(); });
    // The case needs a company without funds in the fixture. If the last one were given a fund,
    // the test would stop here.
    ASSERT_NE(empty, companies.end());
    const auto none = ask(651, {{"fund_company", T, empty->code}});
    // Error number 0 sets this answer apart from the refusal of an unknown company, which has no
    // fund rows either.
    EXPECT_EQ(errorNo(none), 0);
    EXPECT_TRUE(column(none, "fund_code").empty());
    EXPECT_GE(none.table->findColumn("fund_name"), 0);
}

// The sector, board and fund lists name codes that the market must know too. A code added to one
// of these lists without its security fails here, with the code in the message.
TEST_F(SimSectorsTest, EveryListedCodeIsASecurityOfTheMarket) {
    for (const auto& g : sim::sectorTree())
        for (const auto& s : g.sectors)
            for (const auto& code : s.codes) EXPECT_TRUE(service->market().findCode(code)) << code;
    for (const auto& b : sim::delistingBoards())
        for (const auto& code : b.codes) EXPECT_TRUE(service->market().findCode(code)) << code;
    for (const auto& c : sim::fundCompanies())
        for (const auto& f : c.funds) {
            auto s = service->market().findCode(f.code);
            ASSERT_TRUE(s) << f.code;
            // In the funds' range of the stock market (kind 4).
            EXPECT_EQ(static_cast<uint16_t>(s->codeType) & 0xF0FF, 0x1004) << f.code;
        }
}

}  // namespace
