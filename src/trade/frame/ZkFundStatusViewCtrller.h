#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frame/ZkViewControllerPage.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "trade/frame/ZkFundStatusView.h"

// The balance bar of a trade frame: the current account's money in renminbi, asked of the
// account's counter (stock, margin, or futures in the futures edition) whenever the frame shows it
// and again after each order (the frame calls componentDidDisplay on message 4005). A row too wide
// for the bar slides left and back while the bar is shown; the button at the right end swaps the
// row for the title of the function open in the frame.
//
// The bar takes only answers to its own requests: each query keeps the event id the network layer
// gave it (unique in the process), and an answer counts only when it carries one of those ids and
// the function id of that request. An answer that reports a failure, in its envelope or in its
// error_no, is shown as a failure and never as figures. Main thread only.
class ZkFundStatusViewCtrller : public ZkViewControllerPage {
public:
    // The three queries.
    enum class Query { Stock, Margin, Futures };
    static constexpr int32_t kStockSubSystem = 103;
    static constexpr int32_t kMarginSubSystem = 112;
    static constexpr int32_t kFuturesSubSystem = 111;
    static constexpr int32_t kCapitalFunctionId = 405;
    static constexpr int32_t kFuturesFundFunctionId = 1508;
    static constexpr const char* kMoneyType = "0";
    static constexpr const char* kLockedTitle = "交易锁定";
    static constexpr const char* kAnimationName = "fundStatusAnimation";
    static constexpr double kSlideSeconds = 10.0;
    // Shown when a failed answer brings no text of its own.
    static constexpr const char* kQueryFailedText = "资金查询失败";
    static constexpr const char* kImageSwitchOn = "trade/fund_switch_on";
    static constexpr const char* kImageSwitchOff = "trade/fund_switch_off";
    static constexpr const char* kImageBackground = "zixuntop1";
    // Where the trade frames put the bar.
    static inline const pf::Rect kFrame{280, -1, 745, 36};

    ZkFundStatusViewCtrller();
    ~ZkFundStatusViewCtrller() override;
    static std::shared_ptr<ZkFundStatusViewCtrller> initWithNibName_bundle(
        const std::string& nib = {}, const std::string& bundle = {});

    std::string className() const override { return "ZkFundStatusViewCtrller"; }

    void viewDidLoad() override;
    void setViewsFrame(const pf::Rect& frame);
    void setMarginAccount(bool margin) { _marginAccount = margin; }
    bool marginAccount() const { return _marginAccount; }
    // The futures frame's bar asks the futures counter in any edition.
    void setFuturesAccount(bool futures) { _futuresAccount = futures; }
    bool futuresAccount() const { return _futuresAccount; }

    // Shown: starts the slide cycle and asks for the figures once.
    void componentDidDisplay() override;
    // Gone: the cycle ends and no pending answer reaches the bar any more.
    void componentDidDisappear() override;
    void fundAccountQuery();
    void marginFundAccountQuery();
    void futureFundAccountQuery();
    // Takes the answers (and time-outs) of the bar's own pending queries; false for any other.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Keeps the function title and shows it unless the bar is locked.
    void setTitle(std::string title) override;
    void setLock(bool locked);
    void action_lockFundState(pf::Control* sender);

    void _loadFundFrameAnimation();
    void _afterEndAnimation();
    void animationDidStop_finished_context(const std::string& name, bool finished,
                                           const pf::Value& context);

    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 1;
    }

    const std::shared_ptr<ZkFundStatusView>& fundStatusView() const { return _fundStatusView; }
    const std::shared_ptr<pf::Label>& pageTitle() const { return _pageTitle; }
    const std::shared_ptr<pf::Button>& switchButton() const { return _switchButton; }
    const std::string& formerPageTitle() const { return _formerPageTitle; }
    float fundWidth() const { return _fundWidth; }
    bool switchOn() const { return _switchOn; }
    bool locked() const { return _bLocked; }
    bool animated() const { return _bAnimated; }
    bool cycling() const { return _cycleCtrl; }
    // The queries still waiting for their answer, by event id.
    struct PendingQuery {
        Query query = Query::Stock;
        int32_t subSystemNo = 0;
        int32_t functionId = 0;
    };
    const std::map<int32_t, PendingQuery>& pendingQueries() const { return pending_; }

private:
    template <class Packet>
    void sendQuery(Query query);
    void readAnswer(const PendingQuery& query, const std::shared_ptr<ZkNetEvent>& event);
    void startSlide(const std::string& name, const pf::Rect& to);

    std::shared_ptr<ZkFundStatusView> _fundStatusView;
    float _fundWidth = 0;
    std::shared_ptr<pf::Button> _switchButton;
    bool _switchOn = true;
    std::shared_ptr<pf::Label> _pageTitle;
    std::string _formerPageTitle;
    bool _bLocked = false;
    bool _bAnimated = false;
    bool _cycleCtrl = false;
    bool _marginAccount = false;
    bool _futuresAccount = false;
    std::map<int32_t, PendingQuery> pending_;
};
