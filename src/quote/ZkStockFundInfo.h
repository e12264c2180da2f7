#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"

// Capital and finance figures of one security, as the field answer gives them, with their texts
// ("--" where a figure is missing). Main thread.
class ZkStockFundInfo : public pf::Object {
public:
    ZkStockFundInfo() = default;
    ZkStockFundInfo(const ZkStockFundInfo&) = delete;
    ZkStockFundInfo& operator=(const ZkStockFundInfo&) = delete;

    // A fresh record with setValuesFrom(*this): the quarter is not copied.
    std::shared_ptr<ZkStockFundInfo> copyWithZone() const;
    // Takes the seven figures, not the quarter.
    void setValuesFrom(const ZkStockFundInfo& source);
    // The seven figures to 0; the quarter stays.
    void clear();

    // The five-day volume figure that the volume ratio divides by.
    float fiveDayVol() const { return fiveDayVol_; }
    void setFiveDayVol(float v) { fiveDayVol_ = v; }
    // Circulating and total shares, in units of 10,000 shares.
    float shares() const { return shares_; }
    void setShares(float v) { shares_ = v; }
    float totalShare() const { return totalShare_; }
    void setTotalShare(float v) { totalShare_ = v; }
    // Earnings per share up to the reported quarter.
    float eps() const { return eps_; }
    void setEps(float v) { eps_ = v; }
    // Net assets per share.
    float netAssert() const { return netAssert_; }
    void setNetAssert(float v) { netAssert_ = v; }
    // Price limits in thousandths.
    float upLimitPrice() const { return upLimitPrice_; }
    void setUpLimitPrice(float v) { upLimitPrice_ = v; }
    float downLimitPrice() const { return downLimitPrice_; }
    void setDownLimitPrice(float v) { downLimitPrice_ = v; }
    // Quarter of the latest report, 1 to 4.
    int32_t quarter() const { return quarter_; }
    void setQuarter(int32_t quarter) { quarter_ = quarter; }

    std::string liutongguben() const;
    std::string zongguben() const;
    std::string jingshouyi() const;
    std::string jingzichan() const;
    // Price-earnings ratio of a price in thousandths, the earnings scaled to a year. A quarter
    // outside 1..4 is first stored as 1.
    std::string shiyinglvOfNewPrice(int32_t price);
    // Price-book ratio of a price in thousandths.
    std::string shijinglvOfNewPrice(int32_t price) const;

private:
    float fiveDayVol_ = 0;
    float shares_ = 0;
    float totalShare_ = 0;
    float eps_ = 0;
    float netAssert_ = 0;
    float upLimitPrice_ = 0;
    float downLimitPrice_ = 0;
    int32_t quarter_ = 0;
};
