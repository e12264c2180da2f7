#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAskCustomSort.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"

// The custom sort request (function 5009, head type 0): one custom sort request, which carries
// its own codes and field ids; its answer is the custom sort answer, read straight into ansData.
// Main thread.
class ZkQuoteCustomSort : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5009;

    ZkQuoteCustomSort() : ZkQuoteCustomSort(kQuoteSubSystem, kFunctionId) {}
    // initWithSubSysNo_funId: the packet with its request record.
    ZkQuoteCustomSort(int32_t subSystemNo, int32_t functionId);
    // The answer read from a received body.
    explicit ZkQuoteCustomSort(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteCustomSort> init() {
        return std::make_shared<ZkQuoteCustomSort>();
    }
    static std::shared_ptr<ZkQuoteCustomSort> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteCustomSort>(std::move(body));
    }

    // The answer is read when the packet is made; this reads nothing.
    bool unpack(const std::shared_ptr<ZkByteData>&) override { return false; }

    void setMarketType(int16_t type);
    void setSortType(int16_t type);
    void setBegin(int16_t begin);
    void setCount(int16_t count);
    // The order flag, as its low 8 bits.
    void setSortOrder(int32_t order);
    void setColId(int32_t colId);
    void addCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo);
    void addFields(const std::vector<int32_t>& fieldIds);
    void addField(int32_t fieldId);

    // The request record (none in a packet made from a received body).
    const std::shared_ptr<ZkAskCustomSort>& askData() const { return askData_; }
    // The answer (none in a packet made for sending).
    const std::shared_ptr<ZkAnsCustomSort>& getAnsCustomSortData() const { return ansData_; }

private:
    std::shared_ptr<ZkAskCustomSort> askData_;
    std::shared_ptr<ZkAnsCustomSort> ansData_;
};
