#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkQuoteDatahead.h"

// One K-line bar (32 bytes): date, open, high, low, close, amount and volume (unsigned 32-bit)
// and the national debt ratio (signed). Prices are in thousandths. A plain value.
class ZkStockCompdayDataex {
public:
    static constexpr int32_t kLength = 32;

    // Reads one bar at the cursor when 32 bytes are left; none, cursor unmoved, otherwise.
    static std::optional<ZkStockCompdayDataex> initWithStream(ZkByteData& stream);
    // Appends the 32-byte wire form.
    void writeTo(ZkByteData& out) const;

    uint32_t getDate() const { return date_; }
    uint32_t date() const { return date_; }
    void setDate(uint32_t v) { date_ = v; }
    uint32_t getOpenPrice() const { return openPrice_; }
    uint32_t openPrice() const { return openPrice_; }
    void setOpenPrice(uint32_t v) { openPrice_ = v; }
    uint32_t getMaxPrice() const { return maxPrice_; }
    uint32_t maxPrice() const { return maxPrice_; }
    void setMaxPrice(uint32_t v) { maxPrice_ = v; }
    uint32_t getMinPrice() const { return minPrice_; }
    uint32_t minPrice() const { return minPrice_; }
    void setMinPrice(uint32_t v) { minPrice_ = v; }
    uint32_t getClosePrice() const { return closePrice_; }
    uint32_t closePrice() const { return closePrice_; }
    void setClosePrice(uint32_t v) { closePrice_ = v; }
    uint32_t getMoney() const { return money_; }
    uint32_t money() const { return money_; }
    void setMoney(uint32_t v) { money_ = v; }
    uint32_t getTotal() const { return total_; }
    uint32_t total() const { return total_; }
    void setTotal(uint32_t v) { total_ = v; }
    int32_t getNationalDebtRatio() const { return nationalDebtRatio_; }
    int32_t nationalDebtRatio() const { return nationalDebtRatio_; }
    void setNationalDebtRatio(int32_t v) { nationalDebtRatio_ = v; }

    friend bool operator==(const ZkStockCompdayDataex&, const ZkStockCompdayDataex&) = default;

private:
    uint32_t date_ = 0;
    uint32_t openPrice_ = 0;
    uint32_t maxPrice_ = 0;
    uint32_t minPrice_ = 0;
    uint32_t closePrice_ = 0;
    uint32_t money_ = 0;
    uint32_t total_ = 0;
    int32_t nationalDebtRatio_ = 0;
};

// The K-line answer: the head, the bar count (4, signed) and the bars, oldest first.
class ZkAnsDayData : public ZkAnswerData {
public:
    ZkAnsDayData() = default;
    // Reads the answer at the stream's cursor. Only whole bars are taken: an answer shorter than
    // its count gives the bars it holds, and readError says where it ended.
    explicit ZkAnsDayData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsDayData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsDayData>(std::move(stream));
    }

    // The answer body for these bars (the simulator's and the tests' writer).
    static ZkByteData toBytes(const ZkQuoteDatahead& head,
                              const std::vector<ZkStockCompdayDataex>& bars);

    // The number of bars held.
    int32_t getSize() const { return static_cast<int32_t>(bars_.size()); }
    const std::vector<ZkStockCompdayDataex>& getData() const { return bars_; }
    void addStockCompDayData(const ZkStockCompdayDataex& bar) { bars_.push_back(bar); }
    // Why the bars stopped short of the count the server gave, if they did.
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    std::vector<ZkStockCompdayDataex> bars_;
    std::optional<ZkReadError> readError_;
};
