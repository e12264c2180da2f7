#include "quotepage/ZkLatestPriceView.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// A figure is read whole or not at all: one line, shrunk as far as its box needs (a price of
// three decimals is a digit wider than the box was made for), never wrapped or cut. The boxes
// reach past the view's right edge (the screen's, in the page's corner), so a figure fits the
// part of its box inside `bounds`, a hair from the edge, about the point its alignment holds it
// to.
void drawFigure(pf::Graphics& g, const std::string& text, const pf::Rect& box,
                const pf::Rect& bounds, double fontSize, pf::TextAlignment alignment) {
    constexpr double kAnySize = 1, kEdge = 2;
    const double left = std::max(box.x(), bounds.x());
    const double right = std::min(box.maxX(), bounds.maxX() - kEdge);
    double room = right - left;
    if (alignment == pf::TextAlignment::Left) room = right - box.x();
    if (alignment == pf::TextAlignment::Right) room = box.maxX() - left;
    if (alignment == pf::TextAlignment::Center)
        room = 2 * std::min(box.midX() - left, right - box.midX());
    if (!(room > 0)) return;
    const pf::Font full = pf::Font::systemFontOfSize(fontSize);
    const pf::Font font =
        full.withSize(pf::textmetrics::fittingFontSize(text, full, room, kAnySize));
    const double width = std::min(pf::textmetrics::sizeWithFont(text, font).width, room);
    double x = box.x();
    if (alignment == pf::TextAlignment::Center) x = box.midX() - width / 2;
    if (alignment == pf::TextAlignment::Right) x = box.maxX() - width;
    // On the baseline of the full size, as the other figures of the header.
    const double y = box.y() + full.ascender() - font.ascender();
    // A hair of room so that rounding never drops the last digit.
    g.drawTextAtPoint_forWidth(text, {x, y}, width + 0.5, font, pf::LineBreakMode::Clip);
}

}  // namespace

ZkLatestPriceView::ZkLatestPriceView(const pf::Rect& frame) : pf::Control(frame) {
    setBackgroundColor(pf::Color::clear());
}

std::shared_ptr<ZkLatestPriceView> ZkLatestPriceView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkLatestPriceView>(frame);
    std::weak_ptr<ZkLatestPriceView> weak = view;
    view->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->tradeBuy();
        },
        pf::ControlEventTouchUpInside);
    return view;
}

void ZkLatestPriceView::setLatestPrice(const std::string& text) {
    if (text == latestPrice_) return;
    latestPrice_ = text;
    setNeedsDisplay();
}

void ZkLatestPriceView::setLatestChange(const std::string& text) {
    if (text == latestChange_) return;
    latestChange_ = text;
    setNeedsDisplay();
}

void ZkLatestPriceView::setLatestAmplitude(const std::string& text) {
    if (text == latestAmplitude_) return;
    latestAmplitude_ = text;
    setNeedsDisplay();
}

void ZkLatestPriceView::setTextColor(const pf::Color& color) {
    if (textColor_ && *textColor_ == color) return;
    textColor_ = color;
    setNeedsDisplay();
}

pf::Color ZkLatestPriceView::colorOf(const ZkColorTable& colors, const std::string& key) {
    auto it = colors.find(key);
    return it == colors.end() ? pf::Color::white(1) : it->second;
}

void ZkLatestPriceView::updatePrice_with_andDictionary(
    int32_t price, const std::shared_ptr<ZkStockBasicInfo>& record, const ZkColorTable& colors) {
    if (!record) return;
    setLatestPrice(record->stringOfPrice(price));
    int32_t state = 2;
    if (record->previousPrice() <= 0) {
        setLatestChange("--");
        setLatestAmplitude("--");
    } else {
        setLatestChange(record->zhangdieOfNewPrice(price));
        setLatestAmplitude(record->zhangdiefuOfNewPrice(price));
        state = record->dataStatusOfPrice(price);
    }
    const char* key = state == 1   ? "KeyForClrPriceFall"
                      : state == 3 ? "KeyForClrPriceRise"
                                   : "KeyForClrPriceStable";
    setTextColor(colorOf(colors, key));
}

void ZkLatestPriceView::tradeBuy() {
    if (!basicInfo_ || !basicInfo_->stock()) return;
    auto info = ZkEntrustInfo::init();
    info->setCode(ZkCodeInfo::initWithCode_AndType(basicInfo_->code(),
                                                   static_cast<uint16_t>(basicInfo_->type())));
    if (!latestPrice_.empty()) info->setPrice(latestPrice_);
    info->setType(ZkEntrustInfo::kBuy);
    ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
}

void ZkLatestPriceView::drawRect(pf::Graphics& g, const pf::Rect&) {
    g.saveGState();
    g.setFillColor(textColor());
    g.fillRect({10, 18, 6, 47});
    drawFigure(g, latestPrice(), {14, 4, 204, 55}, bounds(), 44, pf::TextAlignment::Center);
    drawFigure(g, latestChange(), {14, 50, 95, 22}, bounds(), 18, pf::TextAlignment::Right);
    drawFigure(g, latestAmplitude(), {125, 50, 95, 22}, bounds(), 18, pf::TextAlignment::Left);
    g.restoreGState();
}
