#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/ViewController.h"
#include "quote/ZkCodeInfo.h"
#include "trade/frame/ZkStockTradeInfoView.h"

class ZkNetEvent;
class ZkStockBasicInfo;

// What an order page tells its quote panel when the user picks another security.
class ZkStockTradeInfoViewCtrllerDelegate {
public:
    virtual ~ZkStockTradeInfoViewCtrllerDelegate() = default;
    // Switches to the code (none: nothing changes).
    virtual void codeChange_AndType(const std::optional<std::string>& code, int32_t type) = 0;
};

// The quote panel beside an order form: for the current security one field request (109/5000)
// of the ten levels, the limits, the previous close, the latest price and the lot size, then the
// ten levels followed through real-time push. A tapped price goes to the delegate.
//
// Only figures of the current security are ever shown: a change of security or a reset drops the
// request in flight and the push of the earlier one, and shows "--" until the new answer comes;
// a failed or unreadable answer shows "--" too. Main thread only.
class ZkStockTradeInfoViewCtrller : public pf::ViewController,
                                    public ZkNetworkListener,
                                    public ZkAutoPushDataSource,
                                    public ZkAutoPushDelegate,
                                    public ZkStockTradeInfoViewCtrllerDelegate {
public:
    static constexpr int32_t kPushType = 101;
    static constexpr const char* kAlertTitle = "提示信息";
    static constexpr const char* kAlertButton = "确认";
    // The field ids asked, in the order they are sent.
    static constexpr std::array<int32_t, 25> kRequestFields = {53, 55, 57, 59, 61, 52, 54, 56, 58,
                                                               60, 63, 65, 67, 69, 71, 62, 64, 66,
                                                               68, 70, 4,  5,  2,  49, 72};

    ZkStockTradeInfoViewCtrller();
    ~ZkStockTradeInfoViewCtrller() override;
    // No security: "--" everywhere, nothing sent.
    static std::shared_ptr<ZkStockTradeInfoViewCtrller> initWithNibName_bundle(
        const std::string& nib = {}, const std::string& bundle = {});
    // With a non-empty code the security is set and its field request sent at once.
    static std::shared_ptr<ZkStockTradeInfoViewCtrller> initWithCode_AndType(
        const std::optional<std::string>& code, int32_t type);
    std::string className() const override { return "ZkStockTradeInfoViewCtrller"; }

    // The controller's view is the panel.
    void loadView() override;
    const std::shared_ptr<ZkStockTradeInfoView>& tradeInfoView() const { return _tradeInfoView; }
    // The panel's frame; its rows are placed by it.
    void setFrame(const pf::Rect& frame);
    void setDelegate(std::weak_ptr<ZkStockTradeInfoDelegate> delegate);

    // Switches to the record's security and asks for it; none resets the panel to "--".
    void updateWithStockBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info);
    void codeChange_AndType(const std::optional<std::string>& code, int32_t type) override;

    // The latest price of the last field answer for the current security, thousandths (0 none).
    int32_t getNewPrice() const { return _newPrice; }
    bool alert() const { return _alert; }
    void setAlert(bool alert) { _alert = alert; }
    // The current security (empty code when none).
    const ZkCodeInfo& codeInfo() const { return *_codeInfo; }

    // Sends the field request of the current security; nothing without a code.
    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The new day's previous close and limits, asked as when the security is chosen.
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 1;
    }

private:
    // Makes the security current: the earlier one's request and push dropped, and, when it is
    // another security, the panel and the cached prices cleared.
    void switchTo(const std::string& code, int32_t type);
    void dropRequestAndPush();
    void clearFigures();
    std::shared_ptr<ZkStockBasicInfo> basicInfo() const;

    std::shared_ptr<ZkStockTradeInfoView> _tradeInfoView;
    // Replaced, never changed in place: the push layer keeps the records it was given.
    std::shared_ptr<ZkCodeInfo> _codeInfo = std::make_shared<ZkCodeInfo>();
    int32_t _laseClosePrice = 0;
    int32_t _hand = 0;
    int32_t _newPrice = 0;
    bool _alert = false;
};
