/*
 * Joins a basic and a fund record and computes the texts that need figures from both. Each text
 * method first tests whether its inputs are usable and returns the "--" mark if not; otherwise it
 * calculates and formats. The setters never leave a null record behind, so the methods use both
 * pointers unchecked.
 */
#include "quote/ZkStockStaticInfo.h"

#include "platform/base/Text.h"
#include "quote/ZkQuoteFormat.h"

namespace {

constexpr const char* kMissing = "--";
// Day lengths when the record has none of its own.
constexpr int32_t kHongKongDayMinutes = 330;
constexpr int32_t kDayMinutes = 240;

}  // namespace

ZkStockStaticInfo::ZkStockStaticInfo()
    : basicInfo_(std::make_shared<ZkStockBasicInfo>()),
      fundInfo_(std::make_shared<ZkStockFundInfo>()) {}

std::shared_ptr<ZkStockStaticInfo> ZkStockStaticInfo::initWithBasicInfo_andFundInfo(
    std::shared_ptr<ZkStockBasicInfo> basicInfo, std::shared_ptr<ZkStockFundInfo> fundInfo) {
    auto info = std::make_shared<ZkStockStaticInfo>();
    // Goes through the setters so that a null argument is replaced there.
    info->setBasicInfo(std::move(basicInfo));
    info->setFundInfo(std::move(fundInfo));
    return info;
}

std::shared_ptr<ZkStockStaticInfo> ZkStockStaticInfo::copyWithZone() const {
    return initWithBasicInfo_andFundInfo(basicInfo_, fundInfo_);
}

void ZkStockStaticInfo::setBasicInfo(std::shared_ptr<ZkStockBasicInfo> basicInfo) {
    basicInfo_ = basicInfo ? std::move(basicInfo) : std::make_shared<ZkStockBasicInfo>();
}

void ZkStockStaticInfo::setFundInfo(std::shared_ptr<ZkStockFundInfo> fundInfo) {
    fundInfo_ = fundInfo ? std::move(fundInfo) : std::make_shared<ZkStockFundInfo>();
}

std::string ZkStockStaticInfo::limitText(float limit) const {
    // A limit of 0 stands for no limit price, so it is not shown as a price.
    if (limit == 0) return kMissing;
    return basicInfo_->stringOfPrice(int32OfFloat(limit));
}

std::string ZkStockStaticInfo::zhangting() const {
    return limitText(fundInfo_->upLimitPrice());
}

std::string ZkStockStaticInfo::dieting() const {
    return limitText(fundInfo_->downLimitPrice());
}

std::string ZkStockStaticInfo::liangbiOfTotalVol_andTime(int32_t volume, int32_t minutes) const {
    const float fiveDayVol = fundInfo_->fiveDayVol();
    // Indexes and futures have no volume ratio, and a five-day figure of 0 would be a zero
    // divisor.
    if (volume <= 0 || fiveDayVol == 0 || index() || future()) return kMissing;
    // Before the first full minute the volume is treated as that of one minute, which avoids
    // dividing by 0.
    if (minutes == 0) minutes = 1;
    int32_t dayMinutes = totalTime();
    if (dayMinutes == 0) dayMinutes = HKMarket() ? kHongKongDayMinutes : kDayMinutes;
    // Multiplied as floats: 10,000,000 * 240 would already overflow int32_t.
    float x = static_cast<float>(volume) * static_cast<float>(dayMinutes);
    // Outside Hong Kong the volume is first turned into hands; Hong Kong volumes stay as they are.
    if (!HKMarket()) x /= static_cast<float>(hand());
    // For a volume of 1,200,000, a hand of 100, a 240-minute day, 60 minutes and a five-day figure
    // of 24,000: 2,880,000 / 1,440,000 gives "2.00".
    const float ratio = x / (fiveDayVol * static_cast<float>(minutes));
    return pf::text::format("%.2f", static_cast<double>(ratio));
}

std::string ZkStockStaticInfo::huanshoulvofTotalVol(int32_t volume) const {
    const float shares = fundInfo_->shares();
    if (volume <= 0 || shares == 0 || index() || future()) return kMissing;
    // Shares are counted in 10,000s, so the per cent is volume / shares / 100.
    const float rate = static_cast<float>(volume) / shares / 100;
    // A volume of 500,000 with 10,000 as the share figure gives 500,000 / 10,000 / 100, shown as
    // "0.50%".
    return pf::text::format("%.2f%%", static_cast<double>(rate));
}

std::string ZkStockStaticInfo::chengjiaoliang() const {
    if (volume() <= 0) return kMissing;
    return stringOfAmountWithUnit(volume());
}

std::string ZkStockStaticInfo::zongchicang() const {
    if (zongChiCang() <= 0) return kMissing;
    return stringOfAmountWithUnit(zongChiCang());
}

std::string ZkStockStaticInfo::preSettlementPrice() const {
    // The price is an integer, so this catches 0 and negative values.
    if (PreSettlementPrice() < 1) return kMissing;
    return stringOfPrice(PreSettlementPrice());
}
