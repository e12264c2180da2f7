/*
 * Fixes the sub-system number for a family of table packets and gives them request and answer
 * constructors plus error getters.
 */
#pragma once

#include "net/ZkPacketShape.h"

// The base of the access-service requests (sub-system 104).
class ZkOrvoCommBiz : public ZkTablePacket {
public:
    static constexpr int32_t kSubSystem = 104;
    explicit ZkOrvoCommBiz(int32_t functionId) : ZkTablePacket(kSubSystem, functionId) {}
    explicit ZkOrvoCommBiz(std::shared_ptr<ZkByteData> body) : ZkTablePacket(std::move(body)) {}
    ZK_ERROR_COLUMNS()
};
