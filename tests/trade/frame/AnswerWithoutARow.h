// An answer that the order pages' tests make of a business the counter did: the simulator does
// it as usual, and its answer comes with the columns of an answer but without a row, so that
// nothing in it names a refusal, nor a number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "net/ZkBusinessTable.h"
#include "sim/server/Server.h"

namespace zkordertest {

// The next `times` requests of the function are answered so; the later ones as usual.
inline void answerWithoutARow(sim::Server& server, int32_t sub, int32_t function, int times = 1) {
    auto handler = server.registry().find(sub, function);
    ASSERT_TRUE(handler) << sub << "/" << function;
    auto left = std::make_shared<int>(times);
    server.registry().on(sub, function, [handler = *handler, left](const sim::Request& r) {
        sim::Answer done = handler(r);
        if (*left == 0 || !done.table) return done;
        --*left;
        done.table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        done.table->addStringColumn("error_no");
        done.table->addStringColumn("error_info");
        return done;
    });
}

}  // namespace zkordertest
