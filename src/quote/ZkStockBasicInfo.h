#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Object.h"

// The identity of one security as pages hand it to each other (code, code type, name), with its
// hand size, price decimals, trading minutes and a few prices, the tests of its code type and the
// texts of its prices, changes and volumes. Prices are integers in thousandths (10.25 is 10250).
// The decimals and minutes come from the market metadata when the type is set, so pages set the
// code first. No value equality: pages compare code and type themselves. Main thread.
class ZkStockBasicInfo : public pf::Object {
public:
    ZkStockBasicInfo() = default;
    ZkStockBasicInfo(const ZkStockBasicInfo&) = delete;
    ZkStockBasicInfo& operator=(const ZkStockBasicInfo&) = delete;

    // None for a missing (empty) code.
    static std::shared_ptr<ZkStockBasicInfo> initWithCode_andType(std::string_view code,
                                                                  int32_t type);
    // An empty code is accepted here.
    static std::shared_ptr<ZkStockBasicInfo> initWithName_code_andType(std::string_view name,
                                                                       std::string_view code,
                                                                       int32_t type);
    // A fresh record with setValuesFrom(*this).
    std::shared_ptr<ZkStockBasicInfo> copyWithZone() const;
    // Takes code, name, type, hand size (0 read as 1), decimals, trading minutes, previous and
    // open price as they are, without asking the metadata again. Volume, open interest, previous
    // settlement, DDX and main capital stay.
    void setValuesFrom(const ZkStockBasicInfo& source);

    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }
    const std::string& code() const { return code_; }
    // Only the code: the decimals stay those computed when the type was set.
    void setCode(std::string_view code) { code_ = code; }
    int32_t type() const { return type_; }
    // A new type takes its decimals (for the code held now) and trading minutes from the market
    // metadata; the same type again recomputes nothing.
    void setType(int32_t type);
    // Shares per hand; a stored 0 reads as 1.
    int32_t hand() const { return hand_ == 0 ? 1 : hand_; }
    void setHand(int32_t hand) { hand_ = hand; }
    // Decimals of the prices.
    int32_t remain() const { return remain_; }
    int32_t previousPrice() const { return previousPrice_; }
    void setPreviousPrice(int32_t price) { previousPrice_ = price; }
    int32_t openPrice() const { return openPrice_; }
    void setOpenPrice(int32_t price) { openPrice_ = price; }
    // Trading minutes of a full day.
    int32_t totalTime() const { return totalTime_; }
    void setTotalTime(int32_t minutes) { totalTime_ = minutes; }
    int32_t volume() const { return volume_; }
    void setVolume(int32_t volume) { volume_ = volume; }
    int32_t zongChiCang() const { return zongChiCang_; }
    void setZongChiCang(int32_t openInterest) { zongChiCang_ = openInterest; }
    int32_t preSettlementPrice() const { return preSettlementPrice_; }
    void setPreSettlementPrice(int32_t price) { preSettlementPrice_ = price; }
    float ddx1() const { return ddx1_; }
    void setDdx1(float v) { ddx1_ = v; }
    float ddx3() const { return ddx3_; }
    void setDdx3(float v) { ddx3_ = v; }
    float ddx10() const { return ddx10_; }
    void setDdx10(float v) { ddx10_ = v; }
    float maincapital() const { return maincapital_; }
    void setMaincapital(float v) { maincapital_ = v; }

    // --- The code type ------------------------------------------------------------------------
    bool index() const;
    bool stock() const;
    bool future() const;
    bool HKMarket() const;
    bool HKStock() const;
    bool HKIndex() const;
    bool bond() const;
    // The two market indexes whose intraday chart is drawn with lead data.
    bool isTrendLead() const;
    // The layout of the quote page's information pane: 0 index, 1 other, 2 futures, 3 Hong Kong
    // index, 4 Hong Kong.
    int32_t layoutType() const;
    // The trade counter's exchange code ("1", "2", "D", "H", "8"), or none.
    std::optional<std::string> exchangeType() const;

    // --- Volumes and amounts as sent, in the unit every screen shows (ZkQuoteUnits.h) -----------
    double shownVolume(double volume) const;
    double shownAmount(double amount) const;
    // The amount with its unit (万, 亿, 千亿); "0.00" for 0.
    std::string stringOfAmount(double amount) const;

    // --- Texts ("--" where a value is missing) --------------------------------------------------
    std::string stringOfPrice(int32_t price) const;
    std::string stringOfPurePrice(int32_t price) const;
    // Both store a hand size of 1 in place of 0 first.
    std::string stringOfVolume(double volume);
    std::string stringOfPureVolume(double volume);
    std::string zhangdieOfNewPrice(int32_t price) const;
    std::string uzhangdieOfNewPrice(int32_t price) const;
    std::string zhangdiefuOfNewPrice(int32_t price) const;
    std::string uzhangdiefuOfNewPrice(int32_t price) const;
    // The colour code of a price against the previous close: 3 rise, 2 unchanged, 1 fall, 6 no
    // data.
    int32_t dataStatusOfPrice(int32_t price) const;
    std::string zhenfuOfMaxPrice_minPrice(int32_t maxPrice, int32_t minPrice) const;
    std::string zongshouOfTotalVol(int32_t volume) const;
    std::string xianshouOfCurrentVol(int32_t volume) const;
    std::string neipanOfInsideVol(int32_t volume) const;
    std::string waipanOfOutsideVol(int32_t volume) const;
    std::string weibiOfweibiVal(float value) const;
    // Stores a hand size of 1 in place of 0 first.
    std::string weichaOfweichaVal(int32_t value);

private:
    std::string volumeText(double volume, const char* zeroText);
    std::string handsText(int32_t volume) const;

    std::string name_;
    std::string code_;
    int32_t type_ = 0;
    int32_t hand_ = 0;
    int32_t remain_ = 0;
    int32_t previousPrice_ = 0;
    int32_t openPrice_ = 0;
    int32_t totalTime_ = 0;
    int32_t volume_ = 0;
    int32_t zongChiCang_ = 0;
    int32_t preSettlementPrice_ = 0;
    float ddx1_ = 0;
    float ddx3_ = 0;
    float ddx10_ = 0;
    float maincapital_ = 0;
};

// A volume of an answer as the quote page shows it beside the pane: in the security's unit
// (ZkQuoteUnits.h), or the plain figure when no security is known.
std::string stringOfShownVolume(ZkStockBasicInfo* info, double volume);
