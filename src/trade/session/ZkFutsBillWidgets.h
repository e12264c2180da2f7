#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace pf {
class Button;
}  // namespace pf
class ZkNavigationBar;

class ZkFutsBillWidgets;

// Told how the customer left the settlement bill.
class ZkFutsBillWidgetsDelegate {
public:
    virtual ~ZkFutsBillWidgetsDelegate() = default;
    virtual void onBillConfirm(ZkFutsBillWidgets& view) = 0;
    virtual void onBillExit(ZkFutsBillWidgets& /*view*/) {}
};

// The settlement bill for confirmation, full screen: a bar titled "客户账单确认", the bill page in
// a web view based in the bundle, and the buttons "确认" and "取消". The page is made by the login
// page, which keeps the counter's formatting and drops whatever could run or load. Main thread
// only.
class ZkFutsBillWidgets : public pf::View {
public:
    static constexpr const char* kTitle = "客户账单确认";
    static constexpr const char* kConfirm = "确认";
    static constexpr const char* kCancel = "取消";

    explicit ZkFutsBillWidgets(const pf::Rect& frame = {});
    // The bill page shown in the web view.
    static std::shared_ptr<ZkFutsBillWidgets> initWithPrams_AndFrame(const std::string& pageText,
                                                                     const pf::Rect& frame);
    // A plain view without content.
    static std::shared_ptr<ZkFutsBillWidgets> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkFutsBillWidgets"; }

    // Not retained.
    void setDelegate(std::weak_ptr<ZkFutsBillWidgetsDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // While a confirmation is out, neither button acts.
    void setButtonsEnabled(bool enabled);

    const std::string& pageText() const { return pageText_; }
    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return cancelButton_; }

    // The bundle's resource directory, as a file address that names a directory.
    static std::string bundleBaseURL();

private:
    void build(const std::string& pageText);
    void tell(bool confirm);

    std::string pageText_;
    std::weak_ptr<ZkFutsBillWidgetsDelegate> delegate_;
    std::shared_ptr<ZkNavigationBar> navigationBar_;
    std::shared_ptr<pf::WebView> webView_;
    // The web view's delegate: the start and end of a load are accepted and ignored.
    std::shared_ptr<pf::WebViewDelegate> webDelegate_ = std::make_shared<pf::WebViewDelegate>();
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> cancelButton_;
};
