/*
 * Draws one security's row: name over code at the left, price in the middle, and the change and
 * its rate on a coloured button at the right. build() lays the views out once; after that the
 * owner sets the data and the background mode and calls refresh(), which works everything shown
 * out of the record. Prices are held as integers in thousandths and are scaled only for display.
 */
#include "home/ZkTableStockCell.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkHomeLabel.h"
#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"

using zkhome::makeLabel;

std::shared_ptr<ZkTableStockCell> ZkTableStockCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ZkTableStockCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void ZkTableStockCell::build() {
    const pf::Rect f = frame();
    // The size is fixed before it is read back, so the layout below rests on 280 by 60 whatever
    // frame the cell was created with.
    setFrame({f.x(), f.y(), 280, 60});
    const double W = frame().width(), H = frame().height();
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    setBackgroundColor(pf::Color::clear());
    // A third of the width left after 42 points of margin: (280 - 42) / 3 is about 79.3. The
    // button image then starts at 2 * 79.3 + 25, about 183.7, and its labels 15 further in.
    const double U = (W - 42) / 3;
    stockNameLabel_ = makeLabel({15, 4, U + 10, H / 2}, 17, pf::TextAlignment::Left);
    stockCodeLabel_ = makeLabel({15, H / 2 - 4, U, H / 2}, 17, pf::TextAlignment::Left);
    newPriceLabel_ = makeLabel({15 + U - 8, 0, U, H}, 17, pf::TextAlignment::Right);
    updownImg_ = pf::ImageView::withFrame({2 * U + 25, (H - 42) / 2, 80, 42});
    updownImg_->setBackgroundColor(pf::Color::clear());
    upDownLabel_ = makeLabel({2 * U + 40, 5, U - 25, H / 2}, 14, pf::TextAlignment::Right);
    upDownRateLabel_ =
        makeLabel({2 * U + 40, H / 2 - 5, U - 25, H / 2 - 8}, 14, pf::TextAlignment::Right);
    upDownLabel_->setTextColor(pf::Color::white(1));
    upDownRateLabel_->setTextColor(pf::Color::white(1));
    // The order is also the drawing order: the button image goes in before the two change labels,
    // so that they show on top of it.
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::View>>{
             stockNameLabel_, stockCodeLabel_, newPriceLabel_, updownImg_, upDownLabel_,
             upDownRateLabel_})
        contentView()->addSubview(view);
    auto selected = pf::View::withFrame({0, 0, W, H});
    selected->setBackgroundColor(pf::Color::clear());
    auto highlight = pf::ImageView::withFrame({f.x(), f.y(), 278, H});
    highlight->setImage(ZkConfigration::getImgFile("list_highlight"));
    selected->addSubview(highlight);
    setSelectedBackgroundView(selected);
    auto line = pf::ImageView::withFrame({f.x(), H - 2, 278, 2});
    line->setImage(ZkConfigration::getImgFile("line_list"));
    contentView()->addSubview(line);
}

std::string ZkTableStockCell::changeTypeToString(int32_t type) {
    // Builds a printf format from the type's number of decimals: 2 gives "%.2f". A negative count
    // is raised to 0, giving "%.0f", as a minus sign would spoil the format.
    return "%." + std::to_string(std::max(0, ZkCodeInfo::getFloatNumberWithType(type))) + "f";
}

// Resets the price to its neutral colour too, so call it before refresh(), which may then colour
// the price by its movement.
void ZkTableStockCell::setUseDefaultBackground(bool flag) {
    if (flag) {
        stockNameLabel_->setTextColor(pf::Color::black());
        stockCodeLabel_->setTextColor(pf::Color::white(0.5));
        newPriceLabel_->setTextColor(pf::Color::black());
    } else {
        stockNameLabel_->setTextColor(ZkConfigration::uiColorFromString("#c8c8c8"));
        stockCodeLabel_->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kRowCode));
        newPriceLabel_->setTextColor(pf::Color::white(1));
    }
    useDefaultBackground_ = flag;
}

void ZkTableStockCell::setButton(const std::string& name) {
    buttonName_ = name;
    updownImg_->setImage(ZkConfigration::getImgFile(name));
}

void ZkTableStockCell::refresh() {
    const auto& r = data_;
    stockNameLabel_->setText(r ? r->name() : "");
    stockCodeLabel_->setText(r && r->codeInfo() ? r->codeInfo()->getCode() : "");
    // Placeholders go in first, so each early return below leaves a complete neutral row, and a
    // reused cell does not keep the previous security's figures.
    newPriceLabel_->setText("--");
    upDownLabel_->setText("--");
    upDownRateLabel_->setText("--");
    setButton("btn_gray");
    if (!r) return;
    const int32_t t = r->codeInfo() ? r->codeInfo()->getCodeType() : 0;
    const bool futures = (static_cast<uint16_t>(t) & 0xF000) == 0x4000;
    // Futures are compared with the previous settlement, other types with the previous close. A
    // record without code info counts as type 0 and so uses the close.
    const int32_t base = futures ? r->prevSettlement() : r->preClose();
    const int32_t price = r->newPrice();
    // Zero means no figure yet. Stopping here also keeps the rate from dividing by a zero base.
    if (base == 0 || price == 0) return;
    setButton(price > base ? "btn_red" : price < base ? "btn_green" : "btn_gray");
    const std::string f = changeTypeToString(t);
    // Converted to double before subtracting, so the difference cannot overflow int32_t. It
    // carries no sign; the button image shows the direction.
    const double diff = std::abs(double(price) - double(base));
    newPriceLabel_->setText(zkhome::applyFormat(f, std::abs(double(price)) / 1000.0));
    upDownLabel_->setText(zkhome::applyFormat(f, diff / 1000.0));
    // With base 10000 and price 10250, diff is 250: the rate is 250 * 100 / 10000, shown as
    // "2.50%", and with two decimals the price reads 10.25 and the change 0.25.
    upDownRateLabel_->setText(pf::text::format("%.2f%%", diff * 100.0 / double(base)));
    const char* color = nullptr;
    if (useDefaultBackground_) {
        color = price > base ? ZkTextColour::kTileRise : ZkTextColour::kTileFall;
    } else {
        color = price > base   ? ZkTextColour::kRowRise
                : price < base ? ZkTextColour::kRowFall
                               : "#FFFFFF";
    }
    newPriceLabel_->setTextColor(ZkConfigration::uiColorFromString(color));
}
