#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"

// A quote request whose items are the listed security codes (real-time, trend, lead). Main thread.
class ZkQuoteCodeListPacket : public ZkQuotePacket {
public:
    void addReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo);
    const std::vector<std::shared_ptr<ZkCodeInfo>>& reqestCodeList() const { return codes_; }

    // Adds the listed codes to the ask record, in order, then encodes it. The codes go in once,
    // so packing again gives the same body.
    std::shared_ptr<ZkByteData> pack() override;

protected:
    using ZkQuotePacket::ZkQuotePacket;

private:
    std::vector<std::shared_ptr<ZkCodeInfo>> codes_;
    bool codesAdded_ = false;
};
