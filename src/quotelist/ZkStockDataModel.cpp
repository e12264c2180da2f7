/*
 * Flattens a real-time record into the plain numbers one list row works with. The market record
 * and the other data are read independently, so either can be missing without holding back the
 * other.
 */
#include "quotelist/ZkStockDataModel.h"

#include "quote/ZkRealtimeData.h"

void ZkStockDataModel::reset() {
    open_ = maxPrice_ = minPrice_ = newPrice_ = 0;
    buyPrice1_ = sellPrice1_ = buyCount1_ = sellCount1_ = 0;
    total_ = 0;
    totalAmount_ = 0;
    time_ = 0;
    current_ = outSide_ = inSide_ = second_ = 0;
    openInterest_ = nationDebtratio_ = hand_ = 0;
}

void ZkStockDataModel::setRealTimeData(const std::shared_ptr<ZkRealtimeData>& record) {
    // Clearing comes before the null check, so a null record wipes the prices and volumes instead
    // of leaving those of an earlier record. openInterest_ and nationDebtratio_ have no source
    // below and stay 0.
    reset();
    if (!record) return;
    if (const auto& market = record->realTimeData()) {
        open_ = market->openPrice();
        maxPrice_ = market->maxPrice();
        minPrice_ = market->minPrice();
        newPrice_ = market->newPrice();
        buyPrice1_ = market->buyPrice1();
        buyCount1_ = market->buyCount1();
        sellPrice1_ = market->sellPrice1();
        sellCount1_ = market->sellCount1();
        total_ = market->total();
        totalAmount_ = market->totalAmount();
    }
    if (const auto& other = record->stockOtherData()) {
        time_ = other->time();
        current_ = other->currentHand();
        outSide_ = other->outSide();
        inSide_ = other->inSide();
        second_ = other->second();
    }
    if (const auto& market = record->realTimeData()) {
        hand_ = market->hand();
        weibi_ = market->weibi();
        weicha_ = static_cast<float>(market->weicha());
    }
}
