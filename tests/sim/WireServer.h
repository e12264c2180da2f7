#pragma once

// The simulator started in process (seed 42) with one raw client on its TCP port, for tests
// that read its answers on the wire, frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimWire.h"
#include "net/ZkBusinessTable.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"

namespace simtest {

class WireServerTest : public testing::Test {
protected:
    void SetUp() override {
        sim::ServerOptions options;
        options.seed = 42;
        server = std::make_unique<sim::Server>(options);
        server->log().setSink(log.sink());
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
        ASSERT_TRUE(client.connect("127.0.0.1", server->ports().tcp, &why)) << why;
    }

    // The body of the answer to one request of text columns, the answer's event id checked
    // against the request's; none when no answer comes within two seconds or its body does not
    // read.
    std::optional<ZkBusinessTable> askTable(
        int32_t sub, int32_t function, std::vector<std::pair<std::string, std::string>> columns) {
        auto r = request({sub, function, 9, {}, std::move(columns)});
        EXPECT_TRUE(client.send(r.frame));
        auto frame = client.receiveFrame(2);
        if (!frame) return std::nullopt;
        auto answer = read(*frame);
        EXPECT_EQ(answer->getEventID(), r.eventId);
        ZkBusinessTable table(sub, function);
        if (!table.unpack_unData(function, answer->getMessageBody())) return std::nullopt;
        return table;
    }

    std::unique_ptr<sim::Server> server;
    LogLines log;
    sim::ProbeClient client;
};

}  // namespace simtest
