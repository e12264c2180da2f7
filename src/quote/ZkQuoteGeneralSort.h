#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAskGeneralSort.h"
#include "quote/ZkQuotePacket.h"

// The general sort request (function 5003, head type 0): one general sort request; its answer is
// the general sort answer, read straight into ansData. Main thread.
class ZkQuoteGeneralSort : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5003;

    ZkQuoteGeneralSort() : ZkQuoteGeneralSort(kQuoteSubSystem, kFunctionId) {}
    // initWithSubSysNo_funId: the packet with its request record.
    ZkQuoteGeneralSort(int32_t subSystemNo, int32_t functionId);
    // The answer read from a received body.
    explicit ZkQuoteGeneralSort(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteGeneralSort> init() {
        return std::make_shared<ZkQuoteGeneralSort>();
    }
    static std::shared_ptr<ZkQuoteGeneralSort> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteGeneralSort>(std::move(body));
    }

    // The answer is read when the packet is made; this reads nothing.
    bool unpack(const std::shared_ptr<ZkByteData>&) override { return false; }

    void setMarketType(int16_t type);
    void setSortType(int16_t type);
    void setBegin(int16_t begin);
    void setCount(int16_t count);
    void setSortOrder(int8_t order);

    // The request record (none in a packet made from a received body).
    const std::shared_ptr<ZkAskGeneralSort>& askData() const { return askData_; }
    // The answer (none in a packet made for sending).
    const std::shared_ptr<ZkAnsGeneralSort>& getAnsGeneralData() const { return ansData_; }

private:
    std::shared_ptr<ZkAskGeneralSort> askData_;
    std::shared_ptr<ZkAnsGeneralSort> ansData_;
};
