/*
 * Registers the page that moves securities into the credit account under its class name, and makes
 * it fully set up for the component factory.
 */
#include "trade/collateral/ZkMarginSecuCreditSubmitPage.h"

#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace {

// A namespace-scope object, so the registration happens during static initialisation; the creator
// ignores the value it is passed.
const ZkComponentClassRegistrar kRegistrar(ZkMarginSecuCreditSubmitPage::kClassName, "createPage",
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkMarginSecuCreditSubmitPage::createPage());
                                           });

}  // namespace

std::shared_ptr<ZkMarginSecuCreditSubmitPage> ZkMarginSecuCreditSubmitPage::createPage() {
    auto page = std::make_shared<ZkMarginSecuCreditSubmitPage>();
    page->build();
    page->setFrame(ZkTradeFuncPageMaker::detailFrame());
    return page;
}
