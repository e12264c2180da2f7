#pragma once

// What the collateral transfer page and its form view do alike on screen: the notice and the
// code look-up of the security typed. Main thread only.

#include <memory>
#include <string>

class ZkNetEvent;
class ZkOrvoStockExQuery;
class ZkSearchCodeInfo;

namespace zkcollateral {

// The notice of the collateral forms: "提示信息", the text and "确定".
void notice(const std::string& text);
// The alert of a transfer whose outcome is not known: "温馨提示", the text and "好的".
void showOutcomeUnknown(const std::string& text);

// The look-up of a typed code (twenty results at the most).
std::shared_ptr<ZkOrvoStockExQuery> stockLookupOf(const std::string& code);

// The first security a look-up's answer found; an empty one when it found none.
std::shared_ptr<ZkSearchCodeInfo> lookedUpSecurity(const ZkNetEvent& answer);

}  // namespace zkcollateral
