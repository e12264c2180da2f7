/*
 * Reads and writes the nested records of the market initialisation answer: markets hold security
 * types, and types hold session entries. The constructor descends through readMarket, readType and
 * readTimes, which share one error slot; once it is set, the loops above stop and keep what was
 * read. A type's time zone travels as an extra entry in second last place, so readTimes lifts it
 * out and writeTo puts it back. Zones reach the entries through applyTimezone, which has to run
 * after the entries are in place.
 */
#include "quote/ZkAnsSimpleSecuInit.h"

#include <algorithm>
#include <limits>

#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

ZkReadError errorAt(const ZkByteData& in, std::string reason) {
    return ZkReadError{std::move(reason), in.getReadCount()};
}

// Reads the entries of one type and sorts them into sessions, placeholders and the zone entry.
void readTimes(ZkByteData& in, ZkSimpleSecuType& type, int16_t count) {
    // The caller has already checked that count entries are there, so these reads need no test of
    // their own, and entries ends up with exactly count elements.
    std::vector<ZkSecuTimeType> entries;
    entries.reserve(C::recordsThatFit(in, count, ZkSecuTimeType::kLength));
    for (int16_t i = 0; i < count; ++i) {
        int16_t open = C::getI16(in);
        int16_t close = C::getI16(in);
        entries.emplace_back(open, close);
    }
    int16_t timezone = ZkSecuTimeType::kNone;
    int16_t dst = ZkSecuTimeType::kNone;
    // With sessions A and B, a zone Z and a placeholder P the wire order is A, B, Z, P: count is 4
    // and the zone sits at index 2. A single entry gives -1, which no index matches, so it is kept
    // as it is.
    const int32_t zoneAt = count - 2;
    ZkSimpleSecuType::TimeList kept;
    for (int32_t i = 0; i < count; ++i) {
        const auto& e = entries[static_cast<size_t>(i)];
        // An open of -1 in this place marks a placeholder, not a zone, so it stays in the list and
        // the type keeps no zone.
        if (i == zoneAt && e.getOpenTimeValue() != ZkSecuTimeType::kNone) {
            timezone = e.getOpenTimeValue();
            dst = e.getCloseTimeValue();
            continue;
        }
        kept.push_back(std::make_shared<ZkSecuTimeType>(e));
    }
    type.setTypeTimes(std::move(kept));
    // Must follow setTypeTimes, because applyTimezone stamps the zone on the entries the type
    // holds at that moment.
    type.applyTimezone(timezone, dst);
}

// A whole type record (its entries included), or none when the data ends inside it.
std::shared_ptr<ZkSimpleSecuType> readType(ZkByteData& in, std::optional<ZkReadError>& error) {
    if (!C::hasBytes(in, ZkSimpleSecuType::kFixedLength)) {
        error = errorAt(in, "security type record cut short");
        return nullptr;
    }
    auto type = std::make_shared<ZkSimpleSecuType>();
    type->setTypeName(C::getText(in, ZkSimpleSecuType::kNameWidth));
    type->setStockType(C::getI16(in));
    type->setTotal(C::getI16(in));
    type->setOffset(C::getI16(in));
    type->setPriceUnit(C::getI16(in));
    type->setTotalTime(C::getI16(in));
    type->setCodeLength(C::getU8(in));
    type->setNameLength(C::getU8(in));
    type->setReserved(C::getI16(in));
    const int16_t count = C::getI16(in);
    // Keeps the count as received, zone entry included, so it can be one more than the entries
    // kept. A zero or negative count gives a type without entries, not an error.
    type->setTypeTimeSize(count);
    if (count > 0) {
        // The count is widened to 64 bits before the multiplication. On failure the whole type is
        // dropped, though its fixed part was read.
        if (!C::hasBytes(in, int64_t{count} * ZkSecuTimeType::kLength)) {
            error = errorAt(in, "session entries cut short");
            return nullptr;
        }
        readTimes(in, *type, count);
    }
    return type;
}

// A market with the types that it holds whole; none when its fixed part is cut short.
std::shared_ptr<ZkSimpleSecuMarketData> readMarket(ZkByteData& in,
                                                   std::optional<ZkReadError>& error) {
    if (!C::hasBytes(in, ZkSimpleSecuMarketData::kFixedLength)) {
        error = errorAt(in, "market record cut short");
        return nullptr;
    }
    auto market = std::make_shared<ZkSimpleSecuMarketData>();
    market->setMarketType(C::getI16(in));
    // These 4 bytes are not kept; writeTo fills them with zeros.
    C::skip(in, 4);
    market->setTypeName(C::getText(in, ZkSimpleSecuMarketData::kNameWidth));
    market->setVersion(C::getI16(in));
    market->setReserved(C::getI16(in));
    const int32_t count = C::getI32(in);
    market->setCount(count);
    // A large false count cannot keep this loop running: every type uses up at least 36 bytes, so
    // the data runs out and readType sets the error. The market is still returned with its whole
    // types, while count keeps the announced number.
    for (int32_t i = 0; i < count && !error; ++i) {
        if (auto type = readType(in, error)) market->addSecuType(std::move(type));
    }
    return market;
}

}  // namespace

int16_t ZkSecuTimeType::toUtc8(int16_t minutes, int16_t timezone, int16_t dst) {
    if (timezone == kNone) return minutes;
    // Division and remainder both truncate toward zero, so hours and minutes carry the zone's
    // sign. An open of 570 (9:30) at -500 with dst 1 gives 570 - 0 - (1 - 5) * 60 + 480 = 1290, or
    // 21:30. The result is not wrapped at midnight: a close of 960 there gives 1680, which is past
    // 1440.
    const int32_t v = minutes - timezone % 100 - (dst + timezone / 100) * 60 + 480;
    return static_cast<int16_t>(v);
}

std::shared_ptr<ZkSimpleSecuType> ZkSimpleSecuType::make(std::string name, int16_t stockType,
                                                         int16_t priceUnit,
                                                         const std::vector<Session>& sessions,
                                                         int16_t timezone, int16_t dst,
                                                         int16_t decimals) {
    auto type = std::make_shared<ZkSimpleSecuType>();
    type->setTypeName(std::move(name));
    type->setStockType(stockType);
    type->setPriceUnit(priceUnit);
    for (const auto& [open, close] : sessions) {
        type->addTypeTime(std::make_shared<ZkSecuTimeType>(open, close));
    }
    // An open of -1 makes this entry a placeholder. It is added last, so that the zone is written
    // just before it.
    if (decimals != ZkSecuTimeType::kNone) {
        type->addTypeTime(std::make_shared<ZkSecuTimeType>(ZkSecuTimeType::kNone, decimals));
    }
    type->applyTimezone(timezone, dst);
    // Comes last because wireTimeCount looks at both the entries and the zone: two sessions,
    // decimals and a zone give 4.
    type->setTypeTimeSize(type->wireTimeCount());
    return type;
}

void ZkSimpleSecuType::applyTimezone(int16_t timezone, int16_t dst) {
    timezone_ = timezone;
    // Without a zone the daylight-saving value is dropped too. The default dst of 0 in make thus
    // becomes -1, as in a type read without a zone, and the two can compare equal.
    dst_ = timezone == ZkSecuTimeType::kNone ? ZkSecuTimeType::kNone : dst;
    for (const auto& t : typeTimes_) {
        if (!t) continue;
        // Placeholders keep no zone: the decimals that servers put in their close must read back
        // as sent.
        if (t->isSession()) {
            t->setTimezone(timezone_);
            t->setDst(dst_);
        } else {
            t->setTimezone(ZkSecuTimeType::kNone);
            t->setDst(ZkSecuTimeType::kNone);
        }
    }
}

int16_t ZkSimpleSecuType::wireTimeCount() const {
    const size_t kept = std::min<size_t>(typeTimes_.size(), std::numeric_limits<int16_t>::max());
    // The zone is counted only if there is an entry to put it before and room for one more, so the
    // sum never exceeds 32767.
    const bool zone = timezone_ != ZkSecuTimeType::kNone && kept > 0 &&
                      kept < static_cast<size_t>(std::numeric_limits<int16_t>::max());
    return static_cast<int16_t>(kept + (zone ? 1 : 0));
}

void ZkSimpleSecuType::writeTo(ZkByteData& out) const {
    C::putName(out, typeName_, kNameWidth);
    C::putI16(out, stockType_);
    C::putI16(out, total_);
    C::putI16(out, offset_);
    C::putI16(out, priceUnit_);
    C::putI16(out, totalTime_);
    C::putU8(out, codeLength_);
    C::putU8(out, nameLength_);
    C::putI16(out, reserved_);
    const int16_t count = wireTimeCount();
    C::putI16(out, count);
    // A count above the list size can only mean that wireTimeCount added the zone, so its rule is
    // not repeated here.
    const bool zone = count > 0 && static_cast<size_t>(count) > typeTimes_.size();
    const int32_t kept = zone ? count - 1 : count;
    for (int32_t i = 0; i < kept; ++i) {
        // Writing the zone before the last kept entry puts it at index count - 2, where readTimes
        // looks for it.
        if (zone && i == kept - 1) {
            C::putI16(out, timezone_);
            C::putI16(out, dst_);
        }
        const auto& t = typeTimes_[static_cast<size_t>(i)];
        // A null entry still fills its 4 bytes, since the count already includes it.
        C::putI16(out, t ? t->getOpenTimeValue() : 0);
        C::putI16(out, t ? t->getCloseTimeValue() : 0);
    }
}

bool operator==(const ZkSimpleSecuType& a, const ZkSimpleSecuType& b) {
    auto sameTimes = [](const ZkSimpleSecuType::TimeList& x, const ZkSimpleSecuType::TimeList& y) {
        // Entries are compared by value, and a null matches only another null. Passing both ends
        // makes lists of different length unequal instead of reading past the shorter one.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const auto& p, const auto& q) { return p && q ? *p == *q : p == q; });
    };
    return a.typeName_ == b.typeName_ && a.stockType_ == b.stockType_ && a.total_ == b.total_ &&
           a.offset_ == b.offset_ && a.priceUnit_ == b.priceUnit_ && a.totalTime_ == b.totalTime_ &&
           a.codeLength_ == b.codeLength_ && a.nameLength_ == b.nameLength_ &&
           a.reserved_ == b.reserved_ && a.typeTimeSize_ == b.typeTimeSize_ &&
           a.timezone_ == b.timezone_ && a.dst_ == b.dst_ && sameTimes(a.typeTimes_, b.typeTimes_);
}

std::shared_ptr<ZkSimpleSecuMarketData> ZkSimpleSecuMarketData::make(std::string name,
                                                                     int16_t marketType,
                                                                     TypeList types) {
    auto market = std::make_shared<ZkSimpleSecuMarketData>();
    market->setTypeName(std::move(name));
    market->setMarketType(marketType);
    // The size has to be taken before the list is moved away on the next line.
    market->setCount(static_cast<int32_t>(types.size()));
    market->setSecuTypeList(std::move(types));
    return market;
}

void ZkSimpleSecuMarketData::writeTo(ZkByteData& out) const {
    C::putI16(out, marketType_);
    C::putZeros(out, 4);
    C::putName(out, typeName_, kNameWidth);
    C::putI16(out, version_);
    C::putI16(out, reserved_);
    // Announces the list's size, not count_, which may be higher after a read that was cut short.
    C::putI32(out, static_cast<int32_t>(secuTypeList_.size()));
    for (const auto& type : secuTypeList_) {
        if (type) {
            type->writeTo(out);
        } else {
            // A null type is written as an empty 36-byte record, so that the announced number
            // stays true.
            ZkSimpleSecuType().writeTo(out);
        }
    }
}

bool operator==(const ZkSimpleSecuMarketData& a, const ZkSimpleSecuMarketData& b) {
    return a.marketType_ == b.marketType_ && a.typeName_ == b.typeName_ &&
           a.version_ == b.version_ && a.reserved_ == b.reserved_ && a.count_ == b.count_ &&
           std::equal(a.secuTypeList_.begin(), a.secuTypeList_.end(), b.secuTypeList_.begin(),
                      b.secuTypeList_.end(),
                      [](const auto& p, const auto& q) { return p && q ? *p == *q : p == q; });
}

ZkAnsSimpleSecuInit::ZkAnsSimpleSecuInit(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4, "market count cut short", readError_)) return;
    size_ = C::getI16(in);
    alignment_ = C::getI16(in);
    for (int32_t i = 0; i < size_ && !readError_; ++i) {
        // A market cut short among its types is still added; only one whose fixed part is
        // incomplete comes back null. Either way the error ends the loop.
        if (auto market = readMarket(in, readError_)) markets_.push_back(std::move(market));
    }
}

ZkByteData ZkAnsSimpleSecuInit::toBytes(const MarketList& markets, const ZkQuoteDatahead& head) {
    return zkWriteCountedRecords<ZkSimpleSecuMarketData>(
        head, markets, static_cast<size_t>(std::numeric_limits<int16_t>::max()));
}
