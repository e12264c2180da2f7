/*
 * Keeps a security's finance figures and formats them, with 0 standing for a missing figure, so
 * after clear() the texts read "--". The copying methods leave the quarter out: a fresh copy has
 * quarter 0, and its price-earnings text stays "--" until setQuarter is called.
 */
#include "quote/ZkStockFundInfo.h"

#include "platform/base/Text.h"
#include "quote/ZkQuoteFormat.h"

namespace {

constexpr const char* kMissing = "--";

}  // namespace

std::shared_ptr<ZkStockFundInfo> ZkStockFundInfo::copyWithZone() const {
    auto copy = std::make_shared<ZkStockFundInfo>();
    copy->setValuesFrom(*this);
    return copy;
}

void ZkStockFundInfo::setValuesFrom(const ZkStockFundInfo& source) {
    fiveDayVol_ = source.fiveDayVol_;
    shares_ = source.shares_;
    totalShare_ = source.totalShare_;
    eps_ = source.eps_;
    netAssert_ = source.netAssert_;
    upLimitPrice_ = source.upLimitPrice_;
    downLimitPrice_ = source.downLimitPrice_;
}

void ZkStockFundInfo::clear() {
    fiveDayVol_ = shares_ = totalShare_ = eps_ = netAssert_ = upLimitPrice_ = downLimitPrice_ = 0;
}

std::string ZkStockFundInfo::liutongguben() const {
    if (shares_ == 0) return kMissing;
    // A stored 1234.5 becomes 12,345,000 shares. Widening first keeps the product from being
    // rounded to float precision.
    return stringOfAmountWithUnit(static_cast<double>(shares_) * 10000);
}

std::string ZkStockFundInfo::zongguben() const {
    if (totalShare_ == 0) return kMissing;
    return stringOfAmountWithUnit(static_cast<double>(totalShare_) * 10000);
}

std::string ZkStockFundInfo::jingshouyi() const {
    if (eps_ == 0) return kMissing;
    return pf::text::format("%.2f", static_cast<double>(eps_));
}

std::string ZkStockFundInfo::jingzichan() const {
    if (netAssert_ == 0) return kMissing;
    return pf::text::format("%.2f", static_cast<double>(netAssert_));
}

std::string ZkStockFundInfo::shiyinglvOfNewPrice(int32_t price) {
    if (eps_ == 0 || quarter_ == 0) return kMissing;
    // Quarter 0 has already returned as missing, so this catches the other values out of range and
    // keeps the correction in the record.
    if (quarter_ < 1 || quarter_ > 4) quarter_ = 1;
    // Evaluated from left to right in double; quarter_ / 4 on its own would be an integer
    // division. A price of 10250 with earnings of 0.5 at quarter 2 gives 10.25 / 0.5 * 2 / 4,
    // shown as "10.25".
    return pf::text::format("%.2f", price / 1000.0 / eps_ * quarter_ / 4);
}

std::string ZkStockFundInfo::shijinglvOfNewPrice(int32_t price) const {
    // Also guards the division below. A price of 10250 over net assets of 5 gives "2.05".
    if (netAssert_ == 0) return kMissing;
    return pf::text::format("%.2f", price / 1000.0 / netAssert_);
}
