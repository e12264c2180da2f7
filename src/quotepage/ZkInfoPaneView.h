#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "quotepage/ZkLatestPriceView.h"

class ZkBaseRealtimeData;
class ZkFuturesRealtimeData;
class ZkHongKongRealtimeData;
class ZkIndexRealtimeData;
class ZkStockBasicInfo;
class ZkStockOtherData;
class ZkStockRealtimeData;
class ZkStockStaticInfo;

// A caption at the left end and a value at the right end.
class ZkTwoEndsView : public pf::View {
public:
    explicit ZkTwoEndsView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTwoEndsView"; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<pf::Label>& valueLabel() const { return valueLabel_; }
    void layoutSubviews() override;
    void clearData();

private:
    std::shared_ptr<pf::Label> infoLabel_;
    std::shared_ptr<pf::Label> valueLabel_;
};

// A bid or ask level: caption, price and volume; a button, so that a level can start an order.
class ZkTradeView : public pf::Button {
public:
    explicit ZkTradeView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTradeView"; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<pf::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<pf::Label>& volumeLabel() const { return volumeLabel_; }
    void layoutSubviews() override;
    void clearData();

private:
    std::shared_ptr<pf::Label> infoLabel_;
    std::shared_ptr<pf::Label> priceLabel_;
    std::shared_ptr<pf::Label> volumeLabel_;
};

// The one-pixel border of the right-hand column.
class ZkInfoBackView : public pf::View {
public:
    explicit ZkInfoBackView(const pf::Rect& frame = {}) : pf::View(frame) {}
    std::string className() const override { return "ZkInfoBackView"; }
    pf::Color lineColor() const { return lineColor_.value_or(pf::Color::white(1)); }
    void setLineColor(const pf::Color& color);
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

private:
    std::optional<pf::Color> lineColor_;
};

// The column of figures beside the charts: order pressure, bid and ask levels and the day's
// statistics, in one of five layouts by kind of security (0 index, 1 stock, 2 futures, 3 Hong
// Kong index, 4 Hong Kong stock). Every figure is formatted through the security's records.
// Main thread.
class ZkInfoPaneView : public pf::View {
public:
    explicit ZkInfoPaneView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInfoPaneView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkInfoPaneView"; }

    int32_t type() const { return type_; }
    void setType(int32_t type);
    const std::vector<std::shared_ptr<pf::View>>& objectArray() const { return objectArray_; }
    const std::shared_ptr<const ZkColorTable>& drawDictionary() const { return drawDictionary_; }
    void setDrawDictionary(std::shared_ptr<const ZkColorTable> colors) {
        drawDictionary_ = std::move(colors);
    }
    // White for a missing key.
    pf::Color colorForKey(const std::string& key) const;

    void generateIndexItems();
    void generateStockItems();
    void generateFutureItems();
    void generateHKIndexItems();
    void generateHKStockItems();
    void layoutSubviews() override;
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    void tradeBuy(ZkTradeView& sender);
    void tradeSell(ZkTradeView& sender);

    // Updates from the quote records.
    void updateDataFromStaticInfo(const std::shared_ptr<ZkStockStaticInfo>& info);
    void updateFromRealData_andOtherData_withStaticInfo(
        const std::shared_ptr<ZkBaseRealtimeData>& realtime,
        const std::shared_ptr<ZkStockOtherData>& other,
        const std::shared_ptr<ZkStockStaticInfo>& info);
    void clearData();

    const std::shared_ptr<ZkStockStaticInfo>& staticInfo() const { return staticInfo_; }
    void setStaticInfo(std::shared_ptr<ZkStockStaticInfo> info) { staticInfo_ = std::move(info); }
    const std::shared_ptr<ZkBaseRealtimeData>& baseRealtime() const { return baseRealtime_; }
    const std::shared_ptr<ZkStockOtherData>& otherData() const { return otherData_; }

    // The row of an item number, none outside the list or of the other kind.
    ZkTwoEndsView* twoEnds(size_t item) const;
    ZkTradeView* level(size_t item) const;

private:
    void generate(const std::vector<const char*>& captions, const std::vector<bool>& levels,
                  bool valueColour, bool dashes);
    void _updateFromOtherData_withBasicInfo(const ZkStockOtherData& other,
                                            const std::shared_ptr<ZkStockBasicInfo>& basic);
    void _updateFromRealData_withStaticInfo(const ZkBaseRealtimeData& record,
                                            ZkStockStaticInfo& info);
    void updateStockFromRealData_withStaticInfo(const ZkStockRealtimeData& r,
                                                ZkStockStaticInfo& info);
    void updateIndexFromRealData_withStaticInfo(const ZkIndexRealtimeData& r,
                                                ZkStockStaticInfo& info);
    void updateFutureFromRealData_withStaticInfo(const ZkFuturesRealtimeData& r,
                                                 ZkStockStaticInfo& info);
    void updateHkStockFromRealData_withStaticInfo(const ZkHongKongRealtimeData& r,
                                                  ZkStockStaticInfo& info);
    // Five levels a side: price and volume of each, sells above buys.
    using Levels = std::array<std::pair<int32_t, int32_t>, 5>;
    void writeLevels(const Levels& sells, const Levels& buys, ZkStockStaticInfo& info);
    // The order balance rows (委比, 委差) every layout starts with.
    void writeBalance(const ZkBaseRealtimeData& r, ZkStockStaticInfo& info);
    // A price row coloured by the close: by ruleP always, by ruleQ only once the price is known.
    void setPriceRuleP(size_t item, ZkStockStaticInfo& info, int32_t price);
    void setPriceRuleQ(size_t item, ZkStockStaticInfo& info, int32_t price);
    void setValue(size_t item, const std::string& text, std::optional<pf::Color> color);
    void setLevel(size_t item, const std::string& price, const pf::Color& priceColor,
                  const std::string& volume);
    pf::Color ruleP(const ZkStockStaticInfo& info, int32_t price) const;
    std::optional<pf::Color> ruleQ(const ZkStockStaticInfo& info, int32_t price) const;
    pf::Color ruleW(int32_t weicha) const;
    void order(ZkTradeView& sender, int32_t side);

    int32_t type_ = 0;
    std::vector<std::shared_ptr<pf::View>> objectArray_;
    std::shared_ptr<const ZkColorTable> drawDictionary_;
    std::shared_ptr<ZkStockStaticInfo> staticInfo_;
    std::shared_ptr<ZkBaseRealtimeData> baseRealtime_;
    std::shared_ptr<ZkStockOtherData> otherData_;
};
