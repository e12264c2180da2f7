#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkStockOtherData.h"

// One minute of the intraday trend (8 bytes): the price at that minute and the volume. A plain
// value.
class ZkPricevolItme {
public:
    static constexpr int32_t kLength = 8;

    // Reads one point at the cursor when 8 bytes are left; none, cursor unmoved, otherwise.
    static std::optional<ZkPricevolItme> initWithStream(ZkByteData& stream);
    void writeTo(ZkByteData& out) const;

    int32_t getNewPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    int32_t getTotal() const { return total_; }
    void setTotal(int32_t v) { total_ = v; }

    friend bool operator==(const ZkPricevolItme&, const ZkPricevolItme&) = default;

private:
    int32_t newPrice_ = 0;
    int32_t total_ = 0;
};

// The trend answer: the head, the point count (2), 2 reserved bytes, the other data (24), a
// 112-byte block holding the market record that the head's private key chooses, and the points
// in minute order. Main thread.
class ZkAnsTrendData : public ZkAnswerData {
public:
    // The real-time block is as long as the longest market record, whichever record it holds.
    static constexpr int32_t kRealtimeBlockLength = 112;

    ZkAnsTrendData() = default;
    // Reads the answer at the stream's cursor. Only whole points are taken: an answer shorter
    // than its count gives the points it holds, and readError says where it ended.
    explicit ZkAnsTrendData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsTrendData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsTrendData>(std::move(stream));
    }

    // A new, empty market record of the class that the block carries for a code type; none for
    // a market or exchange whose trend block holds no record known here.
    static std::shared_ptr<ZkBaseRealtimeData> createRecordWithType(int32_t codeType);

    // The answer body (the simulator's and the tests' writer). The block holds the record, zero
    // filled to 112 bytes; without a record it is 112 zero bytes.
    static ZkByteData toBytes(const ZkQuoteDatahead& head, const ZkStockOtherData& other,
                              const ZkBaseRealtimeData* record,
                              const std::vector<ZkPricevolItme>& points);

    // The number of points held.
    int32_t getSize() const { return size_; }
    void setSize(int32_t size) { size_ = size; }
    const std::shared_ptr<ZkStockOtherData>& getOtherData() const { return otherData_; }
    void setOtherData(std::shared_ptr<ZkStockOtherData> v) { otherData_ = std::move(v); }
    // The market record, or none.
    const std::shared_ptr<ZkBaseRealtimeData>& getRealTimeData() const { return realTimeData_; }
    void setRealTimeData(std::shared_ptr<ZkBaseRealtimeData> v) { realTimeData_ = std::move(v); }
    const std::vector<ZkPricevolItme>& getPriceVolItems() const { return points_; }
    // Also sets the size to the number of points.
    void setPriceVolItems(std::vector<ZkPricevolItme> points);
    // Drops the head (an empty one takes its place), the other data, the record and the points.
    void clearData();
    // Why the answer stopped short of what the server announced, if it did.
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    void readBody(ZkByteData& in);

    int32_t size_ = 0;
    std::shared_ptr<ZkStockOtherData> otherData_;
    std::shared_ptr<ZkBaseRealtimeData> realTimeData_;
    std::vector<ZkPricevolItme> points_;
    std::optional<ZkReadError> readError_;
};
