#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "widgets/ZkCheckBoxWidgets.h"

// The announcement of the day in a small framed web view over the main screen. At most one is
// current; it goes on screen when its page first finishes loading. Main thread only.
class ZkAfficheView : public pf::View, public ZkCheckBoxWidgetsDelegate {
public:
    static constexpr const char* kDescriptorKey = "homeaffiche";
    static constexpr const char* kSwitchKey = "sys_showAffiche";
    static constexpr const char* kDeclinedKey = "sys-noNoticeIndexArray";

    explicit ZkAfficheView(const pf::Rect& frame) : pf::View(frame) {}
    ~ZkAfficheView() override;
    std::string className() const override { return "ZkAfficheView"; }

    // The current or a new pop-up; none when no announcement is due.
    static std::shared_ptr<ZkAfficheView> showAffiche();
    // [date, flag, index, address], or none when the descriptor is absent or malformed.
    static std::optional<std::vector<std::string>> afficheInfo();
    static std::string stringToday();
    static std::shared_ptr<ZkAfficheView> current();
    // None when the announcement is not to be shown.
    static std::shared_ptr<ZkAfficheView> initWithFrame(const pf::Rect& frame);

    void loadRequest(const std::string& url);
    void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override;
    void onButtonCloseClicked();

    bool webView_shouldStartLoadWithRequest_navigationType(pf::WebView& webView,
                                                           const std::string& url,
                                                           pf::WebViewNavigationType type);
    void webViewDidFinishLoad(pf::WebView& webView);
    void webView_didFailLoadWithError(pf::WebView& webView, const pf::WebError& error);

    bool bForce() const { return bForce_; }
    const std::string& sDate() const { return date_; }
    void setSDate(const std::string& date) { date_ = date; }
    const std::string& affixIdx() const { return affixIdx_; }
    void setAffixIdx(const std::string& idx) { affixIdx_ = idx; }
    std::shared_ptr<pf::WebView> webView() const { return webView_; }
    std::shared_ptr<ZkCheckBoxWidgets> checkBox() const { return checkBox_; }
    std::shared_ptr<pf::Button> closeButton() const { return closeButton_; }
    std::shared_ptr<pf::Label> checkBoxLabel() const { return checkBoxLabel_; }

private:
    void buildSubviews();
    void dismiss();

    std::shared_ptr<pf::WebView> webView_;
    // Hands the web view's calls to this view.
    std::shared_ptr<pf::WebViewDelegate> webDelegate_;
    bool bForce_ = false;
    std::string date_;
    std::string affixIdx_;
    std::shared_ptr<ZkCheckBoxWidgets> checkBox_;
    std::shared_ptr<pf::Button> closeButton_;
    std::shared_ptr<pf::Label> checkBoxLabel_;
};
