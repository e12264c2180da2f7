#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Text.h"
#include "platform/ui/WebView.h"
#include "platform/ui/testing/UiDriver.h"

namespace zktest {

// Taps the centre of the page's element with this id, as a finger would; the web view must run
// the web engine and show the page.
inline void tapWebElement(pf::UiDriver& driver, pf::WebView& web, const std::string& id) {
    const std::string at = web.stringByEvaluatingJavaScriptFromString(
        "(function () { var e = document.getElementById('" + id +
        "'); if (!e) return ''; var r = e.getBoundingClientRect();"
        " return (r.left + r.width / 2) + ',' + (r.top + r.height / 2); })()");
    const auto parts = pf::text::split(at, ",");
    ASSERT_EQ(parts.size(), 2u) << "no element #" << id << " in " << web.url();
    driver.tapAt(web.convertPoint_toView({std::stod(parts[0]), std::stod(parts[1])}, nullptr));
}

}  // namespace zktest
