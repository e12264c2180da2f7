#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class ZkQuoteFieldPacket;
class ZkRealtimeData;
class ZkStockBasicInfo;

// What an order page hears from its quote panel: the price the user tapped, as shown (with the
// security's decimals), or an empty text for a place without a price.
class ZkStockTradeInfoDelegate {
public:
    virtual ~ZkStockTradeInfoDelegate() = default;
    virtual void priceChange(const std::string& price) { (void)price; }
};

// One level of the order book in the panel: caption, price and volume. A button, so that a tap
// hands its price on.
class ZkTradePlateTopView : public pf::Button {
public:
    explicit ZkTradePlateTopView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTradePlateTopView"; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<pf::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<pf::Label>& volumeLabel() const { return volumeLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::Label> infoLabel_;
    std::shared_ptr<pf::Label> priceLabel_;
    std::shared_ptr<pf::Label> volumeLabel_;
};

// One summary price of the panel (latest, limit-up, previous close, limit-down): caption and
// value. A button, so that a tap hands its price on.
class ZkTradePlateBottomView : public pf::Button {
public:
    explicit ZkTradePlateBottomView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTradePlateBottomView"; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<pf::Label>& valueLabel() const { return valueLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::Label> infoLabel_;
    std::shared_ptr<pf::Label> valueLabel_;
};

// The order quote panel: the five ask levels (index 0 "卖五" to 4 "卖一"), the five bid levels
// (5 "买一" to 9 "买五") and four summary prices (10 "现价", 11 "涨停", 12 "昨收", 13 "跌停").
// Prices are thousandths, written through the security's record; "--" where there is none.
// Main thread only.
class ZkStockTradeInfoView : public pf::Button {
public:
    static constexpr size_t kPlaceCount = 14;
    static constexpr size_t kLevelCount = 10;
    static constexpr const char* kClrPriceRise = "KeyForClrPriceRise";
    static constexpr const char* kClrPriceStable = "KeyForClrPriceStable";
    static constexpr const char* kClrPriceFall = "KeyForClrPriceFall";
    static constexpr const char* kClrValues = "KeyForClrValues";
    static constexpr const char* kNoValue = "--";

    using ColorMap = std::map<std::string, pf::Color>;

    explicit ZkStockTradeInfoView(const pf::Rect& frame = {});
    // The panel with its fourteen places, taking taps.
    static std::shared_ptr<ZkStockTradeInfoView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkStockTradeInfoView"; }

    // Places the fourteen rows in the new frame (only once they are all there).
    void setFrame(const pf::Rect& frame) override;
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    void drawLine_To(pf::Graphics& g, pf::Point from, pf::Point to);

    void _generateStockItems();
    // From a field answer, read under info's code; nothing without info.
    void updateDataWithFieldPacket_andBasicInfo(const std::shared_ptr<ZkQuoteFieldPacket>& packet,
                                                const std::shared_ptr<ZkStockBasicInfo>& info);
    // The ten levels from a pushed record; the summary prices stay.
    void updateDataWithRealPacket_andBasicInfo(const std::shared_ptr<ZkRealtimeData>& record,
                                               const std::shared_ptr<ZkStockBasicInfo>& info);
    // "--" everywhere (the rows made first when there are none).
    void updateDataWithDefault();
    void updateDataWithDefaultData();

    // White for a key the map does not hold.
    pf::Color colorForKey(const std::string& key) const;
    // A tap on one of the fourteen places.
    void pricePressed(pf::Control& sender);

    const ColorMap& drawDictionary() const { return _drawDictionary; }
    void setDrawDictionary(ColorMap colors) { _drawDictionary = std::move(colors); }
    std::weak_ptr<ZkStockTradeInfoDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkStockTradeInfoDelegate> delegate) {
        _delegate = std::move(delegate);
    }

    const std::vector<std::shared_ptr<pf::Button>>& objectArray() const { return _objectArray; }
    // The row of a level index (0-9) or the cell of a summary index (10-13); none otherwise.
    ZkTradePlateTopView* level(size_t index) const;
    ZkTradePlateBottomView* summary(size_t index) const;
    // The price (or value) text shown at an index, "<none>" outside the places.
    std::string priceTextAt(size_t index) const;

private:
    void setLevel(size_t index, int32_t price, int32_t volume, ZkStockBasicInfo& info);
    pf::Color priceColor(const ZkStockBasicInfo& info, int32_t price) const;

    std::vector<std::shared_ptr<pf::Button>> _objectArray;
    ColorMap _drawDictionary;
    std::weak_ptr<ZkStockTradeInfoDelegate> _delegate;
};
