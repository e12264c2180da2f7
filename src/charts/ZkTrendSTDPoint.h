#pragma once

#include <cstdint>
#include <memory>

// One minute of the intraday trend: the minute, its latest price (thousandths), the volume traded
// in it, the index trend and the average price (the lead line for the lead indexes). Main thread.
class ZkTrendSTDPoint {
public:
    int time() const { return time_; }
    void setTime(int v) { time_ = v; }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    int32_t volume() const { return volume_; }
    void setVolume(int32_t v) { volume_ = v; }
    double trend() const { return trend_; }
    void setTrend(double v) { trend_ = v; }
    double avgPrice() const { return avgPrice_; }
    void setAvgPrice(double v) { avgPrice_ = v; }

    void setValuesFromPoint(const ZkTrendSTDPoint& other) { *this = other; }
    std::shared_ptr<ZkTrendSTDPoint> copyWithZone() const {
        auto copy = std::make_shared<ZkTrendSTDPoint>();
        copy->setValuesFromPoint(*this);
        return copy;
    }

private:
    int time_ = 0;
    int32_t newPrice_ = 0;
    int32_t volume_ = 0;
    double trend_ = 0;
    double avgPrice_ = 0;
};
