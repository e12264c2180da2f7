#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkMarginSecuCreditNoticeViewDelegate {
public:
    virtual ~ZkMarginSecuCreditNoticeViewDelegate() = default;
    virtual void startSubmit() {}
};

// A modal box that lists a collateral transfer (security, quantity, both shareholder accounts and
// seats) and offers "确定" and "取消". It covers the whole key window and takes every touch while
// shown; "确定" tells the delegate once, then both buttons close it. The owner writes the texts.
// Main thread only.
class ZkMarginSecuCreditNoticeView : public pf::View {
public:
    ZkMarginSecuCreditNoticeView() : pf::View(pf::Rect{}) {}
    // The frame given is not used: the view takes the key window's (zero without one).
    static std::shared_ptr<ZkMarginSecuCreditNoticeView> initWithFrame(const pf::Rect& frame);

    void show();
    void hide();
    void confirmButtonPressed();
    void cancelButtonPressed() { hide(); }

    std::weak_ptr<ZkMarginSecuCreditNoticeViewDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkMarginSecuCreditNoticeViewDelegate> d) {
        _delegate = std::move(d);
    }
    const std::shared_ptr<pf::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<pf::Label>& stockCodeLabel() const { return _stockCodeLabel; }
    const std::shared_ptr<pf::Label>& stockNameLabel() const { return _stockNameLabel; }
    const std::shared_ptr<pf::Label>& stockCountLabel() const { return _stockCountLabel; }
    const std::shared_ptr<pf::Label>& fundAccountLabel() const { return _fundAccountLabel; }
    const std::shared_ptr<pf::Label>& seatNOLabel() const { return _seatNOLabel; }
    const std::shared_ptr<pf::Label>& creditFundAccountLabel() const {
        return _creditFundAccountLabel;
    }
    const std::shared_ptr<pf::Label>& creditSeatNOLabel() const { return _creditSeatNOLabel; }
    const std::shared_ptr<pf::View>& backgroundView() const { return _backgroundView; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return _cancelButton; }

private:
    void build();

    std::shared_ptr<pf::View> _backgroundView;
    std::shared_ptr<pf::Label> _titleLabel;
    std::shared_ptr<pf::Label> _stockCodeTitle, _stockCodeLabel;
    std::shared_ptr<pf::Label> _stockNameTitle, _stockNameLabel;
    std::shared_ptr<pf::Label> _stockCountTitle, _stockCountLabel;
    std::shared_ptr<pf::Label> _fundAccountTitle, _fundAccountLabel;
    std::shared_ptr<pf::Label> _seatNOTitle, _seatNOLabel;
    std::shared_ptr<pf::Label> _creditFundAccountTitle, _creditFundAccountLabel;
    std::shared_ptr<pf::Label> _creditSeatNOTitle, _creditSeatNOLabel;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Button> _cancelButton;
    std::weak_ptr<ZkMarginSecuCreditNoticeViewDelegate> _delegate;
};
