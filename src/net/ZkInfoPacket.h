/*
 * Ties a request built from a function id to sub-system 100 and gives every information packet the
 * error-column accessors.
 */
#pragma once

#include "net/ZkPacketShape.h"

// The base of the information-service requests (sub-system 100).
class ZkInfoPacket : public ZkTablePacket {
public:
    static constexpr int32_t kSubSystem = 100;
    explicit ZkInfoPacket(int32_t functionId) : ZkTablePacket(kSubSystem, functionId) {}
    explicit ZkInfoPacket(std::shared_ptr<ZkByteData> body) : ZkTablePacket(std::move(body)) {}
    ZK_ERROR_COLUMNS()
};
