#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"

// The 8-byte security code record: a 16-bit code type and a code of up to 6 bytes. It is the key
// by which pages, lists, subscriptions and the market metadata name a security, and is treated as
// immutable once made (share it; copies are equal).
//
// Market, exchange and kind helpers answer the 16-bit pattern as an unsigned value, so that
// 0x8000 (foreign exchange) compares equal to the literal although the code type is signed.
// Main thread.
class ZkCodeInfo : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 8;
    static constexpr int32_t kCodeWidth = 6;

    // Markets (type & 0xF000).
    static constexpr uint16_t kMarketStock = 0x1000;
    static constexpr uint16_t kMarketHongKong = 0x2000;
    static constexpr uint16_t kMarketFutures = 0x4000;
    static constexpr uint16_t kMarketFutures2 = 0x5000;
    static constexpr uint16_t kMarketForex = 0x8000;
    static constexpr uint16_t kMarketInit = 0x9000;
    // Exchanges (type & 0xFF00).
    static constexpr uint16_t kBourseShanghai = 0x1100;
    static constexpr uint16_t kBourseShenzhen = 0x1200;
    static constexpr uint16_t kBourseHKMain = 0x2100;
    static constexpr uint16_t kBourseHKGem = 0x2200;
    static constexpr uint16_t kBourseHKIndex = 0x2300;
    static constexpr uint16_t kBourseDalian = 0x4100;
    static constexpr uint16_t kBourseShanghaiFutures = 0x4200;
    static constexpr uint16_t kBourseZhengzhou = 0x4300;
    static constexpr uint16_t kBourseFinancialFutures = 0x4500;

    // An empty record: code "" (unset), type 0.
    ZkCodeInfo() = default;
    // initWithCode_AndType: type is taken as its low 16 bits.
    ZkCodeInfo(std::string code, int32_t type);

    static std::shared_ptr<ZkCodeInfo> initWithCode_AndType(std::string code, int32_t type) {
        return std::make_shared<ZkCodeInfo>(std::move(code), type);
    }
    static std::shared_ptr<ZkCodeInfo> codeInfoWithCode_type(std::string code, int32_t type) {
        return initWithCode_AndType(std::move(code), type);
    }
    // Reads the 8-byte record at the cursor. When fewer than 8 bytes are left nothing is read: the
    // record comes back with no code (hasCode false), type 0, and the cursor stays.
    static std::shared_ptr<ZkCodeInfo> initWithStream(ZkByteData& stream);
    // The same read at the cursor, made only when the data holds at least offset + 8 bytes.
    static std::shared_ptr<ZkCodeInfo> initWithStream_inOffset(ZkByteData& stream, int32_t offset);
    // Plain-value read at the cursor; false (and out untouched, cursor unmoved) when fewer than 8
    // bytes are left.
    static bool read(ZkByteData& stream, ZkCodeInfo& out);

    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    // Appends the 8-byte wire form at the buffer's cursor.
    void writeTo(ZkByteData& out) const;
    // The same for a field that may hold no record: a missing one goes out as 8 zero bytes.
    static void writeOrZeros(ZkByteData& out, const std::shared_ptr<ZkCodeInfo>& code);

    int16_t getCodeType() const { return codeType_; }
    void setCodeType(int32_t type) { codeType_ = static_cast<int16_t>(type); }
    const std::string& getCode() const { return code_; }
    void setCode(std::string code) {
        code_ = std::move(code);
        hasCode_ = true;
    }
    // False for a record whose read failed, or whose code bytes were not valid UTF-8.
    bool hasCode() const { return hasCode_; }

    uint16_t getMarket() const { return getMarketWithType(codeType_); }
    uint16_t getMarketWP() const { return getMarketWithTypeWP(codeType_); }
    uint16_t getBourseTyp() const { return getBourseTypeWithType(codeType_); }
    uint16_t getKind() const { return getKindWithType(codeType_); }

    static uint16_t getMarketWithType(int32_t type) {
        return static_cast<uint16_t>(static_cast<uint16_t>(type) & 0xF000);
    }
    static uint16_t getMarketWithTypeWP(int32_t type) {
        return static_cast<uint16_t>(static_cast<uint16_t>(type) & 0xFF00);
    }
    static uint16_t getBourseTypeWithType(int32_t type) { return getMarketWithTypeWP(type); }
    static uint16_t getKindWithType(int32_t type) {
        return static_cast<uint16_t>(static_cast<uint16_t>(type) & 0x00FF);
    }
    static uint16_t getDetailKindWithType(int32_t type) { return getKindWithType(type); }

    // The exchange's prefix in push subscriptions ("SH", "SZ", "HM", "HE", "HI", "F1" to "F4"),
    // empty for an exchange that has none.
    static std::string_view getPushPrefixWithType(int32_t type);

    // Default number of price decimals for a code type, and the code-aware variant.
    static int32_t getFloatNumberWithType(int32_t type);
    static int32_t getFloatNumberWithCodeInfo_type(std::string_view code, int32_t type);

    // Equal codes and equal code types.
    bool isEqual(const ZkCodeInfo& other) const {
        return codeType_ == other.codeType_ && code_ == other.code_;
    }
    friend bool operator==(const ZkCodeInfo& a, const ZkCodeInfo& b) { return a.isEqual(b); }
    // Shared records compared by value; two missing ones are the same.
    static bool isSame(const std::shared_ptr<ZkCodeInfo>& a, const std::shared_ptr<ZkCodeInfo>& b) {
        return a && b ? a->isEqual(*b) : a == b;
    }
    // The hash of the text "<code>-<type>".
    size_t hash() const;
    // The record is immutable, so a copy is the same record.
    // (A record not held by a shared pointer gives an equal new one.)
    std::shared_ptr<ZkCodeInfo> copyWithZone() const;

private:
    std::string code_;
    int16_t codeType_ = 0;
    bool hasCode_ = false;
};

template <>
struct std::hash<ZkCodeInfo> {
    size_t operator()(const ZkCodeInfo& c) const { return c.hash(); }
};

// Hash and equality of shared records by value, for unordered containers keyed by code.
struct ZkCodeInfoPtrHash {
    size_t operator()(const std::shared_ptr<ZkCodeInfo>& c) const { return c ? c->hash() : 0; }
};
struct ZkCodeInfoPtrEqual {
    bool operator()(const std::shared_ptr<ZkCodeInfo>& a,
                    const std::shared_ptr<ZkCodeInfo>& b) const {
        return ZkCodeInfo::isSame(a, b);
    }
};
