/*
 * Hosts the registration panel in a pop-up page and decides what follows when the panel reports
 * back. The component registry makes the page through createActiveUserPage, which attaches the
 * panel and notes the component to open next. After a login that component replaces the page, or a
 * message appears; without a login the pop-ups just close.
 */
#include "service/ZkActiveUserPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"

namespace {

// Registers the creator during static initialisation, so that the page can be made by name.
const ZkComponentClassRegistrar kRegistrar(ZkActiveUserPage::kClassName, ZkActiveUserPage::kCreator,
                                           &ZkActiveUserPage::createActiveUserPage);

const pf::Rect kNextPageFrame(300, 100, 480, 500);

}  // namespace

ZkActiveUserPage::ZkActiveUserPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(0);
    setMenuStatus(2);
    setPageCacheType(1);
    setTitle(kTitle);
}

std::shared_ptr<ZkActiveUserPage> ZkActiveUserPage::createActiveUserPage(const pf::Value& param) {
    auto page = std::make_shared<ZkActiveUserPage>();
    // Must follow make_shared: inside the constructor weak_from_this() is still empty, and the
    // panel would get a null delegate.
    page->attachPanel();
    if (param.isDictionary()) {
        const auto& params = param.asDictionary();
        auto it = params.find(kParamLoginPage);
        if (it != params.end() && it->second.isText())
            page->setLoginComponentName(it->second.asText());
    }
    return page;
}

void ZkActiveUserPage::attachPanel() {
    // A second call keeps the existing panel.
    if (regView_) return;
    regView_ = ZkRegristerSupportWidgets::create();
    regView_->setFrame(pf::Rect(0, 0, 480, 500));
    regView_->setBackdelegate(
        std::dynamic_pointer_cast<ZkRegristerSupportDelegate>(weak_from_this().lock()));
    addSubview(regView_);
}

void ZkActiveUserPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The frame may be set before attachPanel() has made the panel.
    if (regView_) regView_->setFrame(pf::Rect(0, 0, frame.width(), frame.height()));
}

void ZkActiveUserPage::regSupportLogin(ZkRegristerSupportWidgets& /*panel*/) {
    if (loginComponentName_.empty()) loginComponentName_ = kDefaultLoginPage;
    auto root = ZkViewController::sharedManager();
    // These two names stand for actions, not pages, so they are caught before the component
    // factory is asked for them.
    if (loginComponentName_ == kUploadSelfStocks || loginComponentName_ == kDownloadSelfStocks) {
        root->dismissPopViews();
        ZkConfigration::MessageBox(kTextActivated);
        return;
    }
    // The next page takes the general pop-up's place, which releases this page: keep it until
    // the call is over.
    auto keep = weak_from_this().lock();
    auto next =
        std::dynamic_pointer_cast<ZkPage>(ZkComponentFactory::createAndRegComponent_withParam_ID(
            loginComponentName_, pf::Value(), loginComponentName_));
    root->popPage_inRect(next, kNextPageFrame);
}

void ZkActiveUserPage::regSupportUnLogin(ZkRegristerSupportWidgets& /*panel*/) {
    // Closing the pop-ups can release this page while its panel is still calling it; the local
    // pointer delays that until the return.
    auto keep = weak_from_this().lock();
    ZkViewController::sharedManager()->dismissPopViews();
}
