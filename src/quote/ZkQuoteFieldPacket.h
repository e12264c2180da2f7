#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuotePacket.h"

// The field request (function 5000): code records added with addReqData and one byte per field
// id added with addReqField; its answer is the field answer. Main thread.
class ZkQuoteFieldPacket : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 5000;
    static constexpr uint16_t kReqType = 0x040F;

    ZkQuoteFieldPacket();
    // The field answer read from a received body.
    explicit ZkQuoteFieldPacket(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteFieldPacket> init() {
        return std::make_shared<ZkQuoteFieldPacket>();
    }
    static std::shared_ptr<ZkQuoteFieldPacket> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteFieldPacket>(std::move(body));
    }

    // The field answer, or none for a packet made for sending.
    const std::shared_ptr<ZkQuoteFieldAnsData>& getAnsFieldData() const { return ansData_; }

private:
    std::shared_ptr<ZkQuoteFieldAnsData> ansData_;
};
