/*
 * Hands out a view page's one navigation item, shared by its callers.
 */
#include "frame/ZkViewPage.h"

#include "platform/ui/NavigationBar.h"

std::shared_ptr<pf::NavigationItem> ZkViewPage::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<pf::NavigationItem>();
    return navigationItem_;
}
