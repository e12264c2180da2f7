#include "quotepage/ZkLatestPriceView.h"

#include "platform/gfx/Graphics.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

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
    g.drawTextInRect(latestPrice(), {14, 4, 204, 55}, pf::Font::systemFontOfSize(44),
                     pf::LineBreakMode::CharWrap, pf::TextAlignment::Center);
    g.drawTextInRect(latestChange(), {14, 50, 95, 22}, pf::Font::systemFontOfSize(18),
                     pf::LineBreakMode::CharWrap, pf::TextAlignment::Right);
    g.drawTextInRect(latestAmplitude(), {125, 50, 95, 22}, pf::Font::systemFontOfSize(18),
                     pf::LineBreakMode::CharWrap, pf::TextAlignment::Left);
    g.restoreGState();
}
