#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"

class ZkSimpleSecuType;

// One market of a futures exchange: a security type the exchange trades.
class ZkSegmentMarketModel : public pf::Object {
public:
    const std::string& marketName() const { return marketName_; }
    void setMarketName(std::string name) { marketName_ = std::move(name); }
    // The type's code type as a decimal number.
    const std::string& marketID() const { return marketID_; }
    void setMarketID(std::string id) { marketID_ = std::move(id); }
    // The bourseID of its exchange.
    const std::string& bourseID() const { return bourseID_; }
    void setBourseID(std::string id) { bourseID_ = std::move(id); }

private:
    std::string marketName_;
    std::string marketID_;
    std::string bourseID_;
};

// One futures exchange with its markets in answer order.
class ZkBourseModel : public pf::Object {
public:
    using MarketList = std::vector<std::shared_ptr<ZkSegmentMarketModel>>;

    const std::string& bourseName() const { return bourseName_; }
    void setBourseName(std::string name) { bourseName_ = std::move(name); }
    // The exchange's market type as a decimal number ("16896" for 0x4200).
    const std::string& bourseID() const { return bourseID_; }
    void setBourseID(std::string id) { bourseID_ = std::move(id); }
    const MarketList& markets() const { return markets_; }
    void setMarkets(MarketList markets) { markets_ = std::move(markets); }

private:
    std::string bourseName_;
    std::string bourseID_;
    MarketList markets_;
};

// The futures exchanges and their markets, derived once from the market metadata when the shared
// instance is first used, and shared with the configuration's run-time layer under
// "data_futures_market" (the exchange map, for the futures, home and hybrid pages). Main thread.
class ZkFuturesMarketModels : public pf::Object {
public:
    using MarketList = ZkBourseModel::MarketList;
    using SecuTypeList = std::vector<std::shared_ptr<ZkSimpleSecuType>>;

    // The exchanges by bourseID; the object stored in the configuration.
    class BourseDict : public pf::Object {
    public:
        std::map<std::string, std::shared_ptr<ZkBourseModel>> entries;
    };

    static constexpr const char* kFuturesMarketKey = "data_futures_market";
    static constexpr const char* kShangHaiBourseID = "16896";   // 0x4200
    static constexpr const char* kDaLianBourseID = "16640";     // 0x4100
    static constexpr const char* kZhengZhouBourseID = "17152";  // 0x4300
    static constexpr const char* kZhongjinBourseID = "17664";   // 0x4500

    // Made on first use, which builds the tree from the market metadata.
    static std::shared_ptr<ZkFuturesMarketModels> sharedManager();
    // A fresh instance (and tree) on the next sharedManager().
    static void resetForTesting();

    // The exchange map of the run-time configuration once the tree is built, otherwise none.
    static std::shared_ptr<BourseDict> getBourseAndFuturesMarket();
    // The markets of the run-time map's exchange stored under the 0x4200, 0x4100, 0x4300 and
    // 0x4500 bourseID; none when it is missing.
    static std::optional<MarketList> getShangHaiFuturesMarkets();
    static std::optional<MarketList> getDaLianFuturesMarkets();
    static std::optional<MarketList> getZhengZhouFuturesMarkets();
    static std::optional<MarketList> getZhongjinFuturesMarkets();

    // The markets of the exchange of the run-time map whose bourseID is the 16-bit market type;
    // none when none matches or the map is absent.
    std::optional<MarketList> getChildMarketsByParentMarketType(int16_t type) const;
    // The markets of one exchange: one per security type with a name, in order.
    static MarketList searchMarketByKindCode_marketId(const SecuTypeList& types,
                                                      const std::string& bourseID);

    const std::shared_ptr<BourseDict>& futuresDict() const { return futuresDict_; }
    const std::shared_ptr<BourseDict>& getFuturesDic() const { return futuresDict_; }
    // The markets of all exchanges, exchange after exchange.
    const MarketList& allFuturesMarket() const { return allFuturesMarket_; }
    const MarketList& getAllFutureaMarketList() const { return allFuturesMarket_; }

    struct Passkey {
    private:
        Passkey() = default;
        friend class ZkFuturesMarketModels;
    };
    // Only sharedManager() makes one.
    explicit ZkFuturesMarketModels(Passkey) {}

private:
    // Builds the tree unless the configuration already holds one.
    void initBourseAndFuturesMarketMemDict();
    static std::optional<MarketList> marketsOfBourse(const std::string& bourseID);

    std::shared_ptr<BourseDict> futuresDict_ = std::make_shared<BourseDict>();
    MarketList allFuturesMarket_;
};
