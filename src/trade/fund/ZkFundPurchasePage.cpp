/*
 * Turns the shared fund order page into the purchase form: the constructor hands the base its
 * business settings, and placeOrder leads through fundPurchase to sendOrder with a newly stamped
 * packet. A static registrar gives the component factory createPage, which makes the page at the
 * detail frame.
 */
#include "trade/fund/ZkFundPurchasePage.h"

#include "frame/ZkComponentFactory.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundPurchasePage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundPurchasePage::createPage);

}  // namespace

ZkFundPurchasePage::ZkFundPurchasePage(const pf::Rect& frame)
    : ZkFundOrderPage(frame, Business{"申购", "22", "0", &kBusiness, false}) {}

std::shared_ptr<ZkFundPurchasePage> ZkFundPurchasePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundPurchasePage>(frame);
    // The constructor here does not call build(), so make pages through this function.
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundPurchasePage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundPurchasePage::fundPurchase() {
    // Function 7402: the packet classes are named the other way round.
    sendOrder(zktrade::stamped<ZkFundSubscribePacket>());
}
