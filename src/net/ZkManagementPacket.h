/*
 * Ties management requests to sub-system 101 but declares no shared error accessors, since the
 * type of "error_no" varies between these packets.
 */
#pragma once

#include "net/ZkPacketShape.h"

// The base of the management requests (sub-system 101).
class ZkManagementPacket : public ZkTablePacket {
public:
    static constexpr int32_t kSubSystem = 101;
    explicit ZkManagementPacket(int32_t functionId) : ZkTablePacket(kSubSystem, functionId) {}
    explicit ZkManagementPacket(std::shared_ptr<ZkByteData> body)
        : ZkTablePacket(std::move(body)) {}
};
