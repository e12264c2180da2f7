#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockOtherData.h"

// One real-time quote record: the code record (8), the other data (24) and the market record that
// the code type chooses (0 to 112 bytes), as real-time answers and quote pushes carry it.
// Main thread.
class ZkRealtimeData : public pf::Object {
public:
    static constexpr int32_t kFixedLength = ZkCodeInfo::kLength + ZkStockOtherData::kLength;

    ZkRealtimeData() = default;
    ZkRealtimeData(std::shared_ptr<ZkCodeInfo> codeInfo, std::shared_ptr<ZkStockOtherData> other,
                   std::shared_ptr<ZkBaseRealtimeData> market)
        : codeinfo_(std::move(codeInfo)),
          otherData_(std::move(other)),
          realTimeData_(std::move(market)) {}

    // Reads one record at the cursor. Gives none, and sets error, when the bytes of a whole record
    // are not there (the cursor then stays where it was). A record of a market that has no
    // real-time record here comes back without a market record and with error set as well: its
    // length is unknown, so nothing after it can be read in step.
    static std::shared_ptr<ZkRealtimeData> read(ZkByteData& stream,
                                                std::optional<ZkReadError>& error);
    // The same read, without the reason.
    static std::shared_ptr<ZkRealtimeData> initWithStream(ZkByteData& stream);

    // Appends the record's wire form (an empty code record or other data when missing).
    void writeTo(ZkByteData& out) const;
    // 32 + the market record's length.
    int32_t getLength() const;

    const std::shared_ptr<ZkCodeInfo>& getCodeInfo() const { return codeinfo_; }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeinfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeinfo_ = std::move(v); }
    const std::shared_ptr<ZkStockOtherData>& getOtherData() const { return otherData_; }
    const std::shared_ptr<ZkStockOtherData>& stockOtherData() const { return otherData_; }
    void setOtherData(std::shared_ptr<ZkStockOtherData> v) { otherData_ = std::move(v); }
    // The market record, or none.
    const std::shared_ptr<ZkBaseRealtimeData>& getData() const { return realTimeData_; }
    const std::shared_ptr<ZkBaseRealtimeData>& realTimeData() const { return realTimeData_; }
    void setData(std::shared_ptr<ZkBaseRealtimeData> v) { realTimeData_ = std::move(v); }

private:
    std::shared_ptr<ZkCodeInfo> codeinfo_;
    std::shared_ptr<ZkStockOtherData> otherData_;
    std::shared_ptr<ZkBaseRealtimeData> realTimeData_;
};
