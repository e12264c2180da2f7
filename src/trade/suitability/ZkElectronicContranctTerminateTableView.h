#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"
#include "trade/frame/ZkTradeCommonTableView.h"

class ZkNetEvent;

// The cash-fund contracts the customer may terminate (103/7439, filtered to the signed cash
// funds), each row with its "解约" button in a column locked at the right edge. A press asks
// "是否解约？", then blocks the screen (with the configured termination prompt, when there is one)
// and sends 7437 with `ofcash_status` "1". The screen is unblocked when the answer comes, when
// the request cannot go out and when the user declines the prompt. One termination at a time.
// Main thread only.
class ZkElectronicContranctTerminateTableView : public ZkTradeCommonTableView {
public:
    static constexpr const char* kClassName = "ZkElectronicContranctTerminateTableView";
    static constexpr int32_t kSenderTerminate = 101;
    static constexpr int kTagConfirm = 1;
    static constexpr int kTagResult = 2;
    static constexpr int kTagPrompt = 8;
    static constexpr const char* kButtonTitle = "解约";
    static constexpr const char* kConfirmText = "是否解约？";
    static constexpr const char* kPromptKey = "econtract_cancel_prompt";
    static constexpr const char* kNotSent = "网络连接不可用，解约请求未发送";

    explicit ZkElectronicContranctTerminateTableView(const pf::Rect& frame)
        : ZkTradeCommonTableView(frame) {}
    ~ZkElectronicContranctTerminateTableView() override;
    std::string className() const override { return kClassName; }

    static std::shared_ptr<ZkElectronicContranctTerminateTableView> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    // The registered creator: the parameter is the send-parameter dictionary (or none).
    static std::shared_ptr<ZkElectronicContranctTerminateTableView> createWithParam(
        const pf::Value& param);

    void layoutSubviews() override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void refreshTableDate() override;
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tradeTableView_button_clickedWithRow_andColumn(pf::View& grid, pf::Button& button, int row,
                                                        int column) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    // False when nothing went out (a termination already pending, or the connection down).
    bool sendAgree_fundCompany(const std::string& fundCode, const std::string& fundCompany);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void responseForAgree(const std::shared_ptr<ZkNetEvent>& event);

    const std::string& fundCode() const { return fundCode_; }
    const std::string& fundCompany() const { return fundCompany_; }
    const std::string& fundName() const { return fundName_; }
    const std::string& ofundType() const { return ofundType_; }
    bool terminationPending() const { return pendingEvent_.has_value(); }

private:
    class AlertRelay;
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, int tag);
    void unblock();

    std::string fundCode_;
    std::string fundCompany_;
    std::string fundName_;
    std::string ofundType_;
    std::optional<int32_t> pendingEvent_;
    bool blocking_ = false;
    std::shared_ptr<AlertRelay> relay_;
};
