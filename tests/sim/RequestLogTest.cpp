/*
 * Checks what the request log may show: which column names count as secret, and how a whole
 * request is written as one line with those values masked.
 */
#include "sim/server/RequestLog.h"

#include <gtest/gtest.h>

#include "SimWire.h"
#include "sim/server/Dispatcher.h"

namespace {

TEST(RequestLogTest, SecretNames) {
    struct Case {
        const char* name;
        bool secret;
    };
    // Case does not matter, and a telling word may stand inside a longer name. Part of a pair is
    // not enough: sms_code is secret, while sms_flag and verify_code_type are not.
    const Case cases[] = {
        {"password", true},          {"fund_password", true},
        {"Trade_PWD", true},         {"new_passwd", true},
        {"passWord_old", true},      {"vc_certificate", true},
        {"reg_certificate", true},   {"sms_code", true},
        {"mobile_sms_verify", true}, {"vtk", true},
        {"SessionNo", true},         {"session_no", true},
        {"UserCode", false},         {"fund_account", false},
        {"sms_flag", false},         {"verify_code_type", false},
        {"pass_type", false},        {"vtk_time", false},
    };
    for (const auto& k : cases) EXPECT_EQ(sim::RequestLog::isSecret(k.name), k.secret) << k.name;
}

TEST(RequestLogTest, DescribesEnvelopeAndRowsOnOneLine) {
    auto built = simtest::request(
        {103,
         302,
         4,
         {{"vtk", "t0k"}},
         {{"stock_code", "600000"}, {"trade_password", "999999"}, {"remark", "two\nlines"}}});
    auto r = sim::Dispatcher::readRequest(built.frame, nullptr);
    ASSERT_TRUE(r);
    // The line break in the remark is written out as the four characters \x0A, so a value cannot
    // split the log line.
    EXPECT_EQ(sim::RequestLog::describe(*r),
              "103/302 event=" + std::to_string(built.eventId) +
                  " sender=4 {vtk=***} [stock_code=600000, trade_password=***, "
                  "remark=two\\x0Alines]");
}

}  // namespace
