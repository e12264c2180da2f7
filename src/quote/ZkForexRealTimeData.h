#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkBaseRealtimeData.h"

// The foreign-exchange record. Main thread.
class ZkForexRealTimeData : public ZkBaseRealtimeData {
public:
    static constexpr int32_t kLength = 28;

    ZkForexRealTimeData() = default;
    // Reads the record at the cursor when 28 bytes are left; otherwise none, cursor unmoved.
    static std::shared_ptr<ZkForexRealTimeData> initWithStream(ZkByteData& stream) {
        if (stream.getUReadCount() < kLength) return nullptr;
        auto r = std::make_shared<ZkForexRealTimeData>();
        r->readFrom(stream);
        return r;
    }

    int32_t getLength() const override { return kLength; }
    void readFrom(ZkByteData& in) override { visit(*this, ZkQuoteFieldReader{in}); }
    void writeTo(ZkByteData& out) const override { visit(*this, ZkQuoteFieldWriter{out}); }

    int32_t mCount() const { return mCount_; }
    int32_t getMCount() const { return mCount_; }
    void setMCount(int32_t v) { mCount_ = v; }

private:
    // The wire fields in order.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        f(s.open_);
        f(s.maxPrice_);
        f(s.minPrice_);
        f(s.newPrice_);
        f(s.buyPrice1_);
        f(s.sellPrice1_);
        f(s.mCount_);
    }

    int32_t mCount_ = 0;
};
