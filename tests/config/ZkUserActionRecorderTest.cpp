/*
 * Checks that user actions become operation-record requests with the right columns, in the right
 * order, on a simulated server. An action goes in through ZkUserActionCenter or straight to the
 * recorder, and the wrapper installed in SetUp keeps the request, passes it to the simulator's own
 * handler and keeps the error number and text of the reply. Tests then wait for the n-th request
 * and compare its cells, so records have to be awaited in the order they were sent. The answer
 * lists are filled by the handler and read by the test, both under answersLock.
 */
#include "config/ZkUserActionRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "config/ZkUserActionCenter.h"
#include "net/ZkNetworkControllerFixture.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/UserDefaults.h"

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kOperationRecord = 229;

struct Cell {
    std::string column;
    std::string value;
    bool operator==(const Cell&) const = default;
};

// The columns of a received record in their order, with the first row's values as text.
std::vector<Cell> cellsOf(const sim::Request& r) {
    std::vector<Cell> cells;
    // A request that carries no table gives an empty list, so the caller's comparison fails
    // instead of a null table being read.
    if (!r.table) return cells;
    ZkBusinessTable& table = *r.table;
    // Rows count from 1, while the columns below count from 0.
    table.locateRow(1);
    for (int32_t i = 0; i < table.getColumnCount(); ++i) {
        const std::string name = table.getColumnName(i);
        const bool isLong = table.getColumnType(i) == ZkBusinessTable::kTypeLong;
        cells.push_back(
            {name, isLong ? std::to_string(table.getLong(name)) : table.getString(name)});
    }
    return cells;
}

// GoogleTest finds this by argument-dependent look-up, so a failed comparison prints column=value
// pairs instead of raw bytes.
void PrintTo(const Cell& cell, std::ostream* os) {
    *os << cell.column << "=" << cell.value;
}

// The recorder against the simulator's operation-record service: the real handler answers,
// and a wrapper keeps what it was given and what it answered.
class ZkUserActionRecorderTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ZkSysConfig::resetForTesting();
        ZkUserActionRecorder::resetForTesting();
        // The reset dropped the recorder. Most tests only notify the action centre, so the
        // recorder has to exist again before they start.
        ZkUserActionRecorder::shareManager();
        // The simulator's handler is taken out before on() puts the wrapper in its place, and the
        // wrapper keeps its own copy to call.
        auto service = server->registry().find(kAccessService, kOperationRecord);
        ASSERT_TRUE(service.has_value());
        server->registry().on(kAccessService, kOperationRecord,
                              [this, service = *service](const sim::Request& r) {
                                  seen.add(r);
                                  sim::Answer a = service(r);
                                  std::lock_guard guard(answersLock);
                                  if (a.table) {
                                      a.table->locateRow(1);
                                      answerErrors.push_back(a.table->getLong("error_no"));
                                      answerTexts.push_back(a.table->getString("error_info"));
                                  }
                                  return a;
                              });
        // These two values come back in the records: the site as vc_station, the device identifier
        // as vc_locus.
        ZkConfigration::writeConfigWithKey_WithValue("last_server", "sim-site");
        pf::UserDefaults::standard().setObject(IdentifierAddition::kDefaultsDeviceId,
                                               "5D0C2F4E-8A61-4B7E-9F3A-1C2B3D4E5F60");
        ASSERT_TRUE(ZkNetworkController::connectTCP());
    }
    void TearDown() override {
        ZkUserActionRecorder::resetForTesting();
        ZkSysConfig::resetForTesting();
        ControllerFixture::TearDown();
    }

    // Waits for the n-th record to reach the service.
    sim::Request record(size_t n = 1) {
        // On a timeout the expectation fails and an empty request is returned, so the index never
        // runs past the end.
        EXPECT_TRUE(pumpUntil([&] { return seen.all().size() >= n; }));
        auto all = seen.all();
        return all.size() >= n ? all[n - 1] : sim::Request{};
    }
    std::vector<int64_t> errors() {
        // The copy is made under the lock, so callers can compare it without holding the mutex.
        std::lock_guard guard(answersLock);
        return answerErrors;
    }

    std::mutex answersLock;
    std::vector<int64_t> answerErrors;
    std::vector<std::string> answerTexts;
};

TEST_F(ZkUserActionRecorderTest, EachActionKindSendsItsRecordWithTheColumnsInOrder) {
    const std::string locus = *IdentifierAddition::macAddress();
    const std::vector<Cell> common = {
        {"vc_station", "sim-site"}, {"vc_locus", locus},
        {"vc_client_type", "iph"},  {"vc_client_version", ZkConfigration::kClientVersion},
        {"l_action_in", "1"},       {"vc_mobile_tel", "00000000000"}};
    struct Case {
        int32_t kind;
        std::vector<Cell> extra;
    } cases[] = {
        {0, {{"vc_op_type", "1"}}},
        {1, {{"vc_op_type", "4"}}},
        {2, {{"vc_op_type", "2"}, {"vc_account", "880012345"}}},
        {5, {}},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The account is passed with each kind, but only kind 2 may send it on; kind 5 adds no
        // column at all to the common ones.
        ZkUserActionCenter::notifyUserAction_withParams(
            c.kind, pf::Value::Dictionary{{"account", "880012345"}});
        std::vector<Cell> expected = common;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        sim::Request r = record(++n);
        EXPECT_EQ(r.transport, sim::Transport::Tcp);
        EXPECT_EQ(cellsOf(r), expected);
    }
    // The simulator's strict check took every one of them (the last answer may still be on its
    // way).
    EXPECT_TRUE(pumpUntil([&] { return errors().size() >= n; }));
    EXPECT_EQ(errors(), std::vector<int64_t>(n, 0));
}

// Registered by the same rule as the splash reads: mode 1 with a certificate, any other mode (none
// included) with an 11-character number.
TEST_F(ZkUserActionRecorderTest, ARegisteredUserIsReportedWithTheirNumber) {
    // Seven characters in mode 2 give the zeros, and so does mode 1 without a certificate, even
    // with a full 11-character number.
    struct Case {
        const char* mode;
        const char* certificate;
        const char* telephone;
        const char* reported;
    } cases[] = {
        {"2", "", "13800138000", "13800138000"},     {"2", "CERT", "unknown", "00000000000"},
        {"2", "CERT", "1380013", "00000000000"},     {"1", "CERT", "13800138000", "13800138000"},
        {"1", "", "13800138000", "00000000000"},     {"", "CERT", "13800138000", "13800138000"},
        {"0", "CERT", "13800138000", "13800138000"}, {"", "CERT", "unknown", "00000000000"},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " " + c.certificate + " " + c.telephone);
        // Settings last from one case to the next, so all three are written each time, the empty
        // ones too.
        ZkConfigration::writeConfigWithKey_WithValue("reg_mode", c.mode);
        ZkConfigration::writeConfigWithKey_WithValue("reg_certificate", c.certificate);
        ZkConfigration::writeConfigWithKey_WithValue("user_telephone", c.telephone);
        ZkUserActionCenter::notifyUserAction_withParams(0, std::nullopt);
        std::string reported;
        for (const auto& cell : cellsOf(record(++n)))
            if (cell.column == "vc_mobile_tel") reported = cell.value;
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(ZkUserActionRecorderTest, OnlyTheUserActionMessageIsHandled) {
    auto recorder = ZkUserActionRecorder::shareManager();
    EXPECT_FALSE(recorder->handleMessage(ZkMessage::create(4005)));
    EXPECT_FALSE(recorder->handleMessage(nullptr));
    auto message = ZkMessage::create(ZkUserActionCenter::kMsgUserAction);
    message->params()[ZkUserActionCenter::kKeyActionType] = int64_t{1};
    EXPECT_TRUE(recorder->handleMessage(message));
    // Gives a stray record time to arrive, so the count of one also shows that the two refused
    // messages sent nothing.
    settle();
    EXPECT_EQ(seen.all().size(), 1u);
}

TEST_F(ZkUserActionRecorderTest, WithoutADeviceIdentifierTheLocusGoesOutEmpty) {
    pf::UserDefaults::standard().removeObject(IdentifierAddition::kDefaultsDeviceId);
    ZkUserActionCenter::notifyUserAction_withParams(0, std::nullopt);
    auto cells = cellsOf(record());
    ASSERT_GE(cells.size(), 2u);
    // The column keeps its second place with an empty value; leaving it out would shift the ones
    // behind it.
    EXPECT_EQ(cells[1], (Cell{"vc_locus", ""}));
    // Nothing was made up in its place.
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey(IdentifierAddition::kDefaultsDeviceId), "");
}

TEST_F(ZkUserActionRecorderTest, TheServiceRefusesARecordWithMisplacedColumns) {
    auto misplaced = ZkOrvoOPRecord::init();
    // Columns go out in the order of the setter calls, so locus before station is enough for a
    // refusal that names vc_station. The other record has its station in place and fails on the
    // next column, vc_locus.
    misplaced->setLocus("A");
    misplaced->setStation("B");
    misplaced->setClientType("iph");
    misplaced->setClientVersion("1");
    misplaced->setActionIn(1);
    misplaced->setMobileTel("00000000000");
    auto missing = ZkOrvoOPRecord::init();
    missing->setStation("B");
    ZkNetworkController::sendRequest(ZkNetEvent::initWithPacketObject(misplaced.get()));
    ZkNetworkController::sendRequest(ZkNetEvent::initWithPacketObject(missing.get()));
    record(2);
    ASSERT_TRUE(pumpUntil([&] { return errors().size() >= 2; }));
    // The texts have no locking accessor, so the lock is taken here. Calling errors() below this
    // point would lock the same non-recursive mutex twice.
    std::lock_guard guard(answersLock);
    EXPECT_EQ(answerErrors, (std::vector<int64_t>{1201, 1201}));
    EXPECT_EQ(answerTexts[0], "missing column vc_station");
    EXPECT_EQ(answerTexts[1], "missing column vc_locus");
}

}  // namespace
