/*
 * Computes both order-balance figures from the record's total bid and ask volumes.
 */
#include "quote/ZkIndexRealtimeData.h"

float ZkIndexRealtimeData::weibi() const {
    return weibiOf(buyCount_, sellCount_);
}

int32_t ZkIndexRealtimeData::weicha() const {
    return weichaOf(buyCount_, sellCount_);
}
