/*
 * Draws one index tile: price, change, ratio and arrow, with name, turnover and money below.
 * `initWithCode_code_type` stores the code and type and builds the views, and only then may the
 * setters run, since they use the labels unchecked. Prices come in as whole thousandths; the
 * code's type decides how many decimals are shown. The previous close is remembered between
 * updates, so later calls may leave it out. A clear control over the tile follows the finger and,
 * on a completed tap, records the stock as browsed and announces it.
 */
#include "home/ZkExponentScrollWidgets.h"

#include <cstdio>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkMessageCenter.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkHomeLabel.h"
#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"

namespace {

// In white on the tile.
std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, double size, pf::TextAlignment align) {
    auto label = zkhome::makeLabel(frame, size, align);
    label->setTextColor(pf::Color::white(1));
    return label;
}

// A colour text is exactly "#rrggbb".
bool isColorText(const std::string& text) {
    return text.size() == 7;
}

}  // namespace

std::shared_ptr<ZkExponentScrollWidgets> ZkExponentScrollWidgets::initWithCode_code_type(
    const pf::Rect& frame, const std::string& code, int32_t type) {
    auto tile = std::make_shared<ZkExponentScrollWidgets>(frame);
    tile->code_ = code;
    tile->type_ = type;
    tile->preClose_ = 0;
    // One name for every tile, so that a script can wait for the strip's first figure.
    tile->setIdentifier(kIdentifier);
    const double w = frame.width(), h = frame.height();
    tile->imageView_ = pf::ImageView::withFrame({w - 2, 0, 2, h - 10});
    tile->imageView_->setImage(ZkConfigration::getImgFile("line_zhishu"));
    tile->addSubview(tile->imageView_);
    // Needs the tile to be in a shared pointer already, because it calls `shared_from_this` for
    // the touch handlers.
    tile->createShowView();
    return tile;
}

void ZkExponentScrollWidgets::createShowView() {
    const double w = frame().width(), h = frame().height();
    // Ends 6 pt before the arrow: a five-digit index shrunk to 140 pt ran into it.
    exponent_ = makeLabel({10, 15, 124, 40}, 32, pf::TextAlignment::Left);
    exponentName_ = makeLabel({10, 60, 62, 20}, 16, pf::TextAlignment::Left);
    turnover_ = makeLabel({75, 60, 62, 20}, 16, pf::TextAlignment::Left);
    upDownStuts_ = pf::ImageView::withFrame({140, 25, 24, 25});
    upDown_ = makeLabel({173, 23, 62, 16}, 16, pf::TextAlignment::Right);
    ratio_ = makeLabel({173, 39, 62, 16}, 16, pf::TextAlignment::Right);
    totalMoney_ = makeLabel({173, 60, 62, 20}, 16, pf::TextAlignment::Right);
    // The element type is spelled out because labels and image views are different pointer types,
    // from which the loop could not deduce one.
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::View>>{
             exponent_, exponentName_, turnover_, upDownStuts_, upDown_, ratio_, totalMoney_})
        addSubview(view);

    touchArea_ = std::make_shared<pf::Control>(pf::Rect{0, 0, w, h});
    touchArea_->setBackgroundColor(pf::Color::clear());
    touchArea_->setAlpha(0.5);
    focusImageView_ = pf::ImageView::withFrame({0, 0, w, h});
    focusImageView_->setImage(ZkConfigration::getImgFile("exponent_background_image"));
    focusImageView_->setHidden(true);
    // The highlight covers the whole control and must not take the touches meant for it.
    focusImageView_->setUserInteractionEnabled(false);
    touchArea_->addSubview(focusImageView_);
    std::weak_ptr<ZkExponentScrollWidgets> weak =
        std::static_pointer_cast<ZkExponentScrollWidgets>(shared_from_this());
    // Turns a member function into a touch handler. The weak pointer keeps the tile, which owns
    // the control, from being kept alive by its own handler.
    auto on = [weak](void (ZkExponentScrollWidgets::*step)()) {
        return [weak, step](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) ((*me).*step)();
        };
    };
    touchArea_->addTarget_action_forControlEvents(weak, on(&ZkExponentScrollWidgets::touchIn),
                                                  pf::ControlEventTouchDown);
    touchArea_->addTarget_action_forControlEvents(weak, on(&ZkExponentScrollWidgets::touchOut),
                                                  pf::ControlEventTouchUpInside);
    // A finger lifted outside the tile, or a touch taken away by the system, only removes the
    // highlight and records nothing.
    touchArea_->addTarget_action_forControlEvents(
        weak, on(&ZkExponentScrollWidgets::touchCancel),
        pf::ControlEventTouchUpOutside | pf::ControlEventTouchCancel);
    addSubview(touchArea_);
}

// Text of the wrong length is ignored and the former colour stays. The price labels are not
// recoloured here; they take the new colour at the next flat or empty price.
void ZkExponentScrollWidgets::setDefColorString(const std::string& color) {
    if (!isColorText(color)) return;
    defColorString_ = color;
    const auto c = ZkConfigration::uiColorFromString(color);
    exponentName_->setTextColor(c);
    turnover_->setTextColor(c);
    totalMoney_->setTextColor(c);
}

void ZkExponentScrollWidgets::hideSplitBackgroundImage() {
    imageView_->setHidden(true);
}

void ZkExponentScrollWidgets::setTotalmoney(float amount) {
    totalMoney_->setText(formatMoney_point(amount, 2));
}

// The colour for an unchanged or missing price: the tile's default colour if one was set,
// otherwise `kFlatColor`.
std::string ZkExponentScrollWidgets::flatColor() const {
    return defColorString_ && isColorText(*defColorString_) ? *defColorString_ : kFlatColor;
}

void ZkExponentScrollWidgets::setPriceColor(const std::string& color) {
    const auto c = ZkConfigration::uiColorFromString(color);
    exponent_->setTextColor(c);
    upDown_->setTextColor(c);
    ratio_->setTextColor(c);
}

// Fills the price labels. With 3012340 against a close of 3000000 and two decimals, the price is
// "3012.34", the change "+12.34" and the ratio "0.41%".
void ZkExponentScrollWidgets::setDataWith_preClose(int32_t latest, int32_t previous) {
    // A negative value means no new close, so the last one stays in force. Zero is stored and
    // counts as unknown.
    if (previous >= 0) preClose_ = previous;
    // A latest price of 0 means no price yet, and a close of 0 would make the ratio divide by
    // zero.
    if (latest != 0 && preClose_ != 0) {
        const float change = static_cast<float>((double(latest) - double(preClose_)) / 1000.0);
        const std::string f = getFormateStrWithType(type_);
        std::string upDown = zkhome::applyFormat(f, change);
        // The format writes a minus by itself but no plus, so only gains need a sign added.
        if (change > 0) upDown = "+" + upDown;
        upDown_->setText(upDown);
        const double ratio = (double(latest) - double(preClose_)) / double(preClose_) * 100.0;
        ratio_->setText(pf::text::format("%.2f%%", ratio));
        exponent_->setText(zkhome::applyFormat(f, double(latest) / 1000.0));
        // The sign is read from the finished text, so the colour agrees with what is shown. A
        // small loss that rounds to "-0.00" still counts as a fall.
        if (!upDown.empty() && upDown[0] == '-') {
            setPriceColor(kFallColor);
            arrowName_ = "down";
            upDownStuts_->setImage(ZkConfigration::getImgFile(arrowName_));
        } else if (change != 0) {
            setPriceColor(kRiseColor);
            arrowName_ = "up";
            upDownStuts_->setImage(ZkConfigration::getImgFile(arrowName_));
        } else {
            setPriceColor(flatColor());
        }
        return;
    }
    // Without a latest price, a type of kind 0 shows its previous close with no change; other
    // kinds, or an unknown close, show dashes.
    if (preClose_ > 0 && ZkCodeInfo::getKindWithType(type_) == 0) {
        exponent_->setText(pf::text::format("%.2f", double(preClose_) / 1000.0));
        upDown_->setText("0.00");
        ratio_->setText("0.00%");
    } else {
        exponent_->setText("--");
        upDown_->setText("--");
        ratio_->setText("--");
    }
    setPriceColor(flatColor());
}

// A type with two decimals gives "%.2f".
std::string ZkExponentScrollWidgets::getFormateStrWithType(int32_t type) {
    return getFormateString_append(ZkCodeInfo::getFloatNumberWithType(type), std::nullopt);
}

std::string ZkExponentScrollWidgets::getFormateString_append(
    int32_t decimals, const std::optional<std::string>& suffix) {
    // A negative count would produce a broken format such as "%.-1f".
    if (decimals < 0) decimals = 0;
    std::string format = "%." + std::to_string(decimals) + "f";
    if (suffix) format += *suffix;
    return format;
}

// The amount is counted in hundreds. 12.5 gives "1250", 123456 gives "1234.56万" and 250000000
// gives "250.00亿", the last two with two decimals. Below 1000 the decimals argument has no effect.
std::string ZkExponentScrollWidgets::formatMoney_point(float amount, int32_t decimals) {
    const double a = amount;
    // Zero is shown as no figure rather than as an amount.
    if (a == 0) return "--";
    const std::string f = getFormateString_append(decimals, std::nullopt);
    if (a < 1000) return pf::text::format("%.0f", a * 100.0);
    if (a < 1000000) return zkhome::applyFormat(f, a / 100.0) + "万";
    return zkhome::applyFormat(f, a / 1000000.0) + "亿";
}

void ZkExponentScrollWidgets::touchIn() {
    focusImageView_->setHidden(false);
}

void ZkExponentScrollWidgets::touchOut() {
    focusImageView_->setHidden(true);
    // The list takes additions only once loaded; a tap before any list page was shown loads it.
    ZkSysConfig::lastBrowseStocks();
    ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType(code_, type_));
    // Sent after the stock is added, so a receiver that reads the list at once looks at the
    // updated one.
    ZkMessageCenter::sendMessage(ZkMessage::create(kMessageLastBrowse));
}

void ZkExponentScrollWidgets::touchCancel() {
    focusImageView_->setHidden(true);
}
