#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkStockBasicInfo;

// A one-line strip for trade pages: a security's name, its latest price, change and change in
// per cent, the three values coloured by rise or fall against the previous close. Nothing shows
// until both a security and a price above 0 are known. Main thread only.
class ZkTradeStockInfoView : public pf::View {
public:
    static constexpr double kHeight = 22;
    static constexpr double kFontSize = 12;
    static constexpr const char* kNone = "--";

    explicit ZkTradeStockInfoView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeStockInfoView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTradeStockInfoView>(frame);
    }
    std::string className() const override { return "ZkTradeStockInfoView"; }

    // Keeps the record when it is another one, then redisplays.
    void setParser(const std::shared_ptr<ZkStockBasicInfo>& info);
    // Keeps a different price (thousandths of the price unit) and redisplays.
    void setNewPrice(int32_t price);
    // Prices of 0 or below are no prices: they change nothing.
    void updateWithNewPrice(int32_t price);
    // Back to "--" in the stable colour, with no price.
    void clearContent();
    // Shows the record's texts for the price, when there are both.
    void displayContent();

    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    void setBasicInfo(std::shared_ptr<ZkStockBasicInfo> info) { basicInfo_ = std::move(info); }
    int32_t newPrice() const { return newPrice_; }

    const std::shared_ptr<pf::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<pf::Label>& priceHint() const { return priceHint_; }
    const std::shared_ptr<pf::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<pf::Label>& changeHint() const { return changeHint_; }
    const std::shared_ptr<pf::Label>& changeLabel() const { return changeLabel_; }
    const std::shared_ptr<pf::Label>& amplitudeHint() const { return amplitudeHint_; }
    const std::shared_ptr<pf::Label>& amplitudeLabel() const { return amplitudeLabel_; }
    const pf::Color& riseColor() const { return riseColor_; }
    const pf::Color& fallColor() const { return fallColor_; }
    const pf::Color& stableColor() const { return stableColor_; }

private:
    std::shared_ptr<pf::Label> addLabel(const pf::Rect& frame, const std::string& text,
                                        bool shrinks);
    void colourValues(const pf::Color& color);

    std::shared_ptr<pf::Label> nameLabel_;
    std::shared_ptr<pf::Label> priceHint_;
    std::shared_ptr<pf::Label> priceLabel_;
    std::shared_ptr<pf::Label> changeHint_;
    std::shared_ptr<pf::Label> changeLabel_;
    std::shared_ptr<pf::Label> amplitudeHint_;
    std::shared_ptr<pf::Label> amplitudeLabel_;
    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    int32_t newPrice_ = 0;
    pf::Color riseColor_;
    pf::Color fallColor_;
    pf::Color stableColor_;
};

// An empty view, kept for trade pages that share items; it adds nothing to the platform's view.
class ZkTradeShareItems : public pf::View {
public:
    using pf::View::View;
    std::string className() const override { return "ZkTradeShareItems"; }
};
