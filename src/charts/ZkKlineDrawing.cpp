// The drawing layers of the K-line chart: candles, marks, volume bars, average curves, indicator
// lines, MACD bars, scale labels, the time scale and the cross-hair. Positions are truncated to
// whole points and one-point lines sit on half points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "charts/ZkDrawToolkit.h"
#include "charts/ZkKlineDataPacket.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "quote/ZkQuoteFormat.h"

namespace {

// Draws the layers of a K-line chart by turning bar indexes and values into points inside a given
// rect. Horizontally, the bar at baseIndex_ starts at leftOffset_ and each further one lies
// pillarWidth_ + 1 points to the right; vertically, a value's distance from the top of its range
// is scaled to the rect's height less 3. Bars are batched into one path per colour, while curves
// go through drawCurve, which reads buffers laid out bar by bar. Drawing an indicator also stores
// its range in upLimit_ and downLimit_, so it has to run before the scale labels that print that
// range.
int ti(double v) {
    return ZkDrawToolkit::truncated(v);
}

pf::Font systemFont() {
    return pf::Font::systemFontOfSize(12);
}

// A gap of unsigned prices, 0 where the bar's prices are not in order.
double gap(uint32_t upper, uint32_t lower) {
    // The comparison comes before the subtraction because both prices are unsigned: 1000 - 1200
    // would wrap around to a huge number instead of giving -200.
    return upper > lower ? static_cast<double>(upper - lower) : 0;
}

// A curve across the whole chart is stroked a few segments at a time: the rasteriser's work grows
// with the area a path spans, and short pieces joined end to end look the same.
void strokeInPieces(pf::Graphics& g, int64_t segments, pf::Point end) {
    // Strokes after segments 8, 16, 24 and so on, then opens the next path at the point where the
    // last one ended, so that the curve has no break. The segments left over at the end are
    // stroked by the caller.
    if (segments % 8 != 0) return;
    g.strokePath();
    g.beginPath();
    g.moveTo(end);
}

}  // namespace

// Doubles as the end test of the loops over bars. With baseIndex_ 100, 60 slots and 130 bars,
// indexes 100 to 129 pass. The sum is taken in 64 bits so that it cannot overflow near the end of
// the 32-bit range.
bool ZkKlineDataPacket::visible(int64_t index) const {
    return index >= baseIndex_ && index >= 0 &&
           index < static_cast<int64_t>(baseIndex_) + pillarCount_ && index < pointCount();
}

// --- Candles and marks ----------------------------------------------------------------------

void ZkKlineDataPacket::drawDayDatasInRect_context(const pf::Rect& r, pf::Graphics& g) const {
    double span = static_cast<double>(maxPrice_) - minPrice_;
    // No bars in view, or no range to map prices onto.
    if (!(span > 0) || !std::isfinite(span) || baseIndex_ < 0) return;
    // The colours set below, also those set by drawMark, last until the matching restore at the
    // end, so an early return added in between would leave them in force for the caller.
    g.saveGState();
    pf::Color rise = colorForKey("KeyForClrPriceRise");
    pf::Color fall = colorForKey("KeyForClrPriceFall");
    // Three points of the height are kept free: the highest price lands 1 point below the top edge
    // and the lowest 2 points above the bottom edge.
    double R = r.height() - 3;
    int pw = pillarWidth_;
    // With a rect at 0 of height 103 and prices from 1000 to 2000, a price of 1500 maps to row 0 +
    // 1 + 100 * 500 / 1000 = 51. Higher prices give smaller rows.
    auto rowOf = [&](double p) { return r.y() + 1 + R * (maxPrice_ - p) / span; };
    // Rows outside the price range are pulled back to the first or last usable row. The 0.1 added
    // before truncation keeps a result such as 41.9999999 from dropping to 41.
    auto clampRow = [&](int y) {
        if (y > r.y() + r.height() - 2) return ti(r.y() + r.height() + 0.1 - 2);
        if (y < r.y() + 1 + 0.1) return ti(r.y() + 1 + 0.1);
        return y;
    };
    // Shortens a body that starts at row y so that its lower end stays 3 points above the rect's
    // bottom edge; a negative height becomes 0.
    auto clampBody = [&](int body, int y) {
        if (body < 0) return 0;
        if (y + body > r.y() + r.height() - 3) return ti(r.y() + r.height() - 3 - y);
        return body;
    };
    // Rising (and flat) bars first, then falling ones: each kind in one path of its colour, as
    // the bars never overlap.
    for (bool fallingPass : {false, true}) {
        for (bool fillStep : {true, false}) {
            // Three of the four combinations draw something: outlines of rising bars, fill of
            // falling bars, outlines of falling bars. Rising bars therefore stay hollow, and the
            // fill comes before the outline so that it does not cover it.
            if (fillStep && !fallingPass) continue;
            g.beginPath();
            for (int64_t i = baseIndex_; visible(i); ++i) {
                const auto& b = klineDayDatas_[static_cast<size_t>(i)];
                uint32_t o = b.openPrice(), h = b.maxPrice(), l = b.minPrice(), c = b.closePrice();
                bool falling = c < o;
                if (falling != fallingPass) continue;
                // A slot is one point wider than the bar, which leaves a one-point gap between
                // neighbours. With pillarWidth_ 5, bars start at 0, 6, 12 and so on from
                // leftOffset_.
                double xs = r.x() + leftOffset_ + (pw + 1.0) * static_cast<double>(i - baseIndex_);
                int x = ti(xs + 0.1);
                int yH = clampRow(ti(rowOf(h) + 0.1));
                // A flat bar counts as rising, so its top and bottom are both the same price and
                // its body has no height.
                uint32_t top = falling ? o : c, bottom = falling ? c : o;
                double bodyPoints = R * gap(std::max(o, c), std::min(o, c)) / span;
                // The body height is clamped twice, once from the high's row and once from the
                // body's own row. The first result places the lower wick, the second sizes the
                // rectangle.
                int body = clampBody(ti(bodyPoints), yH);
                int upper = ti(R * gap(h, top) / span);
                int lower = ti(R * gap(bottom, l) / span);
                int yB = clampRow(ti(rowOf(top) + 0.1));
                int bodyB = clampBody(ti(bodyPoints), yB);
                // The one-point stroke reaches half a point beyond the rectangle on each side. For
                // x 10 and width 5 it runs from 10.5 to 14.5, so the painted bar covers 10 to 15,
                // which is 5 points.
                pf::Rect bodyRect(x + 0.5, yB + 0.5, pw - 1, bodyB);
                if (fillStep) {
                    g.addRect(bodyRect);
                    continue;
                }
                // The division is between whole numbers: for x 10 and width 5 the wick stands at
                // 12.5, the middle of the bar.
                double xm = x + pw / 2 + 0.5;
                // The wick is two separate lines, high to body top and body bottom to low. A
                // single line would show through the hollow body of a rising bar.
                g.moveTo({xm, static_cast<double>(yH)});
                g.addLineTo({xm, static_cast<double>(yH + 1 + upper)});
                g.moveTo({xm, static_cast<double>(yH + 1 + upper + body)});
                g.addLineTo({xm, static_cast<double>(yH + 1 + upper + body + lower)});
                g.addRect(bodyRect);
            }
            if (fillStep) {
                g.setFillColor(fall);
                g.fillPath();
            } else {
                g.setStrokeColor(fallingPass ? fall : rise);
                g.strokePath();
            }
        }
    }
    // The marks come after all bars so that they lie on top of them.
    drawMark(maxIndex_, true, r, g);
    drawMark(minIndex_, false, r, g);
    g.restoreGState();
}

// Draws an arrow and the price beside the bar with the highest or lowest price. It relies on its
// caller for two things: a price range above 0, as it divides by it unchecked, and a saved
// graphics state, as it changes the colours.
void ZkKlineDataPacket::drawMark(int32_t index, bool high, const pf::Rect& r,
                                 pf::Graphics& g) const {
    if (index < 0 || index >= pointCount()) return;
    double span = static_cast<double>(maxPrice_) - minPrice_;
    const auto& b = klineDayDatas_[static_cast<size_t>(index)];
    uint32_t price = high ? b.maxPrice() : b.minPrice();
    pf::Color white = ZkConfigration::uiColorFromString("#ffffff");
    g.setStrokeColor(white);
    g.setFillColor(white);
    std::string text;
    pf::Size size;
    // Without stock information the price cannot be formatted; the text stays empty and only the
    // arrow is drawn.
    if (stockInfo_) {
        text = stockInfo_->stringOfPurePrice(static_cast<int32_t>(price));
        size = pf::textmetrics::sizeWithFont(text, systemFont());
    }
    double tw = size.width, th = size.height;
    int y =
        ti(r.y() + 1 + (r.height() - 3) * (maxPrice_ - static_cast<double>(price)) / span + 0.1);
    // The row is the vertical middle of the label, so it is kept half a text height away from both
    // edges to show the label in full.
    if (y < r.y() + th / 2) y = ti(r.y() + th / 2 + 0.1);
    if (y > r.y() + r.height() - th / 2) y = ti(r.y() + r.height() - th / 2 + 0.1);
    double xs = r.x() + leftOffset_ + (pillarWidth_ + 1.0) * (index - baseIndex_);
    double textX;
    double yl = y + 0.5;
    g.beginPath();
    // Bars in the right half get their label on the left and the others on the right, so that the
    // text runs towards the middle of the chart. With 60 slots, offset 31 points left and offset
    // 30 points right.
    if (index - baseIndex_ > pillarCount_ / 2) {
        int x = ti(xs - 1 + 0.1);
        g.moveTo({static_cast<double>(x), yl});
        g.addLineTo({x - 10.0, yl});
        g.moveTo({x - 4.0, y - 4 + 0.5});
        g.addLineTo({static_cast<double>(x), yl});
        g.addLineTo({x - 4.0, y + 4 + 0.5});
        // The text ends 12 points left of the arrow tip, 2 points beyond the 10-point shaft, so
        // its own width has to be subtracted as well.
        textX = x - 12 - tw;
    } else {
        int x = ti(xs + pillarWidth_ + 1 + 0.1);
        g.moveTo({static_cast<double>(x), yl});
        g.addLineTo({x + 10.0, yl});
        g.moveTo({x + 4.0, y - 4 + 0.5});
        g.addLineTo({static_cast<double>(x), yl});
        g.addLineTo({x + 4.0, y + 4 + 0.5});
        textX = x + 12;
    }
    g.strokePath();
    if (!text.empty()) {
        g.drawTextAtPoint(text, {textX, static_cast<double>(ti(y - th / 2 + 0.5))}, systemFont());
    }
}

// --- Volume bars and averages ---------------------------------------------------------------

void ZkKlineDataPacket::drawVolumeChartInRect_context(const pf::Rect& r, pf::Graphics& g) const {
    // The test also guards the division by maxVolume_ below: a stock without volume draws no bars.
    if (!(maxVolume_ > 0) || baseIndex_ < 0) return;
    g.saveGState();
    pf::Color rise = colorForKey("KeyForClrPriceRise");
    pf::Color fall = colorForKey("KeyForClrPriceFall");
    // One path per colour (and one fill for the falling bars): the bars never overlap.
    for (bool fallingPass : {false, true}) {
        for (bool fillStep : {true, false}) {
            if (fillStep && !fallingPass) continue;
            g.beginPath();
            for (int64_t i = baseIndex_; visible(i); ++i) {
                const auto& b = klineDayDatas_[static_cast<size_t>(i)];
                if ((b.closePrice() < b.openPrice()) != fallingPass) continue;
                // Volume is scaled from 0 rather than from the smallest bar. In a rect 63 points
                // high with maxVolume_ 1000, a total of 500 gives 0.5 * 60 = 30 points.
                int height =
                    ti(b.total() / static_cast<double>(maxVolume_) * (r.height() - 3) + 0.1);
                if (height > r.height() - 3) height = ti(r.height() - 3);
                if (height < 0) height = 0;
                double xs = r.x() + leftOffset_ +
                            (pillarWidth_ + 1.0) * static_cast<double>(i - baseIndex_);
                // The bars share this baseline 2 points above the bottom edge and grow upwards
                // from it, so the rectangle's top is the baseline less the height.
                double bottom = ti(r.y() + r.height() - 2) + 0.5;
                g.addRect(pf::Rect(ti(xs) + 0.5, bottom - height, pillarWidth_ - 1, height));
            }
            if (fillStep) {
                g.setFillColor(fall);
                g.fillPath();
            } else {
                g.setStrokeColor(fallingPass ? fall : rise);
                g.strokePath();
            }
        }
    }
    g.restoreGState();
}

void ZkKlineDataPacket::drawPriceMACurvesInRect_context(const pf::Rect& r, pf::Graphics& g) const {
    double span = static_cast<double>(maxPrice_) - minPrice_;
    if (!(span > 0) || !std::isfinite(span)) return;
    // The mapping is the one the candles use, and the averages are stored in the same price units,
    // so a curve passes through a candle at the right price.
    drawAverageCurves(*priceMAIndicatrix_, r, g, [&](double v) {
        return r.y() + 1 + (maxPrice_ - v) / span * (r.height() - 3);
    });
}

void ZkKlineDataPacket::drawVolumeMACurvesInRect_context(const pf::Rect& r, pf::Graphics& g) const {
    if (!(maxVolume_ > 0)) return;
    // Volume runs from 0 at the bottom to maxVolume_ at the top, which matches the scale of the
    // volume bars.
    drawAverageCurves(*volumeMAIndicatrix_, r, g, [&](double v) {
        return r.y() + 1 + (maxVolume_ - v) / maxVolume_ * (r.height() - 3);
    });
}

void ZkKlineDataPacket::drawAverageCurves(const ZkIndicatrixContainer& c, const pf::Rect& r,
                                          pf::Graphics& g,
                                          const std::function<double(double)>& rowOf) const {
    g.saveGState();
    for (int32_t j = 0; j < c.lineCount(); ++j) {
        g.setStrokeColor(indexColorOfNumber(j));
        // An average of n bars starts at the n-th bar.
        int32_t first =
            (static_cast<size_t>(j) < c.paramArray().size() ? c.paramArray()[j] : 1) - 1;
        // With a period of 30 the curve begins at index 29, or at baseIndex_ once the view has
        // moved past that. A line without a parameter counts as period 1 and begins at index 0.
        drawCurve(c, static_cast<size_t>(j), std::max(first, baseIndex_), r, g, rowOf);
    }
    g.restoreGState();
}

// Joins the values of one line, bar by bar, into a curve in the stroke colour the caller has set.
// Nothing is drawn if the first bar is out of view.
void ZkKlineDataPacket::drawCurve(const ZkIndicatrixContainer& c, size_t line, int64_t first,
                                  const pf::Rect& r, pf::Graphics& g,
                                  const std::function<double(double)>& rowOf) const {
    if (!visible(first)) return;
    const size_t count = static_cast<size_t>(c.lineCount());
    g.beginPath();
    for (int64_t k = first; visible(k); ++k) {
        size_t at = static_cast<size_t>(k) * count + line;
        if (at >= c.data().size()) break;
        int row = ti(rowOf(c.data()[at]));
        // Values outside the range run along the edge of the rect instead of being drawn over the
        // neighbouring chart.
        if (row < r.y()) {
            row = ti(r.y() + 1);
        } else if (row > r.y() + r.height() - 2) {
            row = ti(r.y() + r.height() - 2);
        }
        double xs =
            r.x() + leftOffset_ + (pillarWidth_ + 1.0) * static_cast<double>(k - baseIndex_);
        pf::Point p{ti(xs + pillarWidth_ / 2) + 0.5, row + 0.5};
        if (k == first) {
            g.moveTo(p);
        } else {
            g.addLineTo(p);
            strokeInPieces(g, k - first, p);
        }
    }
    g.strokePath();
}

// --- Indicators -----------------------------------------------------------------------------

namespace {

// The largest and smallest value of all lines at the visible bars; false when there is none.
bool rangeOf(const ZkIndicatrixContainer& c, int32_t base, int32_t slots, int32_t count, float& up,
             float& down) {
    // On a false return up and down are not set, so callers have to stop there and not read them.
    if (base < 0 || c.lineCount() <= 0) return false;
    size_t lines = static_cast<size_t>(c.lineCount());
    size_t from = static_cast<size_t>(base) * lines;
    // Adding in 64 bits avoids overflow, and the end is cut to the bars there are and then to the
    // values stored, which keeps the loop inside the buffer.
    size_t to =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(base) + slots, count)) * lines;
    to = std::min(to, c.data().size());
    if (from >= to) return false;
    // Starting from the first value rather than 0 keeps 0 out of the range: values from -5 to -2
    // give exactly those limits.
    up = down = c.data()[from];
    for (size_t k = from; k < to; ++k) {
        up = std::max(up, c.data()[k]);
        down = std::min(down, c.data()[k]);
    }
    return true;
}

}  // namespace

void ZkKlineDataPacket::drawLines(const ZkIndicatrixContainer& c, size_t lines, float up,
                                  float down, const pf::Rect& r, pf::Graphics& g) const {
    double span = static_cast<double>(up) - down;
    if (!(span > 0)) return;
    size_t count = static_cast<size_t>(c.lineCount());
    // The values are single precision, and so is their distance from the top.
    auto rowOf = [&](double v) {
        float fromTop = up - static_cast<float>(v);
        return ti(r.y()) + 1 + (r.height() - 3) * fromTop / span;
    };
    // The lines parameter lets a caller draw just the leading lines, as the MACD chart does with 2
    // of its 3.
    for (size_t j = 0; j < lines && j < count; ++j) {
        g.setStrokeColor(indexColorOfNumber(static_cast<int32_t>(j)));
        drawCurve(c, j, baseIndex_, r, g, rowOf);
    }
}

// Scales an indicator to its own visible values. It is not const because it records the limits for
// drawCalLabels; when there are no values in view the earlier limits stay as they were.
void ZkKlineDataPacket::drawIndicatrixData_inRect_context(const ZkIndicatrixContainer& c,
                                                          const pf::Rect& r, pf::Graphics& g) {
    float up, down;
    if (!rangeOf(c, baseIndex_, pillarCount_, pointCount(), up, down)) return;
    // Equal limits leave drawLines without a range, and it would draw nothing. A constant 3.00
    // gets the range 3.00 to 3.05 and shows as a straight line at the bottom.
    if (up == down) up += 0.05f;
    upLimit_ = up;
    downLimit_ = down;
    g.saveGState();
    drawLines(c, static_cast<size_t>(c.lineCount()), up, down, r, g);
    g.restoreGState();
}

void ZkKlineDataPacket::drawMACDDataInRect_context(const pf::Rect& r, pf::Graphics& g) {
    const auto& c = *indicatrixesArary_[kMACD];
    float up, down;
    if (c.lineCount() < 3 || !rangeOf(c, baseIndex_, pillarCount_, pointCount(), up, down)) return;
    if (up == down) {
        // Here the range is widened on both sides, so a constant value lies in the middle: all
        // zeros give -0.05 to 0.05.
        down -= 0.05f;
        up += 0.05f;
    }
    upLimit_ = up;
    downLimit_ = down;
    g.saveGState();
    drawLines(c, 2, up, down, r, g);
    double span = static_cast<double>(up) - down;
    pf::Color rise = colorForKey("KeyForClrPriceRise");
    pf::Color fall = colorForKey("KeyForClrPriceFall");
    // This is the row of value 0, where each bar starts. With limits 3 and -1 in a rect at 0 of
    // height 103 it is 1 + 3 / 4 * 100 = 76.
    int zero = ti(r.y() + 1 + up / span * (r.height() - 3));
    // The bars above 0 in one path, the others in another.
    for (bool above : {true, false}) {
        g.beginPath();
        for (int64_t k = baseIndex_; visible(k); ++k) {
            size_t at = static_cast<size_t>(k) * 3 + 2;
            if (at >= c.data().size()) break;
            float v = c.data()[at];
            // A value of exactly 0 goes with the negative ones and gives a line without length.
            if ((v > 0) != above) continue;
            double xs =
                r.x() + leftOffset_ + (pillarWidth_ + 1.0) * static_cast<double>(k - baseIndex_);
            double x = ti(xs + pillarWidth_ / 2) + 0.5;
            g.moveTo({x, static_cast<double>(zero)});
            g.addLineTo(
                {x, static_cast<double>(ti(r.y() + 1 + (up - v) / span * (r.height() - 3)))});
        }
        g.setStrokeColor(above ? rise : fall);
        g.strokePath();
    }
    g.restoreGState();
}

void ZkKlineDataPacket::drawIndicatrix_InRect_context(int32_t type, const pf::Rect& r,
                                                      pf::Graphics& g) {
    if (type < 0 || type >= kIndicatrixCount) return;
    if (type == kMACD) {
        drawMACDDataInRect_context(r, g);
        return;
    }
    // For these two types the bars are drawn first, so that the indicator lines lie over them.
    if (type == kBOLL) drawDayDatasInRect_context(r, g);
    if (type == kVOLZK) drawVolumeChartInRect_context(r, g);
    drawIndicatrixData_inRect_context(*indicatrixesArary_[static_cast<size_t>(type)], r, g);
}

// --- Scales ---------------------------------------------------------------------------------

void ZkKlineDataPacket::drawCalLabels(const pf::Rect& r, int32_t rows, int32_t alignment,
                                      bool volume, pf::Graphics& g) const {
    if (rows <= 0) return;
    g.saveGState();
    pf::Color colour = colorForKey("KeyForClrVolumeSide");
    g.setStrokeColor(colour);
    g.setFillColor(colour);
    pf::Font font = pf::Font::systemFontOfSize(fontPointSizeForKey("KeyForFontSzPriceSide"));
    // The first label sits at the top edge and the following ones are one step apart; 2 points of
    // the height are left out of the division.
    double step = (r.height() - 2) / rows + 0.1;
    // The volume scale leaves out its lowest label, which would be 0. With maxVolume_ 900 and 3
    // rows it shows 900, 600 and 300.
    int32_t last = volume ? rows - 1 : rows;
    for (int32_t i = 0; i <= last; ++i) {
        std::string text;
        if (volume) {
            double v = maxVolume_ - static_cast<double>(maxVolume_) * i / rows;
            text =
                stringOfShownVolume(stockInfo_.get(), static_cast<double>(static_cast<int64_t>(v)));
        } else {
            // The limits are those of the indicator drawn last. With 3 and -1 and 4 rows the
            // labels read 3.00, 2.00, 1.00, 0.00 and -1.00.
            double v = upLimit_ - (static_cast<double>(upLimit_) - downLimit_) * i / rows;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.2f", v);
            text = buffer;
        }
        ZkDrawToolkit::drawScaleLabel(text, r, ti(r.y() + 0.1 + step * i), i, rows, alignment, font,
                                      g);
    }
    g.restoreGState();
}

void ZkKlineDataPacket::drawVolumeCalInRect_withRowNumber_alignment_context(const pf::Rect& r,
                                                                            int32_t rows,
                                                                            int32_t alignment,
                                                                            pf::Graphics& g) const {
    drawCalLabels(r, rows, alignment, true, g);
}

void ZkKlineDataPacket::drawIndicatrixCalInRect_withRowNumber_alignment_context(
    const pf::Rect& r, int32_t rows, int32_t alignment, pf::Graphics& g) const {
    drawCalLabels(r, rows, alignment, false, g);
}

void ZkKlineDataPacket::drawTimeCalInRect_context(const pf::Rect& r, pf::Graphics& g) const {
    // Past this test both label indexes refer to existing bars, and the division by pillarCount_
    // further down is possible.
    if (baseIndex_ < 0 || baseIndex_ >= pointCount() || pillarCount_ <= 0) return;
    g.saveGState();
    pf::Color colour = colorForKey("KeyForClrTimeCalc");
    g.setStrokeColor(colour);
    g.setFillColor(colour);
    pf::Font font = pf::Font::systemFontOfSize(fontPointSizeForKey("KeyForFontSzTimeCalc"));
    int x0 = ti(r.x() + 1), y = ti(r.y() + 1);
    std::string first = timeOfIndex(baseIndex_);
    double tw = pf::textmetrics::sizeWithFont(first, font).width;
    int x = x0;
    if (x0 + tw > r.x() + r.width()) x = ti(r.x() + r.width() - tw);
    g.drawTextAtPoint(first, {static_cast<double>(x), static_cast<double>(y)}, font);
    int right = ti(x + tw);
    // The view can reach beyond the last bar, so the second label takes whichever comes first, the
    // last slot or the last bar.
    int32_t last = std::min(baseIndex_ + pillarCount_ - 1, pointCount() - 1);
    std::string second = timeOfIndex(last);
    double tw2 = pf::textmetrics::sizeWithFont(second, font).width;
    // The second label starts at its bar's share of the width: offset 59 of 60 slots in 300 points
    // gives 295, from where a label 50 points wide is moved back to 250.
    int x2 = ti(r.x() + r.width() * (last - baseIndex_) / pillarCount_);
    // When few bars are in view the second label would start inside the first one, and it is left
    // out. With 10 bars in the same view it would start at 45, too early for a first label 60
    // points wide.
    if (x2 >= right) {
        if (x2 + tw2 > r.x() + r.width()) x2 = ti(r.x() + r.width() - tw2);
        g.drawTextAtPoint(second, {static_cast<double>(x2), static_cast<double>(y)}, font);
    }
    g.restoreGState();
}

// --- Cross-hair -----------------------------------------------------------------------------

void ZkKlineDataPacket::drawLineOfIndex_InRect_context(int32_t index, const pf::Rect& r,
                                                       pf::Graphics& g) const {
    if (!visible(index)) return;
    g.saveGState();
    g.setStrokeColor(colorForKey("KeyForClrFocusLine"));
    double xs = r.x() + leftOffset_ + (pillarWidth_ + 1.0) * (index - baseIndex_);
    // This is the same x as in drawCurve, so the cross-hair goes through the points of the curves.
    double x = ti(xs + pillarWidth_ / 2) + 0.5;
    g.beginPath();
    g.moveTo({x, static_cast<double>(ti(r.y() + 1))});
    g.addLineTo({x, static_cast<double>(ti(r.y() + r.height() - 2))});
    g.strokePath();
    g.restoreGState();
}

void ZkKlineDataPacket::drawPriceLineOfIndex_InRect_context(int32_t index, const pf::Rect& r,
                                                            pf::Graphics& g) const {
    double span = static_cast<double>(maxPrice_) - minPrice_;
    if (!visible(index) || !(span > 0)) return;
    g.saveGState();
    double close = klineDayDatas_[static_cast<size_t>(index)].closePrice();
    // The row follows the candles' mapping, so the line meets the bar at its closing price; the
    // limits below keep it inside the rect.
    int y = ti(r.y() + 1 + (r.height() - 3) * (maxPrice_ - close) / span + 0.1);
    if (y < r.y()) {
        y = ti(r.y());
    } else if (y > r.y() + r.height() - 1) {
        y = ti(r.y() + r.height() - 1);
    }
    g.setStrokeColor(colorForKey("KeyForClrFocusLine"));
    g.beginPath();
    g.moveTo({static_cast<double>(ti(r.x() + 1 + 0.1)), y + 0.5});
    g.addLineTo({static_cast<double>(ti(r.x() + r.width() - 1 + 0.1)), y + 0.5});
    g.strokePath();
    g.restoreGState();
}

void ZkKlineDataPacket::drawPriceOfIndex_InRect_context(int32_t index, const pf::Rect& r,
                                                        pf::Graphics& g) const {
    double span = static_cast<double>(maxPrice_) - minPrice_;
    if (!visible(index) || !stockInfo_ || !(span > 0)) return;
    g.saveGState();
    uint32_t close = klineDayDatas_[static_cast<size_t>(index)].closePrice();
    std::string text = stockInfo_->stringOfPrice(static_cast<int32_t>(close));
    pf::Font font = systemFont();
    // The size is fitted first because the centring below needs the width and height of the text
    // as it will appear, not at the full 12 points.
    double fs = pf::textmetrics::fittingFontSize(text, font, r.width() - 2, 8);
    pf::Size size = pf::textmetrics::sizeWithFont_forWidth(text, font.withSize(fs), r.width() - 2,
                                                           pf::LineBreakMode::Clip);
    double tw = size.width, th = size.height;
    int y = ti(r.y() + 1 + (r.height() - 3) * (maxPrice_ - close) / span + 0.1);
    if (y < r.y()) {
        y = ti(r.y());
    } else if (y > r.y() + r.height() - th / 2) {
        y = ti(r.y() + r.height() - th / 2);
    }
    int x = ti(r.x() + (r.width() - tw - 1) / 2);
    g.setFillColor(colorForKey("KeyForClrPriceRise"));
    // The background is optional: the key may be missing, hold another kind of object or hold an
    // empty pointer, and in each case the text is drawn without it. The image has to come before
    // the text, which it would otherwise cover.
    if (const DrawObject* object = objectForKey("KeyForImagePriceBack")) {
        if (const auto* image = std::get_if<std::shared_ptr<pf::Image>>(object)) {
            if (*image) g.drawImage(**image, pf::Rect(2, y - 12, 55, 28));
        }
    }
    double used = 0;
    g.drawTextAtPoint_forWidth_minFontSize(text, {x + 2.0, static_cast<double>(ti(y - th / 2))},
                                           r.width() - 2, font, 8, &used, pf::LineBreakMode::Clip);
    g.restoreGState();
}
