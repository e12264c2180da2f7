#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"

class ZkQuotePacket;

// Several complete quote requests carried as one item. As the first item of an ask it makes the
// ask leave out its own count words. Built on the thread that sends it.
class ZkReqComponentData : public pf::Object, public ZkIQuoteRequest {
public:
    ZkReqComponentData() = default;
    static std::shared_ptr<ZkReqComponentData> init() {
        return std::make_shared<ZkReqComponentData>();
    }

    void addReqPacketToList(std::shared_ptr<ZkQuotePacket> packet);
    const std::vector<std::shared_ptr<ZkQuotePacket>>& requestlist() const { return requestlist_; }
    uint16_t getSize() const { return static_cast<uint16_t>(requestlist_.size()); }

    // The packet count, each packet's ask length (2 bytes each), then each packet's ask as it
    // stands (its item count computed first). The lengths are those of the bytes each ask encodes
    // to, so that a reader can split them.
    ZkByteData toByteStream() const override;
    // 2 + 2 per packet + the asks' encoded lengths.
    int32_t getLength() const override;
    bool isComponentRequest() const override { return true; }

private:
    std::vector<ZkByteData> encodeAsks() const;

    std::vector<std::shared_ptr<ZkQuotePacket>> requestlist_;
};
