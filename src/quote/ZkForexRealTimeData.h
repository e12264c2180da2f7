/*
 * Lays out a foreign-exchange quote as seven fields in wire order, six inherited and one, mCount_,
 * of its own.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkRealtimeRecord.h"

// The foreign-exchange record. Main thread.
class ZkForexRealTimeData : public ZkRealtimeRecord<ZkForexRealTimeData, 28> {
public:
    ZkForexRealTimeData() = default;

    int32_t mCount() const { return mCount_; }
    int32_t getMCount() const { return mCount_; }
    void setMCount(int32_t v) { mCount_ = v; }

private:
    friend class ZkRealtimeRecord<ZkForexRealTimeData, 28>;

    // The wire fields in order.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        // Seven fields of four bytes make the 28 given to the base class, so adding or dropping
        // one changes both.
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
