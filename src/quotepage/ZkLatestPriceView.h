#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"

class ZkStockBasicInfo;

// Colour tables by key, as the quote page hands them to its widgets.
using ZkColorTable = std::map<std::string, pf::Color>;

// The latest price with its change and change percent, coloured by the price's direction; a tap
// on a stock opens a quick buy at the shown price. Main thread.
class ZkLatestPriceView : public pf::Control {
public:
    explicit ZkLatestPriceView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkLatestPriceView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkLatestPriceView"; }
    std::vector<std::string> accessibleTexts() const override {
        return {latestPrice(), latestChange(), latestAmplitude()};
    }

    // "--" when empty.
    std::string latestPrice() const { return orDashes(latestPrice_); }
    void setLatestPrice(const std::string& text);
    std::string latestChange() const { return orDashes(latestChange_); }
    void setLatestChange(const std::string& text);
    std::string latestAmplitude() const { return orDashes(latestAmplitude_); }
    void setLatestAmplitude(const std::string& text);
    pf::Color textColor() const { return textColor_.value_or(pf::Color::white(1)); }
    void setTextColor(const pf::Color& color);
    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    void setBasicInfo(std::shared_ptr<ZkStockBasicInfo> info) { basicInfo_ = std::move(info); }

    // The price in thousandths, formatted through the record; colours from the table.
    void updatePrice_with_andDictionary(int32_t price,
                                        const std::shared_ptr<ZkStockBasicInfo>& record,
                                        const ZkColorTable& colors);
    void tradeBuy();

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    // A colour of a table, white when the key is missing.
    static pf::Color colorOf(const ZkColorTable& colors, const std::string& key);

private:
    static std::string orDashes(const std::string& s) { return s.empty() ? "--" : s; }

    std::string latestPrice_;
    std::string latestChange_;
    std::string latestAmplitude_;
    std::optional<pf::Color> textColor_;
    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
};
