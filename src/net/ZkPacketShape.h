#pragma once

// The shape shared by every table packet class, so that a class reads like its column table:
//
//   class ZkOrvoCodeQuery : public ZkOrvoCommBiz {
//       ZK_PACKET_UP_FRONT(ZkOrvoCodeQuery, ZkOrvoCommBiz, 200,
//                          {"type", zkcol::L, "0"}, {"code", zkcol::T}, {"page_no", zkcol::I, "1"})
//       ZK_SET_L(setType, "type")
//       ZK_GET_T(getStockName, "stock_name")
//   };
//
// A class gets a request constructor (init: the function id, then its layout) and an answer
// constructor from a received body (initWithStream), with the factories init() and
// initWithStream(body). Request setters add their column when it is not there yet and write the
// first data row; getters read the current row (the first data row of a fresh answer).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkTablePacket.h"

namespace zkcol {
inline constexpr uint8_t T = ZkBusinessTable::kTypeString;
inline constexpr uint8_t I = ZkBusinessTable::kTypeInt;
inline constexpr uint8_t L = ZkBusinessTable::kTypeLong;
inline constexpr uint8_t D = ZkBusinessTable::kTypeDouble;
}  // namespace zkcol

#define ZK_PACKET_CONSTRUCTORS_(Class, Base, functionId, layout)                     \
public:                                                                              \
    static constexpr int32_t kFunctionId = functionId;                               \
    Class() : Base(kFunctionId) {                                                    \
        layout;                                                                      \
    }                                                                                \
    explicit Class(std::shared_ptr<ZkByteData> body) : Base(std::move(body)) {}      \
    static std::shared_ptr<Class> init() {                                           \
        return std::make_shared<Class>();                                            \
    }                                                                                \
    static std::shared_ptr<Class> initWithStream(std::shared_ptr<ZkByteData> body) { \
        return std::make_shared<Class>(std::move(body));                             \
    }

// Columns up front: every request column, in order, with its type and default.
#define ZK_PACKET_UP_FRONT(Class, Base, functionId, ...) \
    ZK_PACKET_CONSTRUCTORS_(Class, Base, functionId, layOutColumns({__VA_ARGS__}))
// Columns on demand (and packets without request columns): only the data row.
#define ZK_PACKET_ON_DEMAND(Class, Base, functionId) \
    ZK_PACKET_CONSTRUCTORS_(Class, Base, functionId, layOutOnDemand())

#define ZK_SET_T(setter, column)              \
    void setter(const std::string& v) {       \
        setRequestValue(column, zkcol::T, v); \
    }
#define ZK_SET_I(setter, column)              \
    void setter(int32_t v) {                  \
        setRequestValue(column, zkcol::I, v); \
    }
#define ZK_SET_L(setter, column)              \
    void setter(int32_t v) {                  \
        setRequestValue(column, zkcol::L, v); \
    }
#define ZK_SET_D(setter, column)              \
    void setter(double v) {                   \
        setRequestValue(column, zkcol::D, v); \
    }

#define ZK_GET_T(getter, column)       \
    std::string getter() {             \
        return getStringValue(column); \
    }
#define ZK_GET_I(getter, column)    \
    int32_t getter() {              \
        return getIntValue(column); \
    }
#define ZK_GET_L(getter, column)     \
    int32_t getter() {               \
        return getLongValue(column); \
    }
#define ZK_GET_D(getter, column)       \
    double getter() {                  \
        return getDoubleValue(column); \
    }

// The answer's "error_no" (integer) and "error_info" (text) of the current row. Counter packets
// do not use it: they inherit ZkTradePacket's reading, which no failure passes as success.
#define ZK_ERROR_COLUMNS()                   \
    int32_t getErrorNO() {                   \
        return getIntValue("error_no");      \
    }                                        \
    std::string getErrorInfo() {             \
        return getStringValue("error_info"); \
    }

// ---- Counter packets ------------------------------------------------------------------------
//
// A counter packet (stock, margin and futures counters) sends only the columns that were set, in
// the order each was first set, every value a text; setting a column again replaces the value in
// place. Getters yield nothing for a column the answer lacks, so that "absent" and "empty" stay
// apart. Counter classes derive from ZkTradePacket (or a base derived from it):
//
//   class ZkMarginBankTransferPacket : public ZkMarginTradePacket {
//       ZK_COUNTER_PACKET(ZkMarginBankTransferPacket, ZkMarginTradePacket, 500)
//       ZK_LOGIN_COLUMNS()
//       ZK_SET(setBankNo, "bank_no")
//       ZK_GET(getSerialNo, "serial_no")
//       ZK_GET_ERROR_NO()
//       ZK_GET_ERROR_INFO()
//   };

class ZkNetEvent;

// A text that may be absent.
using ZkText = std::optional<std::string>;

// The constructors of the plain pattern (the function id, then one data row), the answer
// constructors from a body and from the whole answer envelope (initWithEvent: an envelope that
// reports a failure makes the packet's error getters report it too).
#define ZK_COUNTER_PACKET(Class, Base, functionId)                          \
    ZK_PACKET_ON_DEMAND(Class, Base, functionId)                            \
    explicit Class(const ZkNetEvent& answer) : Base(answer) {}              \
    static std::shared_ptr<Class> initWithEvent(const ZkNetEvent& answer) { \
        return std::make_shared<Class>(answer);                             \
    }

// The older shape: the class lays out its columns itself in a member `void layOut()`, which the
// request constructor calls after the base's.
#define ZK_COUNTER_PACKET_LAID_OUT(Class, Base, functionId)                 \
    ZK_PACKET_CONSTRUCTORS_(Class, Base, functionId, layOut())              \
    explicit Class(const ZkNetEvent& answer) : Base(answer) {}              \
    static std::shared_ptr<Class> initWithEvent(const ZkNetEvent& answer) { \
        return std::make_shared<Class>(answer);                             \
    }

// A request setter: adds the text column on first use and writes the value on the data row; no
// value adds the column all the same, and it goes out empty.
#define ZK_SET(setter, column)     \
    void setter(const ZkText& v) { \
        setRequestText(column, v); \
    }
// A setter of the older shape: writes into the current row of a column the constructor laid out;
// it adds no column, and no value changes nothing.
#define ZK_PUT(setter, column)                  \
    void setter(const ZkText& v) {              \
        if (v) setValue_ColumnName(*v, column); \
    }
#define ZK_PUT_I(setter, column)           \
    void setter(int32_t v) {               \
        setIntValue_ColumnName(v, column); \
    }
// An answer getter: the text of the column on the current row (numbers as their exact decimal
// text), nothing when the answer has no data row, no such column or no value there.
#define ZK_GET(getter, column)  \
    ZkText getter() {           \
        return getText(column); \
    }
// The class's own text getter of "error_no" (pages take anything but nothing, "" or "0" for a
// failure); an answer that failed before its columns could say anything answers its error
// number (see ZkTradePacket::getErrorNO).
#define ZK_GET_ERROR_NO()     \
    ZkText getErrorNo() {     \
        return errorNoText(); \
    }
// The class's getErrorInfo is the base's, which reads "error_info" the same way.
#define ZK_GET_ERROR_INFO()

// The common login columns: the 18 setters of the columns that the session also stamps.
#define ZK_LOGIN_COLUMNS()              \
    ZK_SET(setUserParam1, "UserParam1") \
    ZK_SET(setUserParam2, "UserParam2") \
    ZK_SET(setUserParam3, "UserParam3") \
    ZK_LOGIN_COLUMNS_BUT_USER_PARAMS()
// The same without the three user parameters (those reach such a request only by the stamp).
#define ZK_LOGIN_COLUMNS_BUT_USER_PARAMS() \
    ZK_SET(setSessionNo, "SessionNo")      \
    ZK_SET(setUserCode, "UserCode")        \
    ZK_ACCOUNT_COLUMNS()                   \
    ZK_TERMINAL_COLUMNS()
// The nine account columns (alone, as the futures counter's requests have them).
#define ZK_ACCOUNT_COLUMNS()         \
    ZK_ACCOUNT_COLUMNS_OF_A_LOGIN()  \
    ZK_SET(setClientId, "client_id") \
    ZK_SET(setFundAccount, "fund_account")
// The account columns that a login sets itself: all but client_id and fund_account, which its
// answer brings.
#define ZK_ACCOUNT_COLUMNS_OF_A_LOGIN()        \
    ZK_SET(setBranchNo, "branch_no")           \
    ZK_SET(setClientVer, "client_ver")         \
    ZK_SET(setEntrustSafety, "entrust_safety") \
    ZK_SET(setMacAddr, "mac_addr")             \
    ZK_SET(setOpStation, "op_station")         \
    ZK_SET(setPassword, "password")            \
    ZK_SET(setVersion, "version")
// The terminal columns.
#define ZK_TERMINAL_COLUMNS()            \
    ZK_SET(setImeiCode, "imei_code")     \
    ZK_SET(setInternalIp, "internal_ip") \
    ZK_SET(setMobileUuid, "mobile_uuid") \
    ZK_SET(setOpEntrustWay, "op_entrust_way")
// The device safety columns.
#define ZK_DEVICE_SAFETY_COLUMNS()            \
    ZK_SET(setCpuid, "cpuid")                 \
    ZK_SET(setDiskSerialId, "disk_serial_id") \
    ZK_SET(setSafetyInfo, "safety_info")
// The device safety columns with machine_code: the whole workstation run.
#define ZK_WORKSTATION_COLUMNS() \
    ZK_DEVICE_SAFETY_COLUMNS()   \
    ZK_SET(setMachineCode, "machine_code")

// "entrust_way", which the session stamps before the login columns into a class that also
// derives from ZkEntrustWayPacket (trade/session/ZkUserTradeInfoModels.h).
#define ZK_STAMPED_ENTRUST_WAY()                        \
    void setEntrustWay(const std::string& v) override { \
        setRequestText("entrust_way", v);               \
    }
// The futures counter's session columns: its own session_no (apart from the stamped
// SessionNo), user_data, mobile_code and the stamped entrust_way (the class derives from
// ZkEntrustWayPacket as well).
#define ZK_FUTURES_SESSION_COLUMNS()     \
    ZK_SET(setSessionNo, "session_no")   \
    ZK_SET(setUserData, "user_data")     \
    ZK_SET(setMobileCode, "mobile_code") \
    ZK_STAMPED_ENTRUST_WAY()

// The agreement answers' "error_code" and "error_result", which stand in for "error_no" and
// "error_info": a code that is anything but nothing, "" or "0" makes the answer a failure for
// getErrorNO and isFailure too, and its result becomes the failure's text. An answer that failed
// before its columns could say anything answers its own number and text here as well.
#define ZK_GET_ERROR_CODE()               \
    ZkText getErrorCode() {               \
        return errorCodeText();           \
    }                                     \
    ZkText getErrorResult() {             \
        return errorResultText();         \
    }                                     \
    int32_t getErrorNO() override {       \
        return errorNumberWithCode();     \
    }                                     \
    std::string getErrorInfo() override { \
        return errorInfoWithResult();     \
    }
