/*
 * Checks which login columns a user model stamps on an outgoing request, in which order and with
 * which values, and what the model forgets when cleared. Small request classes stand for each kind
 * of counter packet, and columnsOf turns a stamped packet into a list that can be compared whole.
 * Account fields come from the model that does the stamping, session fields from the current
 * login, and the entrust way from the settings for the current trade type. For this reason the
 * tests set up logins and settings before calling setLoginInfoToPacket.
 */
#include "trade/session/ZkUserTradeInfoModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkTradePacket.h"
#include "trade/session/TradeSessionFixture.h"

namespace {

using zktest::TradeSessionFixture;
using Columns = std::vector<std::pair<std::string, std::optional<std::string>>>;

constexpr const char* kStock = ZkTradeConfigration::kTradeTypeNameStock;
constexpr const char* kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
constexpr const char* kMargin = ZkTradeConfigration::kTradeTypeNameMargin;

// Request classes as the counter packets declare them.
class TestStockQuery : public ZkTradePacket {
    ZK_PACKET_ON_DEMAND(TestStockQuery, ZkTradePacket, 407)
};
class TestMarginQuery : public ZkMarginTradePacket {
    ZK_PACKET_ON_DEMAND(TestMarginQuery, ZkMarginTradePacket, 403)
};
// Also offers the entrust-way interface, so stamping writes entrust_way through setEntrustWay in
// addition to the usual op_entrust_way.
class TestFuturesOrder : public ZkFutsTradePacket, public ZkEntrustWayPacket {
    ZK_PACKET_ON_DEMAND(TestFuturesOrder, ZkFutsTradePacket, 1003)
    void setEntrustWay(const std::string& v) override {
        setRequestValue("entrust_way", zkcol::T, v);
    }
};
class TestUpFrontOrder : public ZkTradePacket {
    // Declares op_station with a value of its own, so that stamping meets a column that already
    // exists.
    ZK_PACKET_UP_FRONT(TestUpFrontOrder, ZkTradePacket, 302, {"stock_code", zkcol::T, "600000"},
                       {"op_station", zkcol::T, "typed-by-the-page"})
};
// An access-service request: no login columns.
class TestAccessQuery : public ZkTablePacket {
public:
    // The data row is there from the start, so if no columns appear, the reason is the kind of
    // packet and not a missing row.
    TestAccessQuery() : ZkTablePacket(100, 202) { appendRow(); }
};

// Every column of the request in order, with its first-row cell (none when the cell is empty).
Columns columnsOf(ZkTablePacket& packet) {
    Columns columns;
    for (const auto& name : packet.getTableHeadNames()) {
        ZkCell cell = packet.getValue(name);
        // A cell holding an empty string gives "", and a cell without text gives nullopt. The
        // tests rely on that difference: version is written as "", while a missing branch number
        // leaves its cell empty.
        if (auto* text = std::get_if<std::string>(&cell))
            columns.push_back({name, *text});
        else
            columns.push_back({name, std::nullopt});
    }
    return columns;
}

class SetLoginInfoToPacketTest : public TradeSessionFixture {
protected:
    // A full login of the kind the login pages store.
    std::shared_ptr<ZkUserTradeInfoModels> fullLogIn(const char* typeName, const char* account) {
        // The fixture's login derives the password as "pw-" plus the account, which is what
        // commonColumns expects. The telephone number set next is what reaches the request as
        // op_station.
        auto model = logIn(typeName, account);
        model->setTelphone("13800000000");
        model->setBranchNo("8");
        model->setClientID("c-" + std::string(account));
        return model;
    }
    // Lists the columns in the exact order in which they are stamped. Columns are compared as
    // vectors, so moving an entry fails the tests even if all values are right.
    static Columns commonColumns(const std::string& way, const std::string& account,
                                 const std::string& uuid = "") {
        return {{"op_entrust_way", way},
                {"op_station", "13800000000"},
                {"fund_account", account},
                {"password", "pw-" + account},
                {"branch_no", "8"},
                {"client_id", "c-" + account},
                {"internal_ip", "000000000000"},
                {"client_ver", ZkConfigration::kClientVersion},
                {"version", ""},
                {"imei_code", ""},
                {"mobile_uuid", uuid}};
    }
    // Session columns follow the common ones, in this fixed order. Their values match those set by
    // giveSessionValues, for example "s-UserCode" for UserCode.
    static Columns withSession(Columns columns) {
        for (const char* name : {"UserCode", "SessionNo", "UserParam1", "UserParam2", "UserParam3"})
            columns.push_back({name, std::string("s-") + name});
        return columns;
    }
    static void giveSessionValues(ZkUserTradeInfoModels& model) {
        model.setUserCode("s-UserCode");
        model.setSessionNo("s-SessionNo");
        model.setUserParam1("s-UserParam1");
        model.setUserParam2("s-UserParam2");
        model.setUserParam3("s-UserParam3");
    }
};

TEST_F(SetLoginInfoToPacketTest, EveryCounterRequestGetsTheLoginColumnsInOrder) {
    // Three different numbers, none of them the default "7", so a request that read the wrong
    // type's setting would show it.
    setting("entrust_way_secu", "5");
    setting("entrust_way_margin", "6");
    setting("entrust_way_futs", "4");
    {
        SCOPED_TRACE("securities login with session values");
        auto model = fullLogIn(kStock, "1001");
        giveSessionValues(*model);
        auto packet = TestStockQuery::init();
        model->setLoginInfoToPacket(*packet);
        EXPECT_EQ(columnsOf(*packet), withSession(commonColumns("5", "1001")));
    }
    {
        SCOPED_TRACE("margin login without session values");
        // The securities login from the block above, with its session values, is still logged in.
        // None of them may appear here, because the margin login is now the current one.
        auto model = fullLogIn(kMargin, "2001");
        model->setUserCode("");  // an empty value is left out like a missing one
        auto packet = TestMarginQuery::init();
        model->setLoginInfoToPacket(*packet);
        EXPECT_EQ(columnsOf(*packet), commonColumns("6", "2001"));
    }
    {
        SCOPED_TRACE("futures login: entrust way twice, its session number only");
        auto model = fullLogIn(kFutures, "3001");
        // Only this session value is set, so the other four have none and add no column.
        model->setSessionNo("s-SessionNo");
        auto packet = TestFuturesOrder::init();
        model->setLoginInfoToPacket(*packet);
        // The expected order is entrust_way first, then the common columns with op_entrust_way
        // carrying the same "4", then SessionNo.
        Columns expected{{"entrust_way", "4"}};
        for (auto& column : commonColumns("4", "3001")) expected.push_back(column);
        expected.push_back({"SessionNo", "s-SessionNo"});
        EXPECT_EQ(columnsOf(*packet), expected);
    }
}

TEST_F(SetLoginInfoToPacketTest, SessionColumnsComeFromTheCurrentLoginOnly) {
    // A bound ordinary account stamps its own fund account but the margin login's session.
    auto bound = ZkUserTradeInfoModels::init();
    // This model is filled by hand and never logged in, so it is not the current account. Its
    // "bound-code" must not reach either request below.
    bound->setAccount("1001");
    bound->setPassword("pw-1001");
    bound->setUserCode("bound-code");
    auto margin = fullLogIn(kMargin, "2001");
    giveSessionValues(*margin);

    auto packet = TestStockQuery::init();
    bound->setLoginInfoToPacket(*packet);
    EXPECT_EQ(packet->getStringValue("fund_account"), "1001");
    EXPECT_EQ(packet->getStringValue("password"), "pw-1001");
    EXPECT_EQ(packet->getStringValue("UserCode"), "s-UserCode");
    EXPECT_EQ(packet->getStringValue("SessionNo"), "s-SessionNo");

    // Nobody current: no session columns, whatever the receiving model holds.
    session()->logoutAllAccount();
    // A new packet is needed, since the first one already has the session columns.
    auto alone = TestStockQuery::init();
    bound->setLoginInfoToPacket(*alone);
    EXPECT_FALSE(alone->isExistsColumn("UserCode"));
    EXPECT_FALSE(alone->isExistsColumn("SessionNo"));
}

TEST_F(SetLoginInfoToPacketTest, MissingValuesAddTheirColumnsWithEmptyCells) {
    // An empty model with nobody logged in and no entrust-way settings.
    auto model = ZkUserTradeInfoModels::init();
    auto packet = TestStockQuery::init();
    model->setLoginInfoToPacket(*packet);
    // Login values that are missing still get their columns, whereas the session columns are left
    // out altogether. With nothing configured, the entrust way falls back to "7".
    EXPECT_EQ(columnsOf(*packet), (Columns{{"op_entrust_way", "7"},
                                           {"op_station", std::nullopt},
                                           {"fund_account", std::nullopt},
                                           {"password", std::nullopt},
                                           {"branch_no", std::nullopt},
                                           {"client_id", std::nullopt},
                                           {"internal_ip", "000000000000"},
                                           {"client_ver", ZkConfigration::kClientVersion},
                                           {"version", ""},
                                           {"imei_code", ""},
                                           {"mobile_uuid", ""}}));
}

TEST_F(SetLoginInfoToPacketTest, APacketWithoutItsDataRowGetsTheColumnsOnly) {
    auto model = fullLogIn(kStock, "1001");
    giveSessionValues(*model);
    // Constructed directly instead of through an init, so no row exists to write into. Stamping
    // adds the columns but the values are lost, which is why a packet needs its row before it is
    // stamped.
    ZkTradePacket bare(103, 407);  // no data row
    model->setLoginInfoToPacket(bare);
    Columns expected;
    // The names and their order are the same as for a normal packet; only the cells are expected
    // to be empty.
    for (auto& [name, value] : withSession(commonColumns("7", "1001")))
        expected.push_back({name, std::nullopt});
    EXPECT_EQ(columnsOf(bare), expected);
}

TEST_F(SetLoginInfoToPacketTest, AColumnThePacketDeclaredIsOverwrittenInPlace) {
    auto model = fullLogIn(kStock, "1001");
    auto packet = TestUpFrontOrder::init();
    model->setLoginInfoToPacket(*packet);
    auto names = packet->getTableHeadNames();
    // Guards the indexing below, and asks for at least one column beyond the two declared ones, so
    // that stamping must have added something.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "stock_code");
    EXPECT_EQ(names[1], "op_station");
    // The declared column is reused: it keeps position 1, appears once, and its text
    // "typed-by-the-page" gives way to the telephone number.
    EXPECT_EQ(std::count(names.begin(), names.end(), "op_station"), 1);
    EXPECT_EQ(packet->getStringValue("op_station"), "13800000000");
    EXPECT_EQ(packet->getStringValue("stock_code"), "600000");
}

TEST_F(SetLoginInfoToPacketTest, RequestsOfOtherServicesAreLeftAlone) {
    auto model = fullLogIn(kStock, "1001");
    TestAccessQuery packet;
    model->setLoginInfoToPacket(packet);
    // The model has a complete login, yet not one column is added, because this request derives
    // from the plain table packet and not from a counter packet.
    EXPECT_EQ(packet.getColumnCount(), 0);
}

TEST_F(SetLoginInfoToPacketTest, EntrustWayAndDeviceIdentifierFromTheSettings) {
    struct Case {
        std::optional<pf::Value> setting;
        std::string expected;
    };
    // Positive numbers are used whether stored as text ("3") or as an integer (9 becomes "9"). A
    // missing setting, zero, a negative number or text that is no number gives "7".
    const Case cases[] = {
        {std::nullopt, "7"},    {pf::Value("3"), "3"},   {pf::Value("0"), "7"},
        {pf::Value("-2"), "7"}, {pf::Value("abc"), "7"}, {pf::Value(9), "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting->dump() : "(none)");
        // Clears the setting of the previous case, so that each result depends on its own entry
        // alone.
        freshStart();
        if (c.setting) setting("entrust_way_secu", *c.setting);
        EXPECT_EQ(session()->entrustWayForTradeType(), c.expected);
    }
    // Another trade type reads its own setting; an unknown one is always "7".
    setting("entrust_way_futs", "2");
    // Type 1 reads the futures setting, so "2" is returned even though the last case left 9 as the
    // securities setting.
    session()->setCurrentTradeType(1);
    EXPECT_EQ(session()->entrustWayForTradeType(), "2");
    session()->setCurrentTradeType(5);
    EXPECT_EQ(session()->entrustWayForTradeType(), "7");

    pf::UserDefaults::standard().setObject(ZkUserTradeInfoModels::kDeviceIdKey, "dev-42");
    auto packet = TestStockQuery::init();
    // The model is empty and belongs to no login, so the identifier must come from the stored
    // defaults at the time of stamping. Where the key is not set, the tests above expect an empty
    // string.
    ZkUserTradeInfoModels::init()->setLoginInfoToPacket(*packet);
    EXPECT_EQ(packet->getStringValue("mobile_uuid"), "dev-42");
}

// --- The model itself ----------------------------------------------------------------------------

TEST(ZkUserTradeInfoModelsTest, ClearDataForgetsTheLoginButKeepsTheRememberedState) {
    auto model = ZkUserTradeInfoModels::init();
    model->setAccount("1001");
    model->setPassword("secret");
    model->setSessionNo("77");
    model->setCorpRiskLevel("3");
    // All flags are set to true first, so those that clearData resets can be told from those it
    // leaves alone.
    model->setLoginstatus(true);
    model->setBingAccount(true);
    model->setDefaultRiskTested(true);
    model->setAllStockAccountReq(true);
    model->setRemberAccount(true);
    model->setCorpValid(true);
    model->setCorpTested(true);

    model->clearData();
    EXPECT_EQ(model->account(), std::nullopt);
    EXPECT_EQ(model->password(), std::nullopt);
    EXPECT_EQ(model->sessionNo(), std::nullopt);
    EXPECT_EQ(model->corpRiskLevel(), std::nullopt);
    EXPECT_FALSE(model->loginstatus());
    EXPECT_FALSE(model->isBinged());
    EXPECT_FALSE(model->defaultRiskTested());
    EXPECT_FALSE(model->allStockAccountReq());
    EXPECT_TRUE(model->remberAccount());
    // These two flags survive although the risk level itself is forgotten, so on their own they do
    // not show that the model still holds a level.
    EXPECT_TRUE(model->corpValid());
    EXPECT_TRUE(model->corpTested());
}

}  // namespace
