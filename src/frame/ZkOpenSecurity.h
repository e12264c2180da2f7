#pragma once

// One way for every page to open a security in the page beside it, whether a list's row was
// tapped or chosen for it, or a link or another page named the security:
//
// - the root controller is told by a message (posted, as a rule) that carries the security's
//   record under "basicInfo" (2015: the quote page, the security put first in the browsed list;
//   2016: the quote page, the browsed list left in its order; 2020: the F10 page), with whatever
//   else the caller adds ("page_target");
// - the root controller is asked at once to show its right page (showRightPageAnimated): the
//   page the message puts on the right stack is then in sight at the right page's width, with
//   the split handle shown, also after a full-width market page hid the right page. Pages that
//   take the whole width hide it again themselves when they show.
//
// Without a record nothing is told and the split stays as it is. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/base/Value.h"

class ZkStockBasicInfo;

namespace zkopen {

inline constexpr uint32_t kShowStock = 2015;
inline constexpr uint32_t kShowStockNoRecord = 2016;
inline constexpr uint32_t kShowF10 = 2020;
inline constexpr const char* kParamBasicInfo = "basicInfo";

// How the message reaches the root controller: posted, after the caller's handler returns (the
// lists, the pages), or sent now (a web page's link, taken inside the web view's own decision).
enum class Delivery { Posted, Now };

// Tells the root controller `message` with the record (and `params`) and shows the right page;
// false, and nothing done, without a record.
bool openSecurity(const std::shared_ptr<ZkStockBasicInfo>& info, uint32_t message = kShowStock,
                  pf::Value::Dictionary params = {}, Delivery delivery = Delivery::Posted);

}  // namespace zkopen
