#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"

// One row of a general sort (44 bytes): the name (24, UTF-8), the code record, previous close,
// latest price and the value sorted by. A plain value.
class ZkGeneralSortData {
public:
    static constexpr int32_t kNameWidth = 24;
    static constexpr int32_t kLength = 44;

    // Reads one row at the cursor when 44 bytes are left; none, cursor unmoved, otherwise.
    static std::optional<ZkGeneralSortData> initWithStream(ZkByteData& stream);
    // Appends the 44-byte wire form (a missing code record as 8 zero bytes; the name cut to 24
    // bytes at a character boundary).
    void writeTo(ZkByteData& out) const;

    const std::string& stockName() const { return stockName_; }
    void setStockName(std::string v) { stockName_ = std::move(v); }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    int32_t preClose() const { return preClose_; }
    void setPreClose(int32_t v) { preClose_ = v; }
    int32_t value() const { return value_; }
    void setValue(int32_t v) { value_ = v; }

    // Equal values, code records compared by value.
    friend bool operator==(const ZkGeneralSortData& a, const ZkGeneralSortData& b);

private:
    std::string stockName_;
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    int32_t newPrice_ = 0;
    int32_t preClose_ = 0;
    int32_t value_ = 0;
};

// The general sort answer: the head, the row count (2), 2 reserved bytes and the rows. The rows
// are taken only when the bytes after the count are exactly the rows announced: a page of a
// ranking is all or nothing. Main thread.
class ZkAnsGeneralSort : public ZkAnswerData {
public:
    // Counts above this are refused.
    static constexpr int32_t kMaxRows = 10000;

    ZkAnsGeneralSort() = default;
    explicit ZkAnsGeneralSort(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsGeneralSort> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsGeneralSort>(std::move(stream));
    }

    // The answer body (the simulator's and the tests' writer).
    static ZkByteData toBytes(const ZkQuoteDatahead& head,
                              const std::vector<ZkGeneralSortData>& rows);

    // The number of rows held.
    int32_t getGeneralSortSize() const { return rows_ ? static_cast<int32_t>(rows_->size()) : 0; }
    // The rows in order; none when the count was refused (above 10000, or the answer ended
    // before it), empty when the rows did not fill the answer exactly.
    const std::optional<std::vector<ZkGeneralSortData>>& getGeneralSortData() const {
        return rows_;
    }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    std::optional<std::vector<ZkGeneralSortData>> rows_;
    std::optional<ZkReadError> readError_;
};
