/*
 * Maps a code type to the market record that goes with it, and computes order imbalance and
 * difference from the level-1 volumes. kindOf sorts the type by market, then by kind within the
 * stock market; the length lookup and the factory both switch on its answer, so a new record class
 * has to be added in all three places. weibi and weicha pass the volumes to two static helpers,
 * which return the no-value marks when the volumes sum to zero.
 */
#include "quote/ZkBaseRealtimeData.h"

#include "quote/ZkCodeInfo.h"
#include "quote/ZkForexRealTimeData.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

enum class Kind { kNone, kUnknown, kStock, kIndex, kHongKong, kFutures, kForex };

// Stock kind 0 is the index and kind 14 carries no record; every other stock kind shares the stock
// record. kNone and kUnknown differ only for getLengthWithType, which answers 0 and -1;
// createWithType returns null for both.
Kind kindOf(int32_t codeType) {
    switch (ZkCodeInfo::getMarketWithType(codeType)) {
        case ZkCodeInfo::kMarketStock:
            switch (ZkCodeInfo::getKindWithType(codeType)) {
                case 0:
                    return Kind::kIndex;
                case 14:
                    return Kind::kNone;
                default:
                    return Kind::kStock;
            }
        case ZkCodeInfo::kMarketHongKong:
            return Kind::kHongKong;
        case ZkCodeInfo::kMarketFutures:
        case ZkCodeInfo::kMarketFutures2:
            return Kind::kFutures;
        case ZkCodeInfo::kMarketForex:
            return Kind::kForex;
        default:
            return Kind::kUnknown;
    }
}

}  // namespace

int32_t ZkBaseRealtimeData::getLengthWithType(int32_t codeType) {
    switch (kindOf(codeType)) {
        case Kind::kNone:
            return 0;
        case Kind::kUnknown:
            return -1;
        case Kind::kStock:
            return ZkStockRealtimeData::kLength;
        case Kind::kIndex:
            return ZkIndexRealtimeData::kLength;
        case Kind::kHongKong:
            return ZkHongKongRealtimeData::kLength;
        case Kind::kFutures:
            return ZkFuturesRealtimeData::kLength;
        case Kind::kForex:
            return ZkForexRealTimeData::kLength;
    }
    return -1;
}

std::shared_ptr<ZkBaseRealtimeData> ZkBaseRealtimeData::createWithType(int32_t codeType) {
    switch (kindOf(codeType)) {
        case Kind::kStock:
            return std::make_shared<ZkStockRealtimeData>();
        case Kind::kIndex:
            return std::make_shared<ZkIndexRealtimeData>();
        case Kind::kHongKong:
            return std::make_shared<ZkHongKongRealtimeData>();
        case Kind::kFutures:
            return std::make_shared<ZkFuturesRealtimeData>();
        case Kind::kForex:
            return std::make_shared<ZkForexRealTimeData>();
        case Kind::kNone:
        case Kind::kUnknown:
            break;
    }
    return nullptr;
}

float ZkBaseRealtimeData::weibi() const {
    return weibiOf(buyCount1_, sellCount1_);
}

int32_t ZkBaseRealtimeData::weicha() const {
    return weichaOf(buyCount1_, sellCount1_);
}

// The 32-bit counts arrive widened to 64 bits, so their sum cannot overflow. Bid 300 and ask 100
// give 200 / 400 = 0.5.
float ZkBaseRealtimeData::weibiOf(int64_t buy, int64_t sell) {
    if (buy + sell == 0) return kNoWeibi;
    return static_cast<float>(static_cast<double>(buy - sell) / static_cast<double>(buy + sell));
}

int32_t ZkBaseRealtimeData::weichaOf(int64_t buy, int64_t sell) {
    if (buy + sell == 0) return kNoWeicha;
    // Volumes near the 32-bit limits wrap, as 32-bit arithmetic would.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(buy - sell)));
}
