#pragma once

#include <string>

#include "platform/base/Object.h"

// One world index as the information server sends it: every value is a text, as it came. The
// world-index page fills it; quote rows read it. Main thread.
class ZkGlobalStockIndexModel : public pf::Object {
public:
    const std::string& positionStr() const { return positionStr_; }
    void setPositionStr(std::string v) { positionStr_ = std::move(v); }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    const std::string& enVolume() const { return enVolume_; }
    void setEnVolume(std::string v) { enVolume_ = std::move(v); }
    const std::string& moneyType() const { return moneyType_; }
    void setMoneyType(std::string v) { moneyType_ = std::move(v); }
    const std::string& code() const { return code_; }
    void setCode(std::string v) { code_ = std::move(v); }
    // The code type, as a decimal text.
    const std::string& type() const { return type_; }
    void setType(std::string v) { type_ = std::move(v); }
    const std::string& simpleName() const { return simpleName_; }
    void setSimpleName(std::string v) { simpleName_ = std::move(v); }
    const std::string& simplePinyin() const { return simplePinyin_; }
    void setSimplePinyin(std::string v) { simplePinyin_ = std::move(v); }
    const std::string& enIndexbase() const { return enIndexbase_; }
    void setEnIndexbase(std::string v) { enIndexbase_ = std::move(v); }
    const std::string& indexbaseDate() const { return indexbaseDate_; }
    void setIndexbaseDate(std::string v) { indexbaseDate_ = std::move(v); }
    const std::string& enOpen() const { return enOpen_; }
    void setEnOpen(std::string v) { enOpen_ = std::move(v); }
    // The last close of the foreign market.
    const std::string& enClose() const { return enClose_; }
    void setEnClose(std::string v) { enClose_ = std::move(v); }
    const std::string& enMax() const { return enMax_; }
    void setEnMax(std::string v) { enMax_ = std::move(v); }
    const std::string& enMin() const { return enMin_; }
    void setEnMin(std::string v) { enMin_ = std::move(v); }
    const std::string& enBalance() const { return enBalance_; }
    void setEnBalance(std::string v) { enBalance_ = std::move(v); }
    // The change, and the change in per cent.
    const std::string& enPriceUp() const { return enPriceUp_; }
    void setEnPriceUp(std::string v) { enPriceUp_ = std::move(v); }
    const std::string& enPriceGrowth() const { return enPriceGrowth_; }
    void setEnPriceGrowth(std::string v) { enPriceGrowth_ = std::move(v); }
    const std::string& enMarketValue() const { return enMarketValue_; }
    void setEnMarketValue(std::string v) { enMarketValue_ = std::move(v); }
    const std::string& enWeightedAverage() const { return enWeightedAverage_; }
    void setEnWeightedAverage(std::string v) { enWeightedAverage_ = std::move(v); }
    const std::string& endDate() const { return endDate_; }
    void setEndDate(std::string v) { endDate_ = std::move(v); }
    const std::string& region() const { return region_; }
    void setRegion(std::string v) { region_ = std::move(v); }

private:
    std::string positionStr_;
    std::string name_;
    std::string enVolume_;
    std::string moneyType_;
    std::string code_;
    std::string type_;
    std::string simpleName_;
    std::string simplePinyin_;
    std::string enIndexbase_;
    std::string indexbaseDate_;
    std::string enOpen_;
    std::string enClose_;
    std::string enMax_;
    std::string enMin_;
    std::string enBalance_;
    std::string enPriceUp_;
    std::string enPriceGrowth_;
    std::string enMarketValue_;
    std::string enWeightedAverage_;
    std::string endDate_;
    std::string region_;
};
