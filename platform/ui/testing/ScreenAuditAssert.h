#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/testing/ScreenAudit.h"

namespace pf {

// For tests: EXPECT_TRUE(screenReadsWell(window, "资金查询")) fails with one line a finding.
// Header only, so that the audit itself stays free of the test framework (the client's script
// runs it too).
inline ::testing::AssertionResult screenReadsWell(Window& window, const std::string& screen) {
    const auto findings = auditScreen(window, screen);
    if (findings.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << findings.size() << " finding(s) on " << screen << ":\n"
                                         << auditReport(findings);
}

}  // namespace pf
