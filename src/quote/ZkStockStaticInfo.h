#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Object.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockFundInfo.h"

// One basic and one fund record of a security, whose properties and texts it offers under the
// same names (reading and writing the held records), plus the statistics that need both: volume
// ratio, turnover rate and the limit prices. Copies share the two records, so a change made
// through one holder is seen by all. Main thread.
class ZkStockStaticInfo : public pf::Object {
public:
    // init: a new basic and a new fund record.
    ZkStockStaticInfo();
    ZkStockStaticInfo(const ZkStockStaticInfo&) = delete;
    ZkStockStaticInfo& operator=(const ZkStockStaticInfo&) = delete;

    static std::shared_ptr<ZkStockStaticInfo> init() {
        return std::make_shared<ZkStockStaticInfo>();
    }
    // A missing record is replaced by a new one.
    static std::shared_ptr<ZkStockStaticInfo> initWithBasicInfo_andFundInfo(
        std::shared_ptr<ZkStockBasicInfo> basicInfo, std::shared_ptr<ZkStockFundInfo> fundInfo);
    // A record that holds the same basic and fund records.
    std::shared_ptr<ZkStockStaticInfo> copyWithZone() const;

    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    // A missing record is replaced by a new one, so the forwarding below always has a target.
    void setBasicInfo(std::shared_ptr<ZkStockBasicInfo> basicInfo);
    const std::shared_ptr<ZkStockFundInfo>& fundInfo() const { return fundInfo_; }
    void setFundInfo(std::shared_ptr<ZkStockFundInfo> fundInfo);

    // --- The basic record ---------------------------------------------------------------------
    const std::string& name() const { return basicInfo_->name(); }
    void setName(std::string_view name) { basicInfo_->setName(name); }
    const std::string& code() const { return basicInfo_->code(); }
    void setCode(std::string_view code) { basicInfo_->setCode(code); }
    int32_t type() const { return basicInfo_->type(); }
    void setType(int32_t type) { basicInfo_->setType(type); }
    int32_t hand() const { return basicInfo_->hand(); }
    void setHand(int32_t hand) { basicInfo_->setHand(hand); }
    int32_t remain() const { return basicInfo_->remain(); }
    int32_t previousPrice() const { return basicInfo_->previousPrice(); }
    void setPreviousPrice(int32_t price) { basicInfo_->setPreviousPrice(price); }
    int32_t openPrice() const { return basicInfo_->openPrice(); }
    void setOpenPrice(int32_t price) { basicInfo_->setOpenPrice(price); }
    int32_t totalTime() const { return basicInfo_->totalTime(); }
    void setTotalTime(int32_t minutes) { basicInfo_->setTotalTime(minutes); }
    int32_t volume() const { return basicInfo_->volume(); }
    void setVolume(int32_t volume) { basicInfo_->setVolume(volume); }
    int32_t zongChiCang() const { return basicInfo_->zongChiCang(); }
    void setZongChiCang(int32_t openInterest) { basicInfo_->setZongChiCang(openInterest); }
    // The stored previous settlement price (the lower-case name is its text, below).
    int32_t PreSettlementPrice() const { return basicInfo_->preSettlementPrice(); }
    // Only the previous settlement price: pages set the previous price themselves.
    void setPreSettlementPrice(int32_t price) { basicInfo_->setPreSettlementPrice(price); }
    float ddx1() const { return basicInfo_->ddx1(); }
    void setDdx1(float v) { basicInfo_->setDdx1(v); }
    float ddx3() const { return basicInfo_->ddx3(); }
    void setDdx3(float v) { basicInfo_->setDdx3(v); }
    float ddx10() const { return basicInfo_->ddx10(); }
    void setDdx10(float v) { basicInfo_->setDdx10(v); }
    float maincapital() const { return basicInfo_->maincapital(); }
    void setMaincapital(float v) { basicInfo_->setMaincapital(v); }

    bool index() const { return basicInfo_->index(); }
    bool stock() const { return basicInfo_->stock(); }
    bool future() const { return basicInfo_->future(); }
    bool HKMarket() const { return basicInfo_->HKMarket(); }
    bool HKStock() const { return basicInfo_->HKStock(); }
    bool HKIndex() const { return basicInfo_->HKIndex(); }
    bool bond() const { return basicInfo_->bond(); }
    bool isTrendLead() const { return basicInfo_->isTrendLead(); }
    int32_t layoutType() const { return basicInfo_->layoutType(); }
    std::optional<std::string> exchangeType() const { return basicInfo_->exchangeType(); }

    std::string stringOfPrice(int32_t price) const { return basicInfo_->stringOfPrice(price); }
    std::string stringOfPurePrice(int32_t price) const {
        return basicInfo_->stringOfPurePrice(price);
    }
    std::string stringOfVolume(double volume) { return basicInfo_->stringOfVolume(volume); }
    std::string stringOfPureVolume(double volume) { return basicInfo_->stringOfPureVolume(volume); }
    double shownVolume(double volume) const { return basicInfo_->shownVolume(volume); }
    double shownAmount(double amount) const { return basicInfo_->shownAmount(amount); }
    std::string stringOfAmount(double amount) const { return basicInfo_->stringOfAmount(amount); }
    std::string zhangdieOfNewPrice(int32_t price) const {
        return basicInfo_->zhangdieOfNewPrice(price);
    }
    std::string uzhangdieOfNewPrice(int32_t price) const {
        return basicInfo_->uzhangdieOfNewPrice(price);
    }
    std::string zhangdiefuOfNewPrice(int32_t price) const {
        return basicInfo_->zhangdiefuOfNewPrice(price);
    }
    std::string uzhangdiefuOfNewPrice(int32_t price) const {
        return basicInfo_->uzhangdiefuOfNewPrice(price);
    }
    int32_t dataStatusOfPrice(int32_t price) const { return basicInfo_->dataStatusOfPrice(price); }
    std::string zhenfuOfMaxPrice_minPrice(int32_t maxPrice, int32_t minPrice) const {
        return basicInfo_->zhenfuOfMaxPrice_minPrice(maxPrice, minPrice);
    }
    std::string zongshouOfTotalVol(int32_t volume) const {
        return basicInfo_->zongshouOfTotalVol(volume);
    }
    std::string xianshouOfCurrentVol(int32_t volume) const {
        return basicInfo_->xianshouOfCurrentVol(volume);
    }
    std::string neipanOfInsideVol(int32_t volume) const {
        return basicInfo_->neipanOfInsideVol(volume);
    }
    std::string waipanOfOutsideVol(int32_t volume) const {
        return basicInfo_->waipanOfOutsideVol(volume);
    }
    std::string weibiOfweibiVal(float value) const { return basicInfo_->weibiOfweibiVal(value); }
    std::string weichaOfweichaVal(int32_t value) { return basicInfo_->weichaOfweichaVal(value); }

    // --- The fund record ----------------------------------------------------------------------
    float fiveDayVol() const { return fundInfo_->fiveDayVol(); }
    void setFiveDayVol(float v) { fundInfo_->setFiveDayVol(v); }
    float shares() const { return fundInfo_->shares(); }
    void setShares(float v) { fundInfo_->setShares(v); }
    float totalShare() const { return fundInfo_->totalShare(); }
    void setTotalShare(float v) { fundInfo_->setTotalShare(v); }
    float eps() const { return fundInfo_->eps(); }
    void setEps(float v) { fundInfo_->setEps(v); }
    float netAssert() const { return fundInfo_->netAssert(); }
    void setNetAssert(float v) { fundInfo_->setNetAssert(v); }
    float upLimitPrice() const { return fundInfo_->upLimitPrice(); }
    void setUpLimitPrice(float v) { fundInfo_->setUpLimitPrice(v); }
    float downLimitPrice() const { return fundInfo_->downLimitPrice(); }
    void setDownLimitPrice(float v) { fundInfo_->setDownLimitPrice(v); }
    int32_t quarter() const { return fundInfo_->quarter(); }
    void setQuarter(int32_t quarter) { fundInfo_->setQuarter(quarter); }
    void clear() { fundInfo_->clear(); }

    std::string liutongguben() const { return fundInfo_->liutongguben(); }
    std::string zongguben() const { return fundInfo_->zongguben(); }
    std::string jingshouyi() const { return fundInfo_->jingshouyi(); }
    std::string jingzichan() const { return fundInfo_->jingzichan(); }
    std::string shiyinglvOfNewPrice(int32_t price) { return fundInfo_->shiyinglvOfNewPrice(price); }
    std::string shijinglvOfNewPrice(int32_t price) const {
        return fundInfo_->shijinglvOfNewPrice(price);
    }

    // --- Statistics of both records -----------------------------------------------------------
    // The limit prices as price texts (cut to whole thousandths).
    std::string zhangting() const;
    std::string dieting() const;
    // Volume ratio of today's volume after `minutes` traded minutes against the five-day figure.
    std::string liangbiOfTotalVol_andTime(int32_t volume, int32_t minutes) const;
    // Turnover rate of a volume in shares.
    std::string huanshoulvofTotalVol(int32_t volume) const;
    // The record's own volume and open interest, not divided by the hand size.
    std::string chengjiaoliang() const;
    std::string zongchicang() const;
    // The previous settlement price as a price text.
    std::string preSettlementPrice() const;

private:
    std::string limitText(float limit) const;

    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    std::shared_ptr<ZkStockFundInfo> fundInfo_;
};
