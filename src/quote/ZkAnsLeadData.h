#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteDatahead.h"

// One minute of the lead line (16 bytes): index value, volume, the lead indicator, the rise and
// fall trends (unsigned 16-bit on the wire) and 2 reserved bytes. A plain value.
class ZkStockLeadData {
public:
    static constexpr int32_t kLength = 16;

    // Reads one point at the cursor when 16 bytes are left; none, cursor unmoved, otherwise.
    static std::optional<ZkStockLeadData> initWithStream(ZkByteData& stream);
    // Appends the 16-byte wire form (the trends as their low 16 bits).
    void writeTo(ZkByteData& out) const;

    int32_t getNewprice() const { return newPrice_; }
    void setNewprice(int32_t v) { newPrice_ = v; }
    int32_t getTotal() const { return total_; }
    void setTotal(int32_t v) { total_ = v; }
    int16_t getLead() const { return lead_; }
    void setLead(int16_t v) { lead_ = v; }
    int32_t getRiseTrend() const { return riseTrend_; }
    void setRiseTrend(int32_t v) { riseTrend_ = v; }
    int32_t getFallTrend() const { return fallTrend_; }
    void setFallTrend(int32_t v) { fallTrend_ = v; }

    friend bool operator==(const ZkStockLeadData&, const ZkStockLeadData&) = default;

private:
    int32_t newPrice_ = 0;
    int32_t total_ = 0;
    int16_t lead_ = 0;
    int32_t riseTrend_ = 0;
    int32_t fallTrend_ = 0;
};

// The lead answer: the head, the index record (80), the point count (2, signed), 2 reserved bytes
// and the lead points in minute order. Main thread.
class ZkAnsLeadData : public ZkAnswerData {
public:
    ZkAnsLeadData() = default;
    // Reads the answer at the stream's cursor. Only whole points are taken: an answer shorter
    // than its count gives the points it holds, and readError says where it ended.
    explicit ZkAnsLeadData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsLeadData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsLeadData>(std::move(stream));
    }

    // The answer body (the simulator's and the tests' writer); a missing index record is written
    // as 80 zero bytes.
    static ZkByteData toBytes(const ZkQuoteDatahead& head, const ZkIndexRealtimeData* index,
                              const std::vector<ZkStockLeadData>& points);

    // The number of points held.
    int32_t getSize() const { return static_cast<int32_t>(points_.size()); }
    const std::vector<ZkStockLeadData>& getDatas() const { return points_; }
    // The index record, or none when the answer ended before it.
    const std::shared_ptr<ZkIndexRealtimeData>& getRealData() const { return index_; }
    // Drops the head (an empty one takes its place), the index record and the points.
    void clearData();
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    std::shared_ptr<ZkIndexRealtimeData> index_;
    std::vector<ZkStockLeadData> points_;
    std::optional<ZkReadError> readError_;
};
