#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkAskDDXData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"

// The DDX request (function 5008, head type 0): one DDX request; its answer is the DDX answer,
// read straight into ansData. Main thread.
class ZkQuoteDDXData : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5008;

    ZkQuoteDDXData() : ZkQuoteDDXData(kQuoteSubSystem, kFunctionId) {}
    // initWithSubSysNo_funId: the packet with its request record.
    ZkQuoteDDXData(int32_t subSystemNo, int32_t functionId);
    // The answer read from a received body.
    explicit ZkQuoteDDXData(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteDDXData> init() { return std::make_shared<ZkQuoteDDXData>(); }
    static std::shared_ptr<ZkQuoteDDXData> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteDDXData>(std::move(body));
    }

    // The answer is read when the packet is made; this reads nothing.
    bool unpack(const std::shared_ptr<ZkByteData>&) override { return false; }

    void setCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo);

    // The request record (none in a packet made from a received body).
    const std::shared_ptr<ZkAskDDXData>& askData() const { return askData_; }
    const std::shared_ptr<ZkAnsDDXData>& getAnsDDXData() const { return ansData_; }
    // The answer's DDX record, or none.
    std::shared_ptr<ZkDDXData> getResultDDXData() const {
        return ansData_ ? ansData_->ddxData() : nullptr;
    }

private:
    std::shared_ptr<ZkAskDDXData> askData_;
    std::shared_ptr<ZkAnsDDXData> ansData_;
};
