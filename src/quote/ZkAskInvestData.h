#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The item of the investment data request: the security and the period, begin, count and cycle
// (months) words. Built on the thread that sends it.
class ZkAskInvestData : public pf::Object, public ZkIQuoteRequest {
public:
    // The length the item declares, from which the ask's item count is computed (5). Servers
    // take the item from the bytes themselves, so the count stays as they know it although the
    // item writes fewer bytes.
    static constexpr int32_t kDeclaredLength = 36;
    // What the item writes: the code record (when set) and four words.
    static constexpr int32_t kWordsLength = 8;

    ZkAskInvestData() = default;
    static std::shared_ptr<ZkAskInvestData> init() { return std::make_shared<ZkAskInvestData>(); }
    // Reads the item at the cursor (the server's side) from the bytes left, not from the ask's
    // count word: 16 or more bytes hold the code record and the words, 8 to 15 the words alone.
    // None, with the reason in error when one is given, for fewer than 8.
    static std::shared_ptr<ZkAskInvestData> initWithStream(ZkByteData& stream,
                                                           ZkReadError* error = nullptr);

    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> code) { codeInfo_ = std::move(code); }
    int16_t period() const { return period_; }
    void setPeriod(int16_t v) { period_ = v; }
    int16_t begin() const { return begin_; }
    void setBegin(int16_t v) { begin_ = v; }
    int16_t count() const { return count_; }
    void setCount(int16_t v) { count_ = v; }
    int16_t cycle() const { return cycle_; }
    void setCycle(int16_t months) { cycle_ = months; }

    // The code record (left out when none is set), then period, begin, count and cycle.
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kDeclaredLength; }

private:
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    int16_t period_ = 0;
    int16_t begin_ = 0;
    int16_t count_ = 0;
    int16_t cycle_ = 0;
};
