/*
 * Holds what a page knows of one security and turns raw figures into the texts shown for it. The
 * code type drives most of it: bit masks on type_ sort the security by market and kind, and
 * setType fetches the decimals that the price texts then use. Changes and percentages are measured
 * against previousPrice_, so they read "--" until that is set. Volumes go through shownVolume,
 * which depends on the type and the hand size.
 */
#include "quote/ZkStockBasicInfo.h"

#include <limits>

#include "platform/base/Text.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkQuoteUnits.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

constexpr const char* kMissing = "--";

}  // namespace

std::shared_ptr<ZkStockBasicInfo> ZkStockBasicInfo::initWithCode_andType(std::string_view code,
                                                                         int32_t type) {
    if (code.empty()) return nullptr;
    auto info = std::make_shared<ZkStockBasicInfo>();
    // The code goes in before the type, because setType looks the decimals up with the code held
    // at that moment.
    info->setCode(code);
    info->setType(type);
    return info;
}

std::shared_ptr<ZkStockBasicInfo> ZkStockBasicInfo::initWithName_code_andType(std::string_view name,
                                                                              std::string_view code,
                                                                              int32_t type) {
    auto info = std::make_shared<ZkStockBasicInfo>();
    info->setName(name);
    info->setCode(code);
    info->setType(type);
    return info;
}

std::shared_ptr<ZkStockBasicInfo> ZkStockBasicInfo::copyWithZone() const {
    auto copy = std::make_shared<ZkStockBasicInfo>();
    copy->setValuesFrom(*this);
    return copy;
}

void ZkStockBasicInfo::setValuesFrom(const ZkStockBasicInfo& source) {
    code_ = source.code_;
    name_ = source.name_;
    // Assigned directly rather than through setType, so that the source's decimals and minutes are
    // copied below instead of being looked up again.
    type_ = source.type_;
    // Read through hand(), so a source holding 0 gives the copy a stored 1.
    hand_ = source.hand();
    remain_ = source.remain_;
    totalTime_ = source.totalTime_;
    previousPrice_ = source.previousPrice_;
    openPrice_ = source.openPrice_;
}

void ZkStockBasicInfo::setType(int32_t type) {
    // A fresh record already holds type 0, so setting 0 on it asks for nothing and leaves decimals
    // and minutes at 0.
    if (type == type_) return;
    type_ = type;
    auto metadata = ZkStockInfoDataImpl::sharedManager();
    // The metadata is asked with the low 16 bits, while type_ keeps the full value.
    const auto codeType = static_cast<int16_t>(type);
    remain_ = metadata->getFloatNumberWithCode_type(code_, codeType);
    totalTime_ = metadata->getTradingTime(codeType);
}

// --- The code type ------------------------------------------------------------------------------

bool ZkStockBasicInfo::index() const {
    // The mask ignores the second hex digit: 0x1100 and 0x1200 both pass, while 0x1101 does not
    // because its low byte is not 0.
    return (type_ & 0xF0FF) == 0x1000 || type_ == 0x2300;
}

bool ZkStockBasicInfo::stock() const {
    // The counterpart of index() within 0x1xxx: 0x1101 passes and 0x1100 does not. A type such as
    // 0x1103 is both stock() and bond().
    return (type_ & 0xF000) == 0x1000 && (type_ & 0xFF) != 0;
}

bool ZkStockBasicInfo::future() const {
    return (type_ & 0xF000) == 0x4000;
}

bool ZkStockBasicInfo::HKMarket() const {
    return (type_ & 0xF000) == 0x2000;
}

bool ZkStockBasicInfo::HKStock() const {
    return HKMarket() && type_ != 0x2300;
}

bool ZkStockBasicInfo::HKIndex() const {
    return type_ == 0x2300;
}

bool ZkStockBasicInfo::bond() const {
    // Looks at the low byte alone, whatever the market digits are.
    return (type_ & 0xFF) == 3;
}

bool ZkStockBasicInfo::isTrendLead() const {
    // Goes by the code without regard to case; the type is not consulted.
    return pf::text::equalsIgnoreCase(code_, "1A0001") || pf::text::equalsIgnoreCase(code_, "2A01");
}

int32_t ZkStockBasicInfo::layoutType() const {
    if ((type_ & 0xF0FF) == 0x1000) return 0;
    if ((type_ & 0xF000) == 0x4000) return 2;
    // Must come before the wider 0x2000 test, which would also match 0x2300 and answer 4.
    if ((type_ & 0xFF00) == 0x2300) return 3;
    if ((type_ & 0xF000) == 0x2000) return 4;
    return 1;
}

std::optional<std::string> ZkStockBasicInfo::exchangeType() const {
    const bool bShare = (type_ & 0xF) == 2;
    // The market is tested before the low digit 13, so 0x110D answers "1", not "8". A low digit of
    // 2 picks the other letter: 0x1101 gives "1", 0x1102 gives "D" and 0x1202 gives "H".
    if ((type_ & 0xFF00) == 0x1100) return bShare ? "D" : "1";
    if ((type_ & 0xFF00) == 0x1200) return bShare ? "H" : "2";
    if ((type_ & 0xF) == 13) return "8";
    return std::nullopt;
}

// --- Texts --------------------------------------------------------------------------------------

std::string ZkStockBasicInfo::stringOfPrice(int32_t price) const {
    if (price <= 0) return kMissing;
    return stringOfPurePrice(price);
}

// Unlike stringOfPrice, lets zero and negative prices through. 10250 is passed on as 10.25, to be
// written with remain_ decimals.
std::string ZkStockBasicInfo::stringOfPurePrice(int32_t price) const {
    return stringOfDecimal(price / 1000.0, remain_, false);
}

double ZkStockBasicInfo::shownVolume(double volume) const {
    return ZkQuoteUnits::shownVolume(type_, hand(), volume);
}

double ZkStockBasicInfo::shownAmount(double amount) const {
    return ZkQuoteUnits::shownAmount(type_, amount);
}

std::string ZkStockBasicInfo::stringOfAmount(double amount) const {
    return stringOfAmountWithUnit(shownAmount(amount));
}

// Shared by stringOfVolume and stringOfPureVolume, which differ in the text for a zero volume.
// Storing the hand size is what keeps them from being const; hand() reads 0 as 1 anyway, so the
// figure shown is the same.
std::string ZkStockBasicInfo::volumeText(double volume, const char* zeroText) {
    if (hand_ == 0) hand_ = 1;
    if (volume == 0) return zeroText;
    return stringOfAmountWithUnit(shownVolume(volume));
}

std::string ZkStockBasicInfo::stringOfVolume(double volume) {
    return volumeText(volume, kMissing);
}

std::string ZkStockBasicInfo::stringOfPureVolume(double volume) {
    return volumeText(volume, "0");
}

// With no security, a zero volume goes to the formatter like any other figure instead of becoming
// "0". With one, the call may store its hand size.
std::string stringOfShownVolume(ZkStockBasicInfo* info, double volume) {
    return info ? info->stringOfPureVolume(volume) : stringOfAmountWithUnit(volume);
}

std::string ZkStockBasicInfo::zhangdieOfNewPrice(int32_t price) const {
    if (price <= 0 || previousPrice_ <= 0) return kMissing;
    // Both prices are above 0 here, so the subtraction cannot overflow. 10500 against 10250 gives
    // 0.25.
    return stringOfSignedDecimal((price - previousPrice_) / 1000.0, remain_, false);
}

std::string ZkStockBasicInfo::uzhangdieOfNewPrice(int32_t price) const {
    if (price <= 0 || previousPrice_ <= 0) return kMissing;
    return stringOfDecimal((price - previousPrice_) / 1000.0, remain_, false);
}

std::string ZkStockBasicInfo::zhangdiefuOfNewPrice(int32_t price) const {
    if (price <= 0 || previousPrice_ <= 0) return kMissing;
    // The cast comes before the division, since 250 / 10250 in integers would be 0. 10500 against
    // 10250 gives "+2.44%", and an unchanged price "+0.00%".
    const float percent = static_cast<float>(price - previousPrice_) / previousPrice_ * 100;
    return pf::text::format("%+.2f%%", static_cast<double>(percent));
}

// The same figure as zhangdiefuOfNewPrice without the plus sign; a fall keeps its minus.
std::string ZkStockBasicInfo::uzhangdiefuOfNewPrice(int32_t price) const {
    if (price <= 0 || previousPrice_ <= 0) return kMissing;
    const float percent = static_cast<float>(price - previousPrice_) / previousPrice_ * 100;
    return pf::text::format("%.2f%%", static_cast<double>(percent));
}

int32_t ZkStockBasicInfo::dataStatusOfPrice(int32_t price) const {
    // Tested first, or a missing price of 0 would count as a fall.
    if (price <= 0 || previousPrice_ <= 0) return 6;
    if (price > previousPrice_) return 3;
    if (price == previousPrice_) return 2;
    return 1;
}

std::string ZkStockBasicInfo::zhenfuOfMaxPrice_minPrice(int32_t maxPrice, int32_t minPrice) const {
    // Equal prices read as missing, which covers both being 0 but also a day that traded at one
    // price.
    if (maxPrice == minPrice || previousPrice_ <= 0) return kMissing;
    // In 64 bits: a low price far below zero must not overflow the range.
    const auto range = static_cast<int64_t>(maxPrice) - minPrice;
    // A high of 10500 and a low of 10000 against a previous 10000 give "5.00%".
    const float percent = static_cast<float>(range) / previousPrice_ * 100;
    return pf::text::format("%.2f%%", static_cast<double>(percent));
}

// Serves the four volume texts below. Zero and negative volumes both read "--", and hand_ is left
// as stored.
std::string ZkStockBasicInfo::handsText(int32_t volume) const {
    if (volume <= 0) return kMissing;
    return stringOfAmountWithUnit(shownVolume(volume));
}

std::string ZkStockBasicInfo::zongshouOfTotalVol(int32_t volume) const {
    return handsText(volume);
}

std::string ZkStockBasicInfo::xianshouOfCurrentVol(int32_t volume) const {
    return handsText(volume);
}

std::string ZkStockBasicInfo::neipanOfInsideVol(int32_t volume) const {
    return handsText(volume);
}

std::string ZkStockBasicInfo::waipanOfOutsideVol(int32_t volume) const {
    return handsText(volume);
}

std::string ZkStockBasicInfo::weibiOfweibiVal(float value) const {
    // The server marks a missing ratio with the largest finite float.
    if (value == std::numeric_limits<float>::max()) return kMissing;
    return stringOfDecimal(value, 2, true);
}

std::string ZkStockBasicInfo::weichaOfweichaVal(int32_t value) {
    // The largest integer marks a missing value and returns before hand_ is touched. Negative
    // differences are valid and go on to the formatter.
    if (value == std::numeric_limits<int32_t>::max()) return kMissing;
    if (hand_ == 0) hand_ = 1;
    if (value == 0) return "0";
    return stringOfAmountWithUnit(shownVolume(value));
}
