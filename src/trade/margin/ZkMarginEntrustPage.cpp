/*
 * Adapts the ordinary account's order page to the margin counter by overriding the points where
 * the two differ. The base page asks for packets, account requests, table parameters and sender
 * ids through virtual methods, and the answers given here name the margin functions. The accounts
 * are requested from and stored in the shared trade configuration, not in the page. The direction
 * is set through the entity type.
 */
#include "trade/margin/ZkMarginEntrustPage.h"

#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkMarginCounterPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Makes the page creatable by name under the function pages' common init selector; createPage
// ignores the parameter it is given.
const ZkComponentClassRegistrar kRegistrar(ZkMarginEntrustPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkMarginEntrustPage::createPage);

template <class Packet>
std::shared_ptr<ZkTradePacket> stamped() {
    auto packet = Packet::init();
    // Without a logged-in user model the packet is returned with no login fields set.
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    return packet;
}

}  // namespace

ZkMarginEntrustPage::ZkMarginEntrustPage(const pf::Rect& frame) : ZkStockEntrustPage(frame) {}

std::shared_ptr<ZkMarginEntrustPage> ZkMarginEntrustPage::initWithFrame(const pf::Rect& frame) {
    // build runs after construction, so the virtual methods it reaches are the overrides of this
    // class.
    auto page = std::make_shared<ZkMarginEntrustPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkMarginEntrustPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkMarginEntrustPage::setEntityType(int32_t type) {
    // An unknown type returns before _type is touched, so the current direction stays and
    // applyDirection does not run.
    if (type != kEntityBuy && type != kEntitySell) return;
    _type = type == kEntitySell ? 1 : 0;
    applyDirection();
}

std::shared_ptr<ZkTradePacket> ZkMarginEntrustPage::newCounterPacket(CounterRequest request) const {
    // Each call makes a fresh packet that already carries the login fields; the order's own fields
    // are left to the caller. The switch has no default, which lets a compiler warn when an
    // enumerator is added without a case. A value outside the enumeration gives null.
    switch (request) {
        case CounterRequest::Buyable:
            return stamped<ZkMarginEnabledAmountQuery>();
        case CounterRequest::Sellable:
            return stamped<ZkMarginSellAmountQuery>();
        case CounterRequest::Seats:
            return stamped<ZkMarginStockQuery>();
        case CounterRequest::Order:
            return stamped<ZkMarginEntrustConfirmPacket>();
        case CounterRequest::DelistSign:
            return stamped<ZkMarginDelistingSubscribePacket>();
        case CounterRequest::RiskSign:
            return stamped<ZkMarginRiskSignPacket>();
    }
    return nullptr;
}

std::shared_ptr<ZkNetEvent> ZkMarginEntrustPage::accountRequestEvent() const {
    return ZkTradeConfigration::sharedManager()->netEventOfMarginStockAccountRequest();
}

// Counterpart of accountRequestEvent: the same shared manager that made the request takes its
// answer.
void ZkMarginEntrustPage::storeAccountAnswer(const std::shared_ptr<ZkNetEvent>& event) {
    ZkTradeConfigration::sharedManager()->responseForMarginStockAccount(event);
}

pf::Value::Dictionary ZkMarginEntrustPage::positionTableParams() const {
    return {{"subSysNo", pf::Value(int64_t{112})},
            {"functionId", pf::Value(int64_t{403})},
            {"showDateFlag", pf::Value(int64_t{0})},
            {"position_str", pf::Value("")}};
}

int32_t ZkMarginEntrustPage::wireSenderId(int32_t role) const {
    // Translates the base page's roles into this page's ids: the sellable total goes out as 1014,
    // or 1013 when silent, and the seat positions as 1005, or 1007 when silent. Other roles are
    // their own ids.
    switch (role) {
        case kSenderSellable:
            return kSenderSellTotal;
        case kSenderSellableSilent:
            return kSenderSellTotalSilent;
        case kSenderSeats:
            return kSenderSeatPositions;
        case kSenderSeatsSilent:
            return kSenderSeatPositionsSilent;
        default:
            return role;
    }
}

std::optional<std::string> ZkMarginEntrustPage::sellAmountPriceText() const {
    // An empty price field gives none and not an empty text, so the two cases are not mixed up.
    if (ZkSysConfig::counterType() != 10 || priceField()->text().empty()) return std::nullopt;
    return priceField()->text();
}
