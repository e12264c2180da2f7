// The drawing layers of the trend chart: each saves the graphics state, draws one element of the
// chart into its rectangle and restores the state.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/ZkTrendDataPacket.h"
#include "platform/gfx/Graphics.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

using pf::Graphics;
using pf::Rect;

double tr(double v) {
    return std::trunc(v);
}

// The vertical geometry of the price area: half height and middle line.
struct PriceGeometry {
    // middle is computed from half, and members are initialised in the order they are declared, so
    // half must stay above middle.
    double top;
    double half;
    double middle;
    // For an area at y 21 with height 392, half is trunc(390 / 2 + 0.1) = 195 and middle is
    // trunc(21 + 1 + 195 + 0.1) = 217.
    explicit PriceGeometry(const Rect& r)
        : top(r.minY()),
          half(tr((r.height() - 2) / 2 + 0.1)),
          middle(tr(r.minY() + 1 + half + 0.1)) {}
    // The y of a price against the base, clamped to the area.
    double y(double value, double base, double scale) const {
        // The scale is the share of the base that fills one half. With base 10000, scale 0.1, half
        // 195 and middle 217, a price of 10500 gives 0.05 / 0.1 * 195 = 97.5, so y is trunc(119.5)
        // = 119. The base must not be zero, which callers check through ensureBasePrice.
        return clamped(tr(middle - ((value - base) / base / scale) * half));
    }
    // Whatever the price area draws stays in it, off the time labels and the volume pane below.
    double clamped(double v) const {
        // With middle 217, half 195 and top 21, results stay between 22 and 412, inside the
        // frame's one-point border.
        if (v > middle + half) v = middle + half;
        if (v < top + 1) v = tr(top + 1 + 0.1);
        return v;
    }
};

// The measured size goes together with the font size that produced it, because the label code
// needs both to place the digits vertically.
struct Measured {
    pf::Size size;
    double fontSize;
};

// One line of text in a width, shrunk down to minSize and then cut by the mode.
Measured measure(const std::string& text, double fontSize, double minSize, double width,
                 pf::LineBreakMode mode) {
    pf::Font font = pf::Font::systemFontOfSize(fontSize);
    // The text is measured again at the reduced size, so the returned width matches what a draw
    // call with the same width, minimum and mode will show.
    double size = pf::textmetrics::fittingFontSize(text, font, width, minSize);
    return {pf::textmetrics::sizeWithFont_forWidth(text, font.withSize(size), width, mode), size};
}

// Starting a new path each time keeps earlier segments from being stroked again. The colour is
// whatever the caller has set in the graphics state.
void strokeLine(Graphics& g, pf::Point a, pf::Point b) {
    g.beginPath();
    g.moveTo(a);
    g.addLineTo(b);
    g.strokePath();
}

}  // namespace

// Fills the base price from the stock info the first time it is needed and keeps a non-zero one as
// it is. While the previous price is still 0, the next call tries again. Prices are divided by the
// base, so a drawing method that gets false has to stop.
bool ZkTrendDataPacket::ensureBasePrice() {
    if (basePrice_ == 0 && stockInfo_) basePrice_ = stockInfo_->previousPrice();
    return basePrice_ > 0;
}

float ZkTrendDataPacket::priceScale() const {
    float s = commonAxisInUse() ? canvasScaleFactor_ : dataScaleFactor_;
    return std::isfinite(s) && s >= 0.0001f ? s : 0.1f;
}

// Must use the same condition as axisTotal, since callers divide one by the other. The index is
// not checked here.
int ZkTrendDataPacket::axisOffsetOfPoint(int i) const {
    if (commonAxisInUse()) {
        return ZkTimeSection::offsetOfTime_inTimeSections(pointsArray_[i].time(), canvasTimes_);
    }
    // Without a common axis the position in the array is the minute's offset, so points are taken
    // to follow one another from the start of the axis.
    return i;
}

// Can be zero or negative while no sections are set, so callers test it before dividing.
int ZkTrendDataPacket::axisTotal() const {
    return commonAxisInUse() ? canvasTotalTime_ : dataTotalTime_;
}

// Chosen by the same flag as labelTotal, so that section lengths are divided by the total of their
// own axis.
const ZkTimeSectionList& ZkTrendDataPacket::labelSections() const {
    return useCanvasToDraw_ ? canvasTimes_ : dataTimes_;
}

int ZkTrendDataPacket::labelTotal() const {
    return useCanvasToDraw_ ? canvasTotalTime_ : dataTotalTime_;
}

void ZkTrendDataPacket::drawCurve(Curve curve, const Rect& r, Graphics& g) {
    // Leaving before saveGState keeps saves and restores in pairs. The order matters too:
    // ensureBasePrice may set basePrice_, which geo.y divides by further down.
    if (pointsArray_.empty() || !ensureBasePrice() || axisTotal() <= 0) return;
    const char* key = curve == Curve::NewPrice   ? "KeyForClrNewPriceCurve"
                      : curve == Curve::AvgPrice ? "KeyForClrAvgPriceCurve"
                                                 : "KeyForClrOverlayCurve";
    g.saveGState();
    pf::Color color = colorForKey(key);
    if (curve == Curve::Overlay && stockInfo_) {
        g.setFillColor(color);
        g.drawTextAtPoint(stockInfo_->name() + ": --", {r.minX() + 3, r.minY() + 3},
                          pf::Font::systemFontOfSize(12));
    }
    g.setStrokeColor(color);
    PriceGeometry geo(r);
    double left = tr(r.minX() + 0.1);
    double scale = priceScale();
    int total = axisTotal();
    // Stroked a minute at a time: the rasteriser's cost grows with the area one path spans, and a
    // day's curve as one path spans the whole chart, which made it most of a redraw's time. The
    // lines are a point wide, so the joins that separate strokes lack stay under a pixel.
    pf::Point previous;
    for (int i = 0; i < pointCount(); ++i) {
        const ZkTrendSTDPoint& p = pointsArray_[i];
        // The overlay takes newPrice as well; the average is used for its own curve alone.
        double value = curve == Curve::AvgPrice ? p.avgPrice() : p.newPrice();
        // An average that is not a number would break the line, so that minute falls back to its
        // latest price.
        if (!std::isfinite(value)) value = p.newPrice();
        // With left 10 and width 301, offset 60 of 240 gives 10 + 300 * 60 / 240 = 85, drawn at
        // 85.5. The half point centres a one-point line on its column or row instead of smearing
        // it over two.
        pf::Point at{tr(left + (r.width() - 1) * axisOffsetOfPoint(i) / total) + 0.5,
                     geo.y(value, basePrice_, scale) + 0.5};
        // The first point has no predecessor, so a chart of one minute shows no line.
        if (i > 0) strokeLine(g, previous, at);
        previous = at;
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawNewPriceCurveInRect_context(const Rect& r, Graphics& g) {
    drawCurve(Curve::NewPrice, r, g);
}

void ZkTrendDataPacket::drawAvgPriceCurveInRect_context(const Rect& r, Graphics& g) {
    drawCurve(Curve::AvgPrice, r, g);
}

void ZkTrendDataPacket::drawOverlayCurveInRect_context(const Rect& r, Graphics& g) {
    drawCurve(Curve::Overlay, r, g);
}

// Leaves the outline as the current path for the caller to clip with; nothing is painted here. It
// does no checks of its own: basePrice_ and axisTotal() must already be positive, as
// drawNewPriceGradientInRect_context makes sure.
void ZkTrendDataPacket::createNewPricePathInRect_context(const Rect& r, Graphics& g) {
    PriceGeometry geo(r);
    double left = tr(r.minX() + 0.1);
    double scale = priceScale();
    int total = axisTotal();
    double lastX = r.minX();
    g.beginPath();
    g.moveTo({r.minX(), r.maxY()});
    for (int i = 0; i < pointCount(); ++i) {
        lastX = left + (r.width() - 1) * axisOffsetOfPoint(i) / total + 0.5;
        g.addLineTo({lastX, geo.y(pointsArray_[i].newPrice(), basePrice_, scale) + 0.5});
    }
    // Drops straight down from the last minute, so the filled area ends there and not at the right
    // edge while the day is still running.
    g.addLineTo({lastX, r.maxY()});
    g.addLineTo({r.minX(), r.maxY()});
    g.closePath();
}

void ZkTrendDataPacket::drawNewPriceGradientInRect_context(const Rect& r, Graphics& g) {
    if (pointsArray_.empty() || !ensureBasePrice() || axisTotal() <= 0) return;
    // The clip set below is undone by restoreGState; without this pair it would cut off everything
    // drawn later.
    g.saveGState();
    createNewPricePathInRect_context(r, g);
    g.clip();
    // The gradient spans the whole rectangle whatever the prices are, so a given height has the
    // same colour wherever the curve runs.
    g.drawLinearGradient(
        {colorForKey("KeyForClrGradientTop"), colorForKey("KeyForClrGradientBottom")}, {0, 1},
        {r.midX(), r.minY()}, {r.midX(), r.maxY()});
    g.restoreGState();
}

void ZkTrendDataPacket::drawTrendChartInRect_context(const Rect& r, Graphics& g) {
    // The bars exist just for a stock info that reports isTrendLead; for other stocks the layer is
    // empty.
    if (!stockInfo_ || !stockInfo_->isTrendLead() || pointsArray_.empty()) return;
    int total = axisTotal();
    if (total <= 0) return;
    // The bars measure the index's rise and fall trends, not its price: the shared price scale of
    // a common axis would stretch them far past the area, so they keep their own.
    float factor = dataScaleFactor2_;
    // The same floor as in priceScale, here protecting the division of the trend by the factor.
    if (!std::isfinite(factor) || factor < 0.0001f) factor = 0.1f;
    PriceGeometry geo(r);
    g.saveGState();
    for (int i = 0; i < pointCount(); ++i) {
        const ZkTrendSTDPoint& p = pointsArray_[i];
        g.setStrokeColor(colorForKey(p.trend() > 0 ? "KeyForClrPriceRise" : "KeyForClrPriceFall"));
        double x = tr(tr(r.minX()) + (r.width() - 2) * axisOffsetOfPoint(i) / total) + 0.5;
        // Bars grow from the middle line, up for a positive trend and down for a negative one.
        // With middle 217, half 195 and factor 0.05, a trend of 0.02 reaches 217 - 78 = 139. A
        // trend of zero gives a bar without length.
        strokeLine(g, {x, geo.middle},
                   {x, geo.clamped(tr(geo.middle - p.trend() / factor * geo.half))});
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawVolumeChartInRect_context(const Rect& r, Graphics& g) {
    if (pointsArray_.empty() || axisTotal() <= 0) return;
    // Zero means the maximum has not been found yet. The volume labels read the same member, so
    // this layer should be drawn before them.
    if (maxVolume_ == 0) checkTheMaxVolume();
    double bottom = tr(r.minY() + r.height() - 1 + 0.1);
    double span = tr(r.height() - 2 + 0.1);
    double left = tr(r.minX() + 0.1);
    int total = axisTotal();
    g.saveGState();
    for (int i = 0; i < pointCount(); ++i) {
        const ZkTrendSTDPoint& p = pointsArray_[i];
        // The colour follows the price against the minute before, not against the base. The first
        // minute and an unchanged price count as a rise.
        bool fall = i > 0 && p.newPrice() < pointsArray_[i - 1].newPrice();
        g.setStrokeColor(colorForKey(fall ? "KeyForClrVolumeFall" : "KeyForClrVolumeRise"));
        double x = tr(left + (r.width() - 1) * axisOffsetOfPoint(i) / total) + 0.5;
        // A negative volume would draw a bar below the pane, so it counts as zero.
        double volume = std::max(p.volume(), 0);
        double top = bottom;
        // In a pane at y 433 with height 150, bottom is 582 and span 148, so half the maximum
        // volume reaches 582 - 74 = 508. With a maximum below 1 the division is skipped and the
        // bar keeps no height.
        if (maxVolume_ >= 1) top = tr(bottom - volume / maxVolume_ * span + 0.1);
        // A volume above the recorded maximum is cut off at the top border.
        if (top < r.minY() + 1) top = tr(r.minY() + 1);
        strokeLine(g, {x, bottom}, {x, top});
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawTimeLineInRect_context(const Rect& r, Graphics& g) {
    const ZkTimeSectionList& sections = labelSections();
    int total = labelTotal();
    if (total <= 0) return;
    g.saveGState();
    g.setStrokeColor(colorForKey("KeyForClrBounds"));
    int elapsed = 0;
    for (const ZkTimeSection& s : sections) {
        int length = s.end() - s.start();
        elapsed += length;
        // A line at the end of the axis would fall on the frame, so a section end in the last five
        // minutes is skipped. For two sections of 120 minutes the total is 240: the end at 120
        // gets a line, the one at 240 is past 235 and gets none.
        if (length <= 0 || elapsed >= total - 5) continue;
        double x = tr(r.minX() + (r.width() - 1) * elapsed / total + 0.1) + 0.5;
        strokeLine(g, {x, tr(r.minY() + 0.1)}, {x, tr(r.minY() + r.height() - 1 + 0.1)});
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawTimeCalInRect_context(const Rect& r, Graphics& g) {
    const ZkTimeSectionList& sections = labelSections();
    int total = labelTotal();
    if (total <= 0) return;
    g.saveGState();
    g.setFillColor(colorForKey("KeyForClrTimeCalc"));
    pf::Font font = pf::Font::systemFontOfSize(fontPointSizeForKey("KeyForFontSzTimeCalc"));
    // Centres a label vertically in the strip by its own measured height.
    auto yOf = [&](const pf::Size& size) {
        return tr(r.minY() + 0.1 + (r.height() - size.height) / 2);
    };
    int elapsed = 0;
    bool first = true;
    double previousRight = 0;
    for (size_t k = 0; k < sections.size(); ++k) {
        const ZkTimeSection& s = sections[k];
        int length = s.end() - s.start();
        elapsed += length;
        if (length <= 0) continue;
        // The start of the first section that has a length gets its own label at the left edge;
        // later starts appear joined to the end before them.
        if (first) {
            std::string text = timeText(s.start());
            pf::Size size = pf::textmetrics::sizeWithFont(text, font);
            double x0 = tr(r.minX() + 0.1);
            g.drawTextAtPoint(text, {x0 - 0.5, yOf(size)}, font);
            previousRight = x0 + size.width;
            first = false;
        }
        std::string text = timeText(s.end());
        // A break between sections takes no width on the axis, so both times belong to one tick
        // and share a label. Sections that follow without a break show the end alone.
        if (k + 1 < sections.size() && sections[k + 1].start() > s.end()) {
            text += "|" + timeText(sections[k + 1].start());
        }
        pf::Size size = pf::textmetrics::sizeWithFont(text, font);
        double tick = r.minX() + r.width() * elapsed / total;
        // Labels are centred on their tick, but in the last 15 minutes of the axis they end at it,
        // so the closing time does not run out of the strip.
        double x = elapsed > total - 15 ? tick - size.width + 0.1 : tick - size.width / 2 + 0.1;
        x = tr(x);
        // A label that would touch the one before is left out. Its right edge is still recorded,
        // so the next label is measured against that.
        if (x >= previousRight + 1) g.drawTextAtPoint(text, {x, yOf(size)}, font);
        previousRight = x + size.width;
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawPriceCalInRect_withRowNumber_alignment_context(const Rect& r, int rows,
                                                                           int alignment,
                                                                           Graphics& g) {
    if (!ensureBasePrice() || rows < 1) return;
    double rowHeight = (r.height() - 2) / rows + 0.1;
    double scale = priceScale();
    double fontSize = fontPointSizeForKey("KeyForFontSzPriceSide");
    // Row indexes run from 0 at the top to rows at the bottom, and the middle one carries the base
    // price. The steps are symmetrical for an even number of rows.
    int middle = rows / 2;
    g.saveGState();
    for (int i = 0; i <= rows; ++i) {
        double line = tr(r.minY() + 0.1 + rowHeight * i);
        int32_t value = basePrice_;
        const char* key = "KeyForClrPriceStable";
        if (i != middle) {
            // With base 10000, scale 0.1 and 4 rows, the labels are 11000, 10500, 10000, 9500 and
            // 9000, matching what PriceGeometry::y puts at those heights.
            value = int32OfDouble(basePrice_ + 2.0 * basePrice_ * scale * (middle - i) / rows);
            key = i < middle ? "KeyForClrPriceRise" : "KeyForClrPriceFall";
        }
        std::string text = stockInfo_ ? stockInfo_->stringOfPurePrice(value) : "--";
        Measured m = measure(text, fontSize, 5, r.width(), pf::LineBreakMode::TruncateHead);
        // Alignment 0 is left, 1 is centred and any other value is right.
        double x = alignment == 0   ? tr(r.minX() + 0.1)
                   : alignment == 1 ? tr(r.minX() + (r.width() - m.size.width) / 2 + 0.1)
                                    : tr(r.minX() + r.width() - m.size.width + 0.1);
        double y;
        if (i == 0) {
            // The outer labels cannot be centred on their lines without leaving the area. The
            // first is moved up by half the spare line height: 14 high at font size 12 gives (14 -
            // 12 + 1) / 2 = 1.5.
            y = tr(line - (m.size.height - m.fontSize + 1) / 2);
        } else if (i == rows) {
            y = tr(r.minY() + r.height() - m.size.height + 0.1 +
                   (m.size.height - m.fontSize + 1) / 2);
        } else {
            y = tr(line - m.size.height / 2);
        }
        g.setFillColor(colorForKey(key));
        double used = 0;
        // Width, minimum size and cut mode must equal those given to measure above, or the text
        // would not fit the position worked out from it.
        g.drawTextAtPoint_forWidth_minFontSize(text, {x, y}, r.width(),
                                               pf::Font::systemFontOfSize(fontSize), 5, &used,
                                               pf::LineBreakMode::TruncateHead);
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawVolumeCalInRect_withRowNumber_alignment_context(const Rect& r, int rows,
                                                                            int alignment,
                                                                            Graphics& g) {
    if (rows < 1) return;
    double rowHeight = (r.height() - 2) / rows + 0.1;
    double fontSize = fontPointSizeForKey("KeyForFontSzPriceSide");
    g.saveGState();
    pf::Color color = colorForKey("KeyForClrVolumeSide");
    g.setStrokeColor(color);
    g.setFillColor(color);
    // Stops before the bottom line, so the zero of the scale gets no label.
    for (int i = 0; i < rows; ++i) {
        double line = tr(r.minY() + 0.1 + rowHeight * i);
        // Integer steps down from the maximum: 1000 with 2 rows gives 1000 and 500. maxVolume_ is
        // taken as it stands and is not looked up here.
        int32_t value = maxVolume_ - (maxVolume_ * i) / rows;
        // Shares in the answer, hands on the scale (shares in Hong Kong), as the pane shows them.
        std::string text = stringOfShownVolume(stockInfo_.get(), value);
        Measured m = measure(text, fontSize, 5, r.width(), pf::LineBreakMode::TruncateHead);
        double x = alignment == 0   ? tr(r.minX() + 0.1)
                   : alignment == 1 ? tr(r.minX() + (r.width() - m.size.width) / 2 + 0.1)
                                    : tr(r.minX() + r.width() - m.size.width + 0.1);
        double y =
            i == 0 ? tr(line - (m.size.height - m.fontSize + 1) / 2) : tr(line - m.size.height / 2);
        double used = 0;
        g.drawTextAtPoint_forWidth_minFontSize(text, {x, y}, r.width(),
                                               pf::Font::systemFontOfSize(fontSize), 5, &used,
                                               pf::LineBreakMode::TruncateHead);
    }
    g.restoreGState();
}

void ZkTrendDataPacket::drawLineOfIndex_InRect_context(int index, const Rect& r, Graphics& g) {
    // An index of -1, meaning no focus, ends here as does one past the last point.
    if (index < 0 || index >= pointCount() || axisTotal() <= 0) return;
    g.saveGState();
    g.setStrokeColor(colorForKey("KeyForClrFocusLine"));
    // Depends on the index and on the rectangle's left and width alone, so calls for the price and
    // volume areas give one continuous cross-hair.
    double x = tr(r.minX() + (r.width() - 1) * axisOffsetOfPoint(index) / axisTotal() + 0.1) + 0.5;
    strokeLine(g, {x, tr(r.minY() + 1 + 0.1)}, {x, tr(r.minY() + r.height() - 1 + 0.1)});
    g.restoreGState();
}

void ZkTrendDataPacket::drawNewPricePointOfIndex_InRect_context(int index, const Rect& r,
                                                                Graphics& g) {
    if (index < 0 || index >= pointCount() || axisTotal() <= 0 || !ensureBasePrice()) return;
    g.saveGState();
    pf::Color color = colorForKey("KeyForClrNewPriceCurve");
    g.setStrokeColor(color);
    g.setFillColor(color);
    PriceGeometry geo(r);
    double px = tr(r.minX() + (r.width() - 1) * axisOffsetOfPoint(index) / axisTotal() + 0.1);
    double py = geo.y(pointsArray_[index].newPrice(), basePrice_, priceScale());
    g.beginPath();
    // The five-point circle starts two points before px and py, which puts its centre at px + 0.5,
    // py + 0.5, on the curve as drawCurve strokes it.
    g.addEllipseInRect({px - 2, py - 2, 5, 5});
    g.fillPath();
    strokeLine(g, {tr(r.minX() + 1 + 0.1), py + 0.5},
               {tr(r.minX() + r.width() - 1 + 0.1), py + 0.5});
    g.restoreGState();
}

void ZkTrendDataPacket::drawPriceOfIndex_InRect_context(int index, const Rect& r, Graphics& g) {
    if (index < 0 || index >= pointCount() || !ensureBasePrice()) return;
    const ZkTrendSTDPoint& p = pointsArray_[index];
    PriceGeometry geo(r);
    // Without stock info the status 6 matches neither coloured case, so the text gets the stable
    // colour.
    int status = stockInfo_ ? stockInfo_->dataStatusOfPrice(p.newPrice()) : 6;
    const char* key = status == 1   ? "KeyForClrPriceFall"
                      : status == 3 ? "KeyForClrPriceRise"
                                    : "KeyForClrPriceStable";
    std::string text = stockInfo_ ? stockInfo_->stringOfPrice(p.newPrice()) : "--";
    Measured m = measure(text, 12, 8, r.width() - 2, pf::LineBreakMode::Clip);
    double tx = tr(r.minX() + (r.width() - m.size.width - 1) / 2);
    // Not taken from geo.y, because the label is limited by its own height below rather than by
    // the price area. The cast makes the subtraction a floating-point one.
    double ty = tr(geo.middle -
                   ((p.newPrice() - static_cast<double>(basePrice_)) / basePrice_ / priceScale()) *
                       geo.half -
                   m.size.height / 2 + 1);
    if (ty < r.minY()) ty = tr(r.minY());
    // The label may hang over the lower edge by half its height, which keeps its centre near a
    // price at the very bottom.
    if (ty > r.minY() + r.height() - m.size.height / 2) {
        ty = tr(r.minY() + r.height() - m.size.height / 2);
    }
    g.saveGState();
    // The picture is drawn before the text and centred on it vertically. Its x of 2 is a fixed
    // coordinate and does not follow r.
    if (auto image = imageForKey("KeyForImagePriceBack")) {
        g.drawImage(*image, {2, tr(ty - (28 - m.size.height) / 2) + 1, 55, 28});
    }
    g.setFillColor(colorForKey(key));
    double used = 0;
    g.drawTextAtPoint_forWidth_minFontSize(text, {tx + 2, ty - 2}, r.width() - 2,
                                           pf::Font::systemFontOfSize(12), 8, &used,
                                           pf::LineBreakMode::Clip);
    g.restoreGState();
}
