/*
 * Describes a futures quote as 24 fields in wire order, 13 of them declared here and the others
 * inherited. The static visit hands the fields one by one to a callable, so the same list can
 * serve any operation that walks the record. The accessors only move single values: no setter
 * checks a range or updates a related field.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkRealtimeRecord.h"

// The futures record: prices, volume, open interest, settlement, limits and position changes.
// It carries no traded amount. Main thread.
class ZkFuturesRealtimeData : public ZkRealtimeRecord<ZkFuturesRealtimeData, 96> {
public:
    ZkFuturesRealtimeData() = default;

    int32_t getPreSettlingPrice() const { return preSettlingPrice_; }
    void setPreSettlingPrice(int32_t v) { preSettlingPrice_ = v; }
    int32_t getNewSettlingPrice() const { return newSettlingPrice_; }
    void setNewSettlingPrice(int32_t v) { newSettlingPrice_ = v; }
    // This is a field of its own on the wire, apart from newPrice_ and from preCloseingPrice_,
    // which comes last in the record.
    int32_t getCloseingPrice() const { return closeingPrice_; }
    void setCloseingPrice(int32_t v) { closeingPrice_ = v; }
    // Highest and lowest are sent separately from maxPrice_ and minPrice_; nothing here derives
    // one pair from the other or keeps them in step.
    int32_t getHighestPrice() const { return highestPrice_; }
    void setHighestPrice(int32_t v) { highestPrice_ = v; }
    int32_t getLowestPrice() const { return lowestPrice_; }
    void setLowestPrice(int32_t v) { lowestPrice_ = v; }
    int32_t getRaisingLimit() const { return raisingLimit_; }
    void setRaisingLimit(int32_t v) { raisingLimit_ = v; }
    int32_t getLimitDown() const { return limitDown_; }
    void setLimitDown(int32_t v) { limitDown_ = v; }
    int32_t getPreOpenInterest() const { return preOpenInterest_; }
    void setPreOpenInterest(int32_t v) { preOpenInterest_ = v; }
    int32_t getOpenLongPosition() const { return openLongPosition_; }
    void setOpenLongPosition(int32_t v) { openLongPosition_ = v; }
    int32_t getCloseLongPosition() const { return closeLongPosition_; }
    void setCloseLongPosition(int32_t v) { closeLongPosition_ = v; }
    int32_t getOpenShortPosition() const { return openShortPosition_; }
    void setOpenShortPosition(int32_t v) { openShortPosition_ = v; }
    int32_t getCloseShortPosition() const { return closeShortPosition_; }
    void setCloseShortPosition(int32_t v) { closeShortPosition_ = v; }
    int32_t getPreCloseingPrice() const { return preCloseingPrice_; }
    void setPreCloseingPrice(int32_t v) { preCloseingPrice_ = v; }

private:
    // visit is private, so the base class needs this friendship to call it.
    friend class ZkRealtimeRecord<ZkFuturesRealtimeData, 96>;

    // The wire fields in order.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        // The order of these calls is the layout. With 24 fields of four bytes, making the 96
        // given to the base class, preSettlingPrice_ starts at byte 40 and preCloseingPrice_ at
        // byte 92. Swapping two lines would exchange their values without any compile error.
        f(s.open_);
        f(s.maxPrice_);
        f(s.minPrice_);
        f(s.newPrice_);
        f(s.total_);
        f(s.openInterest_);
        f(s.buyPrice1_);
        f(s.buyCount1_);
        f(s.sellPrice1_);
        f(s.sellCount1_);
        f(s.preSettlingPrice_);
        f(s.newSettlingPrice_);
        f(s.closeingPrice_);
        f(s.highestPrice_);
        f(s.lowestPrice_);
        f(s.raisingLimit_);
        f(s.limitDown_);
        // The inherited hand_ sits between the limits and the position fields, so the wire order
        // is not the declaration order of the members below.
        f(s.hand_);
        f(s.preOpenInterest_);
        f(s.openLongPosition_);
        f(s.closeLongPosition_);
        f(s.openShortPosition_);
        f(s.closeShortPosition_);
        f(s.preCloseingPrice_);
    }

    int32_t preSettlingPrice_ = 0;
    int32_t newSettlingPrice_ = 0;
    int32_t closeingPrice_ = 0;
    int32_t highestPrice_ = 0;
    int32_t lowestPrice_ = 0;
    int32_t raisingLimit_ = 0;
    int32_t limitDown_ = 0;
    int32_t preOpenInterest_ = 0;
    int32_t openLongPosition_ = 0;
    int32_t closeLongPosition_ = 0;
    int32_t openShortPosition_ = 0;
    int32_t closeShortPosition_ = 0;
    int32_t preCloseingPrice_ = 0;
};
