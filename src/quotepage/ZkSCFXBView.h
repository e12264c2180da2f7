#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/View.h"
#include "quote/ZkAnsInvestData.h"

class ZkStockBasicInfo;

// The investment data chart of the Shanghai composite index: one coloured bar per record, dots
// on the marked records, a price scale, the first and last dates, a dashed grid, and a cross-hair
// with the record's figures while a finger is on it. It asks for its series each time it is
// displayed. Main thread.
class ZkSCFXBView : public pf::View, public ZkNetworkListener {
public:
    using DataList = ZkAnsInvestData::PointList;

    explicit ZkSCFXBView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkSCFXBView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkSCFXBView>(frame);
    }
    ~ZkSCFXBView() override;
    std::string className() const override { return "ZkSCFXBView"; }

    void componentDidDisplay() { sendRequest(); }
    void componentDidDisappear();
    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void updateWithDataArray(const DataList& list);

    static pf::Color colorWithIntValue(int32_t value);
    static std::string stringOfDate(int32_t date);

    const DataList& dataArray() const { return dataArray_; }
    void setDataArray(const DataList& list) { updateWithDataArray(list); }
    pf::Color borderColor() const { return borderColor_.value_or(pf::Color::black()); }
    void setBorderColor(const pf::Color& c) { borderColor_ = c; }
    int32_t months() const { return months_; }
    void setMonths(int32_t m) { months_ = m; }
    int32_t pillarWidth() const { return pillarWidth_; }
    int32_t focusIndex() const { return focusIndex_; }
    int32_t upLimit() const { return upLimit_; }
    int32_t downLimit() const { return downLimit_; }

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    void drawPriceCalInRect_withRowNumber_context(const pf::Rect& r, int32_t rows, pf::Graphics& g);
    void drawTimeCalInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawBoundsInRect_innerLine_context(const pf::Rect& r, int32_t inner, pf::Graphics& g);
    void drawInvestDataInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawFocusPriceLineInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawInfoInRect_context(const pf::Rect& r, pf::Graphics& g);

    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

private:
    void _checkDataRange();
    void focusAt(const pf::TouchSet& touches);
    double yOf(const pf::Rect& area, int32_t price) const;
    double xOf(const pf::Rect& area, size_t i) const;
    // The focus clamped to the last record, or none.
    std::optional<size_t> focused();

    DataList dataArray_;
    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    int32_t pillarWidth_ = 1;
    int32_t focusIndex_ = -1;
    int32_t upLimit_ = 0;
    int32_t downLimit_ = 0;
    int32_t months_ = 12;
    std::optional<pf::Color> borderColor_;
};
