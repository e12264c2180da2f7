#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkQuotePacket.h"
#include "quote/ZkRealtimeData.h"

// A pushed body of real-time records (function 101), only ever read: type (2), reserved (2),
// size (2), then the records. It has no data head. Main thread.
class ZkQuoteAutoPush : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 101;
    static constexpr int16_t kTypeRealtime = 101;

    // Reads the pushed body; nothing is read without one.
    explicit ZkQuoteAutoPush(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteAutoPush> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteAutoPush>(std::move(body));
    }

    // The body of a push of these records, its cursor at the start.
    static ZkByteData toBytes(const std::vector<std::shared_ptr<ZkRealtimeData>>& records,
                              int16_t type = kTypeRealtime);

    // Reads type and size and, for type 101, the records; true when all size records were read.
    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;
    // The record loop: true once size records are read; when the bytes run out first (or a record
    // of a market without a real-time record stops the read), size drops to the records read.
    bool dealRealTimeWithData(ZkByteData& stream);

    // The records (empty when none were pushed or the type was not 101).
    const std::vector<std::shared_ptr<ZkRealtimeData>>& getAutoPushData() const {
        return datalist_;
    }
    bool hasAutoPushData() const { return hasList_; }
    int16_t getType() const { return type_; }
    uint16_t getSize() const { return size_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

private:
    int16_t type_ = 0;
    uint16_t size_ = 0;
    std::vector<std::shared_ptr<ZkRealtimeData>> datalist_;
    bool hasList_ = false;
    std::optional<ZkReadError> readError_;
};
