/*
 * Shows the collateral forms' alerts and handles both ends of a code look-up: it builds the query
 * and turns the answer into one security.
 */
#include "trade/collateral/ZkSecuCreditParts.h"

#include "frame/ZkCodeSearchService.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkSearchCodeInfo.h"

namespace zkcollateral {

// The delegate is empty, so no caller hears when the alert is closed.
void notice(const std::string& text) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示信息", text, {}, "确定", {});
    alert->show();
}

void showOutcomeUnknown(const std::string& text) {
    pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        ZkNetworkController::kTimeOutTitle, text, {}, ZkNetworkController::kTimeOutButton, {})
        ->show();
}

std::shared_ptr<ZkOrvoStockExQuery> stockLookupOf(const std::string& code) {
    auto query = ZkOrvoStockExQuery::init();
    query->setType(0);
    query->setCount(20);
    query->setCode(code);
    return query;
}

// Never returns null. The first result is copied into a new object, so changing it leaves the
// search result alone. The error text is dropped: a failed look-up and one without results both
// give a default-made security.
std::shared_ptr<ZkSearchCodeInfo> lookedUpSecurity(const ZkNetEvent& answer) {
    std::string error;
    auto found = ZkCodeSearchService::tradeCodeResultsOfAnswer(answer, &error);
    auto security = std::make_shared<ZkSearchCodeInfo>();
    if (!found.empty() && found.front()) *security = *found.front();
    return security;
}

}  // namespace zkcollateral
