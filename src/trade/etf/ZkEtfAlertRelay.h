#pragma once

#include <memory>

#include "platform/ui/AlertView.h"

// Hands a page's alert reports to the page while it lives: a page is a view, and so cannot be an
// alert delegate itself. Main thread only.
template <class Page>
class ZkEtfAlertRelay : public pf::AlertViewDelegate {
public:
    explicit ZkEtfAlertRelay(std::weak_ptr<Page> page) : page_(std::move(page)) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if (auto page = page_.lock()) page->willPresentAlertView(alert);
    }
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) page->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) page->alertView_didDismissWithButtonIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<Page> page_;
};
