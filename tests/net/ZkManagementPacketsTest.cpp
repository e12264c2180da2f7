/*
 * Checks how the management packets turn setter calls into a typed column table and how their
 * getters read an answer back. Request tests build a packet with init, call its setters and
 * compare wire(packet), a list of column name, type and value, with the expected list. Answer
 * tests go the other way: answer() or a hand-built table makes the body, initWithStream decodes
 * it, and a getter picks its column. T marks a text column and L a long integer, and that type is
 * part of the contract as much as the name and the order. Most tests run a table of cases under
 * SCOPED_TRACE, so a failure names its packet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PacketWire.h"
#include "net/ZkManagementPackets.h"

namespace {

using zkcol::L;
using zkcol::T;

using zktest::answer;
using zktest::Col;
using zktest::wire;

// Asks the compiler for the return type of getErrorNo without calling it. declval stands in for a
// packet in an unevaluated context, so no packet is built, and the Packet& gives the getter an
// ordinary non-const object.
template <typename Packet>
using ErrorNoType = decltype(std::declval<Packet&>().getErrorNo());

// The server sends "error_no" as a number to the activation and registration packets and as text
// to the notice packets; the getters keep that difference.
static_assert(std::is_same_v<ErrorNoType<ZkCustomerUserLoginPacket>, int32_t>);
static_assert(std::is_same_v<ErrorNoType<ZkCustomerPadActivationPacket>, int32_t>);
static_assert(std::is_same_v<ErrorNoType<ZkCustomerPadUserInfoAccomplishPacket>, int32_t>);
static_assert(std::is_same_v<ErrorNoType<ZkCustomerPadValidationPacket>, int32_t>);
// The comparison is exact. Returning a const std::string& here, or an int64_t in the group above,
// stops the build at this block before a test runs, because callers compare notice codes as
// strings and registration codes as numbers.
static_assert(std::is_same_v<ErrorNoType<ZkCustomerMobileMaintainPacket>, std::string>);
static_assert(std::is_same_v<ErrorNoType<ZkPushMessageListQuery>, std::string>);
static_assert(std::is_same_v<ErrorNoType<ZkPushMessageContentQuery>, std::string>);

// The login packet has its four columns from init on, in a fixed order, unlike the on-demand
// packets tested below. An unset field therefore travels as an empty text value instead of being
// left out.
TEST(ZkManagementPacketsTest, FreshLoginCarriesFourEmptyTextColumnsInOrder) {
    auto login = ZkCustomerUserLoginPacket::init();
    EXPECT_EQ(login->getSubSystemNo(), 101);
    EXPECT_EQ(login->getFunctionId(), 20056);
    // l_depart_no is expected as text, although other columns with the l_ prefix, such as l_pass
    // in the login answer, are long integers. The prefix does not settle the type on the wire.
    EXPECT_EQ(wire(*login), (std::vector<Col>{{"vc_machinecode", T, ""},
                                              {"vc_passwords", T, ""},
                                              {"vc_user_no", T, ""},
                                              {"l_depart_no", T, ""}}));

    // The setters run in the reverse of the column order. The list below still starts with
    // vc_machinecode, which shows that a setter fills a column that is already there and does not
    // append one.
    login->setDepartNo("10000");
    login->setUserNo("u1");
    login->setPasswords("secret");
    login->setMachinecode("dev-1");
    EXPECT_EQ(wire(*login), (std::vector<Col>{{"vc_machinecode", T, "dev-1"},
                                              {"vc_passwords", T, "secret"},
                                              {"vc_user_no", T, "u1"},
                                              {"l_depart_no", T, "10000"}}));
}

// These packets make their table when the first setter runs. Before that the subsystem and
// function numbers are readable, but pack has nothing to give and returns a null pointer, so code
// that packs one must either have set a column or be ready for null.
TEST(ZkManagementPacketsTest, OnDemandRequestsCarryNoTableUntilASetterIsCalled) {
    struct Case {
        const char* label;
        // Each init returns a shared_ptr to its own class. The common return type converts it to
        // the base, which is enough here because the numbers and pack are reached through
        // ZkTablePacket.
        std::function<std::shared_ptr<ZkTablePacket>()> make;
        int32_t functionId;
    };
    const Case cases[] = {
        {"activation", [] { return ZkCustomerPadActivationPacket::init(); }, 51208},
        {"user data", [] { return ZkCustomerPadUserInfoAccomplishPacket::init(); }, 51209},
        {"validation", [] { return ZkCustomerPadValidationPacket::init(); }, 51210},
        {"device token", [] { return ZkCustomerMobileMaintainPacket::init(); }, 52801},
        {"notice list", [] { return ZkPushMessageListQuery::init(); }, 52808},
        {"notice content", [] { return ZkPushMessageContentQuery::init(); }, 52811},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.make();
        EXPECT_EQ(packet->getSubSystemNo(), 101);
        EXPECT_EQ(packet->getFunctionId(), c.functionId);
        EXPECT_EQ(packet->pack(), nullptr);
    }
}

// For the on-demand packets the order of the setter calls is the order of the columns, so
// reordering calls in a request builder changes the bytes sent. A column whose setter is not
// called is absent, not empty.
TEST(ZkManagementPacketsTest, OnDemandRequestsHoldOnlyTheColumnsSetInCallOrder) {
    struct Case {
        const char* label;
        // The packet is built in a lambda per case because the setters belong to the concrete
        // classes; the shared_ptr to the base that comes out is all that wire needs.
        std::function<std::shared_ptr<ZkTablePacket>()> build;
        std::vector<Col> expected;
    };
    const Case cases[] = {
        {"device token without a saved mobile number",
         [] {
             auto p = ZkCustomerMobileMaintainPacket::init();
             p->setDevicetoken("tok");
             p->setActionIn("1");
             p->setClientVersion("ipd");
             return p;
         },
         {{"vc_devicetoken", T, "tok"}, {"l_action_in", T, "1"}, {"vc_client_version", T, "ipd"}}},
        {"device token with a saved mobile number",
         [] {
             auto p = ZkCustomerMobileMaintainPacket::init();
             p->setDevicetoken("tok");
             p->setActionIn("1");
             p->setClientVersion("ipd");
             // This one call is the difference from the case above: it adds vc_mobile_tel as a
             // fourth column at the end. Without a saved number the column must not appear at all,
             // not even with an empty value.
             p->setMobileTel("13800138000");
             return p;
         },
         {{"vc_devicetoken", T, "tok"},
          {"l_action_in", T, "1"},
          {"vc_client_version", T, "ipd"},
          {"vc_mobile_tel", T, "13800138000"}}},
        {"notice list, the request number as text and no c_optype",
         [] {
             auto p = ZkPushMessageListQuery::init();
             p->setPositionStr("0");
             p->setRequestNum("9");
             p->setMobileTel("13800138000");
             return p;
         },
         {{"vc_position_str", T, "0"},
          {"l_request_num", T, "9"},
          {"vc_mobile_tel", T, "13800138000"}}},
        {"notice list position set twice",
         [] {
             auto p = ZkPushMessageListQuery::init();
             p->setPositionStr("0");
             p->setRequestNum("9");
             // The second call replaces the value and leaves the column where it was:
             // vc_position_str goes from "0" to "18" and stays in front of l_request_num.
             // Appending again would give the column twice or move it to the end.
             p->setPositionStr("18");
             return p;
         },
         {{"vc_position_str", T, "18"}, {"l_request_num", T, "9"}}},
        {"notice content",
         [] {
             auto p = ZkPushMessageContentQuery::init();
             p->setSerialNo("77");
             return p;
         },
         {{"l_serial_no", T, "77"}}},
        {"activation, the IMSI setter writes vc_imsi",
         [] {
             auto p = ZkCustomerPadActivationPacket::init();
             p->setImei("dev-1");
             p->setClientVersion("ipd");
             p->setVersion("5.3");
             p->setImsi("460001");
             p->setDeviceType("1");
             return p;
         },
         {{"vc_imei", T, "dev-1"},
          {"vc_client_version", T, "ipd"},
          {"vc_version", T, "5.3"},
          {"vc_imsi", T, "460001"},
          {"c_device_type", T, "1"}}},
        {"validation sends its action as a long integer",
         [] {
             auto p = ZkCustomerPadValidationPacket::init();
             // The argument is an integer and the column is L, while the device token packet above
             // sends a column of the same name, l_action_in, as text "1". The two setters cannot
             // share one implementation that fixes the type.
             p->setActionIn(2);
             p->setPwd("123456");
             p->setMobileTel("13800138000");
             p->setClientVersion("ipd");
             p->setVersion("5.3");
             p->setImei("dev-1");
             return p;
         },
         {{"l_action_in", L, "2"},
          {"vc_pwd", T, "123456"},
          {"vc_mobile_tel", T, "13800138000"},
          {"vc_client_version", T, "ipd"},
          {"vc_version", T, "5.3"},
          {"vc_imei", T, "dev-1"}}},
        {"user data with a recommender",
         [] {
             auto p = ZkCustomerPadUserInfoAccomplishPacket::init();
             p->setImei("dev-1");
             p->setMobileTel("13800138000");
             p->setSalesMobile("13900139000");
             return p;
         },
         {{"vc_imei", T, "dev-1"},
          {"vc_mobile_tel", T, "13800138000"},
          {"vc_sales_mobile", T, "13900139000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto packet = c.build();
        // Vector equality covers the number of columns, their order, and the name, type and value
        // of each, so an extra column fails as surely as a wrong one.
        EXPECT_EQ(wire(*packet), c.expected);
    }
}

// A notice answer's error number goes through unchanged as a string, for the three packets whose
// getErrorNo is a std::string in the assertions above.
TEST(ZkManagementPacketsTest, NoticeErrorNumbersStayText) {
    struct Case {
        const char* label;
        // initWithStream is called on each concrete class, so the lambdas hide the class behind
        // one signature and the loop can treat the packets alike.
        std::function<std::string(std::shared_ptr<ZkByteData>)> read;
    };
    const Case cases[] = {
        {"notice list",
         [](auto b) { return ZkPushMessageListQuery::initWithStream(b)->getErrorNo(); }},
        {"notice content",
         [](auto b) { return ZkPushMessageContentQuery::initWithStream(b)->getErrorNo(); }},
        {"device token",
         [](auto b) { return ZkCustomerMobileMaintainPacket::initWithStream(b)->getErrorNo(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // "E01" is the telling value: it would not survive a conversion to a number and back,
        // while "0" and "-1" would.
        for (const char* text : {"0", "-1", "E01"}) {
            EXPECT_EQ(c.read(answer({{"error_no", T, text}, {"error_info", T, "成功"}})), text);
        }
        // An answer without the column reads as an empty string, which stays distinct from the "0"
        // that a server can send.
        EXPECT_EQ(c.read(answer({{"error_info", T, "成功"}})), "") << "no error_no column";
    }
}

// The four registration and login packets read error_no from a long column and return it as an
// int32_t. The value is negative, so a getter that lost the sign would show.
TEST(ZkManagementPacketsTest, RegistrationErrorNumbersAreLongIntegers) {
    struct Case {
        const char* label;
        std::function<int32_t(std::shared_ptr<ZkByteData>)> readNo;
        std::function<std::string(std::shared_ptr<ZkByteData>)> readInfo;
    };
    const Case cases[] = {
        {"login", [](auto b) { return ZkCustomerUserLoginPacket::initWithStream(b)->getErrorNo(); },
         [](auto b) { return ZkCustomerUserLoginPacket::initWithStream(b)->getErrorInfo(); }},
        {"activation",
         [](auto b) { return ZkCustomerPadActivationPacket::initWithStream(b)->getErrorNo(); },
         [](auto b) { return ZkCustomerPadActivationPacket::initWithStream(b)->getErrorInfo(); }},
        {"user data",
         [](auto b) {
             return ZkCustomerPadUserInfoAccomplishPacket::initWithStream(b)->getErrorNo();
         },
         [](auto b) {
             return ZkCustomerPadUserInfoAccomplishPacket::initWithStream(b)->getErrorInfo();
         }},
        {"validation",
         [](auto b) { return ZkCustomerPadValidationPacket::initWithStream(b)->getErrorNo(); },
         [](auto b) { return ZkCustomerPadValidationPacket::initWithStream(b)->getErrorInfo(); }},
    };
    // One body serves the whole loop. It is decoded eight times, twice for each of the four
    // packets, so decoding must leave it unchanged.
    const auto body = answer({{"error_no", L, "-30"}, {"error_info", T, "验证码错误"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.readNo(body), -30);
        EXPECT_EQ(c.readInfo(body), "验证码错误");
    }
}

TEST(ZkManagementPacketsTest, LoginAnswerGettersReadTheirColumnsWithTheirTypes) {
    using TextGetter = std::string (ZkCustomerUserLoginPacket::*)();
    using LongGetter = int32_t (ZkCustomerUserLoginPacket::*)();
    // Pairs a pointer to each getter with the column it must read. The pointer type also fixes the
    // signature: a getter here has to return std::string, and one in the table below int32_t, or
    // the line does not compile.
    const std::pair<TextGetter, std::string> texts[] = {
        {&ZkCustomerUserLoginPacket::getDepartNo, "l_depart_no"},
        {&ZkCustomerUserLoginPacket::getApplicateRank, "vc_applicate_rank"},
        {&ZkCustomerUserLoginPacket::getClientRights, "vc_client_rights"},
        {&ZkCustomerUserLoginPacket::getDepartName, "vc_depart_name"},
        {&ZkCustomerUserLoginPacket::getGetrankconfig, "vc_getrankconfig"},
        {&ZkCustomerUserLoginPacket::getRankNo, "vc_rank_no"},
        {&ZkCustomerUserLoginPacket::getRemindInfo, "vc_remind_info"},
        {&ZkCustomerUserLoginPacket::getUserName, "vc_user_name"},
    };
    const std::pair<LongGetter, std::string> longs[] = {
        {&ZkCustomerUserLoginPacket::getDateZx, "l_date_zx"},
        {&ZkCustomerUserLoginPacket::getFalg, "l_falg"},
        {&ZkCustomerUserLoginPacket::getHqDepart, "l_hq_depart"},
        {&ZkCustomerUserLoginPacket::getOpenStar, "l_open_star"},
        {&ZkCustomerUserLoginPacket::getPass, "l_pass"},
        {&ZkCustomerUserLoginPacket::getVipAppliction, "l_vip_appliction"},
        {&ZkCustomerUserLoginPacket::getZbAppliction, "l_zb_appliction"},
    };
    // Distinct values in every column, so that a getter reading the wrong column shows.
    std::vector<Col> row;
    // Each text column holds its own name in angle brackets, so l_depart_no holds "<l_depart_no>"
    // and a getter that reads a neighbour returns that neighbour's name.
    for (const auto& [get, column] : texts) row.push_back({column, T, "<" + column + ">"});
    // The long columns count up from 100: l_date_zx is 100, l_falg 101, and so on to
    // l_zb_appliction at 106. None is 0, the value a failed read might well give.
    for (size_t i = 0; i < std::size(longs); ++i) {
        row.push_back({longs[i].second, L, std::to_string(100 + i)});
    }
    auto reply = ZkCustomerUserLoginPacket::initWithStream(answer(row));
    for (const auto& [get, column] : texts) {
        // The inner parentheses are needed because a call binds more tightly than the .* operator;
        // without them the expression would try to call the member pointer itself.
        EXPECT_EQ(((*reply).*get)(), "<" + column + ">") << column;
    }
    for (size_t i = 0; i < std::size(longs); ++i) {
        EXPECT_EQ(((*reply).*longs[i].first)(), static_cast<int32_t>(100 + i)) << longs[i].second;
    }
}

// Both packets take c_oldcustomer from the same body as text, even though error_no beside it is a
// long integer.
TEST(ZkManagementPacketsTest, RegistrationAnswersTellAnOldCustomer) {
    auto body = answer({{"c_oldcustomer", T, "1"}, {"error_no", L, "0"}});
    EXPECT_EQ(ZkCustomerPadValidationPacket::initWithStream(body)->getOldcustomer(), "1");
    EXPECT_EQ(ZkCustomerPadUserInfoAccomplishPacket::initWithStream(body)->getOldcustomer(), "1");
}

// Walks an answer of two rows with the row cursor. The getters read the row the cursor stands on,
// so their results change with nextRow.
TEST(ZkManagementPacketsTest, NoticeListAnswerReadsRowByRow) {
    ZkBusinessTable table(ZkManagementPacket::kSubSystem, 0);
    // The columns are declared before the first row is appended; appendRow then opens a row that
    // the setStringValue_String calls after it fill by column name.
    for (const char* c : {"l_serial_no", "vc_title", "l_total_count", "vc_position_str"}) {
        table.addStringColumn(c);
    }
    // vc_position_str repeats the serial number of its row, so that reading it later tells which
    // row the cursor is on.
    for (const auto& [serial, title] : {std::pair{"11", "开市提醒"}, std::pair{"12", "新股申购"}}) {
        table.appendRow();
        table.setStringValue_String("l_serial_no", serial);
        table.setStringValue_String("vc_title", title);
        table.setStringValue_String("l_total_count", "2");
        table.setStringValue_String("vc_position_str", serial);
    }
    auto reply = ZkPushMessageListQuery::initWithStream(table.pack());
    EXPECT_EQ(reply->getTotalCount(), "2") << "read from the first row at once";

    std::vector<std::string> titles;
    // Puts the cursor where the next call of nextRow lands on the first row. The expected titles
    // begin with "11", so the call after locateRow(0) must not skip to "12".
    reply->locateRow(0);
    while (reply->nextRow()) titles.push_back(reply->getSerialNo() + " " + reply->getTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"11 开市提醒", "12 新股申购"}));
    // The nextRow that returned false left the cursor on the last row, so the position of the last
    // notice can still be read after the loop.
    EXPECT_EQ(reply->getPositionStr(), "12");
}

}  // namespace
