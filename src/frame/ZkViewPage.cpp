#include "frame/ZkViewPage.h"

#include "net/ZkNetworkController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

namespace zk_page_detail {
std::shared_ptr<pf::Label> makeTitleLabel(pf::NavigationItem& item);
}

ZkViewPage::ZkViewPage(const pf::Rect& frame) : pf::View(frame) {
    // Announcing the page to the network controller keeps nothing there: answers find the page
    // through its pending requests, which the destructor drops.
}

ZkViewPage::~ZkViewPage() {
    // So that no answer or time-out of a pending request reaches the page once it is gone.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

bool ZkViewPage::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    (void)message;
    return false;
}

std::shared_ptr<pf::NavigationItem> ZkViewPage::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<pf::NavigationItem>();
    return navigationItem_;
}

void ZkViewPage::setTitle(const std::string& title) {
    if (!titleLabel_) titleLabel_ = zk_page_detail::makeTitleLabel(*navigationItem());
    titleLabel_->setText(title);
}

bool ZkViewPage::sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event) {
    // A page that no shared_ptr owns could never be found again by its answer: nothing is sent.
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(weak_from_this().lock());
    return self && event && ZkNetworkController::sendRequest_Delegate(event, self);
}
