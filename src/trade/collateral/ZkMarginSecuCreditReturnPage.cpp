/*
 * Registers the page that moves collateral out of the credit account under its class name, so the
 * component factory can make it without a caller naming the type.
 */
#include "trade/collateral/ZkMarginSecuCreditReturnPage.h"

#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkMarginSecuCreditReturnPage::kClassName, "createPage",
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkMarginSecuCreditReturnPage::createPage());
                                           });

}  // namespace

std::shared_ptr<ZkMarginSecuCreditReturnPage> ZkMarginSecuCreditReturnPage::createPage() {
    auto page = std::make_shared<ZkMarginSecuCreditReturnPage>();
    // make_shared runs only the constructor; build() is a separate step and comes before the frame
    // is set.
    page->build();
    page->setFrame(ZkTradeFuncPageMaker::detailFrame());
    return page;
}
