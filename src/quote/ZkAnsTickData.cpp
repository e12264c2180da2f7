/*
 * Builds ticks from two sources, the tick answer and pushed real-time records, and writes the
 * answer form. The wire carries only cumulative volume, so a tick's own volume is the difference
 * from the tick before it, and its buy or sell mark is judged against that same tick. Ticks must
 * therefore be handled oldest first. Both sources use the same two static helpers or the same
 * arithmetic, which keeps their results alike.
 */
#include "quote/ZkAnsTickData.h"

#include <algorithm>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

// Cumulative volumes near the 32-bit limits wrap, as the 32-bit fields would.
int32_t difference(int32_t later, int32_t earlier) {
    // Signed overflow is undefined in C++, so the subtraction is done unsigned: from 2147483647 to
    // -2147483648 the result is 1.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

}  // namespace

std::optional<ZkStockTickData> ZkStockTickData::initWithStream(ZkByteData& stream) {
    if (!C::hasBytes(stream, kLength)) return std::nullopt;
    ZkStockTickData tick;
    tick.time_ = C::getI16(stream);
    tick.buyOrSell_ = C::getU8(stream);
    tick.second_ = C::getU8(stream);
    tick.price_ = C::getI32(stream);
    tick.volume2_ = C::getI32(stream);
    tick.buyprice_ = C::getI32(stream);
    tick.sellprice_ = C::getI32(stream);
    tick.chicang_ = C::getI32(stream);
    return tick;
}

ZkStockTickData ZkStockTickData::initWithRealtimeData(const ZkRealtimeData& record) {
    ZkStockTickData tick;
    // A record may lack either part; the fields of a missing part stay 0.
    if (const auto& other = record.getOtherData()) {
        tick.time_ = other->getTime();
        tick.second_ = static_cast<uint8_t>(other->getSecond());
    }
    if (const auto& market = record.getData()) {
        tick.price_ = market->getNewPrice();
        tick.buyprice_ = market->getBuyPrice1();
        tick.sellprice_ = market->getSellPrice1();
        tick.volume2_ = market->getTotal();
    }
    return tick;
}

ZkStockTickData ZkStockTickData::initWithRealtimeData_andPreTickData(
    const ZkRealtimeData& record, const ZkStockTickData* previous) {
    ZkStockTickData tick = initWithRealtimeData(record);
    if (const auto& market = record.getData()) tick.chicang_ = market->getOpenInterest();
    // A cumulative 1500 after 1200 gives the tick 300 of its own; with no previous tick it gets
    // all 1500.
    tick.volume_ = previous ? difference(tick.volume2_, previous->volume2_) : tick.volume2_;
    SetBuyOrSellUsePreTickdata_ForCurTickdata(previous, tick);
    return tick;
}

void ZkStockTickData::writeTo(ZkByteData& out) const {
    C::putI16(out, time_);
    C::putU8(out, buyOrSell_);
    C::putU8(out, second_);
    for (int32_t v : {price_, volume2_, buyprice_, sellprice_, chicang_}) C::putI32(out, v);
}

void ZkStockTickData::SetBuyOrSellUsePreTickdata_ForCurTickdata(const ZkStockTickData* previous,
                                                                ZkStockTickData& current) {
    if (!previous) {
        current.buyOrSell_ = kSell;
        return;
    }
    // With a previous bid of 100 and ask of 102, a price of 101 lies inside the spread and is
    // judged by its own ask: 101 makes it a buy, 103 a sell. A price of 102 is not inside, reaches
    // the previous ask and is a buy.
    const ZkStockTickData& reference =
        previous->buyprice_ < current.price_ && current.price_ < previous->sellprice_ ? current
                                                                                      : *previous;
    // An ask of 0 would be reached by any price from 0 up, so it is ruled out and gives a sell.
    const bool buy = reference.sellprice_ != 0 && current.price_ >= reference.sellprice_;
    current.buyOrSell_ = buy ? kBuy : kSell;
}

void ZkStockTickData::setVolumeUsePreTickdata_ForCurTickdata(const ZkStockTickData* previous,
                                                             ZkStockTickData* current) {
    if (!previous || !current) return;
    current->volume_ = difference(current->volume2_, previous->volume2_);
}

ZkAnsTickData::ZkAnsTickData(std::shared_ptr<ZkByteData> stream) : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (getError() != 0) {
        readError_ = ZkReadError{"data head cut short", in.getReadCount()};
        return;
    }
    // Created before the count is read, so a missing count gives an empty list, while an
    // incomplete head gives no list.
    ticks_.emplace();
    if (!C::hasBytes(in, 2)) {
        readError_ = ZkReadError{"tick count cut short", in.getReadCount()};
        return;
    }
    const uint16_t declared = C::getU16(in);
    // An empty answer ends after the count. The 2 reserved bytes are tested only past this point,
    // or it would be reported as cut short.
    if (declared == 0) return;
    if (!C::hasBytes(in, 2)) {
        readError_ = ZkReadError{"tick count cut short", in.getReadCount()};
        return;
    }
    C::skip(in, 2);
    auto& ticks = *ticks_;
    ticks.reserve(C::recordsThatFit(in, declared, ZkStockTickData::kLength));
    for (uint16_t i = 0; i < declared; ++i) {
        auto tick = ZkStockTickData::initWithStream(in);
        if (!tick) {
            readError_ = ZkReadError{
                pf::text::format("answer holds %u of %u ticks", static_cast<unsigned>(i),
                                 static_cast<unsigned>(declared)),
                in.getReadCount()};
            return;
        }
        // Nothing precedes the first tick, so its whole cumulative volume becomes its own and its
        // mark stays as received.
        if (ticks.empty()) {
            tick->setVolume(tick->getVolume2());
        } else {
            // Replaces the mark read from the wire. The previous tick is used through a pointer
            // into the vector, so this must come before push_back, which may move the elements.
            ZkStockTickData::SetBuyOrSellUsePreTickdata_ForCurTickdata(&ticks.back(), *tick);
            ZkStockTickData::setVolumeUsePreTickdata_ForCurTickdata(&ticks.back(), &*tick);
        }
        ticks.push_back(*tick);
    }
}

ZkByteData ZkAnsTickData::toBytes(const ZkQuoteDatahead& head,
                                  const std::vector<ZkStockTickData>& ticks) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    C::putU16(out, static_cast<uint16_t>(ticks.size()));
    if (!ticks.empty()) C::putU16(out, 0);
    // A tick's own volume is not written; the constructor works it out again from the cumulative
    // ones.
    for (const auto& t : ticks) t.writeTo(out);
    return out;
}
