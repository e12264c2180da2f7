#pragma once

#include <string>
#include <vector>

#include "net/ZkPacketShape.h"

// The base of the stock-counter requests (sub-system 103), with the login columns that the trade
// session stamps into every request.
class ZkTradePacket : public ZkTablePacket {
public:
    static constexpr int32_t kSubSystem = 103;

    // initWithFunId
    explicit ZkTradePacket(int32_t functionId) : ZkTablePacket(kSubSystem, functionId) {}
    // initWithSubSysNo_funId
    ZkTradePacket(int32_t subSystemNo, int32_t functionId)
        : ZkTablePacket(subSystemNo, functionId) {}
    // initWithStream
    explicit ZkTradePacket(std::shared_ptr<ZkByteData> body) : ZkTablePacket(std::move(body)) {}

    ZK_ERROR_COLUMNS()
    // Nothing fills these: an answer's error is read from its columns.
    const std::vector<int32_t>& errorNo() const { return errorNo_; }
    const std::vector<std::string>& errorInfo() const { return errorInfo_; }
    virtual void setTradeDefault() {}

    // Login columns: each writes one text column of the first data row (a packet without a data
    // row only gets the column).
    ZK_SET_T(setBaseStation, "op_station")
    ZK_SET_T(setBaseOpStation, "op_station")
    ZK_SET_T(setBaseMacaddr, "mac_addr")
    ZK_SET_T(setBaseVersion, "version")
    ZK_SET_T(setBaseClientVer, "client_ver")
    ZK_SET_T(setBaseOpEntrustWay, "op_entrust_way")
    ZK_SET_T(setBaseEntrustSafety, "entrust_safety")
    ZK_SET_T(setBaseInternalIp, "internal_ip")
    ZK_SET_T(setBaseBranchNo, "branch_no")
    ZK_SET_T(setBasePassword, "password")
    ZK_SET_T(setBaseFundAccount, "fund_account")
    ZK_SET_T(setBaseClientId, "client_id")
    ZK_SET_T(setBaseUserCode, "UserCode")
    ZK_SET_T(setBaseSessionNo, "SessionNo")
    ZK_SET_T(setBaseUserParam1, "UserParam1")
    ZK_SET_T(setBaseUserParam2, "UserParam2")
    ZK_SET_T(setBaseUserParam3, "UserParam3")
    ZK_SET_T(setBaseImeiCode, "imei_code")
    ZK_SET_T(setBaseMobileUuid, "mobile_uuid")
    ZK_SET_T(setBaseDiskSerialId, "disk_serial_id")

private:
    std::vector<int32_t> errorNo_;
    std::vector<std::string> errorInfo_;
};

// The margin counter's requests (sub-system 112).
class ZkMarginTradePacket : public ZkTradePacket {
public:
    static constexpr int32_t kSubSystem = 112;
    explicit ZkMarginTradePacket(int32_t functionId) : ZkTradePacket(kSubSystem, functionId) {}
    explicit ZkMarginTradePacket(std::shared_ptr<ZkByteData> body)
        : ZkTradePacket(std::move(body)) {}
};

// The futures counter's requests (sub-system 111).
class ZkFutsTradePacket : public ZkTradePacket {
public:
    static constexpr int32_t kSubSystem = 111;
    explicit ZkFutsTradePacket(int32_t functionId) : ZkTradePacket(kSubSystem, functionId) {}
    explicit ZkFutsTradePacket(std::shared_ptr<ZkByteData> body) : ZkTradePacket(std::move(body)) {}
};
