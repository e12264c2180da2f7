/*
 * Builds a two-level tree, futures exchanges and their named security types, from the market
 * metadata and answers lookups on it. The first sharedManager() call runs the build, which stores
 * the exchange map in the run-time configuration. The lookups read the map back from there rather
 * than from the instance, so they give none until a build has stored it.
 */
#include "quote/ZkFuturesMarketModels.h"

#include "config/ZkConfigration.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

// The slot is a function-local static, so it is constructed on the first call and does not depend
// on static initialisation order.
pf::SharedInstance<ZkFuturesMarketModels>& instance() {
    static pf::SharedInstance<ZkFuturesMarketModels> slot;
    return slot;
}

// The futures exchanges in the order the futures pages list them.
constexpr uint16_t kFuturesBourses[] = {
    ZkCodeInfo::kBourseShanghaiFutures,
    ZkCodeInfo::kBourseDalian,
    ZkCodeInfo::kBourseZhengzhou,
    ZkCodeInfo::kBourseFinancialFutures,
};

}  // namespace

std::shared_ptr<ZkFuturesMarketModels> ZkFuturesMarketModels::sharedManager() {
    return instance().get([] {
        // make_shared needs a public constructor; the Passkey, which only this class can create,
        // keeps other callers out.
        auto models = std::make_shared<ZkFuturesMarketModels>(Passkey{});
        models->initBourseAndFuturesMarketMemDict();
        return models;
    });
}

void ZkFuturesMarketModels::resetForTesting() {
    instance().reset();
}

void ZkFuturesMarketModels::initBourseAndFuturesMarketMemDict() {
    // A map already stored under the key stays in place, and this instance's own map and list are
    // then left empty.
    if (ZkConfigration::readConfigWithKey(kFuturesMarketKey)) return;
    auto metadata = ZkStockInfoDataImpl::sharedManager();
    metadata->readAndInitMemData();
    for (uint16_t bourse : kFuturesBourses) {
        // The four constants lie below 0x8000, so the cast keeps them positive: 0x4200 is looked
        // up as 16896. An exchange the metadata lacks is skipped and gets no entry.
        auto market = metadata->getMarketType(static_cast<int16_t>(bourse));
        if (!market) continue;
        auto model = std::make_shared<ZkBourseModel>();
        model->setBourseID(std::to_string(market->marketType()));
        model->setBourseName(market->getTypeName());
        // The bourseID must be set before this call, which copies it into each market.
        model->setMarkets(
            searchMarketByKindCode_marketId(market->secuTypeList(), model->bourseID()));
        futuresDict_->entries[model->bourseID()] = model;
        // The flat list shares its market objects with the exchange's model, so a change to one
        // shows in both.
        allFuturesMarket_.insert(allFuturesMarket_.end(), model->markets().begin(),
                                 model->markets().end());
    }
    // Stored after the loop, so the configuration receives a map that is already filled.
    ZkConfigration::writeRtMemoryWithKey_WithValue(
        kFuturesMarketKey, pf::Value(std::shared_ptr<pf::Object>(futuresDict_)));
}

ZkFuturesMarketModels::MarketList ZkFuturesMarketModels::searchMarketByKindCode_marketId(
    const SecuTypeList& types, const std::string& bourseID) {
    MarketList markets;
    for (const auto& type : types) {
        // Missing and unnamed types are dropped, so the result can be shorter than the input.
        if (!type || type->getTypeName().empty()) continue;
        auto market = std::make_shared<ZkSegmentMarketModel>();
        market->setBourseID(bourseID);
        market->setMarketID(std::to_string(type->stockType()));
        market->setMarketName(type->getTypeName());
        markets.push_back(std::move(market));
    }
    return markets;
}

std::shared_ptr<ZkFuturesMarketModels::BourseDict>
ZkFuturesMarketModels::getBourseAndFuturesMarket() {
    auto value = ZkConfigration::readConfigWithKey(kFuturesMarketKey);
    return value ? value->asObjectOf<BourseDict>() : nullptr;
}

// None means no map or no such exchange, while an exchange without named types gives an empty
// list. The caller gets its own vector, but the markets in it are shared.
std::optional<ZkFuturesMarketModels::MarketList> ZkFuturesMarketModels::marketsOfBourse(
    const std::string& bourseID) {
    auto dict = getBourseAndFuturesMarket();
    if (!dict) return std::nullopt;
    auto it = dict->entries.find(bourseID);
    if (it == dict->entries.end() || !it->second) return std::nullopt;
    return it->second->markets();
}

std::optional<ZkFuturesMarketModels::MarketList>
ZkFuturesMarketModels::getShangHaiFuturesMarkets() {
    return marketsOfBourse(kShangHaiBourseID);
}

std::optional<ZkFuturesMarketModels::MarketList> ZkFuturesMarketModels::getDaLianFuturesMarkets() {
    return marketsOfBourse(kDaLianBourseID);
}

std::optional<ZkFuturesMarketModels::MarketList>
ZkFuturesMarketModels::getZhengZhouFuturesMarkets() {
    return marketsOfBourse(kZhengZhouBourseID);
}

std::optional<ZkFuturesMarketModels::MarketList>
ZkFuturesMarketModels::getZhongjinFuturesMarkets() {
    return marketsOfBourse(kZhongjinBourseID);
}

std::optional<ZkFuturesMarketModels::MarketList>
ZkFuturesMarketModels::getChildMarketsByParentMarketType(int16_t type) const {
    auto dict = getBourseAndFuturesMarket();
    if (!dict) return std::nullopt;
    // The keys are decimal text, so each is parsed back to a number: type 0x4100 matches the key
    // "16640".
    for (const auto& [bourseID, bourse] : dict->entries) {
        if (bourse && pf::text::intValue(bourseID) == type) return bourse->markets();
    }
    return std::nullopt;
}
