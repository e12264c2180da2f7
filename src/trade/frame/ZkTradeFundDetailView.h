#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkTradeDetailView;

// The fund detail panel of the fund order pages: given a fund code it asks the stock counter for
// the fund's information (7413) and shows the name, the code and eight labelled values. Only the
// answer to the latest request is shown, so a slow answer for a code typed before cannot replace
// the one asked for now. Main thread only.
class ZkTradeFundDetailView : public pf::View, public ZkNetworkListener {
public:
    static constexpr const char* kNoInformation = "未得到信息";
    static constexpr double kFontSize = 12;
    static constexpr double kTitleHeight = 32;
    static constexpr int32_t kRowNameWidth = 110;

    explicit ZkTradeFundDetailView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeFundDetailView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTradeFundDetailView>(frame);
    }
    ~ZkTradeFundDetailView() override;
    std::string className() const override { return "ZkTradeFundDetailView"; }

    void setFrame(const pf::Rect& frame) override;
    // Sends the fund information query for the code with the current account's login columns.
    void setFundCode(const std::string& fundCode);
    // Shows the answer to the latest query; true.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // Empties the labels and the rows; the detail view stays.
    void clearDetailView();

    const std::shared_ptr<pf::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<pf::Label>& subTitleLabel() const { return _subTitleLabel; }
    // None until the first answer.
    const std::shared_ptr<ZkTradeDetailView>& detailView() const { return _detailView; }

private:
    void _reLayoutSubview();
    void showAnswer(ZkNetEvent& event);

    std::shared_ptr<pf::Label> _titleLabel;
    std::shared_ptr<pf::Label> _subTitleLabel;
    std::shared_ptr<ZkTradeDetailView> _detailView;
    // The event id of the latest query; 0 before the first.
    int32_t pendingEventId_ = 0;
};
