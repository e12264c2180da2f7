/*
 * Checks packets of the information service in both directions: the columns a request sends, and
 * the values that getters read from an answer. Requests are created with init, changed through
 * setters and turned into a list of name, type and value by a shared helper, so order and types
 * are compared as well as content. Answers are built from a hand-written row and passed to
 * initWithStream. Column names act as the contract here, so much of the checking ties one accessor
 * to one exact name, including names that are easy to mix up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PacketWire.h"
#include "net/ZkInfoPackets.h"

namespace {

using zkcol::D;
using zkcol::I;
using zkcol::L;
using zkcol::T;

using zktest::answer;
using zktest::Col;
using zktest::wire;

// For requests whose fresh columns share type T and start empty, so the tables below need to list
// just the names, in wire order.
std::vector<Col> emptyTextColumns(const std::vector<std::string>& names) {
    std::vector<Col> columns;
    for (const auto& n : names) columns.push_back({n, T, ""});
    return columns;
}

TEST(ZkInfoPacketsTest, FreshRequestsCarryTheirColumnsInOrder) {
    struct Case {
        const char* label;
        // The init functions return different packet types. Wrapping them in lambdas lets each
        // result convert to the common base pointer, so one loop can check them all.
        std::function<std::shared_ptr<ZkTablePacket>()> make;
        int32_t functionId;
        std::vector<Col> expected;
    };
    const Case cases[] = {
        {"categories", [] { return ZkInfoCategory::init(); }, 20018,
         emptyTextColumns({"l_service_no", "vc_service_site", "vc_audit_no", "vc_audit_depart",
                           "c_query_type"})},
        {"titles", [] { return ZkInfoTitle::init(); }, 20526,
         emptyTextColumns({"c_query_type", "l_serial_no", "l_service_no", "vc_service_no",
                           "vc_codes", "l_begin_date", "l_end_date", "l_request_num",
                           "vc_position_str"})},
        {"titles with abstracts, no vc_service_no", [] { return ZkInfoServiceNoContent::init(); },
         20527,
         emptyTextColumns({"c_query_type", "l_serial_no", "l_service_no", "vc_codes",
                           "l_begin_date", "l_end_date", "l_request_num", "vc_position_str"})},
        {"forex quotes",
         [] { return ZkForexQuoteQueryPacket::init(); },
         20298,
         {{"l_request_num", L, "0"},
          {"vc_basecurrency", T, ""},
          {"l_date", L, "0"},
          {"vc_basecurrency_name", T, ""},
          {"vc_position_str", T, ""},
          {"vc_localcurrency", T, ""},
          {"vc_localcurrency_name", T, ""}}},
        {"world indexes send the request number as text",
         [] { return ZkInfoGlobalStockIndexQuery::init(); }, 20296,
         emptyTextColumns({"l_request_num", "vc_code", "vc_region", "vc_name", "vc_simple_name",
                           "vc_type", "vc_position_str", "vc_simple_pinyin"})},
    };
    // The whole column list is compared at once, so a missing, extra, reordered or differently
    // typed column fails. In the forex request the L columns start as "0" while the T columns
    // start empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.make();
        EXPECT_EQ(packet->getSubSystemNo(), 100);
        EXPECT_EQ(packet->getFunctionId(), c.functionId);
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// Each setter of a title request writes its own column and no other.
TEST(ZkInfoPacketsTest, TitleSettersWriteTheirColumn) {
    struct Case {
        // A pointer to a member function, so adding a setter to the check takes one more table
        // row. It fits only setters that take a string; the typed ones are tested separately.
        void (ZkInfoTitle::*set)(const std::string&);
        const char* column;
    };
    const Case cases[] = {
        {&ZkInfoTitle::setQueryType, "c_query_type"},
        {&ZkInfoTitle::setSerialNO, "l_serial_no"},
        {&ZkInfoTitle::setLServiceNO, "l_service_no"},
        {&ZkInfoTitle::setVCServiceNO, "vc_service_no"},
        {&ZkInfoTitle::setCodes, "vc_codes"},
        {&ZkInfoTitle::setBeginData, "l_begin_date"},
        {&ZkInfoTitle::setEndData, "l_end_date"},
        {&ZkInfoTitle::setRequestNum, "l_request_num"},
        {&ZkInfoTitle::setPosition, "vc_position_str"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // A new packet for each case, so a value left by an earlier setter cannot hide a wrong
        // column. The outer parentheses in the call below are needed, because a function call
        // binds tighter than the .* operator.
        auto packet = ZkInfoTitle::init();
        (*packet.*c.set)("4030");
        auto columns = wire(*packet);
        // The count proves that the setter filled an existing column and did not append a tenth.
        ASSERT_EQ(columns.size(), 9u);
        for (const auto& col : columns) {
            // Exactly one column may hold 4030 and the other eight must still be empty. A setter
            // that wrote to l_service_no instead of vc_service_no would fail on both names.
            EXPECT_EQ(col.value, col.name == c.column ? "4030" : "") << col.name;
            EXPECT_EQ(col.type, T);
        }
    }
}

TEST(ZkInfoPacketsTest, TypedSettersKeepTheirColumnTypes) {
    // Numeric and string setters are mixed here. The date 20240102 goes out under L as its decimal
    // digits, the position stays under T, and columns that were not set keep their defaults and
    // their places.
    auto forex = ZkForexQuoteQueryPacket::init();
    forex->setRequestNum(20);
    forex->setDate(20240102);
    forex->setPositionStr("40");
    forex->setLocalcurrency("CNY");
    EXPECT_EQ(wire(*forex), (std::vector<Col>{{"l_request_num", L, "20"},
                                              {"vc_basecurrency", T, ""},
                                              {"l_date", L, "20240102"},
                                              {"vc_basecurrency_name", T, ""},
                                              {"vc_position_str", T, "40"},
                                              {"vc_localcurrency", T, "CNY"},
                                              {"vc_localcurrency_name", T, ""}}));

    auto indexes = ZkInfoGlobalStockIndexQuery::init();
    indexes->setRequestNum("20");
    indexes->setPositionStr("0");
    // Setting the same column again replaces the value: the request number ends as 10, and the
    // packet still has 8 columns instead of 9.
    indexes->setRequestNum("10");
    auto columns = wire(*indexes);
    ASSERT_EQ(columns.size(), 8u);
    // Columns are addressed by their place in the fresh request, where l_request_num comes first
    // and vc_position_str seventh, so changing the order in init breaks these lines.
    EXPECT_EQ(columns[0], (Col{"l_request_num", T, "10"}));
    EXPECT_EQ(columns[6], (Col{"vc_position_str", T, "0"}));
}

TEST(ZkInfoPacketsTest, ArticleRequestAddsItsSerialNumberColumnOnDemand) {
    struct Case {
        const char* label;
        // Takes the packet by reference so that a case can call no setter, one or several before
        // the columns are checked.
        std::function<void(ZkInfoSerialNoContent&)> set;
        std::vector<Col> expected;
    };
    const Case cases[] = {
        {"fresh: no column at all", [](ZkInfoSerialNoContent&) {}, {}},
        {"as an integer",
         [](ZkInfoSerialNoContent& p) { p.setSerialNO(42); },
         {{"l_serial_no", I, "42"}}},
        {"as text",
         [](ZkInfoSerialNoContent& p) { p.setSerialNOWithString("0042"); },
         {{"l_serial_no", T, "0042"}}},
        {"both setters share the column the first one added",
         [](ZkInfoSerialNoContent& p) {
             p.setSerialNO(1);
             p.setSerialNOWithString("7");
         },
         {{"l_serial_no", I, "7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = ZkInfoSerialNoContent::init();
        EXPECT_EQ(packet->getFunctionId(), 20524);
        c.set(*packet);
        // With no column there is nothing to send, and pack reports that with a null pointer. Code
        // that packs this request has to set the serial number first or handle the null.
        if (c.expected.empty()) {
            EXPECT_EQ(packet->pack(), nullptr);
        }
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

TEST(ZkInfoPacketsTest, ArticleAnswerReadsTheSerialNumberBothWays) {
    auto reply = ZkInfoSerialNoContent::initWithStream(
        answer({{"l_serial_no", I, "42"}, {"vc_sub_content", T, "正文"}}));
    EXPECT_EQ(reply->getSerialNO(), 42);
    EXPECT_EQ(reply->getSerialNOWithString(), "42");
    EXPECT_EQ(reply->getSubContent(), "正文");
}

TEST(ZkInfoPacketsTest, TitleTotalIsTheIntegerValueOfTheText) {
    struct Case {
        const char* label;
        std::vector<Col> row;
        int32_t expected;
    };
    // Text that is no number, an empty value and a missing column all give 0. A total of 0
    // therefore does not tell an empty result from an answer that lacks the column.
    const Case cases[] = {
        {"a number", {{"l_total_count", T, "17"}}, 17},
        {"not a number", {{"l_total_count", T, "abc"}}, 0},
        {"empty", {{"l_total_count", T, ""}}, 0},
        {"no such column", {{"vc_title", T, "x"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ZkInfoTitle::initWithStream(answer(c.row))->getTotal(), c.expected);
    }
}

// One answer row with a distinct value in every column, so that a getter reading the wrong
// column shows.
template <typename Packet>
void expectGettersReadTheirColumns(
    const std::vector<std::pair<std::string (Packet::*)(), std::string>>& getters) {
    // The row is made from the getter list itself, each value being its column name in angle
    // brackets. The getter for vc_title must return <vc_title>, and on a mismatch the returned
    // text names the column that was read instead.
    std::vector<Col> row;
    for (const auto& [get, column] : getters) row.push_back({column, T, "<" + column + ">"});
    auto reply = Packet::initWithStream(answer(row));
    for (const auto& [get, column] : getters) {
        // The pointer is dereferenced first because shared_ptr has no ->* operator.
        EXPECT_EQ(((*reply).*get)(), "<" + column + ">") << column;
    }
}

TEST(ZkInfoPacketsTest, TitleAndAbstractGettersReadTheirColumns) {
    // The packet type is spelled out because it cannot be deduced from a braced list. Some names
    // differ from their columns: the author comes from vc_copname, the sequence number from rn,
    // and the service number from l_service_no, not vc_service_no.
    expectGettersReadTheirColumns<ZkInfoTitle>({
        {&ZkInfoTitle::getTitle, "vc_title"},
        {&ZkInfoTitle::getDepartNO, "l_depart_no_send"},
        {&ZkInfoTitle::getSerialNO, "l_serial_no"},
        {&ZkInfoTitle::getServiceNO, "l_service_no"},
        {&ZkInfoTitle::getCode, "vc_code"},
        {&ZkInfoTitle::getSendDate, "l_send_date"},
        {&ZkInfoTitle::getSendTime, "l_send_time"},
        {&ZkInfoTitle::getRankNo, "l_rank_no"},
        {&ZkInfoTitle::getAuthorName, "vc_copname"},
        {&ZkInfoTitle::getSource, "vc_source"},
        {&ZkInfoTitle::getSequenceNumber, "rn"},
        {&ZkInfoTitle::getPosition, "vc_position_str"},
        {&ZkInfoTitle::getServiceName, "vc_service_name"},
        {&ZkInfoTitle::getHttpUrl, "vc_http_url"},
    });
    // The same column names apply to the answer with abstracts, which adds the text in
    // vc_sub_content.
    expectGettersReadTheirColumns<ZkInfoServiceNoContent>({
        {&ZkInfoServiceNoContent::getTitle, "vc_title"},
        {&ZkInfoServiceNoContent::getDepartNO, "l_depart_no_send"},
        {&ZkInfoServiceNoContent::getAuthorName, "vc_copname"},
        {&ZkInfoServiceNoContent::getSequenceNumber, "rn"},
        {&ZkInfoServiceNoContent::getHttpUrl, "vc_http_url"},
        {&ZkInfoServiceNoContent::getContent, "vc_sub_content"},
    });
    expectGettersReadTheirColumns<ZkInfoCategory>({
        {&ZkInfoCategory::getServiceNo, "l_service_no"},
        {&ZkInfoCategory::getServiceSite, "vc_service_site"},
        {&ZkInfoCategory::getServiceName, "vc_service_name"},
    });
}

TEST(ZkInfoPacketsTest, WorldIndexGettersReadEveryColumnAsText) {
    // The volume column is listed with a blank at the end of its name. The blank belongs to the
    // name and must survive any tidying of this table.
    expectGettersReadTheirColumns<ZkInfoGlobalStockIndexQuery>({
        {&ZkInfoGlobalStockIndexQuery::getCode, "vc_code"},
        {&ZkInfoGlobalStockIndexQuery::getSimplePinyin, "vc_simple_pinyin"},
        {&ZkInfoGlobalStockIndexQuery::getEnPriceUp, "en_price_up"},
        {&ZkInfoGlobalStockIndexQuery::getTotalCount, "l_total_count"},
        {&ZkInfoGlobalStockIndexQuery::getEnWeightedAverage, "en_weighted_average"},
        {&ZkInfoGlobalStockIndexQuery::getEnVolume, "en_volume "},
        {&ZkInfoGlobalStockIndexQuery::getIndexbaseDate, "l_indexbase_date"},
        {&ZkInfoGlobalStockIndexQuery::getMoneyType, "vc_money_type"},
        {&ZkInfoGlobalStockIndexQuery::getEnIndexbase, "en_indexbase"},
        {&ZkInfoGlobalStockIndexQuery::getEnOpen, "en_open"},
    });
    // Numbers stay the server's text, not a re-formatted number.
    auto reply = ZkInfoGlobalStockIndexQuery::initWithStream(
        answer({{"en_close", T, "3050.10"}, {"l_total_count", T, "007"}}));
    // Parsing and printing again would turn these into 3050.1 and 7, losing the trailing and the
    // leading zeros. Callers that need to calculate must convert the text themselves.
    EXPECT_EQ(reply->getEnClose(), "3050.10");
    EXPECT_EQ(reply->getTotalCount(), "007");
}

TEST(ZkInfoPacketsTest, VolumeIsReadOnlyFromTheColumnWithTheTrailingBlank) {
    struct Case {
        const char* column;
        std::string expected;
    };
    // Names are matched exactly: the same value under the name without the blank is not found, and
    // the getter returns an empty string.
    const Case cases[] = {{"en_volume ", "123456"}, {"en_volume", ""}};
    for (const auto& c : cases) {
        // Quotes around the name make the trailing blank visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.column + "\"");
        auto reply = ZkInfoGlobalStockIndexQuery::initWithStream(
            answer({{c.column, T, "123456"}, {"vc_code", T, "DJI"}}));
        EXPECT_EQ(reply->getEnVolume(), c.expected);
        // A second column is read to show that the rest of the row is still reachable when the
        // volume is not found.
        EXPECT_EQ(reply->getCode(), "DJI");
    }
}

TEST(ZkInfoPacketsTest, ForexAnswerReadsPriceAsDoubleAndCountsAsIntegers) {
    auto reply =
        ZkForexQuoteQueryPacket::initWithStream(answer({{"en_new_price", D, "6.8123"},
                                                        {"l_date", L, "20240102"},
                                                        {"l_total_count", L, "31"},
                                                        {"vc_basecurrency", T, "USD"},
                                                        {"vc_localcurrency_name", T, "人民币"}}));
    // Compared with a tolerance of a few units in the last place, since 6.8123 has no exact binary
    // form.
    EXPECT_DOUBLE_EQ(reply->getEnNewPrice(), 6.8123);
    EXPECT_EQ(reply->getDate(), 20240102);
    EXPECT_EQ(reply->getTotalCount(), 31);
    EXPECT_EQ(reply->getBasecurrency(), "USD");
    EXPECT_EQ(reply->getLocalcurrencyName(), "人民币");
    // The row has no such column, so this getter falls back to an empty string and does not fail.
    EXPECT_EQ(reply->getPositionStr(), "");
}

TEST(ZkInfoPacketsTest, ErrorColumnsOfAnAnswer) {
    // An answer may carry error columns in place of data. They are read through the same packet
    // type as a normal answer, and the negative number keeps its sign.
    auto reply =
        ZkInfoTitle::initWithStream(answer({{"error_no", I, "-1"}, {"error_info", T, "无数据"}}));
    EXPECT_EQ(reply->getErrorNO(), -1);
    EXPECT_EQ(reply->getErrorInfo(), "无数据");
}

}  // namespace
