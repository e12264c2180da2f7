#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkStockBasicInfo;

// One line of the index ticker: name, latest value and signed change per cent, coloured by
// direction.
class ZkIndexMarqueeItemView : public pf::View {
public:
    explicit ZkIndexMarqueeItemView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkIndexMarqueeItemView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkIndexMarqueeItemView>(frame);
    }
    std::string className() const override { return "ZkIndexMarqueeItemView"; }

    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    void setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info);
    void updateWithNewPrice(int32_t price);
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t price) { newPrice_ = price; }

    const std::shared_ptr<pf::Label>& stockName() const { return stockName_; }
    const std::shared_ptr<pf::Label>& price() const { return price_; }
    const std::shared_ptr<pf::Label>& amplitude() const { return amplitude_; }

private:
    std::shared_ptr<pf::Label> stockName_;
    std::shared_ptr<pf::Label> price_;
    std::shared_ptr<pf::Label> amplitude_;
    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    int32_t newPrice_ = 0;
};

// The menu bars' ticker of the configured indexes (`home_indexs`, or a built-in list): two lines
// at a time, the next two sliding in every 4 seconds; one field request, then pushed quotes; a
// fresh request after each wrap-around and after nine pushes without an open price. Main thread
// only.
class ZkIndexMarqueeView : public pf::View,
                           public ZkNetworkListener,
                           public ZkAutoPushDataSource,
                           public ZkAutoPushDelegate {
public:
    static constexpr const char* kDefaultIndexes =
        "4352-1A0001,4608-2A01,4352-1A0002,4608-399005,4608-399006,4352-1B0300,17665-IF0001";
    static constexpr double kRollPeriod = 4.0;
    static constexpr double kAnimationDuration = 2.0;
    static constexpr int32_t kSenderId = 100;
    static constexpr const char* kAnimationId = "marqueeAnimation";

    explicit ZkIndexMarqueeView(const pf::Rect& frame) : pf::View(frame) {}
    ~ZkIndexMarqueeView() override;
    static std::shared_ptr<ZkIndexMarqueeView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkIndexMarqueeView"; }

    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void beginRoll();
    void endRoll();
    void rollToNext(pf::Timer* timer);
    void animationDidStop_finished_context(const std::string& animationId, bool finished,
                                           const pf::Value& context);
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The lines' previous closes of the new day, asked as after a wrap-around.
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;
    void setTimer(const std::shared_ptr<pf::Timer>& timer);
    const std::shared_ptr<pf::Timer>& timer() const { return timer_; }
    void _loadIndexesCodes();
    void _resetStatus();

    const std::vector<std::shared_ptr<ZkIndexMarqueeItemView>>& itemArray() const {
        return itemArray_;
    }
    int32_t focusIndex() const { return focusIndex_; }
    int32_t openError() const { return openError_; }

private:
    std::shared_ptr<pf::Timer> timer_;
    std::vector<std::shared_ptr<ZkIndexMarqueeItemView>> itemArray_;
    std::map<std::string, std::shared_ptr<ZkIndexMarqueeItemView>> itemDic_;
    int32_t focusIndex_ = 0;
    int32_t openError_ = 0;
};
