/*
 * Puts one ZkFundTableView into a page and passes showing and hiding on to it; the table does its
 * own requesting and listening.
 */
#include "markets/ZkFundQuotePage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "markets/ZkFundTableView.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundQuotePage::kClassName, ZkFundQuotePage::kCreator,
                                           &ZkFundQuotePage::createFundQuotePage);

}  // namespace

ZkFundQuotePage::ZkFundQuotePage() {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
}

std::shared_ptr<ZkFundQuotePage> ZkFundQuotePage::init() {
    // The constructor alone leaves fundTableView_ null, and componentDidDisplay uses it unchecked,
    // so a usable page comes from here.
    auto page = std::make_shared<ZkFundQuotePage>();
    page->fundTableView_ = ZkFundTableView::initWithFrame({0, 0, 1024, 639});
    page->view()->addSubview(page->fundTableView_);
    return page;
}

std::shared_ptr<ZkFundQuotePage> ZkFundQuotePage::createFundQuotePage(const pf::Value&) {
    return init();
}

void ZkFundQuotePage::componentDidDisplay() {
    fundTableView_->viewDidDisplay();
    if (auto root = ZkViewController::sharedManager()) root->hideRightPageAnimated(false);
}

void ZkFundQuotePage::sendRequest() {
    // Asking again equals showing again: the company page is requested anew and the right page
    // hidden.
    componentDidDisplay();
}

void ZkFundQuotePage::componentDidDisappear() {
    fundTableView_->viewDidDisappear();
}
