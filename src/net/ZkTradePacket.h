#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/ZkPacketShape.h"

// The base of the stock-counter requests (sub-system 103), with the login columns that the trade
// session stamps into every request.
//
// An answer reads as a failure whenever anything says so: an envelope with an error number or a
// return code (initWithEvent), a body that is missing or does not read whole, or an "error_no"
// that is anything but empty or a zero. A failure is never taken for success because its number
// happens to read as 0.
class ZkTradePacket : public ZkTablePacket {
public:
    static constexpr int32_t kSubSystem = 103;
    // The error number of an answer whose body is missing or unreadable, or whose "error_no" is
    // not a whole number.
    static constexpr int32_t kErrorUnreadableAnswer = -106;
    static constexpr const char* kUnreadableAnswerInfo = "应答数据无法解析";
    // The error text of a failed envelope that brought none.
    static constexpr const char* kFailedAnswerInfo = "请求失败";

    // initWithFunId
    explicit ZkTradePacket(int32_t functionId) : ZkTablePacket(kSubSystem, functionId) {}
    // initWithSubSysNo_funId
    ZkTradePacket(int32_t subSystemNo, int32_t functionId)
        : ZkTablePacket(subSystemNo, functionId) {}
    // initWithStream
    explicit ZkTradePacket(std::shared_ptr<ZkByteData> body);
    // An answer from its envelope: the body, and the envelope's own verdict.
    explicit ZkTradePacket(const ZkNetEvent& answer);
    ~ZkTradePacket() override = default;

    // Non-zero for a failed answer: the envelope's error number or return code, the answer's
    // "error_no" on the current row (the first data row of a fresh answer), or
    // kErrorUnreadableAnswer. 0 for success and for a request.
    virtual int32_t getErrorNO();
    // The failure's text: the envelope's, the fixed text of an unreadable answer, or
    // "error_info" of the current row.
    virtual std::string getErrorInfo();
    // Whether the answer failed, by the same reading as getErrorNO.
    bool isFailure() { return getErrorNO() != 0; }

    // Filled by the classes whose answer parsing collects every row's error; empty otherwise.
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

    // The error number that one "error_no" cell stands for: 0 for nothing, an empty text or a
    // zero; the number itself for a whole number (beyond 32 bits: the nearest 32-bit limit);
    // kErrorUnreadableAnswer for anything else.
    static int32_t errorNumberOfCell(const ZkCell& cell);
    // The exact decimal text of a cell: text as it is, an integer in digits, a double in the
    // shortest form that reads back as the same double (never rounded to fewer digits).
    static ZkText textOfCell(const ZkCell& cell);

protected:
    // What the counter pattern's setters and getters do (see ZK_SET and ZK_GET).
    void setRequestText(const std::string& column, const ZkText& value);
    ZkText getText(const std::string& column);
    // The class's own text getter of "error_no", failure-aware.
    ZkText errorNoText();
    // The same for the answers that report through "error_code" and "error_result" (see
    // ZK_GET_ERROR_CODE): the two texts, and getErrorNO and getErrorInfo that also take a
    // failed code for a failure.
    ZkText errorCodeText();
    ZkText errorResultText();
    int32_t errorNumberWithCode();
    std::string errorInfoWithResult();
    std::vector<int32_t>& mutableErrorNo() { return errorNo_; }
    std::vector<std::string>& mutableErrorInfo() { return errorInfo_; }

private:
    struct Failure {
        int32_t number;
        std::string info;
    };
    // A failure known before any column is read.
    std::optional<Failure> failure_;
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
    explicit ZkMarginTradePacket(const ZkNetEvent& answer) : ZkTradePacket(answer) {}
};

// The futures counter's requests (sub-system 111).
class ZkFutsTradePacket : public ZkTradePacket {
public:
    static constexpr int32_t kSubSystem = 111;
    explicit ZkFutsTradePacket(int32_t functionId) : ZkTradePacket(kSubSystem, functionId) {}
    // A plain table request of any sub-system and function.
    ZkFutsTradePacket(int32_t subSystemNo, int32_t functionId)
        : ZkTradePacket(subSystemNo, functionId) {}
    explicit ZkFutsTradePacket(std::shared_ptr<ZkByteData> body) : ZkTradePacket(std::move(body)) {}
    explicit ZkFutsTradePacket(const ZkNetEvent& answer) : ZkTradePacket(answer) {}
};
