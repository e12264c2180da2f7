/*
 * Requests a series of price records, scales them to the view and draws them as bars with a price
 * scale, dates and a cross-hair. A reply goes from onNetResponse to updateWithDataArray, which
 * stores the records, has _checkDataRange set the price limits and bar width, and asks for a
 * redraw. The drawing methods and the touch handling all rest on those limits, that width and the
 * same 30-wide scale column, so these must change together. Touches merely set focusIndex_, where
 * a negative value means no focus, and redraw.
 */
#include "quotepage/ZkSCFXBView.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Touch.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkQuoteInvestData.h"
#include "quote/ZkStockBasicInfo.h"

namespace {
// Starting values for the search in _checkDataRange, chosen so that the first price compared
// replaces them.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Drops the fraction so that positions fall on whole units; the strokes then add 0.5 to run
// through the middle of a unit and stay sharp.
double tr(double v) {
    return std::trunc(v);
}
}  // namespace

ZkSCFXBView::ZkSCFXBView(const pf::Rect& frame)
    : pf::View(frame), basicInfo_(ZkStockBasicInfo::initWithCode_andType("1A0001", 0x1100)) {
    setBackgroundColor(pf::Color::white(1));
}

ZkSCFXBView::~ZkSCFXBView() {
    // Removal goes by plain pointer, because weak_from_this can no longer be locked during
    // destruction. The cast picks the listener base, whose address may differ from that of the
    // view.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkSCFXBView::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkSCFXBView::sendRequest() {
    auto packet = ZkQuoteInvestData::init();
    // Read anew for each request, so a change through setMonths counts from the next sendRequest.
    packet->setCycle(static_cast<int16_t>(months_));
    packet->setCodeInfo(ZkCodeInfo::initWithCode_AndType("1A0001", 0x1100));
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(weak_from_this().lock());
    // A view that no shared_ptr owns cannot be handed over as a listener, so no request is sent.
    if (!self) return;
    ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()), self);
}

bool ZkSCFXBView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    auto body = event ? event->getMessageBody() : nullptr;
    auto packet = body ? ZkQuoteInvestData::initWithStream(body) : nullptr;
    // A missing event, body or packet ends as an empty list, which clears the chart instead of
    // keeping the old records.
    updateWithDataArray(packet ? packet->getResultInvestDayData() : DataList{});
    return true;
}

void ZkSCFXBView::updateWithDataArray(const DataList& list) {
    dataArray_.clear();
    for (const auto& d : list)
        if (d) dataArray_.push_back(d);
    _checkDataRange();
    setNeedsDisplay();
}

// Sets the limits to the lowest and highest price in the series and derives the bar width. An
// empty series leaves the former values, which does no harm to the bars because their drawing
// stops early without records.
void ZkSCFXBView::_checkDataRange() {
    if (dataArray_.empty()) return;
    int32_t down = kMax;
    int32_t up = kMin;
    for (const auto& d : dataArray_) {
        for (int32_t p : {d->minPrice(), d->maxPrice(), d->openPrice(), d->closePrice()}) {
            if (p < down) down = p;
            if (p > up) up = p;
        }
    }
    if (down == kMax) down = up == kMin ? 2000000 : up - 500000;
    if (up == kMin) up = down + 500000;
    // A flat series would make the range zero and yOf would divide by it. With all prices at
    // 3000000 the limits become 3100000 and 2900000.
    if (up == down) {
        up += 100000;
        down -= 100000;
    }
    upLimit_ = up;
    downLimit_ = down;
    const int32_t e =
        static_cast<int32_t>((frame().width() - 30) / static_cast<double>(dataArray_.size()));
    // Takes the largest odd width that fits the share of one record, from 1 to 11, so that a bar
    // has a middle column for its line. A view 320 wide with 60 records gives 290 / 60 = 4, and so
    // a width of 3.
    pillarWidth_ = e < 3 ? 1 : std::min(11, 2 * ((e - 1) / 2) + 1);
}

// Reads the value as red, green and blue bytes from high to low and ignores the top byte: 0xFF8000
// gives 1, about 0.5 and 0.
pf::Color ZkSCFXBView::colorWithIntValue(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return pf::Color::rgba(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                           (v & 0xFF) / 255.0);
}

std::string ZkSCFXBView::stringOfDate(int32_t date) {
    return pf::text::format("%u", static_cast<uint32_t>(date));
}

// Maps the upper limit to 1 below the top of the area and the lower limit to 2 above its bottom.
// With a height of 185 and limits of 3100000 and 2900000, a price of 3000000 gives 1 + 182 / 2 +
// 0.1, cut to 92. The 0.1 keeps a result that rounding left just below a whole number from losing
// a unit.
double ZkSCFXBView::yOf(const pf::Rect& a, int32_t price) const {
    const double range = static_cast<double>(upLimit_) - downLimit_;
    return tr(a.y() + 1 + (a.height() - 3) * (upLimit_ - static_cast<double>(price)) / range + 0.1);
}

// Gives the left edge of a bar. In an area at 30 that is 290 wide, with 60 bars of width 3, the
// first starts at 31 and the last at 31 + 285 = 316, just inside the right border. A single record
// is handled apart, since n - 1 would be zero.
double ZkSCFXBView::xOf(const pf::Rect& a, size_t i) const {
    const size_t n = dataArray_.size();
    if (n <= 1) return tr(a.x() + 1);
    return tr(a.x() + 1 + (a.width() - 2 - pillarWidth_) * static_cast<double>(i) / (n - 1));
}

void ZkSCFXBView::drawRect(pf::Graphics& g, const pf::Rect& rect) {
    const double w = rect.width();
    const double h = rect.height();
    g.saveGState();
    g.setStrokeColor(borderColor());
    g.setFillColor(borderColor());
    // The scale takes 30 on the left and the dates 15 at the bottom. Its 4 rows match the 3 inner
    // lines of the grid: both give five levels.
    drawPriceCalInRect_withRowNumber_context({0, 0, 30, h - 15}, 4, g);
    drawTimeCalInRect_context({30, h - 15, w - 30, 15}, g);
    const pf::Rect area{30, 0, w - 30, h - 15};
    drawBoundsInRect_innerLine_context(area, 3, g);
    drawInvestDataInRect_context(area, g);
    if (focusIndex_ >= 0) {
        // This must come before the next line: it calls focused(), which pulls focusIndex_ back
        // into the series, and the side of the box is then chosen from the corrected index.
        drawFocusPriceLineInRect_context(area, g);
        // A record in the right half puts the box on the left, and the other way round, so the box
        // stays away from the focused bar.
        const bool left = focusIndex_ > static_cast<int32_t>(dataArray_.size()) / 2;
        drawInfoInRect_context(left ? pf::Rect(32, 2, 60, 80) : pf::Rect(w - 62, 2, 60, 80), g);
    }
    g.restoreGState();
}

void ZkSCFXBView::drawPriceCalInRect_withRowNumber_context(const pf::Rect& r, int32_t rows,
                                                           pf::Graphics& g) {
    g.saveGState();
    g.setFillColor(pf::Color::black());
    const pf::Font font = pf::Font::systemFontOfSize(8);
    for (int32_t i = 0; i <= rows; ++i) {
        const int64_t range = static_cast<int64_t>(upLimit_) - downLimit_;
        // The range is held in 64 bits because its product with i could overflow 32. Limits of
        // 3100000 and 2900000 with 4 rows give 3050000 for i = 1.
        const auto price = static_cast<int32_t>(upLimit_ - range * i / rows);
        const std::string text = basicInfo_->stringOfPurePrice(price);
        const double a = pf::textmetrics::fittingFontSize(text, font, r.width(), 5);
        const pf::Size size = pf::textmetrics::sizeWithFont_forWidth(
            text, pf::Font::systemFontOfSize(a), r.width(), pf::LineBreakMode::TruncateHead);
        double top;
        // The end labels are moved inwards instead of being centred on their lines. With a text
        // height of 10 and a font size of 8, the first starts 1 above the strip, where centring
        // would put it 5 above.
        if (i == 0)
            top = tr(r.y() - (size.height - a + 1) / 2);
        else if (i == rows)
            top = tr(r.y() + r.height() - (size.height + a - 1) / 2);
        else
            top = tr(r.y() + r.height() * i / rows - size.height / 2);
        double actual = a;
        g.drawTextAtPoint_forWidth_minFontSize(text, {tr(r.x() + r.width() - size.width), top},
                                               r.width(), font, 5, &actual,
                                               pf::LineBreakMode::TruncateHead);
    }
    g.restoreGState();
}

void ZkSCFXBView::drawTimeCalInRect_context(const pf::Rect& r, pf::Graphics& g) {
    if (dataArray_.empty()) return;
    const pf::Font font = pf::Font::systemFontOfSize(8);
    g.drawTextAtPoint(stringOfDate(dataArray_.front()->date()), {r.x() + 1, r.y() + 1}, font);
    if (dataArray_.size() < 2) return;
    const std::string last = stringOfDate(dataArray_.back()->date());
    const double x = tr(r.x() + r.width() - 1 - pf::textmetrics::sizeWithFont(last, font).width);
    // The last date is right-aligned and left out when it is too wide for the strip.
    if (x >= r.x() + 1) g.drawTextAtPoint(last, {x, r.y() + 1}, font);
}

void ZkSCFXBView::drawBoundsInRect_innerLine_context(const pf::Rect& r, int32_t inner,
                                                     pf::Graphics& g) {
    for (int32_t i = 0; i <= inner + 1; ++i) {
        const double y = tr(r.y() + (r.height() - 1) / (inner + 1) * i);
        // Saving the state for each line keeps the dashes of the inner lines from carrying over to
        // the solid bottom line and the sides.
        g.saveGState();
        if (i != 0 && i != inner + 1) g.setLineDash(0, {1, 1});
        g.beginPath();
        g.moveTo({tr(r.x()), y + 0.5});
        g.addLineTo({tr(r.x() + r.width()), y + 0.5});
        g.strokePath();
        g.restoreGState();
    }
    g.beginPath();
    for (int j = 0; j <= 1; ++j) {
        const double x = tr(r.x() + (r.width() - 1) * j);
        g.moveTo({x + 0.5, tr(r.y())});
        g.addLineTo({x + 0.5, tr(r.y() + r.height())});
    }
    g.strokePath();
}

void ZkSCFXBView::drawInvestDataInRect_context(const pf::Rect& a, pf::Graphics& g) {
    if (dataArray_.empty()) return;
    const double range = static_cast<double>(upLimit_) - downLimit_;
    // Holds the top of a bar inside the borders; clampLength then cuts the length to the room left
    // below that top.
    auto clampTop = [&](double top) {
        if (top > a.y() + a.height() - 2) return tr(a.y() + a.height() + 0.1 - 2);
        if (top < a.y() + 1 + 0.1) return tr(a.y() + 1 + 0.1);
        return top;
    };
    auto clampLength = [&](double top, double len) {
        if (len < 0) len = 0;
        if (top + len > a.y() + a.height() - 3) len = tr(a.y() + a.height() - 3 - top);
        return len;
    };
    g.saveGState();
    for (size_t i = 0; i < dataArray_.size(); ++i) {
        const auto& d = *dataArray_[i];
        const double x = xOf(a, i);
        const double top = clampTop(yOf(a, d.maxPrice()));
        const double len = clampLength(
            top, tr((a.height() - 3) * (static_cast<double>(d.maxPrice()) - d.minPrice()) / range));
        const pf::Color c = colorWithIntValue(d.lineItemColor());
        g.setStrokeColor(c);
        g.setFillColor(c);
        // The integer division finds the middle column: a width of 3 gives 1, and 0.5 more centres
        // the stroke in it.
        const double lx = x + pillarWidth_ / 2 + 0.5;
        g.beginPath();
        g.moveTo({lx, top});
        g.addLineTo({lx, top + 1 + len});
        g.strokePath();
        const double bodyTop = clampTop(yOf(a, std::max(d.openPrice(), d.closePrice())));
        const double bodyH = clampLength(
            bodyTop, tr((a.height() - 3) *
                        std::abs(static_cast<double>(d.closePrice()) - d.openPrice()) / range));
        // The stroke adds half a unit on each side, so a width of 3 is drawn as a rectangle from
        // 0.5 to 2.5 and covers exactly 3.
        const pf::Rect body{x + 0.5, bodyTop + 0.5, pillarWidth_ - 1.0, bodyH};
        g.strokeRect(body);
        g.fillRect(body);
    }
    // The dots get a pass of their own after all bars, so that no neighbouring bar is painted over
    // them.
    for (size_t i = 0; i < dataArray_.size(); ++i) {
        const auto& d = *dataArray_[i];
        if (d.onLineShape() != 1) continue;
        const double x = xOf(a, i);
        const double yd = tr(a.y() + 1 +
                             (a.height() - 2 - pillarWidth_) *
                                 (upLimit_ - static_cast<double>(d.minPrice())) / range +
                             0.1);
        g.setFillColor(colorWithIntValue(d.onLineColor()));
        g.beginPath();
        g.addEllipseInRect({x - 4, yd - 4, 8, 8});
        g.fillPath();
    }
    g.restoreGState();
}

std::optional<size_t> ZkSCFXBView::focused() {
    if (dataArray_.empty() || focusIndex_ < 0) return std::nullopt;
    // The index can lie past the end after a touch near the right edge or after a shorter series
    // has arrived: 59 becomes 19 with 20 records. The correction is stored, which is why this
    // method is not const.
    if (focusIndex_ > static_cast<int32_t>(dataArray_.size()) - 1)
        focusIndex_ = static_cast<int32_t>(dataArray_.size()) - 1;
    return static_cast<size_t>(focusIndex_);
}

void ZkSCFXBView::drawFocusPriceLineInRect_context(const pf::Rect& a, pf::Graphics& g) {
    auto f = focused();
    if (!f) return;
    const size_t n = dataArray_.size();
    double xf = a.x() + 1 + pillarWidth_ / 2.0;
    // Same spacing as in xOf, but moved by half a bar so that the line runs through its middle; a
    // single record skips the division by n - 1.
    if (n > 1) xf += (a.width() - 2 - pillarWidth_) * static_cast<double>(*f) / (n - 1);
    xf = tr(xf);
    const double range = static_cast<double>(upLimit_) - downLimit_;
    const double yc = tr(
        a.y() + 1 +
        (a.height() - 3) * (upLimit_ - static_cast<double>(dataArray_[*f]->closePrice())) / range);
    g.saveGState();
    g.setStrokeColor(borderColor());
    g.beginPath();
    g.moveTo({xf + 0.5, tr(a.y() + 1)});
    g.addLineTo({xf + 0.5, tr(a.y() + a.height() - 2)});
    g.moveTo({tr(a.x() + 1), yc + 0.5});
    g.addLineTo({tr(a.x() + a.width() - 2), yc + 0.5});
    g.strokePath();
    g.restoreGState();
}

void ZkSCFXBView::drawInfoInRect_context(const pf::Rect& box, pf::Graphics& g) {
    auto f = focused();
    if (!f) return;
    const auto& d = *dataArray_[*f];
    g.saveGState();
    g.setStrokeColor(borderColor());
    g.strokeRect(box);
    g.setFillColor(pf::Color::white(0.5, 0.8));
    g.fillRect(box);
    g.setFillColor(pf::Color::black());
    const pf::Font font = pf::Font::systemFontOfSize(8);
    const std::pair<const char*, std::string> rows[] = {
        {"日:", stringOfDate(d.date())},
        {"开:", basicInfo_->stringOfPrice(d.openPrice())},
        {"收:", basicInfo_->stringOfPrice(d.closePrice())},
        {"高:", basicInfo_->stringOfPrice(d.maxPrice())},
        {"低:", basicInfo_->stringOfPrice(d.minPrice())},
        {"量:", stringOfInt64AmountWithUnit(d.total())}};
    for (int i = 0; i < 6; ++i) {
        // Six rows 12 apart put the last one at 65, which fits the box height of 80.
        const double top = tr(box.y() + 5 + 12 * i);
        g.drawTextAtPoint(rows[i].first, {box.x() + 2, top}, font);
        g.drawTextAtPoint(rows[i].second, {box.x() + 20, top}, font);
    }
    g.restoreGState();
}

// Turns the position of a single finger into a record index, roughly the reverse of xOf; touches
// with more fingers are ignored and keep the present focus.
void ZkSCFXBView::focusAt(const pf::TouchSet& touches) {
    if (touches.size() != 1 || !touches.front()) return;
    const double tx = touches.front()->locationInView(this).x;
    const size_t n = dataArray_.size();
    if (tx < 30 || n == 1) {
        focusIndex_ = 0;
    } else {
        const double span = frame().width() - 30 - 2 - pillarWidth_;
        // With a width of 320, 60 records and bars of 3, a touch at 175 gives 146.5 * 59 / 285,
        // cut to 30. A touch at 319 gives 60, one too many, which focused() brings back to 59 when
        // drawing.
        focusIndex_ = static_cast<int32_t>((tx - 30 + pillarWidth_ / 2.0) *
                                           (static_cast<double>(n) - 1) / span);
    }
    setNeedsDisplay();
}

void ZkSCFXBView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent&) {
    focusAt(touches);
}
void ZkSCFXBView::touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent&) {
    focusAt(touches);
}
void ZkSCFXBView::touchesEnded(const pf::TouchSet&, const pf::TouchEvent&) {
    // Lifting the finger ends the focus, and the next drawing leaves out the cross-hair and the
    // box.
    focusIndex_ = -1;
    setNeedsDisplay();
}
void ZkSCFXBView::touchesCancelled(const pf::TouchSet&, const pf::TouchEvent&) {
    focusIndex_ = -1;
    setNeedsDisplay();
}
