#pragma once

#include <memory>

#include "platform/ui/AlertView.h"

namespace zkbank {

// Hands an alert's dismissal to its page while the page lives: the alert holds its delegate
// weakly, so the page keeps the relay.
template <class Page>
class AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(std::weak_ptr<Page> page) : page_(std::move(page)) {}
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (auto page = page_.lock()) page->alertView_didDismissWithButtonIndex(alert, index);
    }

private:
    std::weak_ptr<Page> page_;
};

}  // namespace zkbank
