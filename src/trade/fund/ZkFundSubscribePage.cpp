/*
 * Registers the fund subscription page under its class name and sets up the shared order form with
 * the subscription's business values; placing an order hands a stamped packet to sendOrder.
 */
#include "trade/fund/ZkFundSubscribePage.h"

#include "frame/ZkComponentFactory.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundSubscribePage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundSubscribePage::createPage);

}  // namespace

ZkFundSubscribePage::ZkFundSubscribePage(const pf::Rect& frame)
    : ZkFundOrderPage(frame, Business{"认购", "20", "1", &kBusiness, true}) {}

std::shared_ptr<ZkFundSubscribePage> ZkFundSubscribePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundSubscribePage>(frame);
    // Runs after make_shared, because inside the constructor no shared_ptr owns the page yet.
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundSubscribePage::createPage(const pf::Value&) {
    // The registry's parameter is ignored; the frame comes from the page maker.
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundSubscribePage::fundSubscribe() {
    // Function 7401: the packet classes are named the other way round.
    sendOrder(zktrade::stamped<ZkFundPurchasePacket>());
}
