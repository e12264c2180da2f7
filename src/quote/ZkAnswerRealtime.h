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
#include "quote/ZkRealtimeData.h"

// The real-time answer: the head, size (2), reserved (2) and size real-time records. Main thread.
class ZkAnswerRealtime : public ZkAnswerData {
public:
    ZkAnswerRealtime() = default;
    // initWithStream_inOffset (stream, 0).
    explicit ZkAnswerRealtime(std::shared_ptr<ZkByteData> stream)
        : ZkAnswerRealtime(std::move(stream), 0) {}
    // The head read offset bytes after the cursor, then size, reserved and the records.
    ZkAnswerRealtime(std::shared_ptr<ZkByteData> stream, int32_t offset);
    static std::shared_ptr<ZkAnswerRealtime> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnswerRealtime>(std::move(stream));
    }
    static std::shared_ptr<ZkAnswerRealtime> initWithStream_inOffset(
        std::shared_ptr<ZkByteData> stream, int32_t offset) {
        return std::make_shared<ZkAnswerRealtime>(std::move(stream), offset);
    }

    // The body of an answer holding these records (size is their number), its cursor at the
    // start.
    static ZkByteData toBytes(const ZkQuoteDatahead& head,
                              const std::vector<std::shared_ptr<ZkRealtimeData>>& records,
                              uint16_t reserved = 0);

    const std::vector<std::shared_ptr<ZkRealtimeData>>& getRealTimeDatas() const {
        return realTimeDataList_;
    }
    // The number of records held: a body that ends early, or meets a market without a real-time
    // record, holds the whole records before that point, and size says how many.
    uint16_t getSize() const { return size_; }
    void setSize(uint16_t size) { size_ = size; }
    uint16_t getReserved() const { return reserved_; }
    void addRealTimeData(std::shared_ptr<ZkRealtimeData> record);
    // The first record whose code record is that very record.
    std::shared_ptr<ZkRealtimeData> getRealTimeDataWithCodeInfo(
        const std::shared_ptr<ZkCodeInfo>& codeInfo) const;
    // The first record whose code is that text.
    std::shared_ptr<ZkRealtimeData> getRealTimeDataWithCode(const std::string& code) const;
    // Why the records stopped short of the count the server gave, if they did.
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    uint16_t size_ = 0;
    uint16_t reserved_ = 0;
    std::vector<std::shared_ptr<ZkRealtimeData>> realTimeDataList_;
    std::optional<ZkReadError> readError_;
};
