#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"
#include "quote/ZkAnsSimpleSecuInit.h"

class ZkCodeInfo;
class ZkQuoteSimpleInitPacket;

// What the market initialisation answer says about markets and security types: the child types of
// a parent market, the trading sessions and minutes of a code type, and its price decimals. Every
// lookup falls back to the defaults of the code record until the answer has been read.
//
// The two tables are shared with the configuration's run-time layer under "topMarket" and
// "subMarket" (the same map objects). Main thread only, like the answer that fills it.
class ZkStockInfoDataImpl : public pf::Object {
public:
    using SecuTypeList = ZkSimpleSecuMarketData::TypeList;
    using TimeList = ZkSimpleSecuType::TimeList;
    using MarketList = ZkAnsSimpleSecuInit::MarketList;

    // Keyed by the 16-bit market type (0x1100, 0x2300, 0x4200, ...).
    class MarketTypeDict : public pf::Object {
    public:
        std::map<int16_t, std::shared_ptr<ZkSimpleSecuMarketData>> entries;
    };
    // Keyed by the 16-bit code type of a security type (0x1101, ...).
    class SecuTypeDict : public pf::Object {
    public:
        std::map<int16_t, std::shared_ptr<ZkSimpleSecuType>> entries;
    };

    static constexpr const char* kTopMarketKey = "topMarket";
    static constexpr const char* kSubMarketKey = "subMarket";

    // Trading minutes of a full day for a type the answer did not describe.
    static constexpr int32_t kDefaultHongKongMinutes = 330;
    static constexpr int32_t kDefaultFuturesMinutes = 255;
    static constexpr int32_t kDefaultMinutes = 240;

    static std::shared_ptr<ZkStockInfoDataImpl> sharedManager();
    // A fresh, empty instance on the next sharedManager().
    static void resetForTesting();

    // Takes both tables from the run-time configuration ("subMarket", "topMarket"); a missing
    // one (or a value that is not such a table) becomes a new empty table.
    void readAndInitMemData();
    // Adds every market and security type of the answer (a later record of the same key replaces
    // the earlier one) and stores both tables in the run-time configuration, also when the
    // answer held no market.
    void resolveMarkets(const ZkQuoteSimpleInitPacket& packet);
    // The same with the answer's market list.
    void resolveMarketList(const MarketList& markets);

    // The market record under (type & 0xFF00), or none.
    std::shared_ptr<ZkSimpleSecuMarketData> getMarketType(int16_t type) const;
    // The security type under (type & 0xFF00): the index type of the same exchange, or none.
    std::shared_ptr<ZkSimpleSecuType> getSecuType(int16_t type) const;
    // The security types of getMarketType(type), or none.
    std::optional<SecuTypeList> getSecuTypeList(int16_t type) const;
    // The security types of the child markets of 0x1000, 0x2000 or 0x4000, child after child;
    // empty for any other parent.
    SecuTypeList getChildMakrtsByParentMarket(int16_t parent) const;
    // The sessions of the type (or of its exchange's index type) up to the first entry that
    // carries -1; none without either type.
    std::optional<TimeList> getOpenCloseTime(int16_t type) const;
    // Trading minutes of a full day, from the type's own sessions (UTC+8 minutes), or the
    // market's default when the answer did not describe the type.
    int32_t getTradingTime(int16_t type) const;
    // The decimals that the answer gives for the type, or -1.
    int16_t _flotNaberWithType(int16_t type) const;
    // The answer's decimals, or the code record's default for the type.
    int16_t getFloatNumberWithType(int16_t type) const;
    // The answer's decimals, or the code record's default, which also looks at the code.
    int16_t getFloatNumberWithCode_type(std::string_view code, int16_t type) const;
    int16_t getFloatNumberWithCodeInfo_type(std::string_view code, int16_t type) const {
        return getFloatNumberWithCode_type(code, type);
    }
    // A raw price integer divided by the price unit of the exchange's index type (1000 without
    // one), printed with the decimals of the code.
    std::string formatPrice_codeInfo(float price, const ZkCodeInfo& codeInfo) const;

    const std::shared_ptr<MarketTypeDict>& marketTypeDict() const { return marketTypeDict_; }
    const std::shared_ptr<SecuTypeDict>& secuTypeDict() const { return secuTypeDict_; }

    struct Passkey {
    private:
        Passkey() = default;
        friend class ZkStockInfoDataImpl;
    };
    // Only sharedManager() makes one.
    explicit ZkStockInfoDataImpl(Passkey) {}

private:
    std::shared_ptr<ZkSimpleSecuType> secuTypeOf(int16_t type) const;

    std::shared_ptr<MarketTypeDict> marketTypeDict_ = std::make_shared<MarketTypeDict>();
    std::shared_ptr<SecuTypeDict> secuTypeDict_ = std::make_shared<SecuTypeDict>();
};
