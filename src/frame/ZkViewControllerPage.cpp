#include "frame/ZkViewControllerPage.h"

#include "net/ZkNetworkController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

namespace zk_page_detail {
std::shared_ptr<pf::Label> makeTitleLabel(pf::NavigationItem& item);
}

ZkViewControllerPage::ZkViewControllerPage() = default;

ZkViewControllerPage::~ZkViewControllerPage() {
    // So that no answer or time-out of a pending request reaches the page once it is gone.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

bool ZkViewControllerPage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    (void)message;
    return false;
}

std::shared_ptr<pf::NavigationItem> ZkViewControllerPage::navigationItem() {
    return pf::ViewController::navigationItem();
}

void ZkViewControllerPage::setTitle(std::string title) {
    if (!titleLabel_) titleLabel_ = zk_page_detail::makeTitleLabel(*navigationItem());
    titleLabel_->setText(title);
    pf::ViewController::setTitle(std::move(title));
}

bool ZkViewControllerPage::sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event) {
    // A page that no shared_ptr owns could never be found again by its answer: nothing is sent.
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(weak_from_this().lock());
    return self && event && ZkNetworkController::sendRequest_Delegate(event, self);
}
