#include "trade/frame/ZkOrderOutcome.h"

#include <string>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/AlertView.h"

namespace zkorder {

void PendingOrder::sending(const ZkNetEvent& order) {
    eventId_ = order.getEventID();
}

bool PendingOrder::takeAnswer(const ZkNetEvent& answer) {
    if (eventId_ == 0 || answer.getEventID() != eventId_) return false;
    eventId_ = 0;
    return true;
}

bool outcomeUnknown(const ZkNetEvent& answer) {
    if (answer.getReturnCode() == 0 && answer.getErrorNO() == 0) return false;
    const std::string info = answer.getErrorInfo();
    return answer.getErrorNO() == ZkNetworkManager::kErrorTimeOut ||
           info == ZkNetworkController::kTextTimeOut || info.empty();
}

void showOutcomeUnknown() {
    pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        ZkNetworkController::kTimeOutTitle, ZkNetworkController::kTimeOutMessage, {},
        ZkNetworkController::kTimeOutButton, {})
        ->show();
}

}  // namespace zkorder
