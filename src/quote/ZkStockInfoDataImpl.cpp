/*
 * Keeps two in-memory tables, market records and security types, and answers questions about child
 * types, sessions, trading minutes and price decimals from them. An initialisation answer flows
 * from resolveMarkets into resolveMarketList, which adds to the tables and then publishes them to
 * the run-time configuration; readAndInitMemData goes the other way. The lookups use either the
 * full code type or just its exchange part, and that choice decides which record replies. When the
 * tables know nothing, the numeric lookups fall back to fixed defaults or to ZkCodeInfo.
 */
#include "quote/ZkStockInfoDataImpl.h"

#include "config/ZkConfigration.h"
#include "platform/base/SharedInstance.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkQuoteSimpleInitPacket.h"

namespace {

// The slot is a function-local static, so it is built on first use and does not depend on the
// order in which files initialise their globals.
pf::SharedInstance<ZkStockInfoDataImpl>& instance() {
    static pf::SharedInstance<ZkStockInfoDataImpl> slot;
    return slot;
}

// The market part with the exchange: the key of the market records and of the index types.
int16_t exchangeOf(int16_t type) {
    // Clears the low byte: 0x1101 becomes 0x1100, and a bare 0x1100 stays as it is.
    return static_cast<int16_t>(static_cast<uint16_t>(type) & 0xFF00);
}

// The result is never null, because a missing value and one of another kind both end in a new
// table. The other methods rely on this when they dereference the tables unchecked.
template <typename Dict>
std::shared_ptr<Dict> tableFromConfig(const char* key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    std::shared_ptr<Dict> dict = value ? value->asObjectOf<Dict>() : nullptr;
    return dict ? dict : std::make_shared<Dict>();
}

// Uses find, not operator[], so a miss adds no entry and the map can stay const. A null result
// means that there is no record.
template <typename Map>
typename Map::mapped_type lookup(const Map& map, int16_t key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

std::shared_ptr<ZkStockInfoDataImpl> ZkStockInfoDataImpl::sharedManager() {
    return instance().get([] { return std::make_shared<ZkStockInfoDataImpl>(Passkey{}); });
}

void ZkStockInfoDataImpl::resetForTesting() {
    instance().reset();
}

void ZkStockInfoDataImpl::readAndInitMemData() {
    // The held tables are replaced, not merged: entries that are only in the old tables are no
    // longer found here.
    secuTypeDict_ = tableFromConfig<SecuTypeDict>(kSubMarketKey);
    marketTypeDict_ = tableFromConfig<MarketTypeDict>(kTopMarketKey);
}

void ZkStockInfoDataImpl::resolveMarkets(const ZkQuoteSimpleInitPacket& packet) {
    resolveMarketList(packet.getSecuMarketList());
}

void ZkStockInfoDataImpl::resolveMarketList(const MarketList& markets) {
    for (const auto& market : markets) {
        if (!market) continue;
        // Entries under other keys stay, so several answers add up in the same tables.
        marketTypeDict_->entries[market->marketType()] = market;
        for (const auto& type : market->secuTypeList()) {
            if (type) secuTypeDict_->entries[type->stockType()] = type;
        }
    }
    // The tables are written back even if the configuration already holds them, because a table
    // created here is unknown to it until this call.
    ZkConfigration::writeRtMemoryWithKey_WithValue(
        kTopMarketKey, pf::Value(std::shared_ptr<pf::Object>(marketTypeDict_)));
    ZkConfigration::writeRtMemoryWithKey_WithValue(
        kSubMarketKey, pf::Value(std::shared_ptr<pf::Object>(secuTypeDict_)));
}

std::shared_ptr<ZkSimpleSecuMarketData> ZkStockInfoDataImpl::getMarketType(int16_t type) const {
    return lookup(marketTypeDict_->entries, exchangeOf(type));
}

std::shared_ptr<ZkSimpleSecuType> ZkStockInfoDataImpl::getSecuType(int16_t type) const {
    // Looks in the type table, not the market table, but with the exchange key: 0x1101 finds the
    // type stored under 0x1100.
    return lookup(secuTypeDict_->entries, exchangeOf(type));
}

// Exact match only: 0x1101 does not fall back to 0x1100. Callers that want the exchange's record
// must ask getSecuType themselves.
std::shared_ptr<ZkSimpleSecuType> ZkStockInfoDataImpl::secuTypeOf(int16_t type) const {
    return lookup(secuTypeDict_->entries, type);
}

std::optional<ZkStockInfoDataImpl::SecuTypeList> ZkStockInfoDataImpl::getSecuTypeList(
    int16_t type) const {
    auto market = getMarketType(type);
    // An unknown market gives no list, while a known market without types gives an empty one;
    // callers can tell the two apart.
    if (!market) return std::nullopt;
    return market->secuTypeList();
}

ZkStockInfoDataImpl::SecuTypeList ZkStockInfoDataImpl::getChildMakrtsByParentMarket(
    int16_t parent) const {
    // The order of the children is the order of the result: for 0x2000 the types of 0x2300 come
    // before those of 0x2100.
    static const std::map<uint16_t, std::vector<uint16_t>> kChildren = {
        {0x1000, {0x1100, 0x1200}},
        {0x2000, {0x2300, 0x2100, 0x2200}},
        {0x4000, {0x4200, 0x4100, 0x4300, 0x4500}},
    };
    SecuTypeList children;
    // The parent is matched whole, without masking, so 0x1001 or a child such as 0x1100 finds
    // nothing.
    auto it = kChildren.find(static_cast<uint16_t>(parent));
    if (it == kChildren.end()) return children;
    for (uint16_t child : it->second) {
        // A child market that has no record is skipped, and the others still contribute.
        if (auto types = getSecuTypeList(static_cast<int16_t>(child))) {
            children.insert(children.end(), types->begin(), types->end());
        }
    }
    return children;
}

std::optional<ZkStockInfoDataImpl::TimeList> ZkStockInfoDataImpl::getOpenCloseTime(
    int16_t type) const {
    auto record = secuTypeOf(type);
    if (!record) record = getSecuType(type);
    if (!record) return std::nullopt;
    TimeList sessions;
    for (const auto& time : record->typeTimes()) {
        // Ends at the first null or placeholder entry, even if sessions follow it. If that is the
        // first entry, the result is an empty list, not a missing one.
        if (!time || !time->isSession()) break;
        sessions.push_back(time);
    }
    return sessions;
}

int32_t ZkStockInfoDataImpl::getTradingTime(int16_t type) const {
    auto record = secuTypeOf(type);
    // Unlike getOpenCloseTime, this does not try the exchange's index type; an undescribed type
    // goes straight to the default of its market.
    if (!record) {
        switch (ZkCodeInfo::getMarketWithType(type)) {
            case ZkCodeInfo::kMarketHongKong:
                return kDefaultHongKongMinutes;
            case ZkCodeInfo::kMarketFutures:
                return kDefaultFuturesMinutes;
            default:
                return kDefaultMinutes;
        }
    }
    // Sessions of 570 to 690 and 780 to 900 give 120 + 120 = 240. A described type without any
    // countable session gives 0, not a default.
    int32_t minutes = 0;
    for (const auto& time : record->typeTimes()) {
        // Placeholders (a -1 end) carry the decimals, not a session.
        if (!time || !time->isSession()) continue;
        const int32_t open = time->openTime();
        const int32_t close = time->closeTime();
        // A session counts only when both ends are above 0. Entries skipped here or above do not
        // end the sum, so later sessions are still added.
        if (open > 0 && close > 0) minutes += close - open;
    }
    return minutes;
}

// The decimals travel in the close value of the type's last time entry. Only the exact type is
// asked, and an empty list or a null last entry gives -1.
int16_t ZkStockInfoDataImpl::_flotNaberWithType(int16_t type) const {
    auto record = secuTypeOf(type);
    if (!record || record->typeTimes().empty() || !record->typeTimes().back()) return -1;
    const auto& last = *record->typeTimes().back();
    // A placeholder's value is never moved to another time zone.
    const int16_t close = last.isSession() ? last.closeTime() : last.getCloseTimeValue();
    // Only one digit can be a number of decimals: 3 is returned as 3, while a closing minute such
    // as 900 gives -1.
    return close >= 0 && close <= 9 ? close : -1;
}

int16_t ZkStockInfoDataImpl::getFloatNumberWithType(int16_t type) const {
    const int16_t decimals = _flotNaberWithType(type);
    // -1 lies outside the valid range of 0 to 9, so it can mark "not given" while 0 remains a real
    // answer.
    if (decimals != -1) return decimals;
    return static_cast<int16_t>(ZkCodeInfo::getFloatNumberWithType(type));
}

int16_t ZkStockInfoDataImpl::getFloatNumberWithCode_type(std::string_view code,
                                                         int16_t type) const {
    // The code plays a part only when the answer gives no decimals for the type.
    const int16_t decimals = _flotNaberWithType(type);
    if (decimals != -1) return decimals;
    return static_cast<int16_t>(ZkCodeInfo::getFloatNumberWithCodeInfo_type(code, type));
}

std::string ZkStockInfoDataImpl::formatPrice_codeInfo(float price,
                                                      const ZkCodeInfo& codeInfo) const {
    const int16_t type = codeInfo.getCodeType();
    // The unit comes from the exchange's index type, but the decimals below come from the exact
    // type. With a unit of 1000, a raw 12340 becomes 12.34 before it is printed.
    auto secuType = getSecuType(type);
    // A unit of 0 or less cannot divide a price: such a type counts as one without a unit.
    const double unit =
        secuType && secuType->priceUnit() > 0 ? static_cast<double>(secuType->priceUnit()) : 1000.0;
    return stringOfDecimal(static_cast<double>(price) / unit,
                           getFloatNumberWithCode_type(codeInfo.getCode(), type), false);
}
