#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkIQuoteRequest.h"
#include "quote/ZkQuoteDatahead.h"

// One point of the investment chart: date, prices, money and volume figures, and four shape and
// colour pairs that say how to draw it. Main thread.
class ZkInvestDayData : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 52;

    ZkInvestDayData() = default;

    // Reads the 52-byte point at the cursor; false (fields and cursor as they were) when fewer
    // bytes are left.
    bool resolveDataStream(ZkByteData& stream);
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    // Appends the 52-byte wire form at the buffer's cursor.
    void writeTo(ZkByteData& out) const;

    int32_t date() const { return date_; }
    void setDate(int32_t v) { date_ = v; }
    int32_t openPrice() const { return openPrice_; }
    void setOpenPrice(int32_t v) { openPrice_ = v; }
    int32_t maxPrice() const { return maxPrice_; }
    void setMaxPrice(int32_t v) { maxPrice_ = v; }
    int32_t minPrice() const { return minPrice_; }
    void setMinPrice(int32_t v) { minPrice_ = v; }
    int32_t closePrice() const { return closePrice_; }
    void setClosePrice(int32_t v) { closePrice_ = v; }
    int32_t money() const { return money_; }
    void setMoney(int32_t v) { money_ = v; }
    int32_t total() const { return total_; }
    void setTotal(int32_t v) { total_ = v; }
    int32_t nationalDebtRatio() const { return nationalDebtRatio_; }
    void setNationalDebtRatio(int32_t v) { nationalDebtRatio_ = v; }
    uint8_t buttomShape() const { return buttomShape_; }
    void setButtomShape(uint8_t v) { buttomShape_ = v; }
    int32_t buttomColor() const { return buttomColor_; }
    void setButtomColor(int32_t v) { buttomColor_ = v; }
    uint8_t onLineShape() const { return onLineShape_; }
    void setOnLineShape(uint8_t v) { onLineShape_ = v; }
    int32_t onLineColor() const { return onLineColor_; }
    void setOnLineColor(int32_t v) { onLineColor_ = v; }
    uint8_t lineItemShape() const { return lineItemShape_; }
    void setLineItemShape(uint8_t v) { lineItemShape_ = v; }
    int32_t lineItemColor() const { return lineItemColor_; }
    void setLineItemColor(int32_t v) { lineItemColor_ = v; }
    uint8_t topShape() const { return topShape_; }
    void setTopShape(uint8_t v) { topShape_ = v; }
    int32_t topColor() const { return topColor_; }
    void setTopColor(int32_t v) { topColor_ = v; }

    friend bool operator==(const ZkInvestDayData& a, const ZkInvestDayData& b);

private:
    int32_t date_ = 0;
    int32_t openPrice_ = 0;
    int32_t maxPrice_ = 0;
    int32_t minPrice_ = 0;
    int32_t closePrice_ = 0;
    int32_t money_ = 0;
    int32_t total_ = 0;
    int32_t nationalDebtRatio_ = 0;
    uint8_t buttomShape_ = 0;
    int32_t buttomColor_ = 0;
    uint8_t onLineShape_ = 0;
    int32_t onLineColor_ = 0;
    uint8_t lineItemShape_ = 0;
    int32_t lineItemColor_ = 0;
    uint8_t topShape_ = 0;
    int32_t topColor_ = 0;
};

// The investment data answer: the data head, the point count (unsigned) and the points.
class ZkAnsInvestData : public ZkAnswerData {
public:
    using PointList = std::vector<std::shared_ptr<ZkInvestDayData>>;

    // Reads the answer at the stream's cursor. Only whole points are taken: an answer shorter
    // than its count gives the points it holds, and readError says where it ended.
    explicit ZkAnsInvestData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsInvestData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsInvestData>(std::move(stream));
    }

    const PointList& data() const { return data_; }
    int32_t getSize() const { return static_cast<int32_t>(data_.size()); }
    // The point count the answer announced.
    uint16_t announcedSize() const { return announced_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // The answer body for these points (the simulator's and the tests' writer); at most 65,535.
    // Its cursor stands at the end, as after any write; rewind it (seek) to read it back.
    static ZkByteData toBytes(const PointList& points, const ZkQuoteDatahead& head);

private:
    uint16_t announced_ = 0;
    PointList data_;
    std::optional<ZkReadError> readError_;
};
