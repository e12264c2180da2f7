/*
 * Checks the table packets in both directions: the columns a request puts on the wire, and the
 * values the getters read back from an answer body. Requests come in two kinds. Some have their
 * full set of columns from init(), so setters only replace values in place; others start with no
 * columns, and a column appears when its setter is first called. The helper wire() turns a packet
 * into a list of columns that is compared whole, while answer() builds a body for
 * initWithStream(). Most tests run a table of cases through one loop, with a trace label to tell
 * which case failed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PacketWire.h"
#include "net/ZkOrvoQueryPackets.h"
#include "net/ZkOrvoUserPackets.h"

namespace {

using zkcol::I;
using zkcol::L;
using zkcol::T;

using zktest::answer;
using zktest::Col;
using zktest::wire;

// A packet straight from init() must already list its columns, since a request with only some
// setters called still carries the rest. Defaults differ by packet: the code query starts page_no
// and start_index at 1 as I, while the trade code lookup starts the same two names at 0 as L.
TEST(ZkOrvoPacketsTest, FreshUpFrontRequestsCarryTheirColumnsInOrderWithDefaults) {
    struct Case {
        const char* label;
        // The lambda returns its own packet class, and the pointer converts to the ZkTablePacket
        // base, so one loop can check unrelated packets through the base interface alone.
        std::function<std::shared_ptr<ZkTablePacket>()> make;
        int32_t functionId;
        std::vector<Col> expected;
    };
    // Two function ids occur twice with different columns. For 227 one class sends vc_customer_no
    // alone and the other puts vc_customer_type before it; for 226 the second class has the type
    // between the number and vc_code. The id alone therefore does not tell which columns a request
    // has.
    const Case cases[] = {
        {"code query",
         [] { return ZkOrvoCodeQuery::init(); },
         200,
         {{"type", L, "0"},
          {"code", T, ""},
          {"page_no", I, "1"},
          {"start_index", I, "1"},
          {"count", I, "10"}}},
        {"branches",
         [] { return ZkOrvoBranchPacket::init(); },
         202,
         {{"company_id", L, "0"}, {"type", T, ""}}},
        {"blocks", [] { return ZkBlockQuery::init(); }, 205, {{"block_name", T, ""}}},
        {"stocks in block",
         [] { return ZkStocksInBlock::init(); },
         206,
         {{"block_name", T, ""}, {"start", I, "0"}, {"count", I, "-1"}}},
        {"stock info content",
         [] { return ZkOrvoStockInfoContentPacket::init(); },
         208,
         {{"vc_filepath", T, ""}, {"c_group", T, ""}, {"l_serial_no", T, ""}}},
        {"trade code lookup",
         [] { return ZkOrvoStockExQuery::init(); },
         217,
         {{"code", T, ""},
          {"page_no", L, "0"},
          {"start_index", L, "0"},
          {"count", L, "0"},
          {"type", L, "0"}}},
        {"F10 index", [] { return ZkOrvoInfoF10IndexPacket::init(); }, 501, {{"vc_code", T, ""}}},
        {"F10 content",
         [] { return ZkOrvoInfoF10ContentPacket::init(); },
         502,
         {{"vc_code", T, ""}, {"vc_filepath", T, ""}, {"l_offset", L, "0"}, {"l_length", L, "0"}}},
        {"fund companies",
         [] { return ZkOrvoFundCompanyQuery::init(); },
         650,
         {{"vc_position_str", T, ""}, {"l_request_num", L, "0"}}},
        {"funds of a company",
         [] { return ZkOrvoFundInCompanyQuery::init(); },
         651,
         {{"fund_company", T, ""}}},
        {"home page stock download",
         [] { return ZkOptionalStockDown::init(); },
         227,
         {{"vc_customer_no", T, ""}}},
        {"my-stocks download",
         [] { return ZkOrvoDownloadMyStockPacket::init(); },
         227,
         {{"vc_customer_type", T, ""}, {"vc_customer_no", T, ""}}},
        {"home page stock upload",
         [] { return ZkOptionalStockUpload::init(); },
         226,
         {{"vc_customer_no", T, ""}, {"vc_code", T, ""}}},
        {"my-stocks upload",
         [] { return ZkOrvoUploadMyStockPacket::init(); },
         226,
         {{"vc_customer_no", T, ""}, {"vc_customer_type", T, ""}, {"vc_code", T, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.make();
        EXPECT_EQ(packet->getSubSystemNo(), 104);
        EXPECT_EQ(packet->getFunctionId(), c.functionId);
        // The id can be asked of the packet and of the table inside it, and the two must agree.
        EXPECT_EQ(packet->table().getFunctionId(), c.functionId);
        // The lists are compared as vectors, so a column added, dropped or moved fails here even
        // when the other values stay the same.
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// These packets have no column defaults: what is sent later depends on which setters the caller
// uses. The cases stop at init() and call no setter.
TEST(ZkOrvoPacketsTest, RequestsWithoutFixedColumnsCarryNoTableUntilASetterIsCalled) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<ZkTablePacket>()> make;
        int32_t functionId;
    };
    const Case cases[] = {
        {"server time", [] { return ZkServerTimePacket::init(); }, 203},
        {"version", [] { return ZkOrvoQueryVersionPacket::init(); }, 204},
        {"stock info index", [] { return ZkOrvoStockInfoIndexPacket::init(); }, 207},
        {"special block", [] { return ZkOrvoSpecialBlockQuery::init(); }, 228},
        {"site name", [] { return ZkOrvoSiteInfoePacket::init(); }, 232},
        {"e-contract funds", [] { return ZkOrvoEContractFundCodeQuery::init(); }, 653},
        {"registration", [] { return ZkOrvoRegOrActivePacket::init(); }, 210},
        {"server parameters", [] { return ZkOrvoParamUpdatePacket::init(); }, 300},
        {"action record", [] { return ZkOrvoOPRecord::init(); }, 229},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.make();
        EXPECT_EQ(packet->getSubSystemNo(), 104);
        EXPECT_EQ(packet->getFunctionId(), c.functionId);
        EXPECT_EQ(packet->getColumnCount(), 0);
        // Row 0 is the header and row 1 the data row, so a packet without columns still counts 2
        // rows. A setter can then add its column and write into a row that exists.
        EXPECT_EQ(packet->getRowCount(), 2) << "the data row is there for the setters";
        // A table without columns packs to null, not to an empty body. Code that packs such a
        // request before calling a setter has to expect the null.
        EXPECT_EQ(packet->pack(), nullptr);
    }
}

// A column's place is fixed by the first call of its setter, so the order of calls becomes the
// order on the wire. Reordering the calls where a request is built changes what is sent.
TEST(ZkOrvoPacketsTest, OnDemandRequestsHoldOnlyTheColumnsSetInCallOrder) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<ZkTablePacket>()> build;
        std::vector<Col> expected;
    };
    const Case cases[] = {
        {"code then request number",
         [] {
             // The request number is passed as an int and ends up as the text 10 in an L column;
             // the code is passed as a string and makes a T column.
             auto p = ZkOrvoStockInfoIndexPacket::init();
             p->setCode("600000");
             p->setRequestNum(10);
             return p;
         },
         {{"vc_code", T, "600000"}, {"l_request_num", L, "10"}}},
        {"a second call overwrites and keeps the first call's place",
         [] {
             // setGroup("1") creates c_group, setPositionStr adds a second column, and
             // setGroup("2") finds c_group and replaces 1 by 2. The result is two columns, not
             // three, with c_group still in front.
             auto p = ZkOrvoStockInfoIndexPacket::init();
             p->setGroup("1");
             p->setPositionStr("0");
             p->setGroup("2");
             return p;
         },
         {{"c_group", T, "2"}, {"vc_position_str", T, "0"}}},
        {"SMS code request without a recommender has no vc_content",
         [] {
             // No setter for vc_content is called, so the column is absent, which differs on the
             // wire from a column with an empty value. The five calls give exactly five columns.
             auto p = ZkOrvoRegOrActivePacket::init();
             p->setActionIn(1);
             p->setMobileTel("13800138000");
             p->setClientVersion("Ipd");
             p->setVersion("5.3");
             p->setImei("dev-1");
             return p;
         },
         {{"l_action_in", L, "1"},
          {"vc_mobile_tel", T, "13800138000"},
          {"vc_client_version", T, "Ipd"},
          {"vc_version", T, "5.3"},
          {"vc_imei", T, "dev-1"}}},
        {"the IMSI setter writes vc_imsi",
         [] {
             // The spellings differ: setIsmi fills vc_imsi. The certificate shows that a call with
             // an empty string still creates its column, with empty text.
             auto p = ZkOrvoRegOrActivePacket::init();
             p->setIsmi("460001");
             p->setCertificate("");
             return p;
         },
         {{"vc_imsi", T, "460001"}, {"vc_certificate", T, ""}}},
        {"server parameters as the splash page asks for them",
         [] {
             // Zero counts as a value: setGroup(0) creates a group column holding 0, and leaving
             // the call out would drop the column.
             auto p = ZkOrvoParamUpdatePacket::init();
             p->setClientVersion(7);
             p->setClientType(5);
             p->setGroup(0);
             p->setClientAppVersion("5.3.4.16");
             p->setClientReqVersion("0");
             p->setClientSysVersion("0");
             p->setMarketType("s");
             return p;
         },
         {{"clientVersion", L, "7"},
          {"clientType", L, "5"},
          {"group", L, "0"},
          {"clientAppVersion", T, "5.3.4.16"},
          {"clientReqVersion", T, "0"},
          {"clientSysVersion", T, "0"},
          {"marketType", T, "s"}}},
        {"action record of kind 0 has no vc_account",
         [] {
             // The packet does not add vc_account by itself; it is missing because the caller sets
             // no account. The seven calls give seven columns.
             auto p = ZkOrvoOPRecord::init();
             p->setStation("s1");
             p->setLocus("00:11:22:33:44:55");
             p->setClientType("iph");
             p->setClientVersion("5.3");
             p->setActionIn(1);
             p->setMobileTel("00000000000");
             p->setOpType("1");
             return p;
         },
         {{"vc_station", T, "s1"},
          {"vc_locus", T, "00:11:22:33:44:55"},
          {"vc_client_type", T, "iph"},
          {"vc_client_version", T, "5.3"},
          {"l_action_in", L, "1"},
          {"vc_mobile_tel", T, "00000000000"},
          {"vc_op_type", T, "1"}}},
        {"special block",
         [] {
             auto p = ZkOrvoSpecialBlockQuery::init();
             p->setMarketType("1");
             p->setBlockName("退市整理");
             return p;
         },
         {{"market_type", T, "1"}, {"block_name", T, "退市整理"}}},
        {"e-contract funds send their count as text, without prefixes",
         [] {
             // setRequestNum takes a string on this class and fills the T column request_num,
             // while on the stock info index packet it takes an int and fills the L column
             // l_request_num. The same setter name does not mean the same column.
             auto p = ZkOrvoEContractFundCodeQuery::init();
             p->setPositionStr("0");
             p->setRequestNum("20");
             return p;
         },
         {{"position_str", T, "0"}, {"request_num", T, "20"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.build();
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// Since init() has laid out the columns, the order of the setter calls has no effect on the wire
// order, and a column that is not set keeps its default.
TEST(ZkOrvoPacketsTest, UpFrontSettersWriteTheirOwnColumnInTheDataRow) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<ZkTablePacket>()> build;
        std::vector<Col> expected;
    };
    const Case cases[] = {
        {"code search, count set twice",
         [] {
             // count goes from 10 to 20 to 30 and stays the last column. page_no and start_index
             // are not set and keep their 1.
             auto p = ZkOrvoCodeQuery::init();
             p->setCount(20);
             p->setCode("pa");
             p->setType(2);
             p->setCount(30);
             return p;
         },
         {{"type", L, "2"},
          {"code", T, "pa"},
          {"page_no", I, "1"},
          {"start_index", I, "1"},
          {"count", I, "30"}}},
        {"stocks in block paging",
         [] {
             // The calls run in the reverse of the column order, yet block_name is still sent
             // first. The start 40 and the count 20 replace the defaults 0 and -1.
             auto p = ZkStocksInBlock::init();
             p->setCount(20);
             p->setStart(40);
             p->setBlockName("银行");
             return p;
         },
         {{"block_name", T, "银行"}, {"start", I, "40"}, {"count", I, "20"}}},
        {"exact lookup of a typed code",
         [] {
             auto p = ZkOrvoStockExQuery::init();
             p->setType(1);
             p->setCount(1);
             p->setCode("IF2406");
             return p;
         },
         {{"code", T, "IF2406"},
          {"page_no", L, "0"},
          {"start_index", L, "0"},
          {"count", L, "1"},
          {"type", L, "1"}}},
        {"F10 content of an index entry",
         [] {
             // Offset and length have different values, so a mix-up of the two would show: 1024
             // must land in l_offset and 512 in l_length.
             auto p = ZkOrvoInfoF10ContentPacket::init();
             p->setLength(512);
             p->setOffset(1024);
             p->setFilePath("/f10/600000.txt");
             p->setCode("600000");
             return p;
         },
         {{"vc_code", T, "600000"},
          {"vc_filepath", T, "/f10/600000.txt"},
          {"l_offset", L, "1024"},
          {"l_length", L, "512"}}},
        {"stock info content",
         [] {
             auto p = ZkOrvoStockInfoContentPacket::init();
             p->setSerialNo("88");
             p->setGroup("2");
             p->setFilepath("/info/88");
             return p;
         },
         {{"vc_filepath", T, "/info/88"}, {"c_group", T, "2"}, {"l_serial_no", T, "88"}}},
        {"branches of the stock side",
         [] {
             auto p = ZkOrvoBranchPacket::init();
             p->setType("stock");
             return p;
         },
         {{"company_id", L, "0"}, {"type", T, "stock"}}},
        {"my-stocks upload leaves the customer type empty",
         [] {
             // No call sets vc_customer_type. Unlike in a packet that creates its columns on
             // demand, the column is still sent, with empty text.
             auto p = ZkOrvoUploadMyStockPacket::init();
             p->setCode("1-600000,2-000001");
             p->setCustomerNo("13800138000");
             return p;
         },
         {{"vc_customer_no", T, "13800138000"},
          {"vc_customer_type", T, ""},
          {"vc_code", T, "1-600000,2-000001"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.build();
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// Codes and markets are kept in two lists and joined when the packet is packed, with a dash inside
// a pair and commas between pairs. The arguments are code first but the text is market first, so
// ("600000", "4353") becomes 4353-600000.
TEST(ZkOrvoPacketsTest, OptionalStockUploadPacksMarketCodePairs) {
    struct Case {
        const char* label;
        std::function<void(ZkOptionalStockUpload&)> add;
        std::string expected;
    };
    // With nothing added the joined text is empty, and vc_code still goes out as an empty column.
    const Case cases[] = {
        {"no saved securities", [](ZkOptionalStockUpload&) {}, ""},
        {"one pair, no trailing comma",
         [](ZkOptionalStockUpload& p) { p.addStockCode_andMarketType("600000", "4353"); },
         "4353-600000"},
        {"two pairs",
         [](ZkOptionalStockUpload& p) {
             p.addStockCode_andMarketType("c1", "m1");
             p.addStockCode_andMarketType("c2", "m2");
         },
         "m1-c1,m2-c2"},
        {"more pairs than the lists first have room for",
         [](ZkOptionalStockUpload& p) {
             for (const char* code : {"a", "b", "c", "d"}) p.addStockCode_andMarketType(code, "1");
         },
         "1-a,1-b,1-c,1-d"},
        {"lists filled one at a time pair up by position",
         [](ZkOptionalStockUpload& p) {
             // Codes and markets are matched by index: 600000 with 4353, then 000001 with 4609.
             // The lists need not be filled in step, but both must be filled in the same order.
             p.addStockCode("600000");
             p.addStockCode("000001");
             p.addstockMartet("4353");
             p.addstockMartet("4609");
         },
         "4353-600000,4609-000001"},
        {"a code without its market goes out with an empty market",
         [](ZkOptionalStockUpload& p) {
             // Two codes meet one market here. The second code has no market at its index, so its
             // pair starts with the dash, -000001; the code is kept and not dropped.
             p.addStockCode_andMarketType("600000", "4353");
             p.addStockCode("000001");
         },
         "4353-600000,-000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a new packet because the lists accumulate: a reused one would carry the
        // earlier pairs into the next text.
        auto packet = ZkOptionalStockUpload::init();
        packet->setCustomerNO("13800138000");
        c.add(*packet);
        const std::vector<Col> expected = {{"vc_customer_no", T, "13800138000"},
                                           {"vc_code", T, c.expected}};
        EXPECT_EQ(wire(*packet), expected);
        // Packing again rebuilds the text rather than adding to it.
        EXPECT_EQ(wire(*packet), expected);
    }
}

// Getters work on a fresh answer without positioning it first: they read the first data row, so
// the second row's values must not show up here.
TEST(ZkOrvoPacketsTest, GettersReadTheFirstDataRowOfAFreshAnswer) {
    auto body =
        answer({{"stock_name", T}, {"stock_code", T}, {"stock_type", L}, {"stock_py", T}},
               {{"浦发银行", "600000", "4353", "PFYH"}, {"平安银行", "000001", "4609", "PAYH"}});
    auto reply = ZkOrvoCodeQuery::initWithStream(body);
    EXPECT_EQ(reply->getStockName(), "浦发银行");
    EXPECT_EQ(reply->getStockCode(), "600000");
    EXPECT_EQ(reply->getStockType(), 4353);
    EXPECT_EQ(reply->getStockPy(), "PFYH");
    EXPECT_EQ(reply->getStockKey(), "") << "a column the answer lacks";

    // Several rows: back to the header, then row by row.
    std::vector<std::string> codes;
    // The getters above have left the reply on its first data row, and nextRow() moves before it
    // reads. Starting from row 0 makes the first step land on 600000; without the rewind that row
    // would be skipped.
    reply->locateRow(0);
    while (reply->nextRow()) codes.push_back(reply->getStockCode());
    EXPECT_EQ(codes, (std::vector<std::string>{"600000", "000001"}));
}

// Where a getter's name and its column disagree, the column decides. Several rows hold a second
// column with another value, so reading the wrong one gives a different text. Numbers go through
// std::to_string so that one string field can hold the expected value of each case.
TEST(ZkOrvoPacketsTest, AnswerGettersReadTheirColumnWithItsType) {
    struct Case {
        const char* label;
        std::vector<Col> row;
        std::function<std::string(std::shared_ptr<ZkByteData>)> read;
        std::string expected;
    };
    // In the first case getExchange() returns 20240630 from expire_date, not SH from
    // exchange_type. Likewise getClosePrice() takes 1234 from pre_close and not 1290 from
    // new_price, and a stock_type sent as the text 4353 is converted to an integer on reading.
    const Case cases[] = {
        {"special block's exchange is the expiry date",
         {{"exchange_type", T, "SH"}, {"expire_date", T, "20240630"}},
         [](auto b) { return ZkOrvoSpecialBlockQuery::initWithStream(b)->getExchange(); },
         "20240630"},
        {"special block reads its prices as text",
         {{"pre_close", T, "10.50"}},
         [](auto b) { return ZkOrvoSpecialBlockQuery::initWithStream(b)->getPreClose(); },
         "10.50"},
        {"stocks in block read the close price from pre_close as an integer",
         {{"new_price", I, "1290"}, {"pre_close", I, "1234"}},
         [](auto b) { return std::to_string(ZkStocksInBlock::initWithStream(b)->getClosePrice()); },
         "1234"},
        {"stocks in block read the type as an integer",
         {{"stock_type", T, "4353"}},
         [](auto b) { return std::to_string(ZkStocksInBlock::initWithStream(b)->getStockType()); },
         "4353"},
        {"stock info index number",
         {{"l_index_no", L, "17"}},
         [](auto b) {
             return std::to_string(ZkOrvoStockInfoIndexPacket::initWithStream(b)->getIndexNo());
         },
         "17"},
        {"stock info title",
         {{"vc_title", T, "公告"}, {"vc_sub_content", T, "摘要"}},
         [](auto b) { return ZkOrvoStockInfoIndexPacket::initWithStream(b)->getTitle(); },
         "公告"},
        {"trade lookup total pages",
         {{"total_page", L, "3"}},
         [](auto b) {
             return std::to_string(ZkOrvoStockExQuery::initWithStream(b)->getTotalPage());
         },
         "3"},
        {"service application name",
         {{"version", T, "2.1"}, {"serv_appname", T, "quote-gw"}},
         [](auto b) { return ZkOrvoQueryVersionPacket::initWithStream(b)->getOrvoAppVersion(); },
         "quote-gw"},
        {"fund status",
         {{"status_name", T, "正常"}},
         [](auto b) { return ZkOrvoFundInCompanyQuery::initWithStream(b)->getFundStatus(); },
         "正常"},
        {"F10 entry length",
         {{"l_offset", L, "100"}, {"l_length", L, "2048"}},
         [](auto b) {
             return std::to_string(ZkOrvoInfoF10IndexPacket::initWithStream(b)->getLength());
         },
         "2048"},
        {"parameter data type",
         {{"dataType", T, "int"}, {"type", T, "2"}},
         [](auto b) { return ZkOrvoParamUpdatePacket::initWithStream(b)->getDateType(); },
         "int"},
        {"parameter group",
         {{"group", L, "3"}},
         [](auto b) {
             // The group is read back as a number, matching the L column that setGroup() writes in
             // the request. In the case before, getDateType() reads dataType and not the
             // neighbouring type column.
             return std::to_string(ZkOrvoParamUpdatePacket::initWithStream(b)->getGroup());
         },
         "3"},
        {"home page download code sort",
         {{"vc_code_sort", T, "5"}},
         [](auto b) { return ZkOptionalStockDown::initWithStream(b)->getcodeSort(); },
         "5"},
        {"my-stocks download total",
         {{"l_total_count", L, "12"}},
         [](auto b) {
             return std::to_string(ZkOrvoDownloadMyStockPacket::initWithStream(b)->getTotalCount());
         },
         "12"},
        {"registration certificate",
         {{"vc_certificate", T, "cert"}, {"notice", T, "ok"}},
         [](auto b) { return ZkOrvoRegOrActivePacket::initWithStream(b)->getCertificate(); },
         "cert"},
        {"a number column the answer lacks reads 0",
         {{"stock_name", T, "x"}},
         [](auto b) { return std::to_string(ZkStocksInBlock::initWithStream(b)->getNewPrice()); },
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The body is built from the case's single row, so the getter needs no positioning. In the
        // last case only stock_name is sent and getNewPrice() gives 0, which cannot be told from a
        // price of 0 that was really sent.
        EXPECT_EQ(c.read(answer(c.row)), c.expected);
    }
}

// The error code and its text travel as ordinary columns of the data row, so a body has to be
// parsed into a packet before the caller can tell that the request failed.
TEST(ZkOrvoPacketsTest, ErrorColumnsOfAnAnswer) {
    auto body = answer({{"error_no", L, "-20121012"}, {"error_info", T, "会话超时"}});
    auto reg = ZkOrvoRegOrActivePacket::initWithStream(body);
    EXPECT_EQ(reg->getErrorNo(), -20121012);
    // Both spellings exist on this class and read the same error_no column.
    EXPECT_EQ(reg->getErrorNO(), -20121012);
    EXPECT_EQ(reg->getErrorInfo(), "会话超时");
    // One body is parsed by several packet classes in turn and each finds the code, so parsing
    // does not use the body up.
    EXPECT_EQ(ZkOrvoUploadMyStockPacket::initWithStream(body)->getErrorNo(), -20121012);
    EXPECT_EQ(ZkOrvoOPRecord::initWithStream(body)->getErrorNo(), -20121012);
    EXPECT_EQ(ZkOptionalStockUpload::initWithStream(body)->getErrorNO(), -20121012);

    // Without error columns the code reads 0 and the text is empty. A caller can test for a
    // non-zero code without first asking whether the column exists.
    auto clean = ZkOrvoCodeQuery::initWithStream(answer({{"stock_name", T, "x"}}));
    EXPECT_EQ(clean->getErrorNO(), 0);
    EXPECT_EQ(clean->getErrorInfo(), "");
}

// getBlockNames() goes on from the current row instead of rewinding, so its result depends on what
// was read before. A fresh answer stands on its header, which is why the first case gets all three
// names.
TEST(ZkOrvoPacketsTest, BlockNamesAreCollectedFromTheRowsAfterTheCurrentOne) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* label;
        std::shared_ptr<ZkByteData> body;
        bool readFirstRowBefore;
        Names expected;
    };
    // Two cases share this body. The second still finds 行业 in the first row after the first case
    // has walked to the end, so the row position belongs to the reply and not to the body.
    const auto threeBlocks = answer({{"block_name", T}}, {{"行业"}, {"概念"}, {"地域"}});
    const Case cases[] = {
        {"every row of a fresh answer", threeBlocks, false, {"行业", "概念", "地域"}},
        {"after reading the first row, the rows after it", threeBlocks, true, {"概念", "地域"}},
        {"an answer without data rows", answer({{"block_name", T}}, {}), false, {}},
        {"no body at all", nullptr, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // For a null body initWithStream() still returns a packet that can be asked, and its list
        // of names is empty.
        auto reply = ZkBlockQuery::initWithStream(c.body);
        if (c.readFirstRowBefore) {
            // This call is more than a check: it moves the reply from the header to row 1, so
            // collecting starts at row 2 and gives 概念 and 地域.
            EXPECT_EQ(reply->getBlockName(), "行业");
        }
        EXPECT_EQ(reply->getBlockNames(), c.expected);
    }
}

}  // namespace
