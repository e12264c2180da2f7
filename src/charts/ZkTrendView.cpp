/*
 * Lays out and draws the intraday trend chart and answers touches on it with a cross-hair or a
 * swipe. The lower view paints the frame, curves, bars and labels; a view of the same size on top
 * paints the focused minute and its figures. Both work from one shared data packet, which does the
 * drawing inside the rectangles chosen here, so they must be given the same packet. An optional
 * overlay packet joins in by way of a common time axis and a common price scale. A real-time push
 * is compared with the points held before it, to redraw no more than the minutes that changed.
 */
#include "charts/ZkTrendView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/ZkDrawToolkit.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Touch.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

constexpr double kChartLeft = ZkTrendActiveView::kChartLeft;
// Same top and height as priceArea and volumeArea below, so the label rows meet the lines they
// name.
const pf::Rect kPriceLabels{1, 21, 55, 392};
const pf::Rect kVolumeLabels{1, 433, 55, 150};

// The width w - 59 is used again for finding the minute under a finger and for placing the
// cross-hair, so a change here has to be made in those places too.
pf::Rect priceArea(double w) {
    return {kChartLeft, 21, w - 59, 392};
}
pf::Rect timeStrip(double w) {
    return {kChartLeft, 413, w - 59, 22};
}
pf::Rect volumeArea(double w) {
    return {kChartLeft, 433, w - 59, 150};
}

}  // namespace

// --- ZkTrendActiveView ------------------------------------------------------------------------

ZkTrendActiveView::ZkTrendActiveView(const pf::Rect& frame)
    : pf::View(frame),
      image_(ZkConfigration::getImgFile("btn_d")),
      focusTimeBackClr_(ZkDrawToolkit::uiColorFromString("#adadad")) {
    setBackgroundColor(pf::Color::clear());
}

// Clears focus and touch state but asks for no redraw; the touch handlers do that afterwards.
void ZkTrendActiveView::_resetData() {
    focusIndex_ = -1;
    isTouchUpInside_ = false;
    timestamp_ = 0;
}

// Cut to whole points as in ZkTrendView::drawRect, so both layers lay out the chart alike.
double ZkTrendActiveView::width() const {
    return std::trunc(bounds().width());
}

// Limits where a tap may begin and end. A drag is not held to it.
pf::Rect ZkTrendActiveView::touchArea() const {
    return {55, 18, width() - 57, 585};
}

// Without a focus the last minute stands in, so the figures follow the running price. The result
// may be null when there is no such point.
std::shared_ptr<ZkTrendSTDPoint> ZkTrendActiveView::shownPoint() const {
    if (!dataPack_) return nullptr;
    return focusIndex_ < 0 ? dataPack_->lastPointCopy() : dataPack_->pointCopyOfIndex(focusIndex_);
}

// The order is price, percent, average, change, volume. The captions in drawStaticText and the
// colours in drawMinuteInfo_InContext rely on it.
std::vector<std::string> ZkTrendActiveView::minuteInfoTexts(const ZkTrendSTDPoint& p) const {
    const ZkStockBasicInfo* info = dataPack_ ? dataPack_->stockInfo().get() : nullptr;
    if (!info) return {"--", "--", "--", "--", stringOfAmountWithUnit(p.volume())};
    int32_t previous = info->previousPrice();
    std::string percent = "--";
    std::string change = "--";
    // Without a positive previous price there is nothing to compare with, and both figures stay as
    // dashes instead of dividing by zero.
    if (previous > 0) {
        char buf[32];
        // A previous price of 10000 and a latest one of 10250 give 250 / 10000 * 100, shown as
        // 2.50%.
        std::snprintf(buf, sizeof buf, "%.2f%%",
                      (p.newPrice() - static_cast<double>(previous)) / previous * 100);
        percent = buf;
        change = info->stringOfPurePrice(p.newPrice() - previous);
    }
    // An average that is not a number, zero or negative is shown as dashes.
    std::string average = std::isfinite(p.avgPrice()) && p.avgPrice() > 0
                              ? info->stringOfPrice(int32OfDouble(p.avgPrice()))
                              : "--";
    // The trend answer's volumes are shares; the chart shows hands, as its "(手)" says.
    return {info->stringOfPrice(p.newPrice()), percent, average, change,
            dataPack_->stockInfo()->stringOfPureVolume(p.volume())};
}

// Built from the same point and the same texts as the drawn figures, so what is read out agrees
// with what is seen.
std::vector<std::string> ZkTrendActiveView::accessibleTexts() const {
    auto p = shownPoint();
    if (!p) return {};
    return minuteInfoTexts(*p);
}

void ZkTrendActiveView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    if (touches.empty()) return;
    beganPoint_ = touches.front()->locationInView(this);
    // The start time serves twice: touchesMoved measures the hold from it and reportSwipe the
    // speed. It is not moved on during the touch.
    timestamp_ = event.timestamp;
    isTouchUpInside_ = touchArea().contains(beganPoint_);
}

void ZkTrendActiveView::touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    if (touches.empty() || !dataPack_ || dataPack_->pointCount() == 0) return;
    // The cross-hair starts after the finger has been down longer than kHoldTime. Once there is a
    // focus, it follows any movement at once.
    if (event.timestamp - timestamp_ > kHoldTime || focusIndex_ >= 0) {
        pf::Point at = touches.front()->locationInView(this);
        // A drag is no tap. Left set, this flag would make touchesEnded switch off the focus just
        // chosen.
        isTouchUpInside_ = false;
        focusIndex_ = dataPack_->indexOfLocOffset_inWidth(static_cast<float>(at.x - kChartLeft),
                                                          static_cast<float>(width() - 59));
        pf::View::setNeedsDisplay();
    }
}

// Returns true when the delegate took the swipe, in which case the focus and touch state are
// already reset. Callers still have to ask for the redraw.
bool ZkTrendActiveView::reportSwipe(const pf::Point& at, double time) {
    float dt = static_cast<float>(time - timestamp_);
    // Two events with the same time would mean a division by zero.
    if (dt <= 0) return false;
    // Average speed over the whole touch, with the sign as direction: 300 points to the right in
    // 0.25 gives 1200. A slow start therefore lowers it.
    int32_t speed = int32OfDouble((at.x - beganPoint_.x) / dt);
    // Locking holds the delegate alive through the call. If it is gone, or the view has no parent
    // to report, the touch is treated as no swipe.
    auto delegate = delegate_.lock();
    auto chart = superview();
    if (!delegate || !chart) return false;
    if (speed > kSwipeSpeed && delegate->respondsToFastSlideToRight()) {
        delegate->fastSlideToRight(*chart);
        _resetData();
        return true;
    }
    if (speed < -kSwipeSpeed && delegate->respondsToFastSlideToLeft()) {
        delegate->fastSlideToLeft(*chart);
        _resetData();
        return true;
    }
    return false;
}

void ZkTrendActiveView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    if (touches.empty() || !dataPack_ || dataPack_->pointCount() == 0) return;
    pf::Point at = touches.front()->locationInView(this);
    // The swipe is tried first, so a quick stroke inside the touch area does not also switch the
    // focus.
    if (reportSwipe(at, event.timestamp)) {
        pf::View::setNeedsDisplay();
        return;
    }
    // A tap switches the cross-hair: with no focus it picks the minute under the finger, otherwise
    // it clears the focus. It must have begun and ended in the touch area.
    if (isTouchUpInside_ && touchArea().contains(at)) {
        focusIndex_ = focusIndex_ < 0 ? dataPack_->indexOfLocOffset_inWidth(
                                            static_cast<float>(at.x - kChartLeft),
                                            static_cast<float>(width() - 59))
                                      : -1;
        pf::View::setNeedsDisplay();
    }
    isTouchUpInside_ = false;
}

void ZkTrendActiveView::touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // A cancelled touch can still count as a swipe if it was fast enough. The focus is dropped
    // either way.
    if (!touches.empty()) reportSwipe(touches.front()->locationInView(this), event.timestamp);
    _resetData();
    pf::View::setNeedsDisplay();
}

void ZkTrendActiveView::drawRect(pf::Graphics& g, const pf::Rect& /*rect*/) {
    if (!dataPack_) return;
    double w = width();
    std::shared_ptr<ZkTrendSTDPoint> point;
    if (focusIndex_ < 0) {
        point = dataPack_->lastPointCopy();
    } else {
        int k = focusIndex_;
        dataPack_->drawLineOfIndex_InRect_context(k, priceArea(w), g);
        dataPack_->drawLineOfIndex_InRect_context(k, volumeArea(w), g);
        dataPack_->drawNewPricePointOfIndex_InRect_context(k, priceArea(w), g);
        // Drawn over the price labels, with its plate covering the ones behind it.
        dataPack_->drawPriceOfIndex_InRect_context(k, kPriceLabels, g);
        point = dataPack_->pointCopyOfIndex(k);
        // The index may no longer name a point, for example after the data changed, so the copy is
        // checked before use.
        if (point) {
            std::string text = ZkTrendDataPacket::timeText(point->time());
            char buf[16];
            // Adding a day and a further hour before the remainders keeps times before midnight
            // positive: -30 gives hour 1410 / 60 = 23 and minute -30 + 60 = 30, so 23:30. A time
            // of 570 gives 2010 / 60 = 33, then 9, and minute 30.
            std::snprintf(buf, sizeof buf, "%2d:%02d", ((point->time() + 1440) / 60) % 24,
                          ((point->time() % 60) + 60) % 60);
            text = buf;
            double x = dataPack_->locOffsetOfIndex_inWidth(k, static_cast<float>(w - 59));
            // The time plate is 55 wide and reaches about 28 to each side of the line. Near the
            // right edge it is held back, while the line itself stays on its minute.
            if (x + kChartLeft + 28 > w) x = w - 86;
            pf::Font font = pf::Font::systemFontOfSize(12);
            pf::Size size = pf::textmetrics::sizeWithFont(text, font);
            g.saveGState();
            if (image_) g.drawImage(*image_, {x + kChartLeft - 28, 412, 55, 28});
            g.setFillColor(pf::Color::white(1));
            g.drawTextAtPoint(text, {std::trunc(x - size.width / 2) + kChartLeft, 416}, font);
            g.restoreGState();
        }
    }
    if (point) drawMinuteInfo_InContext(*point, g);
}

namespace {
// Between a minute figure's box and the next caption: 15 points, less a gap from the caption.
constexpr double kSpareBeforeNextCaption = 12;
}  // namespace

// Relies on drawRect having checked dataPack_. The stock info may be missing, in which case
// minuteInfoTexts supplies dashes.
void ZkTrendActiveView::drawMinuteInfo_InContext(const ZkTrendSTDPoint& p, pf::Graphics& g) {
    const ZkStockBasicInfo* info = dataPack_->stockInfo().get();
    int32_t previous = info ? info->previousPrice() : 0;
    const char* key = p.newPrice() > previous   ? "KeyForClrPriceRise"
                      : p.newPrice() < previous ? "KeyForClrPriceFall"
                                                : "KeyForClrPriceStable";
    pf::Color c = dataPack_->colorForKey(key);
    std::vector<std::string> texts = minuteInfoTexts(p);
    const pf::Color colors[5] = {c, c, dataPack_->colorForKey("KeyForClrAvgPriceCurve"), c,
                                 dataPack_->colorForKey("KeyForClrVolumeSide")};
    g.saveGState();
    for (int k = 0; k < 5; ++k) {
        // The first four boxes start at 55, 140, 225 and 310, each 30 points after its caption.
        // The last caption is longer, so its box starts at 415, 50 after it, and is wider.
        double boxX = k < 4 ? 55 + 85 * k : 415;
        double boxW = k < 4 ? 40 : 50;
        // A figure too wide for its box (a price of three decimals) may also take the free room
        // up to the next caption rather than shrink to a size hardly read.
        const double room = k < 4 ? boxW + kSpareBeforeNextCaption : boxW;
        pf::Font font = pf::Font::systemFontOfSize(12);
        double size = pf::textmetrics::fittingFontSize(texts[k], font, room, 8);
        // The width lies between the box and the room: in a box of 40 with room for 52, a text 30
        // wide keeps 40 and one 46 wide gets 46. boxX stays put, so the extra width goes to the
        // right.
        const double width = std::max(
            boxW,
            std::min(room, pf::textmetrics::sizeWithFont(texts[k], font.withSize(size)).width));
        pf::Size measured = pf::textmetrics::sizeWithFont_constrainedToSize(
            texts[k], font.withSize(size), {width, 0}, pf::LineBreakMode::WordWrap);
        g.setFillColor(colors[k]);
        g.drawTextInRect(texts[k], {boxX, 3, width, measured.height}, font.withSize(size),
                         pf::LineBreakMode::WordWrap, pf::TextAlignment::Right);
    }
    g.restoreGState();
}

// --- ZkTrendView ------------------------------------------------------------------------------

ZkTrendView::ZkTrendView(const pf::Rect& frame)
    : pf::View(frame),
      dataPack_(std::make_shared<ZkTrendDataPacket>()),
      activeView_(
          std::make_shared<ZkTrendActiveView>(pf::Rect{0, 0, frame.width(), frame.height()})),
      chartBackClr_(pf::Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0)),
      boundClr_(ZkDrawToolkit::uiColorFromString("#292929")),
      sepLineClr_(ZkDrawToolkit::uiColorFromString("#292929")) {
    dataPack_->generateDefautlTimeSection();
    // Both layers now share one packet. setDataPack replaces it in both for the same reason.
    activeView_->setDataPack(dataPack_);
    addSubview(activeView_);
    setBackgroundColor(pf::Color::clear());
}

void ZkTrendView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // The upper layer covers the chart exactly, in the chart's own coordinates, so its origin is
    // 0, 0 and not that of the frame.
    if (activeView_) activeView_->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkTrendView::setNeedsDisplay() {
    pf::View::setNeedsDisplay();
    // The cross-hair and figures come from the same packet as the chart, so both layers are marked
    // together.
    activeView_->pf::View::setNeedsDisplay();
}

void ZkTrendView::setNeedsDisplayInRect(const pf::Rect& rect) {
    pf::View::setNeedsDisplayInRect(rect);
    // The layers share origin and size, so the rectangle needs no conversion.
    activeView_->pf::View::setNeedsDisplayInRect(rect);
}

void ZkTrendView::setDelegate(std::weak_ptr<ZkChartDelegate> delegate) {
    // Swipes are recognised in the upper layer, so the delegate is kept there and not here.
    activeView_->setDelegate(std::move(delegate));
}

void ZkTrendView::setDataPack(std::shared_ptr<ZkTrendDataPacket> pack) {
    if (!pack) return;
    dataPack_ = std::move(pack);
    activeView_->setDataPack(dataPack_);
    // The new packet has to be told whether an overlay is present, and calcCanvasParams then gives
    // it the common axis. No redraw is asked for here.
    dataPack_->setUseCanvaseToDraw(overlayPack_ != nullptr);
    calcCanvasParams();
}

void ZkTrendView::setStockInfo(std::shared_ptr<ZkStockBasicInfo> info) {
    dataPack_->setStockInfo(std::move(info));
    calcCanvasParams();
    setNeedsDisplay();
}

void ZkTrendView::setOverlayPack(std::shared_ptr<ZkTrendDataPacket> pack) {
    if (pack == overlayPack_) return;
    overlayPack_ = std::move(pack);
    if (overlayPack_) {
        // The common sections are set before the packets are switched over to them.
        calcCanvasParams();
        overlayPack_->setUseCanvaseToDraw(true);
        // The overlay curve is drawn from newPrice, so its average price has no part in its scale.
        overlayPack_->setCalculateFatorWithAvgPrice(false);
        dataPack_->setUseCanvaseToDraw(true);
    } else {
        dataPack_->setUseCanvaseToDraw(false);
    }
}

// Merges two lists, each sorted by start, into one axis. For 570-690, 780-900 and 570-720,
// 780-960, the section 570-690 lies inside 570-720 and is passed over, the gap before 780 closes
// 570-720, and the remainder adds 780-960.
ZkTimeSectionList ZkTrendView::unionOfSections(const ZkTimeSectionList& a,
                                               const ZkTimeSectionList& b) {
    ZkTimeSectionList c;
    size_t i = 0, j = 0;
    ZkTimeSection cur;
    auto startOnce = [&cur](const ZkTimeSection& s) {
        // A start of 0 marks that no section is open. While one is open, later calls leave its
        // start alone, so overlapping sections grow into one.
        if (cur.start() == 0) cur.setStart(s.start());
    };
    auto close = [&](int end) {
        cur.setEnd(end);
        c.push_back(cur);
        cur = ZkTimeSection();
    };
    while (i < a.size() && j < b.size()) {
        bool loIsA = a[i].start() < b[j].start();
        const ZkTimeSection& lo = loIsA ? a[i] : b[j];
        const ZkTimeSection& hi = loIsA ? b[j] : a[i];
        // Sections that merely touch do not count as overlapping and stay separate.
        if (hi.start() < lo.end()) {
            if (hi.end() < lo.end()) {
                // Inside lo: nothing of it shows on the common axis.
                if (loIsA) {
                    ++j;
                } else {
                    ++i;
                }
            } else {
                // The later section reaches at least as far, so lo gives the start and is dropped.
                // The section stays open until an end is known: 570-690 with 600-720 becomes
                // 570-720.
                startOnce(lo);
                if (loIsA) {
                    ++i;
                } else {
                    ++j;
                }
            }
        } else {
            // The next section starts at or after the end of lo, so nothing can extend the open
            // section any more.
            startOnce(lo);
            close(lo.end());
            if (loIsA) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Takes over when one list is used up. A section left open by the loop is closed by the first
    // one here, which keeps the earlier start.
    auto rest = [&](const ZkTimeSectionList& list, size_t from) {
        for (size_t k = from; k < list.size(); ++k) {
            startOnce(list[k]);
            if (list[k].end() >= cur.start()) close(list[k].end());
        }
    };
    rest(a, i);
    rest(b, j);
    return c;
}

void ZkTrendView::calcCanvasParams() {
    if (!overlayPack_) return;
    ZkTimeSectionList common = unionOfSections(dataPack_->dataTimes(), overlayPack_->dataTimes());
    // Both packets get the same list, so one time of day has the same x in both curves.
    dataPack_->setCanvasTimes(common);
    overlayPack_->setCanvasTimes(common);
}

void ZkTrendView::calcScaleFator() {
    // The larger factor wins, so that both curves fit: with 0.03 and 0.05 each is drawn at 0.05.
    float m = std::max(dataPack_->dataScaleFactor(),
                       overlayPack_ ? overlayPack_->dataScaleFactor() : 0.0f);
    if (m != dataPack_->canvasScaleFactor()) {
        dataPack_->setCanvasScaleFactor(m);
        if (overlayPack_) overlayPack_->setCanvasScaleFactor(m);
    }
}

// Just hands the answer on. No redraw is asked for and the common scale is not refreshed here.
void ZkTrendView::updateWithAnsTrendDatas(const std::vector<ZkPricevolItme>& items) {
    dataPack_->updateWithAnsTrendDatas(items);
}

void ZkTrendView::updateWithLeadTrendDatas(const std::vector<ZkStockLeadData>& items) {
    dataPack_->updateWithLeadTrendDatas(items);
}

namespace {

// What every point is drawn by: while it stays, a point that stays is drawn the same.
struct Scales {
    float canvas, data, data2;
    int32_t maxVolume, base;
    bool common;
    int canvasTotal, dataTotal;
    // Compares exactly. A factor that is not a number differs from itself and so leads to a full
    // redraw, the cautious outcome.
    bool operator==(const Scales&) const = default;
};

// The values are matched to the fields by position, so their order must follow the declaration.
// Whatever else comes to affect how a point is drawn belongs in both.
Scales scalesOf(const ZkTrendDataPacket& p) {
    return {p.canvasScaleFactor(), p.dataScaleFactor(), p.dataScaleFactor2(), p.maxVolume(),
            p.basePrice(),         p.commonAxisInUse(), p.canvasTotalTime(), p.dataTotalTime()};
}

// An average that is not a number makes a point unequal even to its own copy, so it is redrawn
// rather than missed.
bool samePoint(const ZkTrendSTDPoint& a, const ZkTrendSTDPoint& b) {
    return a.time() == b.time() && a.newPrice() == b.newPrice() && a.volume() == b.volume() &&
           a.trend() == b.trend() && a.avgPrice() == b.avgPrice();
}

// Beyond a minute's x: the width of its lines and joins, and of a volume bar.
constexpr double kMinuteMargin = 4;
// The minute's figures above the chart, from their top at 3 points: room for three lines.
constexpr double kFiguresHeight = 48;

}  // namespace

bool ZkTrendView::updateWithRealTimeData_andOtherData(const ZkBaseRealtimeData* record,
                                                      const ZkStockOtherData* other) {
    // Scales and points are copied before the update, since the packet changes in place and could
    // not be compared afterwards.
    const Scales before = scalesOf(*dataPack_);
    const std::vector<ZkTrendSTDPoint> points = dataPack_->points();
    if (!dataPack_->updateWithRealTimeData_andOtherData(record, other)) return false;
    // Must come before the scales are compared, because the common factor is one of them.
    calcScaleFator();
    const auto& now = dataPack_->points();
    size_t first = 0;
    // Finds the first minute that differs; everything before it is drawn as it was.
    while (first < points.size() && first < now.size() && samePoint(points[first], now[first]))
        ++first;
    const bool sameScales = scalesOf(*dataPack_) == before;
    // The push was accepted but changed nothing that is drawn, so no redraw is needed.
    if (first == now.size() && points.size() == now.size() && sameScales) return true;
    // A cross-hair shows its own minute's figures; a new scale moves every point.
    if (activeView_->focusIndex() >= 0 || !sameScales || now.empty()) {
        setNeedsDisplay();
        return true;
    }
    const double w = std::trunc(bounds().width());
    const auto chartWidth = static_cast<float>(w - 59);
    // The line to the first changed minute starts at the minute before it. When a 101st point is
    // added to 100, first is 100 and the strip runs from index 99 to 100.
    const int from = std::max(0, static_cast<int>(first) - 1);
    // Up to the last minute shown before as well, should the push have taken minutes away.
    const int to = static_cast<int>(std::max(now.size(), points.size())) - 1;
    const double left = kChartLeft + dataPack_->locOffsetOfIndex_inWidth(from, chartWidth);
    const double right = kChartLeft + dataPack_->locOffsetOfIndex_inWidth(to, chartWidth);
    // Takes the full height, since a minute shows in the price area, the time strip and the volume
    // pane.
    const pf::Rect minutes{left - kMinuteMargin, 0, right - left + 2 * kMinuteMargin,
                           bounds().height()};
    // The last minute's figures above the chart.
    const pf::Rect figures{0, 0, w, kFiguresHeight};
    setNeedsDisplayInRect(minutes);
    setNeedsDisplayInRect(figures);
    return true;
}

// Asks for no redraw, so the cross-hair stays visible until the view is next marked.
void ZkTrendView::clearFocus() {
    activeView_->setFocusIndex(-1);
}

void ZkTrendView::drawStaticText(pf::Graphics& g) {
    static const char* const captions[] = {"现价:", "涨幅:", "均价:", "涨跌:", "成交量:"};
    g.saveGState();
    g.setFillColor(ZkDrawToolkit::uiColorFromString_alpha("#C8C8C8", 1.0));
    for (int k = 0; k < 5; ++k) {
        // Captions stand at 25, 110, 195, 280 and 365, in the order of minuteInfoTexts. They do
        // not change with the data, so they belong to the lower layer.
        g.drawTextAtPoint(captions[k], {25.0 + 85 * k, 3}, pf::Font::systemFontOfSize(12));
    }
    g.restoreGState();
}

void ZkTrendView::drawRect(pf::Graphics& g, const pf::Rect& /*rect*/) {
    double w = std::trunc(bounds().width());
    drawStaticText(g);
    g.saveGState();
    g.setFillColor(chartBackClr_);
    g.setStrokeColor(boundClr_);
    // Painting goes from back to front: the filled frames come first, then grid lines, gradient
    // and bars, and the curves last, so that no layer hides the price.
    ZkDrawToolkit::drawBoundsInRect_innerLine_context(priceArea(w), 3, g);
    ZkDrawToolkit::drawBoundsInRect_innerLine_context(volumeArea(w), 1, g);
    dataPack_->drawTimeLineInRect_context(priceArea(w), g);
    dataPack_->drawTimeLineInRect_context(volumeArea(w), g);
    g.setStrokeColor(sepLineClr_);
    g.beginPath();
    // The middle of the price area: PriceGeometry puts it at 217 for this rectangle, and the half
    // point centres the line. This is where the base price lies.
    g.moveTo({kChartLeft, 217.5});
    g.addLineTo({w - 1, 217.5});
    g.strokePath();
    dataPack_->drawNewPriceGradientInRect_context(priceArea(w), g);
    dataPack_->drawTrendChartInRect_context(priceArea(w), g);
    dataPack_->drawAvgPriceCurveInRect_context(priceArea(w), g);
    dataPack_->drawNewPriceCurveInRect_context(priceArea(w), g);
    dataPack_->drawVolumeChartInRect_context(volumeArea(w), g);
    dataPack_->drawTimeCalInRect_context(timeStrip(w), g);
    // Four rows with right alignment: the base price in the middle and two steps to either side.
    dataPack_->drawPriceCalInRect_withRowNumber_alignment_context(kPriceLabels, 4, 2, g);
    // Comes after drawVolumeChartInRect_context, which looks up a maximum volume that is still
    // zero.
    dataPack_->drawVolumeCalInRect_withRowNumber_alignment_context(kVolumeLabels, 2, 2, g);
    g.setFillColor(dataPack_->colorForKey("KeyForClrVolumeSide"));
    // The unit stands at the foot of the volume labels, where the two rows leave the bottom line
    // free.
    g.drawTextAtPoint("(手)", {35, 568}, pf::Font::systemFontOfSize(12));
    // Drawn last, so the second stock's curve lies on top. It uses the common axis and scale.
    if (overlayPack_) overlayPack_->drawOverlayCurveInRect_context(priceArea(w), g);
    g.restoreGState();
}
