#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkQuoteDatahead.h"

// The records of the market initialisation answer: markets, their security types and the trading
// sessions of each type. Built on the main thread while the answer is read, then shared read-only
// with the market metadata.

// One session entry of a security type: open and close minutes after midnight in the exchange's
// own time. An entry whose open or close is -1 is a placeholder that carries no session; servers
// put the price decimals in the close of the last one.
class ZkSecuTimeType : public pf::Object {
public:
    static constexpr int16_t kNone = -1;
    static constexpr int32_t kLength = 4;

    ZkSecuTimeType() = default;
    ZkSecuTimeType(int16_t open, int16_t close, int16_t timezone = kNone, int16_t dst = kNone)
        : openTime_(open), closeTime_(close), timezone_(timezone), dst_(dst) {}

    // The minutes as received.
    int16_t getOpenTimeValue() const { return openTime_; }
    int16_t getCloseTimeValue() const { return closeTime_; }
    // The minutes moved to UTC+8.
    int16_t openTime() const { return toUtc8(openTime_, timezone_, dst_); }
    int16_t closeTime() const { return toUtc8(closeTime_, timezone_, dst_); }
    void setOpenTime(int16_t minutes) { openTime_ = minutes; }
    void setCloseTime(int16_t minutes) { closeTime_ = minutes; }

    // Hours and minutes as one number (800 for UTC+8, -500 for UTC-5, 530 for UTC+5:30); -1 when
    // not given, which leaves the minutes as received.
    int16_t timezone() const { return timezone_; }
    void setTimezone(int16_t timezone) { timezone_ = timezone; }
    // Daylight-saving hours.
    int16_t dst() const { return dst_; }
    void setDst(int16_t hours) { dst_ = hours; }
    int16_t kindCode() const { return kindCode_; }
    void setKindCode(int16_t kind) { kindCode_ = kind; }

    // Both ends given: a real session rather than a placeholder.
    bool isSession() const { return openTime_ != kNone && closeTime_ != kNone; }

    // v - (z rem 100) - (d + z div 100) * 60 + 480, truncating toward zero, cut to 16 bits; v
    // itself when z is -1.
    static int16_t toUtc8(int16_t minutes, int16_t timezone, int16_t dst);

    friend bool operator==(const ZkSecuTimeType& a, const ZkSecuTimeType& b) {
        return a.openTime_ == b.openTime_ && a.closeTime_ == b.closeTime_ &&
               a.timezone_ == b.timezone_ && a.dst_ == b.dst_ && a.kindCode_ == b.kindCode_;
    }

private:
    int16_t openTime_ = 0;
    int16_t closeTime_ = 0;
    int16_t timezone_ = kNone;
    int16_t dst_ = kNone;
    int16_t kindCode_ = 0;
};

// One security type of a market: its code type, price unit and session entries.
class ZkSimpleSecuType : public pf::Object {
public:
    using TimeList = std::vector<std::shared_ptr<ZkSecuTimeType>>;
    // An (open, close) pair in exchange minutes.
    using Session = std::pair<int16_t, int16_t>;

    static constexpr int32_t kNameWidth = 20;
    // Bytes before the session entries.
    static constexpr int32_t kFixedLength = 36;

    ZkSimpleSecuType() = default;

    // A type as servers announce it: its sessions in exchange time, then the time zone entry
    // (when timezone is not -1) and a placeholder carrying the price decimals (when decimals is
    // not -1).
    static std::shared_ptr<ZkSimpleSecuType> make(std::string name, int16_t stockType,
                                                  int16_t priceUnit,
                                                  const std::vector<Session>& sessions,
                                                  int16_t timezone = ZkSecuTimeType::kNone,
                                                  int16_t dst = 0,
                                                  int16_t decimals = ZkSecuTimeType::kNone);

    // The name up to its first zero byte; "" when none was sent.
    const std::string& getTypeName() const { return typeName_; }
    void setTypeName(std::string name) { typeName_ = std::move(name); }
    // The full code type of the type (0x1101 ...).
    int16_t stockType() const { return stockType_; }
    void setStockType(int16_t type) { stockType_ = type; }
    int16_t total() const { return total_; }
    void setTotal(int16_t v) { total_ = v; }
    int16_t offset() const { return offset_; }
    void setOffset(int16_t v) { offset_ = v; }
    // The divisor that turns a price integer of this type into currency units.
    int16_t priceUnit() const { return priceUnit_; }
    void setPriceUnit(int16_t v) { priceUnit_ = v; }
    int16_t totalTime() const { return totalTime_; }
    void setTotalTime(int16_t v) { totalTime_ = v; }
    uint8_t codeLength() const { return codeLength_; }
    void setCodeLength(uint8_t v) { codeLength_ = v; }
    uint8_t nameLength() const { return nameLength_; }
    void setNameLength(uint8_t v) { nameLength_ = v; }
    int16_t reserved() const { return reserved_; }
    void setReserved(int16_t v) { reserved_ = v; }
    // The number of session entries on the wire, the time zone entry included.
    int16_t typeTimeSize() const { return typeTimeSize_; }
    void setTypeTimeSize(int16_t v) { typeTimeSize_ = v; }

    // The entries kept, in wire order: sessions and placeholders, never the time zone entry.
    const TimeList& typeTimes() const { return typeTimes_; }
    void setTypeTimes(TimeList times) { typeTimes_ = std::move(times); }
    void addTypeTime(std::shared_ptr<ZkSecuTimeType> time) {
        typeTimes_.push_back(std::move(time));
    }

    // The time zone entry of the type (-1 and -1 when it sent none).
    int16_t timezone() const { return timezone_; }
    int16_t dst() const { return dst_; }
    // Sets the type's zone and hands it to every session entry; placeholders get none (-1), so
    // that their values read back as sent.
    void applyTimezone(int16_t timezone, int16_t dst);

    // The wire form: the fixed part, then the kept entries with the time zone entry second last.
    // A zone without any kept entry cannot be placed and is left out.
    void writeTo(ZkByteData& out) const;
    // Entries the wire form holds.
    int16_t wireTimeCount() const;

    friend bool operator==(const ZkSimpleSecuType& a, const ZkSimpleSecuType& b);

private:
    std::string typeName_;
    int16_t stockType_ = 0;
    int16_t total_ = 0;
    int16_t offset_ = 0;
    int16_t priceUnit_ = 0;
    int16_t totalTime_ = 0;
    uint8_t codeLength_ = 0;
    uint8_t nameLength_ = 0;
    int16_t reserved_ = 0;
    int16_t typeTimeSize_ = 0;
    TimeList typeTimes_;
    int16_t timezone_ = ZkSecuTimeType::kNone;
    int16_t dst_ = ZkSecuTimeType::kNone;
};

// One market of the answer (an exchange such as 0x1100) with its security types.
class ZkSimpleSecuMarketData : public pf::Object {
public:
    using TypeList = std::vector<std::shared_ptr<ZkSimpleSecuType>>;

    static constexpr int32_t kNameWidth = 20;
    // Bytes before the security type records.
    static constexpr int32_t kFixedLength = 34;

    ZkSimpleSecuMarketData() = default;
    static std::shared_ptr<ZkSimpleSecuMarketData> make(std::string name, int16_t marketType,
                                                        TypeList types);

    int16_t marketType() const { return marketType_; }
    void setMarketType(int16_t type) { marketType_ = type; }
    // The market name up to its first zero byte; "" when none was sent.
    const std::string& getTypeName() const { return typeName_; }
    void setTypeName(std::string name) { typeName_ = std::move(name); }
    int16_t version() const { return version_; }
    void setVersion(int16_t v) { version_ = v; }
    int16_t reserved() const { return reserved_; }
    void setReserved(int16_t v) { reserved_ = v; }
    // The number of security types the market announced.
    int32_t count() const { return count_; }
    void setCount(int32_t v) { count_ = v; }

    const TypeList& secuTypeList() const { return secuTypeList_; }
    void setSecuTypeList(TypeList types) { secuTypeList_ = std::move(types); }
    void addSecuType(std::shared_ptr<ZkSimpleSecuType> type) {
        secuTypeList_.push_back(std::move(type));
    }

    // The wire form, announcing as many types as the list holds.
    void writeTo(ZkByteData& out) const;

    friend bool operator==(const ZkSimpleSecuMarketData& a, const ZkSimpleSecuMarketData& b);

private:
    int16_t marketType_ = 0;
    std::string typeName_;
    int16_t version_ = 0;
    int16_t reserved_ = 0;
    int32_t count_ = 0;
    TypeList secuTypeList_;
};

// The market initialisation answer: the data head, the market count and the markets.
class ZkAnsSimpleSecuInit : public ZkAnswerData {
public:
    using MarketList = std::vector<std::shared_ptr<ZkSimpleSecuMarketData>>;

    // Reads the answer at the stream's cursor. Records are taken only whole: a market, type or
    // session list cut short ends the read with the records read so far, and readError says
    // where.
    explicit ZkAnsSimpleSecuInit(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkAnsSimpleSecuInit> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkAnsSimpleSecuInit>(std::move(stream));
    }

    // The market count as read.
    int16_t getSize() const { return size_; }
    int16_t alignment() const { return alignment_; }
    const MarketList& getData() const { return markets_; }
    const MarketList& markets() const { return markets_; }
    // Why the answer did not read whole, or none.
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // The answer body for these markets (the simulator's and the tests' writer).
    // Its cursor stands at the end, as after any write; rewind it (seek) to read it back.
    static ZkByteData toBytes(const MarketList& markets, const ZkQuoteDatahead& head);

private:
    int16_t size_ = 0;
    int16_t alignment_ = 0;
    MarketList markets_;
    std::optional<ZkReadError> readError_;
};
