#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {
class Button;
class NavigationBar;
class WebView;
}  // namespace pf
class ZkAgreementDisplayView;

// The owner of an agreement panel: told which button the user pressed. Both operations are
// optional. The panel never closes itself; the owner dismisses it (dismissAgreement).
class ZkAgreementDisplayViewDelegate {
public:
    virtual ~ZkAgreementDisplayViewDelegate() = default;
    virtual void onButtonConfirm(ZkAgreementDisplayView& /*view*/) {}
    virtual void onButtonCancel(ZkAgreementDisplayView& /*view*/) {}
};

// The board risk agreement that a shareholder account signs before its first order on the
// delisting board (tag 101) or the risk-warning board (tag 103): a title bar, the agreement in a
// web view, and "确认" (sign) and "取消" (do not sign) at the bottom. The tag carries the board
// back to the owner. Main thread only.
//
// How an order page uses it (the stock, market-price and margin order pages alike):
//   - _displayAgreementWithTag(tag): `auto panel = ZkAgreementDisplayView::displayAgreementWithTag(
//     tag, codeType, weakSelf)`; none when signing in the client is forbidden (the alert is shown
//     and the order must not be sent);
//   - onButtonConfirm(view): `ZkAgreementDisplayView::dismissAgreement()`, then send the signing
//     of view.tag() (ZkAgreementSigning::requestWithTag) and judge its answer with
//     ZkAgreementSigning::judge: only a signed answer lets the held order go;
//   - onButtonCancel(view): `ZkAgreementDisplayView::dismissAgreement()` and nothing else.
class ZkAgreementDisplayView : public pf::View {
public:
    static constexpr int kTagDelisting = 101;
    static constexpr int kTagRiskWarning = 103;

    static constexpr const char* kTitle = "风险协议签署";
    static constexpr const char* kConfirmTitle = "确认";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kButtonImage = "trade/btn2";
    static constexpr const char* kButtonHighlightedImage = "trade/btn1";

    // Configuration keys and texts of the order pages' side.
    static constexpr const char* kKeyForbiddenSign = "trade_forbidden_sign";
    static constexpr const char* kForbiddenTitle = "协议签署提示";
    static constexpr const char* kForbiddenButton = "确认";
    static constexpr const char* kKeyRiskWarningSh = "special_block_sh_s";
    static constexpr const char* kKeyRiskWarningSz = "special_block_sz_s";
    static constexpr const char* kKeyDelistingSh = "special_block_sh_z";
    static constexpr const char* kKeyDelistingSz = "special_block_sz_z";
    static constexpr const char* kDefaultText = "签署协议请点“确认”，不签署请点“取消”";
    // Where the panel stands in the root controller's 1024 x 748 modal layer.
    static inline const pf::Rect kPanelFrame{92, 44, 840, 660};

    explicit ZkAgreementDisplayView(const pf::Rect& frame = {});
    // Builds the four subviews and lays them out for the frame.
    static std::shared_ptr<ZkAgreementDisplayView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkAgreementDisplayView"; }

    // Lays the four subviews out again.
    void setFrame(const pf::Rect& frame) override;
    // The agreement as text: its line breaks (real ones and backslash-n) become paragraphs.
    void loadContent(const std::string& text);
    // The agreement at an address.
    void loadUrl(const std::string& url);

    std::weak_ptr<ZkAgreementDisplayViewDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkAgreementDisplayViewDelegate> delegate) {
        _delegate = std::move(delegate);
    }

    // The buttons' actions: tell the delegate, when there is one.
    void _confirmButtonPressed();
    void _cancelButtonPressed();

    const std::shared_ptr<pf::NavigationBar>& naviBar() const { return _naviBar; }
    const std::shared_ptr<pf::WebView>& webView() const { return _webView; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return _cancelButton; }

    // --- The order pages' side ------------------------------------------------------------------

    // The document loadContent shows for a text.
    static std::string htmlOfContent(const std::string& text);
    // The configuration key of a board's agreement for a security's 16-bit code type.
    static std::string agreementKeyOf(int tag, int32_t codeType);
    // The text or address of that agreement; the fixed text when none is configured.
    static std::string agreementOf(int tag, int32_t codeType);
    // Shows the agreement of a board in the root controller's modal layer, told to the delegate;
    // none, with the "协议签署提示" alert shown instead, when "trade_forbidden_sign" forbids
    // signing in the client.
    static std::shared_ptr<ZkAgreementDisplayView> displayAgreementWithTag(
        int tag, int32_t codeType, std::weak_ptr<ZkAgreementDisplayViewDelegate> delegate);
    // Takes the modal layer off the screen and empties it, which releases a shown panel.
    static void dismissAgreement();

private:
    void layOut();

    std::shared_ptr<pf::NavigationBar> _naviBar;
    std::shared_ptr<pf::WebView> _webView;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Button> _cancelButton;
    std::weak_ptr<ZkAgreementDisplayViewDelegate> _delegate;
};
