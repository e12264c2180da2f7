/*
 * Holds one block of flow figures and converts it to and from bytes. A private template, visit,
 * walks the fields in wire order; readFrom hands it a reader and writeTo a writer, so both
 * directions share one field list and cannot drift apart. The figures are plain values: nothing
 * here computes a sum or a net from the others, so whoever fills a block must set them
 * consistently.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkQuoteCodec.h"

// The money and volume flows of one order size in a capital-flow record (64 bytes): eight floats
// of money, then eight 32-bit volumes. A field ending in Sum is the running total of the one
// before it; net is in minus out. Main thread.
class ZkCapitalFlowDetailData : public pf::Object {
public:
    // Sixteen four-byte fields, 16 x 4 = 64. A field added to visit must raise this, since
    // ZkCapitalFlowStruct builds its record length from it: 38 + 5 x 64 = 358.
    static constexpr int32_t getSize() { return 64; }

    ZkCapitalFlowDetailData() = default;
    // Reads 64 bytes at the cursor when 64 are left; otherwise none, cursor unmoved.
    static std::shared_ptr<ZkCapitalFlowDetailData> initWithStream(ZkByteData& stream);
    // Makes no length check of its own; both initWithStream callers test the length first.
    void readFrom(ZkByteData& in) { visit(*this, ZkQuoteFieldReader{in}); }
    void writeTo(ZkByteData& out) const { visit(*this, ZkQuoteFieldWriter{out}); }

    float getAmountEven() const { return amountEven_; }
    void setAmountEven(float v) { amountEven_ = v; }
    float getAmountEvenSum() const { return amountEvenSum_; }
    void setAmountEvenSum(float v) { amountEvenSum_ = v; }
    float getAmountIn() const { return amountIn_; }
    void setAmountIn(float v) { amountIn_ = v; }
    float getAmountInSum() const { return amountInSum_; }
    void setAmountInSum(float v) { amountInSum_ = v; }
    float getAmountOut() const { return amountOut_; }
    void setAmountOut(float v) { amountOut_ = v; }
    float getAmountOutSum() const { return amountOutSum_; }
    void setAmountOutSum(float v) { amountOutSum_ = v; }
    float getNetAmount() const { return netAmount_; }
    void setNetAmount(float v) { netAmount_ = v; }
    float getNetAmountSum() const { return netAmountSum_; }
    void setNetAmountSum(float v) { netAmountSum_ = v; }
    int32_t getNetVolume() const { return netVolume_; }
    void setNetVolume(int32_t v) { netVolume_ = v; }
    int32_t getNetVolumeSum() const { return netVolumeSum_; }
    void setNetVolumeSum(int32_t v) { netVolumeSum_ = v; }
    int32_t getVolueEven() const { return volueEven_; }
    void setVolueEven(int32_t v) { volueEven_ = v; }
    int32_t getVolumeEvenSum() const { return volumeEvenSum_; }
    void setVolumeEvenSum(int32_t v) { volumeEvenSum_ = v; }
    int32_t getVolumeIn() const { return volumeIn_; }
    void setVolumeIn(int32_t v) { volumeIn_ = v; }
    int32_t getVolumeInSum() const { return volumeInSum_; }
    void setVolumeInSum(int32_t v) { volumeInSum_ = v; }
    int32_t getVolumeOut() const { return volumeOut_; }
    void setVolumeOut(int32_t v) { volumeOut_ = v; }
    int32_t getVolumeOutSum() const { return volumeOutSum_; }
    void setVolumeOutSum(int32_t v) { volumeOutSum_ = v; }

private:
    // Self is deduced as const from writeTo and non-const from readFrom, so the writer gets const
    // fields and the reader assignable ones. The call order is the byte order: amountEven_ sits at
    // offset 0, netVolume_ at offset 32.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        f(s.amountEven_);
        f(s.amountEvenSum_);
        f(s.amountIn_);
        f(s.amountInSum_);
        f(s.amountOut_);
        f(s.amountOutSum_);
        f(s.netAmount_);
        f(s.netAmountSum_);
        // The volumes start with net while the money floats end with it; giving both halves the
        // same order would put values in the wrong fields.
        f(s.netVolume_);
        f(s.netVolumeSum_);
        f(s.volueEven_);
        f(s.volumeEvenSum_);
        f(s.volumeIn_);
        f(s.volumeInSum_);
        f(s.volumeOut_);
        f(s.volumeOutSum_);
    }

    float amountEven_ = 0;
    float amountEvenSum_ = 0;
    float amountIn_ = 0;
    float amountInSum_ = 0;
    float amountOut_ = 0;
    float amountOutSum_ = 0;
    float netAmount_ = 0;
    float netAmountSum_ = 0;
    int32_t netVolume_ = 0;
    int32_t netVolumeSum_ = 0;
    int32_t volueEven_ = 0;
    int32_t volumeEvenSum_ = 0;
    int32_t volumeIn_ = 0;
    int32_t volumeInSum_ = 0;
    int32_t volumeOut_ = 0;
    int32_t volumeOutSum_ = 0;
};
