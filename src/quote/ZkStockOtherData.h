#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkQuoteCodec.h"

// The 24 bytes that follow the code record of every real-time record: the trading minute and
// second, and the volumes of the latest trade and of trades at the ask and at the bid. Main thread.
class ZkStockOtherData : public pf::Object {
public:
    static constexpr int32_t kLength = 24;

    ZkStockOtherData() = default;
    // Reads 24 bytes at the cursor when 24 are left; otherwise none, cursor unmoved.
    static std::shared_ptr<ZkStockOtherData> initWithStream(ZkByteData& stream);
    // Reads 24 bytes at the cursor; fields past the end of the data read 0.
    void readFrom(ZkByteData& in) { visit(*this, ZkQuoteFieldReader{in}); }
    // Appends the 24-byte wire form.
    void writeTo(ZkByteData& out) const { visit(*this, ZkQuoteFieldWriter{out}); }
    // An older 22-byte form (time, current, outside, inside, data1, data2, most significant byte
    // first, no second); kept for completeness, never sent.
    ZkByteData toByteStream() const;
    int32_t getLength() const { return kLength; }

    int16_t getTime() const { return time_; }
    int16_t time() const { return time_; }
    void setTime(int16_t v) { time_ = v; }
    uint16_t getSecond() const { return second_; }
    uint16_t second() const { return second_; }
    void setSecond(uint16_t v) { second_ = v; }
    int32_t getCurrent() const { return current_; }
    int32_t currentHand() const { return current_; }
    void setCurrent(int32_t v) { current_ = v; }
    int32_t getOutside() const { return outside_; }
    int32_t outSide() const { return outside_; }
    void setOutside(int32_t v) { outside_ = v; }
    int32_t getInside() const { return inside_; }
    int32_t inSide() const { return inside_; }
    void setInside(int32_t v) { inside_ = v; }
    int32_t getData1() const { return data1_; }
    void setData1(int32_t v) { data1_ = v; }
    int32_t getData2() const { return data2_; }
    void setData2(int32_t v) { data2_ = v; }

private:
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        f(s.time_);
        f(s.second_);
        f(s.current_);
        f(s.outside_);
        f(s.inside_);
        f(s.data1_);
        f(s.data2_);
    }

    int16_t time_ = 0;
    uint16_t second_ = 0;
    int32_t current_ = 0;
    int32_t outside_ = 0;
    int32_t inside_ = 0;
    int32_t data1_ = 0;
    int32_t data2_ = 0;
};
