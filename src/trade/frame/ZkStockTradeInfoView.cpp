/*
 * Builds and fills the order quote panel: ten rows of bids and asks, four summary prices beneath
 * them, and two separating lines. The rows sit in _objectArray in the order of kPlaces, and that
 * shared index decides a row's caption, field ids, position and colour. A field answer refreshes
 * all fourteen places, while a pushed record refreshes the ten levels; both write the levels
 * through setLevel, which leaves text and colour to the security's record. A tap runs the other
 * way, from the row's label text through pricePressed to the delegate. Rows must exist before
 * setFrame can place them.
 */
#include "trade/frame/ZkStockTradeInfoView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

// One place of the panel: its caption and the field ids of the field answer it shows (the
// volume id is 0 for a summary price).
struct Place {
    const char* caption;
    int32_t priceField;
    int32_t volumeField;
};

// The position in this table is the index used throughout the panel, so reordering it means
// changing kLatest to kLimitDown, setFrame and the update methods too. Asks run from level 5 down
// to 1 and bids from 1 up to 5, which puts the two best prices next to each other. A level's
// volume id is its price id plus one, as with 62 and 63 for 卖一.
constexpr std::array<Place, ZkStockTradeInfoView::kPlaceCount> kPlaces = {{
    {"卖五", 70, 71},
    {"卖四", 68, 69},
    {"卖三", 66, 67},
    {"卖二", 64, 65},
    {"卖一", 62, 63},
    {"买一", 52, 53},
    {"买二", 54, 55},
    {"买三", 56, 57},
    {"买四", 58, 59},
    {"买五", 60, 61},
    {"现价", 49, 0},
    {"涨停", 4, 0},
    {"昨收", 2, 0},
    {"跌停", 5, 0},
}};

// Indices into kPlaces of the summary prices; they must follow the table's order, since colours
// and the way a field is read are chosen by them.
constexpr size_t kLatest = 10;
constexpr size_t kLimitUp = 11;
constexpr size_t kPreviousClose = 12;
constexpr size_t kLimitDown = 13;

// The two limits come as floating point thousandths and are shown truncated; a value outside
// the integer range (or not a number) reads as none.
int32_t truncatedPrice(float value) {
    // Checked before the cast below, because converting a NaN or an out-of-range value to an
    // integer is undefined in C++.
    if (!std::isfinite(value)) return 0;
    // The fraction is dropped toward zero, so 11559.7 becomes 11559. The comparison is done in
    // double because a float cannot hold the largest int32_t exactly.
    const double t = std::trunc(static_cast<double>(value));
    // The bounds themselves are refused as well, so both the smallest and the largest int32_t read
    // as 0.
    if (t <= std::numeric_limits<int32_t>::min() || t >= std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(t);
}

// The size 12 is only a starting value: _generateStockItems sets 14 on the labels of the rows it
// makes.
std::shared_ptr<pf::Label> rowLabel(pf::TextAlignment alignment) {
    auto label = pf::Label::withFrame({});
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(pf::Font::systemFontOfSize(12));
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<pf::Label> captionLabel() {
    auto label = rowLabel(pf::TextAlignment::Left);
    label->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormCaption));
    return label;
}

// A market record's levels 1 to 5 a side as (price, volume); level 1 only for records that
// carry no more.
struct Book {
    // Index 0 is level 1, the best price. Entries start as zeros, so levels a record does not fill
    // stay 0 for both price and volume.
    std::array<std::pair<int32_t, int32_t>, 5> asks{};
    std::array<std::pair<int32_t, int32_t>, 5> bids{};
};

// A template over the concrete record type, so one body serves the stock and the Hong Kong
// records, whose getters carry the same names.
template <class Record>
Book fiveLevels(const Record& r) {
    Book b;
    b.asks = {{{r.getSellPrice1(), r.getSellCount1()},
               {r.getSellPrice2(), r.getSellCount2()},
               {r.getSellPrice3(), r.getSellCount3()},
               {r.getSellPrice4(), r.getSellCount4()},
               {r.getSellPrice5(), r.getSellCount5()}}};
    b.bids = {{{r.getBuyPrice1(), r.getBuyCount1()},
               {r.getBuyPrice2(), r.getBuyCount2()},
               {r.getBuyPrice3(), r.getBuyCount3()},
               {r.getBuyPrice4(), r.getBuyCount4()},
               {r.getBuyPrice5(), r.getBuyCount5()}}};
    return b;
}

// The concrete type decides the depth: the two casts try the five-level records first, and
// whatever matches neither is read through the base class's first level.
Book bookOf(const ZkBaseRealtimeData& record) {
    if (auto* stock = dynamic_cast<const ZkStockRealtimeData*>(&record)) return fiveLevels(*stock);
    if (auto* hk = dynamic_cast<const ZkHongKongRealtimeData*>(&record)) return fiveLevels(*hk);
    // Futures, index and forex records carry the first level only; the deeper ones show "--".
    Book b;
    b.asks[0] = {record.getSellPrice1(), record.getSellCount1()};
    b.bids[0] = {record.getBuyPrice1(), record.getBuyCount1()};
    return b;
}

}  // namespace

// --- Rows ---------------------------------------------------------------------------------------

ZkTradePlateTopView::ZkTradePlateTopView(const pf::Rect& frame)
    : pf::Button(pf::ButtonType::Custom) {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    infoLabel_ = captionLabel();
    priceLabel_ = rowLabel(pf::TextAlignment::Right);
    volumeLabel_ = rowLabel(pf::TextAlignment::Right);
    addSubview(infoLabel_);
    addSubview(priceLabel_);
    addSubview(volumeLabel_);
}

void ZkTradePlateTopView::layoutSubviews() {
    pf::Button::layoutSubviews();
    // Caption and price take a fixed 120 and the volume gets the rest: a width of 200.7 is cut to
    // 200 and leaves 80. Below 120, as with the empty frame a row is made with, the volume width
    // is held at 0 instead of going negative.
    const double w = std::trunc(frame().width());
    infoLabel_->setFrame({0, 0, 30, 24});
    priceLabel_->setFrame({30, 0, 90, 24});
    volumeLabel_->setFrame({120, 0, std::max(0.0, w - 120), 24});
}

ZkTradePlateBottomView::ZkTradePlateBottomView(const pf::Rect& frame)
    : pf::Button(pf::ButtonType::Custom) {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    infoLabel_ = captionLabel();
    valueLabel_ = rowLabel(pf::TextAlignment::Right);
    addSubview(infoLabel_);
    addSubview(valueLabel_);
}

void ZkTradePlateBottomView::layoutSubviews() {
    pf::Button::layoutSubviews();
    const double width = frame().width();
    // The caption takes a third and the value the remainder after a gap of 3. A width of 97 gives
    // a caption of 32, then a value starting at 35 and 62 wide.
    const double t = std::trunc(width / 3);
    infoLabel_->setFrame({0, 0, t, 24});
    valueLabel_->setFrame({t + 3, 0, std::max(0.0, std::trunc(width - t - 3)), 24});
}

// --- The panel ----------------------------------------------------------------------------------

ZkStockTradeInfoView::ZkStockTradeInfoView(const pf::Rect& frame)
    : pf::Button(pf::ButtonType::Custom) {
    // No rows exist yet, so this call only stores the frame and returns before the placing step.
    setFrame(frame);
    // Must be filled before _generateStockItems runs, as the rows take their first colours from
    // here. Replacing the map later does not recolour existing labels by itself; they change when
    // an update next sets their colour.
    _drawDictionary = {
        {kClrPriceRise, ZkConfigration::uiColorFromString(ZkTextColour::kFormRise)},
        {kClrPriceStable, ZkConfigration::uiColorFromString("#000000")},
        {kClrPriceFall, ZkConfigration::uiColorFromString(ZkTextColour::kFormFall)},
        {kClrValues, ZkConfigration::uiColorFromString("#606060")},
    };
    _objectArray.reserve(kPlaceCount);
}

std::shared_ptr<ZkStockTradeInfoView> ZkStockTradeInfoView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkStockTradeInfoView>(frame);
    // The rows' taps name the panel as their owner, so it must be shared before they are made.
    view->_generateStockItems();
    view->setUserInteractionEnabled(true);
    return view;
}

pf::Color ZkStockTradeInfoView::colorForKey(const std::string& key) const {
    auto it = _drawDictionary.find(key);
    return it == _drawDictionary.end() ? pf::Color::white(1) : it->second;
}

// Appends to _objectArray without clearing it, so it may run only while the list is empty: a
// second run would leave 28 entries, and setFrame places rows only when there are exactly
// fourteen. The rows are made with empty frames and get their positions from a setFrame call that
// follows.
void ZkStockTradeInfoView::_generateStockItems() {
    const std::weak_ptr<const void> owner = weak_from_this();
    // The action holds the panel weakly: the panel owns the rows and the rows own their actions,
    // so a strong pointer here would form a cycle and keep the panel alive.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    for (size_t i = 0; i < kPlaceCount; ++i) {
        std::shared_ptr<pf::Button> item;
        if (i < kLevelCount) {
            auto row = std::make_shared<ZkTradePlateTopView>(pf::Rect{});
            row->volumeLabel()->setTextColor(colorForKey(kClrValues));
            row->volumeLabel()->setText(kNoValue);
            row->volumeLabel()->setFont(pf::Font::systemFontOfSize(14));
            row->priceLabel()->setText(kNoValue);
            row->priceLabel()->setTextColor(colorForKey(kClrPriceStable));
            row->priceLabel()->setFont(ZkConfigration::systemFontOfSize(14));
            row->infoLabel()->setText(kPlaces[i].caption);
            row->infoLabel()->setFont(ZkConfigration::systemFontOfSize(14));
            item = row;
        } else {
            auto cell = std::make_shared<ZkTradePlateBottomView>(pf::Rect{});
            const char* key = i == kLimitUp     ? kClrPriceRise
                              : i == kLimitDown ? kClrPriceFall
                                                : kClrValues;
            cell->valueLabel()->setTextColor(colorForKey(key));
            cell->valueLabel()->setText(kNoValue);
            cell->valueLabel()->setFont(ZkConfigration::systemFontOfSize(14));
            cell->infoLabel()->setText(kPlaces[i].caption);
            cell->infoLabel()->setFont(ZkConfigration::systemFontOfSize(14));
            item = cell;
        }
        item->addTarget_action_forControlEvents(
            owner,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto self = std::static_pointer_cast<ZkStockTradeInfoView>(weak.lock()))
                    self->pricePressed(sender);
            },
            pf::ControlEventTouchUpInside);
        addSubview(item);
        _objectArray.push_back(item);
    }
}

void ZkStockTradeInfoView::setFrame(const pf::Rect& frame) {
    pf::Button::setFrame(frame);
    if (_objectArray.size() != kPlaceCount) return;
    const double w = std::trunc(frame.width());
    // Rows are 26 apart, and the bids are moved down by 5 to make room for the line between the
    // sides: index 4 starts at 104, index 5 at 135 and index 9 at 239.
    for (size_t i = 0; i < 10; ++i) {
        const double y = 26.0 * static_cast<double>(i) + (i < 5 ? 0 : 5);
        _objectArray[i]->setFrame({0, y, w, 30});
    }
    // Two columns with a gap of 5: a width of 200 gives cells 97 wide, the second column starting
    // at 102.
    const double h = std::trunc(frame.width() / 2 - 2.5);
    for (size_t i = 10; i < kPlaceCount; ++i) {
        // Even indices go left and odd ones right, which works because the first summary index,
        // 10, is even. So 10 and 11 share the line at 277, and 12 and 13 the one at 303.
        const double x = (h + 5) * static_cast<double>(i % 2);
        const double y = 277 + 26 * static_cast<double>((i - 10) / 2);
        _objectArray[i]->setFrame({x, y, h, 30});
    }
}

// The graphics state is saved and restored around the stroke, so its colour and width do not carry
// over into later drawing.
void ZkStockTradeInfoView::drawLine_To(pf::Graphics& g, pf::Point from, pf::Point to) {
    g.saveGState();
    g.setStrokeColor(ZkConfigration::uiColorFromString("#c6c6c6"));
    g.setLineWidth(0.5);
    g.beginPath();
    g.moveTo(from);
    g.addLineTo(to);
    g.strokePath();
    g.restoreGState();
}

void ZkStockTradeInfoView::drawRect(pf::Graphics& g, const pf::Rect& rect) {
    pf::Button::drawRect(g, rect);
    const double right = rect.x() + rect.width();
    // These heights depend on the offsets in setFrame: the labels of the last ask end at 128 and
    // the bids start at 135, while the labels of the last bid end at 263 and the summary starts at
    // 277.
    drawLine_To(g, {rect.x(), 130}, {right, 130});
    drawLine_To(g, {rect.x(), 270}, {right, 270});
}

// For a valid index exactly one of level and summary gives a row; the other gives null, which
// priceTextAt uses to tell the two kinds apart.
ZkTradePlateTopView* ZkStockTradeInfoView::level(size_t index) const {
    if (index >= kLevelCount || index >= _objectArray.size()) return nullptr;
    return dynamic_cast<ZkTradePlateTopView*>(_objectArray[index].get());
}

ZkTradePlateBottomView* ZkStockTradeInfoView::summary(size_t index) const {
    if (index < kLevelCount || index >= _objectArray.size()) return nullptr;
    return dynamic_cast<ZkTradePlateBottomView*>(_objectArray[index].get());
}

std::string ZkStockTradeInfoView::priceTextAt(size_t index) const {
    if (auto* row = level(index)) return row->priceLabel()->text();
    if (auto* cell = summary(index)) return cell->valueLabel()->text();
    return "<none>";
}

// Status 1 takes the falling colour and 3 the rising one; any other status falls back to the
// stable colour.
pf::Color ZkStockTradeInfoView::priceColor(const ZkStockBasicInfo& info, int32_t price) const {
    switch (info.dataStatusOfPrice(price)) {
        case 1:
            return colorForKey(kClrPriceFall);
        case 3:
            return colorForKey(kClrPriceRise);
        default:
            return colorForKey(kClrPriceStable);
    }
}

// Price and volume are raw numbers here and become text through info. The volume's colour is not
// touched, since it is set once when the row is made.
void ZkStockTradeInfoView::setLevel(size_t index, int32_t price, int32_t volume,
                                    ZkStockBasicInfo& info) {
    auto* row = level(index);
    if (!row) return;
    row->priceLabel()->setText(info.stringOfPrice(price));
    row->priceLabel()->setFont(ZkConfigration::systemFontOfSize(14));
    row->priceLabel()->setTextColor(priceColor(info, price));
    row->volumeLabel()->setText(info.stringOfVolume(static_cast<double>(volume)));
    row->volumeLabel()->setFont(pf::Font::systemFontOfSize(14));
}

void ZkStockTradeInfoView::updateDataWithFieldPacket_andBasicInfo(
    const std::shared_ptr<ZkQuoteFieldPacket>& packet,
    const std::shared_ptr<ZkStockBasicInfo>& info) {
    if (!info) return;
    // A named local rather than a temporary, because fields may refer to it for the rest of the
    // method.
    const std::shared_ptr<ZkQuoteFieldAnsData> none;
    const auto& fields = packet ? packet->getAnsFieldData() : none;
    const std::string& code = info->code();
    // A missing answer, security or field reads as 0 and shows "--".
    auto intField = [&](int32_t id) {
        return fields ? fields->getIntValueByCode_type(code, id) : 0;
    };
    auto floatField = [&](int32_t id) {
        return fields ? fields->getFloatValueByCode_type(code, id) : 0.0f;
    };
    for (size_t i = 0; i < kLevelCount; ++i) {
        setLevel(i, intField(kPlaces[i].priceField), intField(kPlaces[i].volumeField), *info);
    }
    for (size_t i = kLevelCount; i < kPlaceCount; ++i) {
        auto* cell = summary(i);
        if (!cell) continue;
        const int32_t id = kPlaces[i].priceField;
        // The limits are read as floating point and cut to whole thousandths, the other two as
        // integers; the getter must match the field.
        const int32_t value =
            i == kLimitUp || i == kLimitDown ? truncatedPrice(floatField(id)) : intField(id);
        cell->valueLabel()->setText(info->stringOfPrice(value));
        // Only the latest price and the previous close are coloured by their status; the limits
        // keep the fixed rising and falling colours given when the cells were made.
        if (i == kLatest || i == kPreviousClose) {
            cell->valueLabel()->setTextColor(priceColor(*info, value));
        }
    }
}

void ZkStockTradeInfoView::updateDataWithRealPacket_andBasicInfo(
    const std::shared_ptr<ZkRealtimeData>& record, const std::shared_ptr<ZkStockBasicInfo>& info) {
    if (!record || !info || !record->getData()) return;
    const Book book = bookOf(*record->getData());
    // Asks from level 5 down to level 1, then bids from level 1 to 5, as the rows stand.
    for (size_t i = 0; i < 5; ++i) {
        // The book counts from the best price while the ask rows start with level 5, hence the
        // reversal: row 0 takes asks[4] and row 4 takes asks[0].
        const auto& ask = book.asks[4 - i];
        setLevel(i, ask.first, ask.second, *info);
        const auto& bid = book.bids[i];
        setLevel(5 + i, bid.first, bid.second, *info);
    }
}

void ZkStockTradeInfoView::updateDataWithDefault() {
    // Serves a panel constructed without initWithFrame. New rows already show "--", so nothing
    // more is needed. The panel must be held by a shared_ptr by now, or the tap actions get an
    // empty weak pointer and do nothing.
    if (_objectArray.empty()) {
        _objectArray.reserve(kPlaceCount);
        _generateStockItems();
        return;
    }
    updateDataWithDefaultData();
}

void ZkStockTradeInfoView::updateDataWithDefaultData() {
    for (size_t i = 0; i < kLevelCount; ++i) {
        auto* row = level(i);
        if (!row) continue;
        row->priceLabel()->setText(kNoValue);
        row->volumeLabel()->setText(kNoValue);
        row->priceLabel()->setTextColor(colorForKey(kClrPriceStable));
    }
    for (size_t i = kLevelCount; i < kPlaceCount; ++i) {
        auto* cell = summary(i);
        if (!cell) continue;
        cell->valueLabel()->setText(kNoValue);
        // Repeats the colour choice of _generateStockItems, and the two must agree. It also takes
        // the latest price and previous close back from a rise or fall colour to the neutral one.
        const char* key = i == kLimitUp     ? kClrPriceRise
                          : i == kLimitDown ? kClrPriceFall
                                            : kClrValues;
        cell->valueLabel()->setTextColor(colorForKey(key));
    }
}

// Works from the text on the label, so the delegate gets the price with the decimals the user saw.
// The sender's type tells which label holds it, and a sender of neither kind is ignored.
void ZkStockTradeInfoView::pricePressed(pf::Control& sender) {
    std::string text;
    if (auto* row = dynamic_cast<ZkTradePlateTopView*>(&sender)) {
        text = row->priceLabel()->text();
    } else if (auto* cell = dynamic_cast<ZkTradePlateBottomView*>(&sender)) {
        text = cell->valueLabel()->text();
    } else {
        return;
    }
    auto delegate = _delegate.lock();
    if (!delegate) return;
    // Text that does not read as a number above zero is passed on as an empty string, so the
    // delegate is still told of a tap on a place without a price.
    delegate->priceChange(pf::text::doubleValue(text) > 0 ? text : std::string());
}
