/*
 * Builds and fills a quote pane whose rows depend on the kind of security: index, stock, future,
 * Hong Kong index or Hong Kong stock. updateDataFromStaticInfo comes first, since it picks the
 * layout and creates the rows; market records then fill them through setValue and setLevel. A row
 * is known by its position in objectArray_, so the caption lists, frames and update methods of a
 * layout must agree on the numbers. The last records are kept to be formatted again when a new
 * static record comes. In the stock layout a tap on a price level starts an order.
 */
#include "quotepage/ZkInfoPaneView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/FontFloor.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

constexpr const char* kRise = "KeyForClrPriceRise";
constexpr const char* kStable = "KeyForClrPriceStable";
constexpr const char* kFall = "KeyForClrPriceFall";
constexpr const char* kValues = "KeyForClrValues";
constexpr const char* kSepLine = "KeyForClrSepLine";
// The labels are made with this size and fitValue starts from it, so the two have to stay the
// same.
constexpr double kFontSize = 13;

std::shared_ptr<pf::Label> makeLabel(pf::TextAlignment alignment, bool caption) {
    auto label = pf::Label::withFrame({});
    label->setTextAlignment(alignment);
    label->setFont(pf::Font::systemFontOfSize(kFontSize));
    label->setBackgroundColor(pf::Color::clear());
    if (caption) label->setTextColor(ZkConfigration::uiColorFromString("#8a8989"));
    // A figure wider than its place (a large volume) shrinks rather than lose digits.
    if (!caption) label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

// Levels 1 to 5 of a five-level record.
template <class Record>
std::array<std::pair<int32_t, int32_t>, 5> sellLevels(const Record& r) {
    // Index 0 is level 1, as a pair of price and count; writeLevels relies on this order. Being a
    // template, it serves both the stock and the Hong Kong record.
    return {{{r.getSellPrice1(), r.getSellCount1()},
             {r.getSellPrice2(), r.getSellCount2()},
             {r.getSellPrice3(), r.getSellCount3()},
             {r.getSellPrice4(), r.getSellCount4()},
             {r.getSellPrice5(), r.getSellCount5()}}};
}
template <class Record>
std::array<std::pair<int32_t, int32_t>, 5> buyLevels(const Record& r) {
    return {{{r.getBuyPrice1(), r.getBuyCount1()},
             {r.getBuyPrice2(), r.getBuyCount2()},
             {r.getBuyPrice3(), r.getBuyCount3()},
             {r.getBuyPrice4(), r.getBuyCount4()},
             {r.getBuyPrice5(), r.getBuyCount5()}}};
}

// Fits the value's font to the room right of the caption, starting from the full size so that a
// shorter text grows back. In a row 100 wide the value's frame ends at 90; a caption 26 wide
// starting at 4 ends at 30, which leaves 90 - 30 - 4 = 56. A caption wider than its frame counts
// as the frame's 40 and leaves 42.
void fitValue(const pf::Label& caption, pf::Label& value) {
    // The value's frame reaches under the caption, so a long figure (a price of three decimals
    // in a half-width row) would run into it: it shrinks to the room the caption leaves.
    constexpr double kGap = 4;
    const pf::Font full = pf::Font::systemFontOfSize(kFontSize);
    const pf::Rect box = caption.frame();
    const double captionEnd =
        box.x() +
        std::min(pf::textmetrics::sizeWithFont(caption.text(), caption.font()).width, box.width());
    const double room = value.frame().maxX() - captionEnd - kGap;
    const double size =
        pf::textmetrics::fittingFontSize(value.text(), full, room, pf::kDefaultMinimumFontSize);
    // Only a change redraws (and lays the row out again).
    if (value.font().pointSize() != size) value.setFont(full.withSize(size));
}

}  // namespace

// --- Rows -------------------------------------------------------------------------------------

ZkTwoEndsView::ZkTwoEndsView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    infoLabel_ = makeLabel(pf::TextAlignment::Left, true);
    valueLabel_ = makeLabel(pf::TextAlignment::Right, false);
    addSubview(infoLabel_);
    addSubview(valueLabel_);
}

void ZkTwoEndsView::layoutSubviews() {
    const double w = frame().width();
    infoLabel_->setFrame({4, 0, std::trunc(w) * 0.4, 24});
    valueLabel_->setFrame({30, 0, w - 40, 24});
    // Has to follow both setFrame calls, since it measures from the two frames.
    fitValue(*infoLabel_, *valueLabel_);
}

void ZkTwoEndsView::clearData() {
    valueLabel_->setText("");
}

ZkTradeView::ZkTradeView(const pf::Rect& frame) : pf::Button(pf::ButtonType::Custom) {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    infoLabel_ = makeLabel(pf::TextAlignment::Left, true);
    priceLabel_ = makeLabel(pf::TextAlignment::Right, false);
    volumeLabel_ = makeLabel(pf::TextAlignment::Right, false);
    addSubview(infoLabel_);
    addSubview(priceLabel_);
    addSubview(volumeLabel_);
}

void ZkTradeView::layoutSubviews() {
    pf::Button::layoutSubviews();
    // Fixed columns, 4 to 32, 35 to 122 and 125 to 190, inside the width of 200 that the pane
    // gives a level row.
    infoLabel_->setFrame({4, 0, 28, 24});
    priceLabel_->setFrame({35, 0, 87, 24});
    volumeLabel_->setFrame({125, 0, 65, 24});
}

void ZkTradeView::clearData() {
    // order() reads dashes as no price, so a cleared row cannot start an order.
    priceLabel_->setText("--");
    volumeLabel_->setText("--");
}

void ZkInfoBackView::setLineColor(const pf::Color& color) {
    lineColor_ = color;
    setNeedsDisplay();
}

void ZkInfoBackView::drawRect(pf::Graphics& g, const pf::Rect&) {
    g.saveGState();
    g.setStrokeColor(lineColor());
    // A stroke is centred on its path, so the inset of half a unit keeps a line one unit wide
    // inside the view instead of losing its outer half at the edge.
    g.strokeRect({0.5, 0.5, frame().width() - 1, frame().height() - 1});
    g.restoreGState();
}

// --- The pane ---------------------------------------------------------------------------------

ZkInfoPaneView::ZkInfoPaneView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    objectArray_.reserve(20);
}

// The pane has to be owned by a shared pointer, because generate takes a weak one from it for the
// tap handlers. It has no rows until setType runs.
std::shared_ptr<ZkInfoPaneView> ZkInfoPaneView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkInfoPaneView>(frame);
}

pf::Color ZkInfoPaneView::colorForKey(const std::string& key) const {
    if (!drawDictionary_) return pf::Color::white(1);
    return ZkLatestPriceView::colorOf(*drawDictionary_, key);
}

// Rebuilds the rows for a layout number. An unchanged number keeps the rows and their values, but
// the emptiness test still lets a first call build them when it names the initial type.
void ZkInfoPaneView::setType(int32_t type) {
    if (type == type_ && !objectArray_.empty()) {
        setNeedsDisplay();
        return;
    }
    // Rows must leave the view as well as the list, or the old layout would stay on screen under
    // the new one.
    for (const auto& item : objectArray_) item->removeFromSuperview();
    objectArray_.clear();
    // Set before the rows are made: generate reads it to attach the order actions, and
    // layoutSubviews to choose the frames.
    type_ = type;
    switch (type) {
        case 0:
            generateIndexItems();
            break;
        case 1:
            generateStockItems();
            break;
        case 2:
            generateFutureItems();
            break;
        case 3:
            generateHKIndexItems();
            break;
        case 4:
            generateHKStockItems();
            break;
        // Another number leaves the pane without rows, and later writes find no item and do
        // nothing.
        default:
            break;
    }
    // The frames depend on the type alone.
    layoutSubviews();
    setNeedsDisplay();
}

// Makes one row per caption, in order, so a caption's place in the list becomes its item number.
// levels marks the rows with a price and a volume; it may be shorter than captions, and the
// remaining rows are plain, as with the four flags for the eighteen futures captions. valueColour
// leaves out the level prices, which get their colour in setLevel.
void ZkInfoPaneView::generate(const std::vector<const char*>& captions,
                              const std::vector<bool>& levels, bool valueColour, bool dashes) {
    const pf::Color values = colorForKey(kValues);
    // Held weakly by the handlers: the pane owns the rows and a row keeps its handler, so a strong
    // pointer would close a cycle and the pane would not be freed.
    std::weak_ptr<ZkInfoPaneView> weak =
        std::static_pointer_cast<ZkInfoPaneView>(weak_from_this().lock());
    for (size_t i = 0; i < captions.size(); ++i) {
        if (i < levels.size() && levels[i]) {
            auto row = std::make_shared<ZkTradeView>();
            row->infoLabel()->setText(captions[i]);
            if (valueColour) row->volumeLabel()->setTextColor(values);
            // Only the stock layout's levels start orders: asks buy, bids sell.
            if (type_ == 1) {
                const bool ask = i >= 2 && i <= 6;
                // Weak for the same reason, as the handler is kept by this very row.
                std::weak_ptr<ZkTradeView> weakRow = row;
                row->addTarget_action_forControlEvents(
                    [weak, weakRow, ask](pf::Control&, const pf::TouchEvent*) {
                        auto self = weak.lock();
                        auto r = weakRow.lock();
                        if (!self || !r) return;
                        if (ask)
                            self->tradeBuy(*r);
                        else
                            self->tradeSell(*r);
                    },
                    pf::ControlEventTouchUpInside);
            }
            addSubview(row);
            objectArray_.push_back(row);
        } else {
            auto row = std::make_shared<ZkTwoEndsView>();
            row->infoLabel()->setText(captions[i]);
            if (valueColour) row->valueLabel()->setTextColor(values);
            if (dashes) row->valueLabel()->setText("--");
            addSubview(row);
            objectArray_.push_back(row);
        }
    }
}

void ZkInfoPaneView::generateStockItems() {
    // Items 2 to 11 are the price levels, asks from fifth down to first and then bids from first
    // to fifth, so the best ask and bid meet at items 6 and 7.
    std::vector<bool> levels(28, false);
    for (size_t i = 2; i <= 11; ++i) levels[i] = true;
    generate({"委比", "委差", "卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三",
              "买四", "买五", "最新", "换手", "最高", "最低", "昨收", "今开", "总量", "现手",
              "总额", "量比", "涨停", "跌停", "内盘", "外盘", "市盈", "市净"},
             levels, true, false);
}

void ZkInfoPaneView::generateIndexItems() {
    generate({"委比", "委差", "最新指数", "今日开盘", "昨日收盘", "指数涨跌", "指数涨跌幅",
              "指数振幅", "总成交量", "总成交额", "最高指数", "最低指数", "指数换手", "委卖手数",
              "委买手数", "上涨家数", "平盘家数", "下跌家数"},
             {}, false, true);
}

void ZkInfoPaneView::generateFutureItems() {
    // One level for each side, at items 2 and 3. The lowest price is item 8 and the highest item
    // 9, the reverse of the order in the other layouts.
    generate({"委比", "委差", "卖出", "买入", "今开", "昨结", "总量", "均价", "最低", "最高",
              "涨停", "跌停", "内盘", "外盘", "结算", "前结", "总持", "日增"},
             {false, false, true, true}, true, false);
}

void ZkInfoPaneView::generateHKIndexItems() {
    // The previous close is item 4, as in the index layout, and updateDataFromStaticInfo relies on
    // that to treat the two alike.
    generate({"委比", "委差", "现手", "金额", "昨收", "今开", "最高", "最低", "总量", "振幅",
              "委卖手数", "委买手数"},
             {}, false, false);
}

void ZkInfoPaneView::generateHKStockItems() {
    // The levels have the same numbers as in the stock layout, which lets writeLevels serve both.
    std::vector<bool> levels(22, false);
    for (size_t i = 2; i <= 11; ++i) levels[i] = true;
    generate(
        {"委比", "委差", "卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三", "买四",
         "买五", "现手", "金额", "昨收", "今开", "最高", "最低", "总量", "振幅", "内盘", "外盘"},
        levels, true, false);
}

void ZkInfoPaneView::layoutSubviews() {
    for (size_t n = 0; n < objectArray_.size(); ++n) {
        const int i = static_cast<int>(n);
        // Even items go to the left column at 10, odd ones to the right at 110. The paired blocks
        // below start at an even item and divide as integers, so two neighbours share a line: in
        // the stock layout items 12 and 13 both get 309, and 14 and 15 get 334.
        const double col = (i % 2) * 100 + 10;
        pf::Rect f;
        // The steps between blocks leave room for the lines in drawRect, so the two methods must
        // change together. In the stock layout item 6 ends at 26 * 6 - 13 + 24 = 167, the line
        // lies at 171.5 and item 7 starts at 25 * 7 - 1 = 174.
        switch (type_) {
            case 1:
                if (i < 2)
                    f = {col, 8, 100, 22};
                else if (i <= 6)
                    f = {10, 26.0 * i - 13, 200, 24};
                else if (i <= 11)
                    f = {10, 25.0 * i - 1, 200, 24};
                else
                    f = {col, ((i - 12) / 2) * 25.0 + 309, 100, 24};
                break;
            case 0:
                if (i < 2)
                    f = {(i % 2) * 90.0 + 10, 8, 100, 24};
                else if (i <= 6)
                    f = {10, 25.0 * i - 11, 200, 24};
                else if (i <= 11)
                    f = {10, 25.0 * i - 1, 200, 24};
                else if (i <= 14)
                    f = {10, 25.0 * i + 9, 200, 24};
                else
                    f = {10, 25.0 * i + 17, 200, 24};
                break;
            // The pairs from item 4 fill five lines: item 13 gets 4 * 26 + 96 = 200 and ends at
            // 224, above the line at 228.5. The last block starts below it at 231.
            case 2:
                if (i < 2)
                    f = {col, 8, 100, 24};
                else if (i <= 3)
                    f = {10, 26.0 * i - 13, 200, 24};
                else if (i <= 13)
                    f = {col, ((i - 4) / 2) * 26.0 + 96, 100, 24};
                else
                    f = {col, ((i - 14) / 2) * 26.0 + 231, 100, 24};
                break;
            case 4:
                if (i < 2)
                    f = {col, 8, 100, 22};
                else if (i <= 6)
                    f = {10, 26.0 * i - 13, 200, 24};
                else if (i <= 11)
                    f = {10, 26.0 * i - 8, 200, 24};
                else
                    f = {col, ((i - 12) / 2) * 26.0 + 309, 100, 24};
                break;
            // Four lines of pairs end at 3 * 26 + 39 + 24 = 141; item 10 starts at 26 * 10 - 112 =
            // 148, with the line at 145.5 between them.
            case 3:
                if (i < 2)
                    f = {col, 8, 100, 22};
                else if (i <= 9)
                    f = {col, ((i - 2) / 2) * 26.0 + 39, 100, 24};
                else
                    f = {10, 26.0 * i - 112, 200, 24};
                break;
            default:
                break;
        }
        objectArray_[n]->setFrame(f);
        if (type_ == 0) objectArray_[n]->layoutSubviews();
    }
}

void ZkInfoPaneView::drawRect(pf::Graphics& g, const pf::Rect&) {
    struct Line {
        double x0, x1, y;
    };
    std::vector<Line> lines;
    switch (type_) {
        case 1:
        case 4:
            lines = {{10, 208, 36.5}, {26, 184, 171.5}, {10, 208, 306.5}};
            break;
        case 0:
            lines = {{10, 208, 36.5}, {26, 184, 171.5}, {10, 208, 306.5}, {10, 208, 389.5}};
            break;
        case 2:
            lines = {{10, 218, 36.5}, {26, 184, 93.5}, {10, 208, 228.5}, {10, 208, 285.5}};
            break;
        case 3:
            lines = {{10, 208, 36.5}, {10, 208, 145.5}, {10, 208, 202.5}};
            break;
        default:
            break;
    }
    g.saveGState();
    g.setStrokeColor(colorForKey(kSepLine));
    // The lines share one path, so one stroke draws them. Their y values end in .5 for the same
    // reason as the inset in ZkInfoBackView.
    g.beginPath();
    for (const Line& l : lines) {
        g.moveTo({l.x0, l.y});
        g.addLineTo({l.x1, l.y});
    }
    g.strokePath();
    g.restoreGState();
}

// Null for a number beyond the rows or for a level row, so setValue on an item the layout does not
// have is ignored. level() does the same for setLevel.
ZkTwoEndsView* ZkInfoPaneView::twoEnds(size_t item) const {
    return item < objectArray_.size() ? dynamic_cast<ZkTwoEndsView*>(objectArray_[item].get())
                                      : nullptr;
}

ZkTradeView* ZkInfoPaneView::level(size_t item) const {
    return item < objectArray_.size() ? dynamic_cast<ZkTradeView*>(objectArray_[item].get())
                                      : nullptr;
}

// --- Quick orders -----------------------------------------------------------------------------

void ZkInfoPaneView::tradeBuy(ZkTradeView& sender) {
    order(sender, ZkEntrustInfo::kBuy);
}
void ZkInfoPaneView::tradeSell(ZkTradeView& sender) {
    order(sender, ZkEntrustInfo::kSell);
}

void ZkInfoPaneView::order(ZkTradeView& sender, int32_t side) {
    // Set by updateDataFromStaticInfo; before that there is no code to trade.
    if (!staticInfo_) return;
    // The order takes the price as the row shows it, in the same decimals, so the text set by
    // setLevel is also input here and not just display.
    const std::string price = sender.priceLabel()->text();
    // A level without an order has no price to trade at.
    if (price.empty() || price == "--") return;
    auto info = ZkEntrustInfo::init();
    info->setCode(ZkCodeInfo::initWithCode_AndType(staticInfo_->code(), staticInfo_->type()));
    info->setPrice(price);
    info->setType(side);
    ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
}

// --- Updates ----------------------------------------------------------------------------------

void ZkInfoPaneView::setValue(size_t item, const std::string& text,
                              std::optional<pf::Color> color) {
    auto* row = twoEnds(item);
    if (!row) return;
    row->valueLabel()->setText(text);
    // Without a colour the label keeps the one it has, from generate or from an earlier write.
    if (color) row->valueLabel()->setTextColor(*color);
}

void ZkInfoPaneView::setLevel(size_t item, const std::string& price, const pf::Color& priceColor,
                              const std::string& volume) {
    auto* row = level(item);
    if (!row) return;
    row->priceLabel()->setText(price);
    row->priceLabel()->setTextColor(priceColor);
    row->volumeLabel()->setText(volume);
}

// Gives a colour whatever the status is: those other than 3 and 1 count as stable.
pf::Color ZkInfoPaneView::ruleP(const ZkStockStaticInfo& info, int32_t price) const {
    const int32_t s = info.dataStatusOfPrice(price);
    return colorForKey(s == 3 ? kRise : s == 1 ? kFall : kStable);
}

// Unlike ruleP, gives no colour for a status other than 1, 2 or 3; setValue then leaves the
// label's colour as it was.
std::optional<pf::Color> ZkInfoPaneView::ruleQ(const ZkStockStaticInfo& info, int32_t price) const {
    const int32_t s = info.dataStatusOfPrice(price);
    if (s == 3) return colorForKey(kRise);
    if (s == 1) return colorForKey(kFall);
    if (s == 2) return colorForKey(kStable);
    return std::nullopt;
}

pf::Color ZkInfoPaneView::ruleW(int32_t weicha) const {
    return colorForKey(weicha > 0 ? kRise : weicha < 0 ? kFall : kStable);
}

// Keeps both records, even null ones, and writes those that are not null. The other record goes
// first, because the stock figure in item 21 reads its time; the reverse order would use the time
// of the record before. Neither staticInfo_ nor the layout is set here, so the rows must have been
// built by updateDataFromStaticInfo.
void ZkInfoPaneView::updateFromRealData_andOtherData_withStaticInfo(
    const std::shared_ptr<ZkBaseRealtimeData>& realtime,
    const std::shared_ptr<ZkStockOtherData>& other,
    const std::shared_ptr<ZkStockStaticInfo>& info) {
    if (!info || !info->basicInfo()) return;
    otherData_ = other;
    if (other) _updateFromOtherData_withBasicInfo(*other, info->basicInfo());
    baseRealtime_ = realtime;
    if (realtime) _updateFromRealData_withStaticInfo(*realtime, *info);
}

void ZkInfoPaneView::_updateFromOtherData_withBasicInfo(
    const ZkStockOtherData& other, const std::shared_ptr<ZkStockBasicInfo>& basic) {
    const auto out = basic->stringOfPureVolume(other.getOutside());
    const auto in = basic->stringOfPureVolume(other.getInside());
    const auto hand = basic->stringOfPureVolume(other.getCurrent());
    // The index layout has no rows for these figures, and the futures layout has none for the
    // current hand.
    switch (type_) {
        case 1:
            setValue(25, out, colorForKey(kFall));
            setValue(24, in, colorForKey(kRise));
            setValue(19, hand, std::nullopt);
            break;
        case 2:
            setValue(13, out, colorForKey(kFall));
            setValue(12, in, colorForKey(kRise));
            break;
        case 4:
            setValue(21, out, colorForKey(kFall));
            setValue(20, in, colorForKey(kRise));
            setValue(12, hand, std::nullopt);
            break;
        case 3:
            setValue(2, hand, colorForKey(kValues));
            break;
        default:
            break;
    }
}

void ZkInfoPaneView::_updateFromRealData_withStaticInfo(const ZkBaseRealtimeData& record,
                                                        ZkStockStaticInfo& info) {
    // The record's class picks the method, which then checks type_ itself. A record that does not
    // fit the layout is dropped, because item numbers differ in meaning: 17 is today's open for a
    // stock but the number of falling stocks for an index.
    if (auto* s = dynamic_cast<const ZkStockRealtimeData*>(&record))
        updateStockFromRealData_withStaticInfo(*s, info);
    else if (auto* x = dynamic_cast<const ZkIndexRealtimeData*>(&record))
        updateIndexFromRealData_withStaticInfo(*x, info);
    else if (auto* f = dynamic_cast<const ZkFuturesRealtimeData*>(&record))
        updateFutureFromRealData_withStaticInfo(*f, info);
    else if (auto* h = dynamic_cast<const ZkHongKongRealtimeData*>(&record))
        updateHkStockFromRealData_withStaticInfo(*h, info);
}

// Items 0 and 1 mean the same in the five layouts. Both are coloured by the sign of weicha(), so
// they agree.
void ZkInfoPaneView::writeBalance(const ZkBaseRealtimeData& r, ZkStockStaticInfo& info) {
    const pf::Color w = ruleW(r.weicha());
    setValue(0, info.weibiOfweibiVal(r.weibi()), w);
    setValue(1, info.weichaOfweichaVal(r.weicha()), w);
}

void ZkInfoPaneView::setPriceRuleP(size_t item, ZkStockStaticInfo& info, int32_t price) {
    setValue(item, info.stringOfPrice(price), ruleP(info, price));
}

void ZkInfoPaneView::setPriceRuleQ(size_t item, ZkStockStaticInfo& info, int32_t price) {
    setValue(item, info.stringOfPrice(price), ruleQ(info, price));
}

void ZkInfoPaneView::writeLevels(const Levels& sells, const Levels& buys, ZkStockStaticInfo& info) {
    // Levels count outwards from the middle: k = 0 writes level 1 to items 6 and 7, and k = 4
    // writes level 5 to items 2 and 11.
    for (size_t k = 0; k < 5; ++k) {
        setLevel(6 - k, info.stringOfPrice(sells[k].first), ruleP(info, sells[k].first),
                 info.stringOfVolume(sells[k].second));
        setLevel(7 + k, info.stringOfPrice(buys[k].first), ruleP(info, buys[k].first),
                 info.stringOfVolume(buys[k].second));
    }
}

void ZkInfoPaneView::updateStockFromRealData_withStaticInfo(const ZkStockRealtimeData& r,
                                                            ZkStockStaticInfo& info) {
    if (type_ != 1) return;
    writeBalance(r, info);
    writeLevels(sellLevels(r), buyLevels(r), info);
    setPriceRuleQ(17, info, r.getOpen());
    setPriceRuleQ(12, info, r.getNewPrice());
    setPriceRuleQ(14, info, r.getMaxPrice());
    setPriceRuleQ(15, info, r.getMinPrice());
    setValue(26, info.shiyinglvOfNewPrice(r.getNewPrice()), std::nullopt);
    setValue(27, info.shijinglvOfNewPrice(r.getNewPrice()), std::nullopt);
    setValue(18, info.stringOfPureVolume(r.getTotal()), std::nullopt);
    // Depends on the time of the other record, which counts as 0 while none is held.
    setValue(21,
             info.liangbiOfTotalVol_andTime(r.getTotal(), otherData_ ? otherData_->getTime() : 0),
             std::nullopt);
    setValue(13, info.huanshoulvofTotalVol(r.getTotal()), std::nullopt);
    setValue(20, info.stringOfAmount(r.getTotalAmount()), std::nullopt);
}

void ZkInfoPaneView::updateIndexFromRealData_withStaticInfo(const ZkIndexRealtimeData& r,
                                                            ZkStockStaticInfo& info) {
    if (type_ != 0) return;
    writeBalance(r, info);
    // Shared by the latest value, its change and its percentage, so the three have one colour.
    const pf::Color latest = ruleP(info, r.getNewPrice());
    setValue(2, info.stringOfPrice(r.getNewPrice()), latest);
    setValue(5, info.zhangdieOfNewPrice(r.getNewPrice()), latest);
    setValue(6, info.zhangdiefuOfNewPrice(r.getNewPrice()), latest);
    setPriceRuleP(3, info, r.getOpen());
    setPriceRuleP(10, info, r.getMaxPrice());
    setPriceRuleP(11, info, r.getMinPrice());
    const pf::Color v = colorForKey(kValues);
    setValue(13, info.stringOfVolume(r.getSellCount()), v);
    setValue(14, info.stringOfVolume(r.getBuyCount()), v);
    setValue(7, info.zhenfuOfMaxPrice_minPrice(r.getMaxPrice(), r.getMinPrice()), v);
    setValue(8, stringOfAmountWithUnit(info.shownVolume(r.getTotal())), v);
    setValue(9, info.stringOfAmount(r.getTotalAmount()), v);
    setValue(12, info.huanshoulvofTotalVol(r.getTotal()), v);
    setValue(15, pf::text::format("%d", r.getRiseCount()), colorForKey(kRise));
    setValue(17, pf::text::format("%d", r.getFallCount()), colorForKey(kFall));
    int32_t flat = r.getTotalStock2() - r.getRiseCount() - r.getFallCount();
    // Falls back to the other total when the first leaves nothing. With getTotalStock2() at 0, 900
    // rising and 500 falling, the first result is -1400; a getTotalStock() of 1500 then gives 100.
    // If this too is below 1, dashes are shown.
    if (flat < 1) flat = r.getTotalStock() - r.getRiseCount() - r.getFallCount();
    setValue(16, flat >= 1 ? pf::text::format("%d", flat) : std::string("--"),
             colorForKey(kStable));
}

void ZkInfoPaneView::updateFutureFromRealData_withStaticInfo(const ZkFuturesRealtimeData& r,
                                                             ZkStockStaticInfo& info) {
    if (type_ != 2) return;
    writeBalance(r, info);
    setLevel(2, info.stringOfPrice(r.getSellPrice1()), ruleP(info, r.getSellPrice1()),
             info.stringOfVolume(r.getSellCount1()));
    setLevel(3, info.stringOfPrice(r.getBuyPrice1()), ruleP(info, r.getBuyPrice1()),
             info.stringOfVolume(r.getBuyCount1()));
    setPriceRuleP(4, info, r.getOpen());
    setPriceRuleP(5, info, r.getPreSettlingPrice());
    const pf::Color v = colorForKey(kValues);
    setValue(6, stringOfAmountWithUnit(info.shownVolume(r.getTotal())), v);
    // The record's average price; none yet before the first trade.
    setPriceRuleP(7, info, r.getTotal() > 0 ? r.getCloseShortPosition() : 0);
    setPriceRuleP(9, info, r.getMaxPrice());
    setPriceRuleP(8, info, r.getMinPrice());
    setPriceRuleP(10, info, r.getRaisingLimit());
    setPriceRuleP(11, info, r.getLimitDown());
    setPriceRuleP(14, info, r.getNewSettlingPrice());
    setPriceRuleP(15, info, r.getPreCloseingPrice());
    setValue(16, info.stringOfVolume(r.getOpenInterest()), v);
    // Subtracted as doubles, so large counts do not overflow an integer and a drop comes out
    // negative: 1000 after 1200 gives -200.
    setValue(17,
             info.stringOfVolume(static_cast<double>(r.getOpenInterest()) -
                                 static_cast<double>(r.getPreOpenInterest())),
             v);
}

void ZkInfoPaneView::updateHkStockFromRealData_withStaticInfo(const ZkHongKongRealtimeData& r,
                                                              ZkStockStaticInfo& info) {
    // One record class serves both Hong Kong layouts. The texts they share are made once below and
    // then written to the item numbers of the layout in use.
    if (type_ != 4 && type_ != 3) return;
    writeBalance(r, info);
    const pf::Color v = colorForKey(kValues);
    const std::string amount = info.stringOfAmount(r.getTotalAmount());
    const std::string total = stringOfAmountWithUnit(info.shownVolume(r.getTotal()));
    const std::string zhenfu = info.zhenfuOfMaxPrice_minPrice(r.getMaxPrice(), r.getMinPrice());
    if (type_ == 4) {
        writeLevels(sellLevels(r), buyLevels(r), info);
        setPriceRuleQ(15, info, r.getOpen());
        setPriceRuleQ(16, info, r.getMaxPrice());
        setPriceRuleQ(17, info, r.getMinPrice());
        setValue(13, amount, std::nullopt);
        setValue(18, total, std::nullopt);
        setValue(19, zhenfu, v);
        return;
    }
    setPriceRuleQ(5, info, r.getOpen());
    setPriceRuleQ(6, info, r.getMaxPrice());
    setPriceRuleQ(7, info, r.getMinPrice());
    setValue(3, amount, v);
    setValue(8, total, v);
    setValue(9, zhenfu, v);
    // This layout has no level rows, so the counts of level 1 go to plain items.
    setValue(11, info.stringOfVolume(r.getBuyCount1()), v);
    setValue(10, info.stringOfVolume(r.getSellCount1()), v);
}

void ZkInfoPaneView::updateDataFromStaticInfo(const std::shared_ptr<ZkStockStaticInfo>& info) {
    if (!info || !info->basicInfo()) return;
    staticInfo_ = info;
    // Has to come before the writes below, which need the rows of the new layout and switch on the
    // type_ it sets.
    setType(info->layoutType());
    const std::string close = info->stringOfPurePrice(info->previousPrice());
    const pf::Color stable = colorForKey(kStable);
    switch (type_) {
        case 0:
        case 3:
            setValue(4, close, stable);
            break;
        case 4:
            setValue(14, close, stable);
            break;
        case 1:
            setValue(16, close, stable);
            setValue(22, info->bond() ? std::string("--") : info->zhangting(), colorForKey(kRise));
            setValue(23, info->bond() ? std::string("--") : info->dieting(), colorForKey(kFall));
            break;
        // The futures layout has no previous close from here; its settlement prices come with the
        // market record.
        default:
            break;
    }
    // Figures shown before this record came (a field answer later than the trend) were read with
    // the old lot and decimals: every one of them is read again with the new ones.
    if (otherData_) _updateFromOtherData_withBasicInfo(*otherData_, info->basicInfo());
    // The held records are read with the new static record, so they must belong to the same
    // security; clearData is what drops them. The other record is again written first, for the
    // time that item 21 needs.
    if (baseRealtime_) _updateFromRealData_withStaticInfo(*baseRealtime_, *info);
}

// Empties the plain rows and puts dashes in the level rows, but keeps the rows and staticInfo_.
// The previous close goes as well, in the layouts that show it, and returns with the next
// updateDataFromStaticInfo.
void ZkInfoPaneView::clearData() {
    for (const auto& item : objectArray_) {
        if (auto* l = dynamic_cast<ZkTradeView*>(item.get()))
            l->clearData();
        else if (auto* t = dynamic_cast<ZkTwoEndsView*>(item.get()))
            t->clearData();
    }
    // If they were kept, the next static record would bring the old figures back.
    baseRealtime_.reset();
    otherData_.reset();
}
