#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/RequestLog.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace simtest {

// One request frame as a client builds it: envelope, optional sender id, reserved pairs and a
// one-row body of text columns.
struct RequestSpec {
    int32_t subSystemNo = 0;
    int32_t functionId = 0;
    std::optional<int32_t> senderId;
    std::map<std::string, std::string> reserved;
    std::vector<std::pair<std::string, std::string>> columns;
};

struct Built {
    std::string frame;
    int32_t eventId = 0;
};

inline Built request(const RequestSpec& spec) {
    std::shared_ptr<ZkByteData> body;
    if (!spec.columns.empty()) {
        ZkBusinessTable table(spec.subSystemNo, spec.functionId);
        for (const auto& [name, value] : spec.columns) table.addStringColumn(name);
        table.appendRow();
        for (const auto& [name, value] : spec.columns) table.setStringValue_String(name, value);
        body = table.pack();
    }
    auto e = ZkNetEvent::initWithData_FuncId_DataBuf(spec.subSystemNo, spec.functionId, body);
    if (spec.senderId) e->setSenderId(*spec.senderId);
    for (const auto& [key, value] : spec.reserved) e->setResveredData_forKey(value, key);
    return {std::string(e->pack().view()), e->getEventID()};
}

inline std::shared_ptr<ZkNetEvent> read(const std::string& frame) {
    return ZkNetEvent::initWithDataStream_WithHead(ZkByteData::initWith_Length(frame), true);
}

// The start-up's server parameters (104/300) of the server on the loopback TCP port, by key
// (every value of a key, in order); empty, with a failure added, when none come.
inline std::map<std::string, std::vector<std::string>> serverParamsOn(uint16_t tcpPort) {
    std::map<std::string, std::vector<std::string>> values;
    sim::ProbeClient c;
    std::string why;
    if (!c.connect("127.0.0.1", tcpPort, &why)) {
        ADD_FAILURE() << why;
        return values;
    }
    c.send(request({104, 300, 1, {}, {}}).frame);
    auto frame = c.receiveFrame(30);
    if (!frame) {
        ADD_FAILURE() << "no answer to 104/300";
        return values;
    }
    ZkBusinessTable table(104, 300);
    EXPECT_TRUE(table.unpack_unData(300, read(*frame)->getMessageBody()));
    for (int32_t row = 0; row < table.getRowCount(); ++row) {
        table.locateRow(row);
        values[table.getString("key")].push_back(table.getString("value"));
    }
    return values;
}

// The lines the server logs, as they come from its thread.
class LogLines {
public:
    sim::RequestLog::Sink sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            changed_.notify_all();
        };
    }
    // The first line holding the text, waiting up to the time for it.
    std::optional<std::string> waitFor(const std::string& text, double seconds = 30) {
        std::unique_lock lock(mutex_);
        std::optional<std::string> found;
        changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            for (const auto& l : lines_) {
                if (l.find(text) != std::string::npos) {
                    found = l;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<std::string> all() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// One in-process server, started with server parameters of its own beside the defaults, its log
// kept; for tests of what the start-up's parameters hand the client.
class ServerParamsTest : public testing::Test {
protected:
    void start(std::vector<std::pair<std::string, std::string>> params = {}) {
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        options.serverParams = std::move(params);
        server = std::make_unique<sim::Server>(options);
        server->log().setSink(log.sink());
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
    }
    // The server parameters of the start-up by key (every value of a key, in order).
    std::map<std::string, std::vector<std::string>> serverParams() {
        return serverParamsOn(server->ports().tcp);
    }

    zktest::TempDir dir;
    LogLines log;
    std::unique_ptr<sim::Server> server;
};

}  // namespace simtest
