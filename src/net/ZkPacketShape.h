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

// The answer's "error_no" (integer) and "error_info" (text) of the current row.
#define ZK_ERROR_COLUMNS()                   \
    int32_t getErrorNO() {                   \
        return getIntValue("error_no");      \
    }                                        \
    std::string getErrorInfo() {             \
        return getStringValue("error_info"); \
    }
