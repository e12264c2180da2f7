#pragma once

#include <memory>
#include <string>

#include "frame/ZkPageBase.h"
#include "platform/ui/View.h"

// The base of pages that are views. A page that overrides nothing handles no message, shows the
// navigation bar with its own (empty) navigation item and its menu source, and is not cached. It
// is a listener of network answers from its creation on; releasing it drops its pending requests,
// so no answer reaches a page that is gone.
class ZkViewPage : public ZkPageBase<pf::View> {
public:
    ZkViewPage() : ZkViewPage(pf::Rect{}) {}
    explicit ZkViewPage(const pf::Rect& frame) : ZkPageBase<pf::View>(frame) {}
    // initWithFrame, for pages made by the frame.
    static std::shared_ptr<ZkViewPage> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkViewPage>(frame);
    }

    std::string className() const override { return "ZkViewPage"; }

    // Made empty on first read and kept.
    std::shared_ptr<pf::NavigationItem> navigationItem() override;
    // The first call puts a title label (320 x 44, white bold 18-point text, centred, clear
    // background) into the navigation item's title view; every call sets its text. There is no
    // matching reader: a page whose title must be read back gives title() itself.
    void setTitle(const std::string& title) { showTitle(title); }

private:
    std::shared_ptr<pf::NavigationItem> navigationItem_;
};
