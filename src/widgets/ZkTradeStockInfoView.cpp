/*
 * Fills a one-line quote strip from a security record and a price, which may arrive in either
 * order. Both setParser and a changed price lead to displayContent, which leaves the labels alone
 * until it has the two. The texts and the rise or fall status come from the record, worked out for
 * newPrice_.
 */
#include "widgets/ZkTradeStockInfoView.h"

#include "config/ZkConfigration.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

// dataStatusOfPrice: above and below the previous close.
constexpr int32_t kStatusRise = 3;
constexpr int32_t kStatusFall = 1;

}  // namespace

ZkTradeStockInfoView::ZkTradeStockInfoView(const pf::Rect& frame)
    : pf::View(frame),
      riseColor_(ZkConfigration::uiColorOfCSS_forKey("qrise", "fc")),
      fallColor_(ZkConfigration::uiColorOfCSS_forKey("qfall", "fc")),
      stableColor_(ZkConfigration::uiColorOfCSS_forKey("qstable", "fc")) {
    setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("tradehead", "bgd"));
    // Each label starts 2 points after the last one ends (10 + 47 + 2 = 59), up to 265 + 45 = 310.
    // These frames are fixed and do not follow the view's width.
    nameLabel_ = addLabel({10, 0, 47, kHeight}, kNone, true);
    priceHint_ = addLabel({59, 0, 32, kHeight}, "现价:", false);
    priceLabel_ = addLabel({93, 0, 45, kHeight}, kNone, true);
    changeHint_ = addLabel({140, 0, 32, kHeight}, "涨跌:", false);
    changeLabel_ = addLabel({174, 0, 42, kHeight}, kNone, true);
    amplitudeHint_ = addLabel({218, 0, 45, kHeight}, "涨跌幅:", false);
    amplitudeLabel_ = addLabel({265, 0, 45, kHeight}, kNone, true);
    // Replaces the heading colour addLabel gave the three values; the name and the captions keep
    // it.
    colourValues(stableColor_);
}

std::shared_ptr<pf::Label> ZkTradeStockInfoView::addLabel(const pf::Rect& frame,
                                                          const std::string& text, bool shrinks) {
    auto label = pf::Label::withFrame(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    label->setTextColor(ZkConfigration::uiColorOfCSS_forKey("tradehead", "fc"));
    label->setText(text);
    // Down to the platform's legible floor: a price of three decimals still reads.
    if (shrinks) label->setAdjustsFontSizeToFitWidth(true);
    addSubview(label);
    return label;
}

void ZkTradeStockInfoView::colourValues(const pf::Color& color) {
    for (const auto& label : {priceLabel_, changeLabel_, amplitudeLabel_})
        label->setTextColor(color);
}

void ZkTradeStockInfoView::setParser(const std::shared_ptr<ZkStockBasicInfo>& info) {
    if (info != basicInfo_) basicInfo_ = info;
    displayContent();
}

void ZkTradeStockInfoView::setNewPrice(int32_t price) {
    // setBasicInfo does not redisplay, so after it an unchanged price leaves the old texts;
    // setParser or displayContent brings in the new record.
    if (price == newPrice_) return;
    newPrice_ = price;
    displayContent();
}

void ZkTradeStockInfoView::updateWithNewPrice(int32_t price) {
    if (price > 0) setNewPrice(price);
}

void ZkTradeStockInfoView::clearContent() {
    // The record stays, and with the price at 0 the same price counts as new: 12340, cleared, then
    // 12340 again is shown again.
    newPrice_ = 0;
    for (const auto& label : {nameLabel_, priceLabel_, changeLabel_, amplitudeLabel_})
        label->setText(kNone);
    colourValues(stableColor_);
}

void ZkTradeStockInfoView::displayContent() {
    if (newPrice_ <= 0 || !basicInfo_) return;
    nameLabel_->setText(basicInfo_->name());
    priceLabel_->setText(basicInfo_->stringOfPrice(newPrice_));
    changeLabel_->setText(basicInfo_->zhangdieOfNewPrice(newPrice_));
    amplitudeLabel_->setText(basicInfo_->zhangdiefuOfNewPrice(newPrice_));
    // Any status other than 3 or 1 takes the stable colour.
    const int32_t status = basicInfo_->dataStatusOfPrice(newPrice_);
    colourValues(status == kStatusRise   ? riseColor_
                 : status == kStatusFall ? fallColor_
                                         : stableColor_);
}
