/*
 * Turns a security record into a numbered message for the root controller, then asks that
 * controller to show its right page.
 */
#include "frame/ZkOpenSecurity.h"

#include <utility>

#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "quote/ZkStockBasicInfo.h"

namespace zkopen {

bool openSecurity(const std::shared_ptr<ZkStockBasicInfo>& info, uint32_t number,
                  pf::Value::Dictionary params, Delivery delivery) {
    if (!info) return false;
    auto message = ZkMessage::create(number);
    message->params() = std::move(params);
    // Set after the caller's params are moved in, so the record wins over a "basicInfo" entry of
    // theirs.
    message->params()[kParamBasicInfo] = pf::Value(std::static_pointer_cast<pf::Object>(info));
    if (delivery == Delivery::Now) {
        ZkMessageCenter::sendMessage(message);
    } else {
        ZkMessageCenter::postMessage(message);
    }
    if (auto root = ZkViewController::sharedManager()) root->showRightPageAnimated(true);
    return true;
}

}  // namespace zkopen
