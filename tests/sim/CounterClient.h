#pragma once

// A client of the simulator's counters as the trade pages meet them: the client's network
// manager, request tables built here, the session token in the envelope. The fixture runs the
// simulator in process on loopback with its state in a temporary data folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimWire.h"
#include "config/ZkConfigration.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/counter.h"
#include "sim/server/Dispatcher.h"
#include "sim/server/Server.h"
#include "support/NetRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace countertest {

using Columns = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kPassword = sim::kDefaultDemoPassword;
inline constexpr int16_t kShanghaiA = 0x1101;

// One answer: the envelope and the body's rows.
struct Reply {
    bool answered = false;
    int32_t returnCode = 0;
    int32_t envelopeError = 0;
    std::string envelopeText;
    std::string token;
    std::shared_ptr<ZkBusinessTable> table;

    int32_t rows() const { return table ? table->getRowCount() - 1 : 0; }
    bool has(const std::string& column) const { return table && table->findColumn(column) >= 0; }
    std::string get(const std::string& column, int32_t row = 1) const {
        if (!table || row >= table->getRowCount() || table->findColumn(column) < 0) return {};
        table->locateRow(row);
        return table->getString(column);
    }
    // The last row whose column holds the value; 0 when none does.
    int32_t rowWith(const std::string& column, const std::string& value) const {
        for (int32_t row = rows(); row >= 1; --row)
            if (get(column, row) == value) return row;
        return 0;
    }
    std::string errorNo() const { return get("error_no"); }
    bool ok() const {
        return answered && returnCode == 0 && envelopeError == 0 &&
               (errorNo().empty() || errorNo() == "0");
    }
};

inline int64_t money(const std::string& text) {
    return sim::parseMoney(text).value_or(-1);
}

// Later cells replace earlier ones of the same name, as a setter after the stamp does.
inline Columns merged(Columns base, const Columns& more) {
    for (const auto& cell : more) {
        bool replaced = false;
        for (auto& existing : base) {
            if (existing.first == cell.first) {
                existing.second = cell.second;
                replaced = true;
            }
        }
        if (!replaced) base.push_back(cell);
    }
    return base;
}

// Starts the simulator in process on loopback, with its state in `folder` and its request log
// kept in `log`, and has the client trust the simulator's authority.
inline void startSimulator(const std::string& folder, simtest::LogLines& log,
                           std::unique_ptr<sim::Server>& server, bool demoHoldings = false) {
    sim::ServerOptions options;
    options.dataDir = folder;
    options.demoHoldings = demoHoldings;
    server = std::make_unique<sim::Server>(options);
    server->log().setSink(log.sink());
    std::string why;
    ASSERT_TRUE(server->start(&why)) << why;
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                   server->caPath());
}

// A share of the Shanghai A market, by its place in the market's list.
// Plays the market until the shares of both exchanges and the third board have closed for the
// day; false when it never closes.
inline ::testing::AssertionResult playPastTheClose(sim::Market& market) {
    for (int n = 0; !market.closedForDay(0x1101) || !market.closedForDay(0x1201) ||
                    !market.closedForDay(sim::kThirdBoardCodeType);
         ++n) {
        if (n >= 5000 || !market.stepWithinDay())
            return ::testing::AssertionFailure() << "the markets never close";
    }
    return ::testing::AssertionSuccess();
}

// The rate a reverse repo lends at once at: the best bid of the repo's book, in thousandths of a
// percent.
inline int64_t repoBid(sim::Server& server, const char* code = "204001") {
    return server.market().findCode(code)->quote.bids[0].price;
}

inline sim::Security shareOf(sim::Server& server, size_t index) {
    auto shares = server.market().byType(kShanghaiA);
    EXPECT_GT(shares.size(), index);
    return shares[index];
}
inline sim::Quote quoteOf(sim::Server& server, const sim::Security& s) {
    return server.market().find(s.codeType, s.code)->quote;
}

// Asks each of a counter's functions with no business columns: every one is answered with a body
// (none falls through to the server's "no handler"), and a business the simulator does not model
// says so, never "0".
template <typename Ask>
void expectEveryFunctionAnswers(const std::vector<int32_t>& functionIds, Ask ask) {
    for (int32_t functionId : functionIds) {
        SCOPED_TRACE(functionId);
        Reply r = ask(functionId);
        ASSERT_TRUE(r.answered);
        EXPECT_NE(r.envelopeError, sim::kErrorNoHandler) << r.envelopeText;
        ASSERT_TRUE(r.table);
        if (r.errorNo() == std::to_string(sim::kCounterNotModelled)) {
            EXPECT_NE(r.get("error_info").find("暂不支持"), std::string::npos);
        }
    }
}

class CounterClient : public testing::Test {
protected:
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ASSERT_TRUE(dir.ok());
        start();
    }
    void TearDown() override {
        manager.reset();
        if (server) server->stop();
        ZkConfigration::resetForTesting();
    }

    void start() {
        ASSERT_NO_FATAL_FAILURE(startSimulator(dir.path("sim"), log, server, demoHoldings));
        manager = ZkNetworkManager::initWithNoRetainListener();
        // The client routes the counters to the TLS port; the simulator answers them on both,
        // and the TCP port keeps these tests to the counter itself.
        ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1",
                                                        std::to_string(server->ports().tcp)));
    }
    void restart() {
        manager.reset();
        server->stop();
        server.reset();
        start();
    }

    Reply call(int32_t subSystem, int32_t functionId, const Columns& columns,
               const std::string& withToken, bool titled = false, const std::string& sfn = "") {
        ZkBusinessTable body(subSystem, functionId);
        for (const auto& [name, value] : columns) body.addStringColumn(name);
        body.appendRow();
        for (const auto& [name, value] : columns) body.setStringValue_String(name, value);
        auto event = ZkNetEvent::initWithData_FuncId_DataBuf(subSystem, functionId, body.pack());
        if (!withToken.empty()) event->setToken(withToken);
        // As the query tables ask: the titles ahead of the records.
        if (titled) event->setResveredData_forKey(std::string("true"), "qt");
        // Which part of a shared function the entry asks for, beside the columns.
        if (!sfn.empty()) event->setResveredData_forKey(sfn, "sfn");
        auto listener = std::make_shared<zktest::NetRecorder>();
        manager->postEvent_Delegate(event, listener);
        Reply reply;
        if (!zktest::pumpMainLoop([&] { return !listener->events.empty(); })) return reply;
        auto answer = listener->events[0];
        reply.answered = true;
        reply.returnCode = answer->getReturnCode();
        reply.envelopeError = answer->getErrorNO();
        reply.envelopeText = answer->getErrorInfo();
        reply.token = answer->getToken();
        if (auto bytes = answer->getMessageBody()) {
            auto table = std::make_shared<ZkBusinessTable>(subSystem, functionId);
            if (table->unpack_unData(functionId, bytes)) reply.table = table;
        }
        return reply;
    }

    // The login columns a client sends to a counter, and its answer; the session's token and
    // number kept. A client that is logged in already sends its token with the next login.
    Reply loginTo(int32_t subSystem, const std::string& account, const std::string& password,
                  const std::string& withToken = "") {
        Reply r = call(subSystem, 200,
                       {{"op_entrust_way", "7"},
                        {"op_station", "13800138000"},
                        {"account_content", account},
                        {"password", password},
                        {"input_content", "1"},
                        {"content_type", "0"},
                        {"branch_no", "1001"},
                        {"client_ver", "1.0"},
                        {"version", "0"},
                        {"internal_ip", "000000000000"}},
                       withToken);
        if (r.ok()) {
            token = r.token;
            sessionNo = r.get("SessionNo");
            fundAccount = r.get("fund_account");
            branchNo = r.get("branch_no");
            clientId = r.get("client_id");
        }
        return r;
    }

    // The columns the session stamp writes, then the business columns.
    Columns stamped(const Columns& business) const {
        return merged({{"op_entrust_way", "7"},
                       {"op_station", "13800138000"},
                       {"fund_account", fundAccount},
                       {"password", kPassword},
                       {"branch_no", branchNo},
                       {"client_id", clientId},
                       {"internal_ip", "000000000000"},
                       {"client_ver", "1.0"},
                       {"version", ""},
                       {"imei_code", ""},
                       {"mobile_uuid", "device-1"},
                       {"UserCode", clientId},
                       {"SessionNo", sessionNo}},
                      business);
    }

    // A request that a stale or foreign session, or an account the session does not own, sends:
    // refused in the envelope or in the body, and never answered with the data.
    struct Refusal {
        const char* what;
        std::string token;
        Columns columns;
        bool sessionInvalid;
        int32_t error;
    };
    void expectRefused(int32_t subSystem, int32_t functionId, const std::vector<Refusal>& cases,
                       const std::string& dataColumn) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.what);
            Reply r = call(subSystem, functionId, stamped(c.columns), c.token);
            ASSERT_TRUE(r.answered);
            if (c.sessionInvalid) {
                EXPECT_EQ(r.envelopeError, sim::kSessionInvalid);
                EXPECT_EQ(r.errorNo(), std::to_string(sim::kSessionInvalid));
                EXPECT_TRUE(r.token.empty());
            } else {
                EXPECT_EQ(r.envelopeError, 0);
                EXPECT_EQ(r.errorNo(), std::to_string(c.error));
            }
            EXPECT_TRUE(r.get(dataColumn).empty());
        }
    }

    sim::Security share(size_t index = 0) { return shareOf(*server, index); }
    sim::Quote quoteOf(const sim::Security& s) { return countertest::quoteOf(*server, s); }

    zktest::ScopedManualClock clock;
    zktest::TempDir dir;
    simtest::LogLines log;
    std::unique_ptr<sim::Server> server;
    std::shared_ptr<ZkNetworkManager> manager;
    std::string token;
    std::string sessionNo;
    std::string fundAccount;
    std::string branchNo = "1001";
    std::string clientId = "10001";
    // The demo customers' earlier holdings, as zk-sim starts with them.
    bool demoHoldings = false;
};

// A client logged in to the stock counter (103) as the first demo customer's fund account.
class StockCounterSession : public CounterClient {
protected:
    void SetUp() override {
        CounterClient::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(loginTo(103, "310001001", kPassword).ok());
    }
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(103, functionId, stamped(business), token);
    }
};

}  // namespace countertest
