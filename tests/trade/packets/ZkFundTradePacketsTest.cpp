/*
 * Checks the fund trade packets whose constructors lay out their columns before any setter runs.
 * Expected layouts are lists of name, type and text, compared with what wire() yields for a fresh
 * packet and for one changed by a setter. Further tests cover the reset to fund defaults, the
 * getters paired with the column each one reads, and the session stamp, which is the one part that
 * needs a login. Column order is part of every layout comparison, so moving a column in a
 * constructor means moving it here too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/TradeSessionFixture.h"

namespace {

using zkcol::I;
using zkcol::T;
using zktest::answer;
using zktest::checkGetters;
using zktest::Col;
using zktest::wire;

// Takes bare names and gives each column the text type and an empty value, which is how a freshly
// built query looks. The columns keep the order of the names, and the comparisons rely on that.
std::vector<Col> textColumns(const std::vector<std::string>& names) {
    std::vector<Col> columns;
    for (const auto& n : names) columns.push_back({n, T, ""});
    return columns;
}

// The thirteen fund columns, integers at 0.
std::vector<Col> fundColumns() {
    return {{"password", T, ""},      {"op_entrust_way", T, ""}, {"branch_no", I, "0"},
            {"trans_account", T, ""}, {"stock_account", T, ""},  {"risk_flag", T, ""},
            {"fund_company", T, ""},  {"fund_code", T, ""},      {"fund_account", T, ""},
            {"dividend_flag", T, ""}, {"charge_type", T, ""},    {"balance", T, ""},
            {"amount", I, "0"}};
}

// No session or stamp takes part here, so the layouts are exactly what init() leaves behind.
TEST(ZkFundTradePacketsTest, NewRequestsCarryTheColumnsTheirConstructorsLayOut) {
    // The risk query has the fund columns plus client_id at the end, 14 in all.
    auto riskQuery = fundColumns();
    riskQuery.push_back({"client_id", T, ""});
    struct Case {
        const char* label;
        // The builders return a pointer to the common base class, so packets of six different
        // classes fit into one table.
        std::function<std::shared_ptr<ZkTradePacket>()> make;
        int32_t functionId;
        std::vector<Col> expected;
    };
    // The dividend row is spelled out because it is no plain extension of the fund columns: of the
    // thirteen, op_entrust_way, risk_flag, balance and amount are gone, fund_account moves up to
    // second place and dividendmethod is added, which makes 13 - 4 + 1 = 10. The three queries
    // after it hold branch_no as text, whereas the first three packets hold it as an integer.
    const Case cases[] = {
        {"fund risk level", [] { return ZkTradeFundRiskQuery::init(); }, 7424, riskQuery},
        {"fund risk test", [] { return ZkTradeFundRiskTest::init(); }, 28308, fundColumns()},
        {"dividend: fund_account second and once",
         [] { return ZkTradeDividendForFund::init(); },
         7406,
         {{"password", T, ""},
          {"fund_account", T, ""},
          {"branch_no", I, "0"},
          {"trans_account", T, ""},
          {"stock_account", T, ""},
          {"fund_company", T, ""},
          {"fund_code", T, ""},
          {"dividend_flag", T, ""},
          {"charge_type", T, ""},
          {"dividendmethod", T, ""}}},
        {"fund shares", [] { return ZkTradeFundlotQuery::init(); }, 7411,
         textColumns({"op_station", "password", "branch_no", "fund_account", "fund_company",
                      "fund_code", "charge_type", "query_mode", "request_num", "position_str",
                      "mac_addr"})},
        {"fund information", [] { return ZkTradeFundQuoteinfoQuery::init(); }, 7413,
         textColumns({"fund_account", "op_station", "password", "branch_no", "fund_company",
                      "fund_code", "request_num", "position_str", "mac_addr"})},
        {"fund company accounts", [] { return ZkTradeFundAccountinfoQuery::init(); }, 7414,
         textColumns({"op_station", "password", "branch_no", "fund_account", "fund_company",
                      "request_num", "position_str", "mac_addr"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.make();
        EXPECT_EQ(packet->getSubSystemNo(), 103);
        EXPECT_EQ(packet->getFunctionId(), c.functionId);
        // A new packet already stands on row 1, so its setters can be called without selecting a
        // row first.
        EXPECT_EQ(packet->getCurrentRow(), 1);
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// Each setter writes straight into its column of row 1, some under another name than their own;
// none adds a column, and a setter given no value changes nothing.
TEST(ZkFundTradePacketsTest, SettersWriteIntoTheirLaidOutColumns) {
    struct Case {
        const char* label;
        // The setters are called through the base class ZkTrade4Fund, so this table covers what is
        // inherited, tried out on a risk query.
        std::function<void(ZkTrade4Fund&)> set;
        // The column where the value must land, which may differ from the setter's name:
        // setFundAccount() fills stock_account, setCapitalAccount() fills fund_account and
        // setFigure() fills balance.
        const char* column;
        // The value as wire() shows it, so the integer 1001 given to setBranchNO() is expected as
        // "1001".
        std::string value;
    };
    const Case cases[] = {
        {"password", [](auto& p) { p.setPassword("pw"); }, "password", "pw"},
        {"entrust way", [](auto& p) { p.setEntrustWay("7"); }, "op_entrust_way", "7"},
        {"branch as integer", [](auto& p) { p.setBranchNO(1001); }, "branch_no", "1001"},
        {"trade account", [](auto& p) { p.setTradeAccount("t1"); }, "trans_account", "t1"},
        {"fund account is the stock account", [](auto& p) { p.setFundAccount("s1"); },
         "stock_account", "s1"},
        {"risk flag", [](auto& p) { p.setRiskFlag("1"); }, "risk_flag", "1"},
        {"company", [](auto& p) { p.setFundCompany("99"); }, "fund_company", "99"},
        {"code", [](auto& p) { p.setFundCode("110011"); }, "fund_code", "110011"},
        {"capital account", [](auto& p) { p.setCapitalAccount("880001"); }, "fund_account",
         "880001"},
        {"dividend", [](auto& p) { p.setDividendFalg("1"); }, "dividend_flag", "1"},
        {"charge", [](auto& p) { p.setChargeType("A"); }, "charge_type", "A"},
        {"figure is the balance", [](auto& p) { p.setFigure("1000.50"); }, "balance", "1000.50"},
        {"amount as integer", [](auto& p) { p.setAmount(300); }, "amount", "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh packet for each case keeps one setter's value from leaking into the next
        // comparison.
        ZkTradeFundRiskQuery packet;
        c.set(packet);
        // Setting the same value again must overwrite the cell; a setter that appended would leave
        // 15 columns instead of 14.
        c.set(packet);
        auto expected = fundColumns();
        expected.push_back({"client_id", T, ""});
        // One value is replaced in the full layout and the whole is compared, so a setter that
        // also touched another column would fail as well.
        for (auto& col : expected) {
            if (col.name == c.column) col.value = c.value;
        }
        EXPECT_EQ(wire(packet), expected);
    }

    // In this class one call to setDividendFalg() fills two columns, dividend_flag and
    // dividendmethod. The second call passes no value and must leave both at "1".
    ZkTradeDividendForFund dividend;
    dividend.setDividendFalg("1");
    dividend.setDividendFalg(std::nullopt);
    dividend.setFundAccount("s1");
    EXPECT_EQ(dividend.getStringValue("dividend_flag"), "1");
    EXPECT_EQ(dividend.getStringValue("dividendmethod"), "1");
    EXPECT_EQ(dividend.getStringValue("stock_account"), "s1");
    // Still empty, because setFundAccount() wrote into stock_account; the capital account is what
    // belongs in this column.
    EXPECT_EQ(dividend.getStringValue("fund_account"), "");
    // The ten columns of the constructor, so none of the calls appended one.
    EXPECT_EQ(dividend.getColumnCount(), 10);

    // The information query has a shorter layout of nine columns, and here too the setters must
    // find theirs instead of adding to them.
    ZkTradeFundQuoteinfoQuery info;
    info.setCapitalAccount("880001");
    info.setFundCode("110011");
    EXPECT_EQ(info.getStringValue("fund_account"), "880001");
    EXPECT_EQ(info.getColumnCount(), 9);
}

// The reset empties fund_code and puts branch_no back to 0, but a dividend choice made earlier
// survives it. Values other than the defaults are set first, since otherwise a reset that did
// nothing would pass unnoticed.
TEST(ZkFundTradePacketsTest, TheFundDefaultsKeepTheDividendFlagAndNeverTouchTheHeader) {
    ZkTradeFundRiskQuery packet;
    packet.setDividendFalg("2");
    packet.setFundCode("110011");
    packet.setBranchNO(5);
    packet.setTradeFundDefault();
    EXPECT_EQ(packet.getStringValue("dividend_flag"), "2");
    EXPECT_EQ(packet.getStringValue("fund_code"), "");
    EXPECT_EQ(packet.getIntValue("branch_no"), 0);

    // An answer without data rows: nothing changes, and no column is renamed.
    ZkTradeFundRiskQuery answerPacket(answer({{"serial_no", T}}, {}));
    // The packet is built from an answer holding one column name and no data, so there is no row
    // for the defaults to go into. Writing them regardless could overwrite the names, which is
    // what the next check rules out.
    answerPacket.setTradeFundDefault();
    EXPECT_EQ(answerPacket.getTableHeadNames(), std::vector<std::string>{"serial_no"});
    // The row of column names counts as a row, so an answer without data has a count of 1.
    EXPECT_EQ(answerPacket.getRowCount(), 1);
}

// Each pair ties a getter to the column it must read. The pairs are written out because the column
// cannot be derived from the getter's name in every case.
TEST(ZkFundTradePacketsTest, AnswersReadTheirColumns) {
    checkGetters<ZkTradeFundRiskQuery>(
        {{&ZkTradeFundRiskQuery::getClientRisklevelName, "client_risklevel_name"},
         {&ZkTradeFundRiskQuery::getClientRisklevel, "client_risklevel"},
         {&ZkTradeFundRiskQuery::getValidFlag, "valid_flag"},
         {&ZkTradeFundRiskQuery::getValidDate, "valid_date"}});
    // The naming is uneven: the text and the choice of a question come from qu_text and qu_choice,
    // but its kind comes from question_kind.
    checkGetters<ZkTradeFundRiskTest>({{&ZkTradeFundRiskTest::getQuestionText, "qu_text"},
                                       {&ZkTradeFundRiskTest::getQuestionChoice, "qu_choice"},
                                       {&ZkTradeFundRiskTest::getChoiceText, "choice_text"},
                                       {&ZkTradeFundRiskTest::getRemark, "remark"},
                                       {&ZkTradeFundRiskTest::getTestNo, "test_no"},
                                       {&ZkTradeFundRiskTest::getTestName, "test_name"},
                                       {&ZkTradeFundRiskTest::getQuestionKind, "question_kind"}});
    checkGetters<ZkTradeDividendForFund>({{&ZkTradeDividendForFund::getSerialNO, "serial_no"}});
    // getAllotDate() and getAllotdate() differ in one letter's case and read two separate columns,
    // allot_date and allotdate, so they are not interchangeable. The share and amount getters
    // likewise form parallel sets, for example frozen_share beside frozen_amount.
    checkGetters<ZkTradeFundlotQuery>(
        {{&ZkTradeFundlotQuery::getBranchNo, "branch_no"},
         {&ZkTradeFundlotQuery::getFundAccount, "fund_account"},
         {&ZkTradeFundlotQuery::getFundCompany, "fund_company"},
         {&ZkTradeFundlotQuery::getFundCode, "fund_code"},
         {&ZkTradeFundlotQuery::getStatus, "status"},
         {&ZkTradeFundlotQuery::getStatusName, "status_name"},
         {&ZkTradeFundlotQuery::getBeginShare, "begin_share"},
         {&ZkTradeFundlotQuery::getCurrentShare, "current_share"},
         {&ZkTradeFundlotQuery::getBusinessFrozenShare, "business_frozen_share"},
         {&ZkTradeFundlotQuery::getFrozenShare, "frozen_share"},
         {&ZkTradeFundlotQuery::getLongFrozenShare, "long_frozen_share"},
         {&ZkTradeFundlotQuery::getAllotDate, "allot_date"},
         {&ZkTradeFundlotQuery::getAllotno, "allotno"},
         {&ZkTradeFundlotQuery::getPositionStr, "position_str"},
         {&ZkTradeFundlotQuery::getExchangeName, "exchange_name"},
         {&ZkTradeFundlotQuery::getFundName, "fund_name"},
         {&ZkTradeFundlotQuery::getNav, "nav"},
         {&ZkTradeFundlotQuery::getMarketValue, "market_value"},
         {&ZkTradeFundlotQuery::getEnableShares, "enable_shares"},
         {&ZkTradeFundlotQuery::getChargeType, "charge_type"},
         {&ZkTradeFundlotQuery::getTypeName, "type_name"},
         {&ZkTradeFundlotQuery::getAutoBuy, "auto_buy"},
         {&ZkTradeFundlotQuery::getAutoBuyName, "auto_buy_name"},
         {&ZkTradeFundlotQuery::getBeginAmount, "begin_amount"},
         {&ZkTradeFundlotQuery::getCurrentAmount, "current_amount"},
         {&ZkTradeFundlotQuery::getBusinessFrozenAmount, "business_frozen_amount"},
         {&ZkTradeFundlotQuery::getFrozenAmount, "frozen_amount"},
         {&ZkTradeFundlotQuery::getLongFrozenAmount, "long_frozen_amount"},
         {&ZkTradeFundlotQuery::getEnableAmount, "enable_amount"},
         {&ZkTradeFundlotQuery::getAllotdate, "allotdate"}});
    checkGetters<ZkTradeFundQuoteinfoQuery>(
        {{&ZkTradeFundQuoteinfoQuery::getFundCompany, "fund_company"},
         {&ZkTradeFundQuoteinfoQuery::getExchangeName, "exchange_name"},
         {&ZkTradeFundQuoteinfoQuery::getFundCode, "fund_code"},
         {&ZkTradeFundQuoteinfoQuery::getFundName, "fund_name"},
         {&ZkTradeFundQuoteinfoQuery::getNav, "nav"},
         {&ZkTradeFundQuoteinfoQuery::getStatus, "status"},
         {&ZkTradeFundQuoteinfoQuery::getStatusName, "status_name"},
         {&ZkTradeFundQuoteinfoQuery::getPersonInvest, "person_invest"},
         {&ZkTradeFundQuoteinfoQuery::getBonusName, "bonus_name"},
         {&ZkTradeFundQuoteinfoQuery::getBonusType, "bonus_type"},
         {&ZkTradeFundQuoteinfoQuery::getPersonPace, "person_pace"},
         {&ZkTradeFundQuoteinfoQuery::getMachInvest, "mach_invest"},
         {&ZkTradeFundQuoteinfoQuery::getMachPace, "mach_pace"},
         {&ZkTradeFundQuoteinfoQuery::getChargeType, "charge_type"},
         {&ZkTradeFundQuoteinfoQuery::getTypeName, "type_name"},
         {&ZkTradeFundQuoteinfoQuery::getRedeemLimitshare, "redeem_limitshare"},
         {&ZkTradeFundQuoteinfoQuery::getSubUnit, "sub_unit"},
         {&ZkTradeFundQuoteinfoQuery::getTotalShare, "total_share"},
         {&ZkTradeFundQuoteinfoQuery::getPositionStr, "position_str"},
         {&ZkTradeFundQuoteinfoQuery::getOfundType, "ofund_type"},
         {&ZkTradeFundQuoteinfoQuery::getOfundTypeName, "ofund_type_name"},
         {&ZkTradeFundQuoteinfoQuery::getDelayDate, "delay_date"},
         {&ZkTradeFundQuoteinfoQuery::getFundRisklevel, "fund_risklevel"},
         {&ZkTradeFundQuoteinfoQuery::getFundRisklevelName, "fund_risklevel_name"},
         {&ZkTradeFundQuoteinfoQuery::getEnAllowBusin, "en_allow_busin"},
         {&ZkTradeFundQuoteinfoQuery::getEnOtherFlag, "en_other_flag"},
         {&ZkTradeFundQuoteinfoQuery::getMinTimerBalance, "min_timer_balance"}});
    // Here getFundAccount() does read fund_account, and stock_account has a getter of its own; the
    // crossing of names seen in the setters of ZkTrade4Fund does not apply to this answer.
    checkGetters<ZkTradeFundAccountinfoQuery>(
        {{&ZkTradeFundAccountinfoQuery::getBranchNo, "branch_no"},
         {&ZkTradeFundAccountinfoQuery::getStockAccount, "stock_account"},
         {&ZkTradeFundAccountinfoQuery::getTransAccount, "trans_account"},
         {&ZkTradeFundAccountinfoQuery::getFundCompany, "fund_company"},
         {&ZkTradeFundAccountinfoQuery::getFundAccount, "fund_account"},
         {&ZkTradeFundAccountinfoQuery::getClientType, "client_type"},
         {&ZkTradeFundAccountinfoQuery::getHolderName, "holder_name"},
         {&ZkTradeFundAccountinfoQuery::getHolderStatus, "holder_status"},
         {&ZkTradeFundAccountinfoQuery::getRegisterFlag, "register_flag"},
         {&ZkTradeFundAccountinfoQuery::getAutoBuy, "auto_buy"},
         {&ZkTradeFundAccountinfoQuery::getOpenDate, "open_date"},
         {&ZkTradeFundAccountinfoQuery::getPositionStr, "position_str"},
         {&ZkTradeFundAccountinfoQuery::getExchangeName, "exchange_name"}});

    auto test = ZkTradeFundRiskTest::initWithStream(
        answer({{"qu_code", T, "12"}, {"choice_score", T, "x"}}));
    // These two getters return integers parsed from text columns: "12" gives 12, while "x" falls
    // back to 0.
    EXPECT_EQ(test->getQuestionNo(), 12);
    EXPECT_EQ(test->getChoiceScore(), 0) << "a text that is not a number";
    // This answer lacks qu_code altogether, and the getter again gives 0. A caller therefore
    // cannot tell an absent number from a 0 that was sent.
    auto none = ZkTradeFundRiskTest::initWithStream(answer({{"remark", T, ""}}));
    EXPECT_EQ(none->getQuestionNo(), 0);
}

// Supplies the settings and the login that the stamp draws on; the tests above need neither.
class ZkFundTradePacketsStampTest : public zktest::TradeSessionFixture {};

// The stamp writes the columns a class has in place and appends the others after them; the
// branch number goes as the session's digits, into the integer column too.
TEST_F(ZkFundTradePacketsStampTest, TheStampFillsTheLaidOutColumnsInPlace) {
    // This setting comes back below as the op_entrust_way of the risk query.
    setting("entrust_way_secu", "5");
    auto model = logIn(ZkTradeConfigration::kTradeTypeNameStock, "880001");
    // The leading zeros make the way of writing visible: a branch number converted to an integer
    // would come out as 12.
    model->setBranchNo("0012");
    model->setClientID("c1");

    ZkTradeFundQuoteinfoQuery info;
    model->setLoginInfoToPacket(info);
    std::vector<std::string> names = info.getTableHeadNames();
    // The first nine names are the constructor's, in unchanged order, although the stamp wrote
    // into some of them, such as fund_account. A stamp that removed and re-added a column would
    // break this order.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 9),
              (std::vector<std::string>{"fund_account", "op_station", "password", "branch_no",
                                        "fund_company", "fund_code", "request_num", "position_str",
                                        "mac_addr"}));
    // The seven session columns this query does not lay out follow at the end, making 16.
    // op_entrust_way is among them here, whereas the risk query has it in second place and gets it
    // filled there.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 9, names.end()),
              (std::vector<std::string>{"op_entrust_way", "client_id", "internal_ip", "client_ver",
                                        "version", "imei_code", "mobile_uuid"}));
    EXPECT_EQ(info.getStringValue("fund_account"), "880001");

    ZkTradeFundRiskQuery risk;
    model->setLoginInfoToPacket(risk);
    EXPECT_EQ(risk.getStringValue("op_entrust_way"), "5");
    // The integer column goes out holding the session's text, leading zeros and all.
    EXPECT_EQ(risk.getValue("branch_no"), ZkCell{std::string("0012")});
    auto bytes = risk.pack();
    // Stops the test if packing failed, because the next line dereferences the result.
    ASSERT_TRUE(bytes);
    // The length 5 is given explicitly because a string_view made from the literal alone would end
    // at the zero byte. With it, the search demands the four digits directly followed by a zero
    // byte.
    EXPECT_NE(bytes->view().find(std::string_view("0012\0", 5)), std::string_view::npos);
    // Although the cell now holds text, the column must still be declared as an integer one.
    for (const auto& c : wire(risk)) {
        if (c.name == "branch_no") {
            EXPECT_EQ(c.type, I);
        }
    }
}

}  // namespace
