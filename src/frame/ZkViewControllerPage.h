#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/ZkPageBase.h"
#include "platform/ui/ViewController.h"

// The base of the few pages that need a view controller of their own. Same defaults as
// ZkViewPage; the navigation item is the controller's own.
class ZkViewControllerPage : public ZkPageBase<pf::ViewController> {
public:
    ZkViewControllerPage() = default;
    // Nothing is read from a nib; pages pass none.
    static std::shared_ptr<ZkViewControllerPage> initWithNibName_bundle(
        const std::string& /*nib*/ = {}, const std::string& /*bundle*/ = {}) {
        return std::make_shared<ZkViewControllerPage>();
    }

    std::string className() const override { return "ZkViewControllerPage"; }

    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 1;
    }
    // The controller's own navigation item.
    std::shared_ptr<pf::NavigationItem> navigationItem() override {
        return pf::ViewController::navigationItem();
    }
    // The controller's title.
    std::optional<std::string> title() const override { return pf::ViewController::title(); }
    // Keeps the controller's title and shows it in a title label (as ZkViewPage::setTitle).
    void setTitle(std::string title) override {
        showTitle(title);
        pf::ViewController::setTitle(std::move(title));
    }
};
