/*
 * Draws a K-line chart with price, volume and indicator areas, and turns touches on it into
 * selection, scrolling, zooming and swipes. ZkKlineView paints the fixed layers, while
 * ZkKlineActiveView on top paints the header figures and the cross-hair; both read the same data
 * packet. Touches set focusIndex_, which counts from the oldest loaded bar, not from the left edge
 * of the window, and is -1 when no bar is selected. A repeating timer scrolls the window while a
 * finger rests on an edge bar, and asks the delegate for older bars once the oldest one is
 * reached.
 */
#include "charts/ZkKlineView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "charts/ZkDrawToolkit.h"
#include "config/ZkConfigration.h"
#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Touch.h"
#include "quote/ZkQuoteFormat.h"

namespace {

// Seconds between timer ticks: a finger held on an edge bar scrolls one bar per tick, about ten a
// second.
constexpr double kEdgeInterval = 0.1;
// Seconds in which a moving finger selects no bar if none is selected yet, so a quick swipe does
// not drag a cross-hair along.
constexpr double kDragDelay = 0.15;
// Points per second, averaged over the whole touch.
constexpr int kSwipeSpeed = 600;
// A difference of squared distances, so the finger travel it stands for shrinks as the fingers
// stand wider: from 100 points apart the next step comes near 108 (11600 against 10000), from 200
// apart near 204.
constexpr double kPinchStep = 1600;
// Must equal the x of priceArea, volumeArea and indicatorArea, since the packet counts its offsets
// from their left edge and not from the view's.
constexpr int kAreasLeft = 58;

int ti(double v) {
    return ZkDrawToolkit::truncated(v);
}

pf::Font font12() {
    return pf::Font::systemFontOfSize(12);
}

// "NAME<p>:<value>" for each line of an averages container at a bar, "--" for a line whose period
// the bars do not fill yet.
std::vector<std::string> averageTexts(const ZkIndicatrixContainer& c, int32_t index,
                                      const std::string& name,
                                      const std::function<std::string(double)>& text) {
    std::vector<std::string> texts;
    auto values = c.indecatrxValuesOfIndex(index);
    if (!values) return texts;
    for (int32_t j = 0; j < c.lineCount(); ++j) {
        // A line without a stored period counts as period 1, which has a value from the first bar
        // on.
        int32_t p = static_cast<size_t>(j) < c.paramArray().size() ? c.paramArray()[j] : 1;
        // An average over p bars first exists at index p - 1: with period 5, bars 0 to 3 give "--"
        // and bar 4 gives the first value.
        std::string value = index < p - 1 ? "--" : text((*values)[static_cast<size_t>(j)]);
        texts.push_back(name + std::to_string(p) + ":" + value);
    }
    return texts;
}

// A figure of the chart's header rows, on one line in its box: wrapped, a value such as
// "166.28万" would lose its unit to a second line that the row has no room for, so the font
// shrinks to 10 points first and only what is still too wide is cut. The line keeps the middle
// of a 12-point line.
void drawHeaderFigure(pf::Graphics& g, const std::string& text, const pf::Rect& r,
                      pf::TextAlignment alignment) {
    const pf::Font base = font12();
    const pf::Font font =
        base.withSize(pf::textmetrics::fittingFontSize(text, base, r.size.width, 10));
    // The width is capped at the box, so a right-aligned text that is still too wide starts at the
    // left edge of the box and loses its end, not its beginning.
    const double width = std::min(pf::textmetrics::sizeWithFont(text, font).width, r.size.width);
    const double x = alignment == pf::TextAlignment::Right ? r.maxX() - width : r.minX();
    // Half the difference in line height moves a shrunken text down, so it stays level with
    // neighbours drawn at 12 points.
    const double y = r.origin.y + (base.lineHeight() - font.lineHeight()) / 2;
    g.drawTextAtPoint_forWidth(text, {x, y}, r.size.width, font, pf::LineBreakMode::Clip);
}

// The bar's six figures stand 74 points apart, each after its caption; its 55 points reach the
// next caption, so a figure that fills them (a price of three decimals, "17832.687") ends a gap
// short of it rather than read as one with it.
constexpr double kFigureGap = 3;
// Box 0 runs from 44 to 96 and the next caption starts at 99; box 1 runs from 118 to 170 with its
// next caption at 173. The step of 74 must match the captions in drawStaticText.
pf::Rect pillarFigureBox(size_t i) {
    return {44.0 + 74.0 * static_cast<double>(i), 3, 55 - kFigureGap, 22};
}

// Left squared because pinches merely compare such values; lastDistance_ and kPinchStep are in the
// same squared unit.
double squaredDistance(pf::Point a, pf::Point b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// --- ZkKlineActiveView ----------------------------------------------------------------------

ZkKlineActiveView::ZkKlineActiveView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    // Without this the second finger of a pinch would not be delivered to the view.
    setMultipleTouchEnabled(true);
    image_ = ZkConfigration::getImgFile("btn_d");
    if (image_) image_ = image_->stretchableImageWithLeftCapWidth_topCapHeight(20, 0);
}

ZkKlineActiveView::~ZkKlineActiveView() {
    stopEdgeTimer();
}

// Null while the layer has no parent or the parent is another kind of view, so callers test the
// result before use.
ZkKlineView* ZkKlineActiveView::klineView() const {
    return dynamic_cast<ZkKlineView*>(superview().get());
}

int32_t ZkKlineActiveView::width() const {
    return ti(bounds().width());
}

// Counts from allTouches and not from the changed set, so a second finger that lands later than
// the first still gives 2.
int32_t ZkKlineActiveView::touchCount(const pf::TouchEvent& event) const {
    int32_t n = 0;
    for (const auto& touch : event.allTouches) {
        if (touch && touch->view().get() == this) ++n;
    }
    return n;
}

// True when the selected bar stands at a window edge with more loaded bars beyond it. With base
// 40, 60 bars shown and 200 loaded, that is bar 40 or bar 99; with base 140, bar 199 does not
// count, as nothing newer follows.
bool ZkKlineActiveView::onScrollingEdge() const {
    if (!dataPack_ || focusIndex_ < 0) return false;
    int32_t base = dataPack_->baseIndex();
    return (focusIndex_ > 0 && focusIndex_ == base) ||
           (focusIndex_ < dataPack_->pointCount() - 1 &&
            focusIndex_ == base + dataPack_->pillarCount() - 1);
}

// The oldest bar at the window's left edge: a press there asks for older bars again, so that a
// history request that came to nothing (a time-out) can be repeated.
bool ZkKlineActiveView::onOldestEdge() const {
    auto d = delegate();
    return dataPack_ && focusIndex_ == 0 && dataPack_->baseIndex() == 0 &&
           dataPack_->pointCount() > 0 && d && d->respondsToRequestHistoryData();
}

// Stopping first keeps at most one timer running, but it also clears historyRetry_, so a caller
// that wants the retry must set that flag after this call.
void ZkKlineActiveView::startEdgeTimer() {
    stopEdgeTimer();
    // The view owns the timer, so a strong reference in the callback would form a cycle and keep
    // the view alive.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    delayTimer_ = pf::Timer::scheduled(kEdgeInterval, true, [weak](pf::Timer&) {
        if (auto self = std::static_pointer_cast<ZkKlineActiveView>(weak.lock())) {
            self->edgePressEvent();
        }
    });
}

void ZkKlineActiveView::stopEdgeTimer() {
    if (delayTimer_) delayTimer_->invalidate();
    delayTimer_.reset();
    historyRetry_ = false;
}

// With the focus at -1, infoIndex falls back to the newest bar for the header.
void ZkKlineActiveView::_resetData() {
    focusIndex_ = -1;
    timestamp_ = 0;
    isTouchUpInside_ = false;
}

void ZkKlineActiveView::touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // Any new finger ends a running edge press, so the chart does not scroll under a starting
    // pinch.
    stopEdgeTimer();
    if (touches.empty() || !dataPack_) return;
    // Start time and start point are what swipeTest later measures the average speed from.
    timestamp_ = event.timestamp;
    beganPoint_ = touches.front()->locationInView(this);
    int32_t n = touchCount(event);
    if (n == 1) {
        pf::Point p = beganPoint_;
        int32_t i = dataPack_->indexOfLocOffset(static_cast<float>(p.x - kAreasLeft));
        // A press on the bar already selected clears the selection. The change shows once
        // touchesEnded or a timer tick asks for a redraw.
        focusIndex_ = i == focusIndex_ ? -1 : i;
        if (ZkKlineView::pressArea(width()).contains(p)) {
            // After a press that cleared the selection the focus is -1 and this is false, so
            // pressing a selected edge bar again is a plain tap and does not scroll.
            if (onScrollingEdge()) {
                startEdgeTimer();
                // Lifting the finger after an edge press must not count as a tap, which could
                // switch the indicator.
                isTouchUpInside_ = false;
            } else {
                // A press on the oldest bar asks for history once the timer ticks; lifted
                // before that, it is a tap like any other.
                int32_t shown = focusIndex_;
                // onOldestEdge reads focusIndex_, which is -1 if this press has just cleared the
                // oldest bar. The pressed index is put in for the test and the real selection
                // restored after it.
                focusIndex_ = i;
                bool oldest = onOldestEdge();
                focusIndex_ = shown;
                if (oldest) {
                    startEdgeTimer();
                    // Set after startEdgeTimer, which clears it.
                    historyRetry_ = true;
                }
                isTouchUpInside_ = true;
            }
        } else {
            isTouchUpInside_ = false;
        }
    } else if (n == 2 && touches.size() >= 1) {
        std::vector<pf::Point> points;
        for (const auto& touch : event.allTouches) {
            if (touch && touch->view().get() == this) points.push_back(touch->locationInView(this));
        }
        // Records the starting distance from which touchesMoved measures the first zoom step.
        if (points.size() == 2) {
            lastDistance_ = static_cast<float>(squaredDistance(points[0], points[1]));
        }
    }
}

void ZkKlineActiveView::touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    // Each move stops the timer and a move that ends on an edge bar starts it afresh, so a tick
    // comes only after the finger has rested for a full interval.
    stopEdgeTimer();
    if (touches.empty() || !dataPack_) return;
    int32_t n = touchCount(event);
    if (n == 1) {
        // Leaves isTouchUpInside_ as it is, so a small early tremble of the finger can still end
        // as a tap.
        if (event.timestamp - timestamp_ <= kDragDelay && focusIndex_ < 0) return;
        isTouchUpInside_ = false;
        pf::Point p = touches.front()->locationInView(this);
        focusIndex_ = dataPack_->indexOfLocOffset(static_cast<float>(p.x - kAreasLeft));
        if (onScrollingEdge()) {
            startEdgeTimer();
        } else if (onOldestEdge()) {
            startEdgeTimer();
            historyRetry_ = true;
        }
        pf::View::setNeedsDisplay();
    } else if (n == 2) {
        std::vector<pf::Point> points;
        for (const auto& touch : event.allTouches) {
            if (touch && touch->view().get() == this) points.push_back(touch->locationInView(this));
        }
        if (points.size() != 2) return;
        double d = squaredDistance(points[0], points[1]);
        if (std::fabs(d - lastDistance_) > kPinchStep) {
            int32_t pw = dataPack_->pillarWidth();
            // Steps of two keep an odd width odd: widths run 1, 3, 5 and so on up to 25, where
            // growing stops, and back down to 1.
            if (d > lastDistance_ && pw < 25) {
                dataPack_->setPillarWidth(pw + 2);
                if (auto* view = klineView()) view->setNeedsDisplay();
            } else if (d < lastDistance_ && pw > 1) {
                dataPack_->setPillarWidth(pw - 2);
                if (auto* view = klineView()) view->setNeedsDisplay();
            }
            // Updated even when the width is at its limit, so turning the pinch round takes effect
            // after one step instead of first undoing the excess travel.
            lastDistance_ = static_cast<float>(d);
        }
    }
}

void ZkKlineActiveView::swipeTest(const pf::TouchSet& touches, const pf::TouchEvent& event,
                                  bool& swiped) {
    swiped = false;
    if (touches.empty()) return;
    float dt = static_cast<float>(event.timestamp - timestamp_);
    // Guards the division below against a zero or negative time; written in this form it rejects
    // NaN as well.
    if (!(dt > 0)) return;
    pf::Point p = touches.front()->locationInView(this);
    // Mean speed from the first contact to now: 130 points in 0.2 s is about 650 and counts as a
    // swipe to the right, the same distance in 0.25 s is 520 and does not.
    int32_t speed = int32OfDouble((p.x - beganPoint_.x) / dt);
    auto d = delegate();
    auto chart = superview();
    if (!d || !chart) return;
    // A fast movement the delegate does not handle leaves swiped false, and touchesEnded goes on
    // to treat it as an ordinary lift.
    if (speed > kSwipeSpeed && d->respondsToFastSlideToRight()) {
        d->fastSlideToRight(*chart);
        swiped = true;
    } else if (speed < -kSwipeSpeed && d->respondsToFastSlideToLeft()) {
        d->fastSlideToLeft(*chart);
        swiped = true;
    }
}

void ZkKlineActiveView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    stopEdgeTimer();
    bool swiped = false;
    // Tested before the tap, so a swipe that ends inside the indicator area does not also switch
    // the indicator.
    swipeTest(touches, event, swiped);
    if (swiped) {
        _resetData();
        return;
    }
    if (touches.size() != 1) return;
    pf::Point p = touches.front()->locationInView(this);
    // A tap has to begin and end in the press area without a drag or an edge tick in between, as
    // those clear the flag.
    if (isTouchUpInside_ && ZkKlineView::pressArea(width()).contains(p)) {
        auto* view = klineView();
        if (view && ZkKlineView::indicatorArea(width()).contains(p)) {
            // setType wraps round, so a tap on type 12 leads back to 0; the delegate below is
            // therefore given view->type() and not the sum.
            view->setType(view->type() + 1);
            if (auto d = delegate()) d->indexTypeChangeTo(view->type());
        }
        pf::View::setNeedsDisplay();
    }
    isTouchUpInside_ = false;
}

void ZkKlineActiveView::touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    stopEdgeTimer();
    bool swiped = false;
    // A fast cancelled touch is still reported to the delegate; the selection is dropped whether
    // or not it was a swipe.
    swipeTest(touches, event, swiped);
    _resetData();
}

void ZkKlineActiveView::edgePressEvent() {
    if (!dataPack_) {
        stopEdgeTimer();
        return;
    }
    int32_t base = dataPack_->baseIndex();
    if (historyRetry_) {
        // Held on the oldest bar, which stands at the left edge: nothing to scroll, ask again.
        stopEdgeTimer();
        // The timer is already stopped, so one press asks once, and with the flag cleared the
        // later lift is no tap.
        isTouchUpInside_ = false;
        // The press may have cleared the selection. Index 0 is also what
        // updateWithStockCompdayDatas looks for to keep the cross-hair on this bar when older ones
        // arrive.
        focusIndex_ = 0;
        if (auto* view = klineView()) view->setNeedsDisplay();
        pf::View::setNeedsDisplay();
        auto d = delegate();
        if (d && d->respondsToRequestHistoryData()) d->requestHistoryData();
        return;
    }
    // Window and focus move together, so the selected bar stays at the edge and the next tick can
    // go on: base 40 with focus 40 becomes base 39 with focus 39.
    if (focusIndex_ == base) {
        dataPack_->datMoveByLength(-1);
        focusIndex_ -= 1;
    } else if (focusIndex_ == base + dataPack_->pillarCount() - 1) {
        dataPack_->datMoveByLength(1);
        focusIndex_ += 1;
    }
    if (auto* view = klineView()) view->setNeedsDisplay();
    pf::View::setNeedsDisplay();
    // At either end of the loaded bars scrolling stops, but only the oldest end leads to a request
    // for more.
    if (focusIndex_ == 0 || focusIndex_ == dataPack_->pointCount() - 1) {
        stopEdgeTimer();
        auto d = delegate();
        if (focusIndex_ == 0 && d && d->respondsToRequestHistoryData()) d->requestHistoryData();
    }
}

// Picks the bar for the header: the newest without a selection, otherwise the selected one held
// inside the window. With base 40 and 60 bars shown, focus 10 gives 40 and focus 150 gives 99. An
// empty packet gives -1, which callers take as nothing to show.
int32_t ZkKlineActiveView::infoIndex() const {
    if (!dataPack_) return -1;
    int32_t count = dataPack_->pointCount();
    int32_t base = dataPack_->baseIndex();
    if (focusIndex_ < 0) return count - 1;
    if (focusIndex_ < base) return base;
    if (focusIndex_ > base + dataPack_->pillarCount() - 1) {
        return std::min(base + dataPack_->pillarCount() - 1, count - 1);
    }
    return focusIndex_;
}

// Returns six figures in each case, in the order of the captions;
// drawPillarInfo_withPreClose_InContext relies on entry 3 being the close.
std::vector<ZkKlineActiveView::Figure> ZkKlineActiveView::pillarFigures(
    const ZkStockCompdayDataex& bar, int32_t previousClose) const {
    pf::Color rise = dataPack_->colorForKey("KeyForClrPriceRise");
    pf::Color fall = dataPack_->colorForKey("KeyForClrPriceFall");
    pf::Color stable = dataPack_->colorForKey("KeyForClrPriceStable");
    uint32_t prev = static_cast<uint32_t>(previousClose);
    auto colourOf = [&](uint32_t v) { return v > prev ? rise : v == prev ? stable : fall; };
    const auto& info = dataPack_->stockInfo();
    auto price = [&](uint32_t v) {
        return info ? info->stringOfPrice(static_cast<int32_t>(v)) : std::string("--");
    };
    std::vector<Figure> out;
    for (uint32_t v : {bar.openPrice(), bar.maxPrice(), bar.minPrice(), bar.closePrice()}) {
        out.push_back({price(v), colourOf(v)});
    }
    pf::Color closeColour = colourOf(bar.closePrice());
    // Widened to 64 bits before subtracting, since on a falling day the unsigned difference would
    // wrap to a huge number.
    int64_t change = static_cast<int64_t>(bar.closePrice()) - static_cast<int64_t>(prev);
    if (prev != 0) {
        char buffer[64];
        // A close of 1050 after 1000 gives a change of 50 and the text "5.00%".
        float percent = static_cast<float>(change) / static_cast<float>(prev) * 100.0f;
        std::snprintf(buffer, sizeof buffer, "%.2f%%", static_cast<double>(percent));
        out.push_back({buffer, closeColour});
        out.push_back(
            {info ? info->stringOfPurePrice(static_cast<int32_t>(change)) : "--", closeColour});
    } else {
        // No previous close (the first bar): no change to show.
        out.push_back({"--", closeColour});
        out.push_back({"--", closeColour});
    }
    return out;
}

std::vector<std::string> ZkKlineActiveView::accessibleTexts() const {
    std::vector<std::string> texts;
    // The same index and the same text builders as in drawRect, so these texts agree with what is
    // drawn.
    int32_t index = infoIndex();
    if (index < 0 || !dataPack_) return texts;
    uint32_t prev = 0;
    auto bar = dataPack_->objectAtIndex_withPreClosePrice(index, prev);
    if (!bar) return texts;
    for (auto& f : pillarFigures(*bar, static_cast<int32_t>(prev))) texts.push_back(f.text);
    auto* view = klineView();
    for (auto& t : dataPack_->descriptionOfIndex_withIndicatrix(index, view ? view->type() : 0)) {
        texts.push_back(t);
    }
    for (auto& t : priceMATextsOfIndex(index)) texts.push_back(t);
    return texts;
}

void ZkKlineActiveView::drawPillarInfo_withPreClose_InContext(const ZkStockCompdayDataex& bar,
                                                              int32_t previousClose,
                                                              pf::Graphics& g) const {
    auto figures = pillarFigures(bar, previousClose);
    for (size_t i = 0; i < figures.size(); ++i) {
        g.setFillColor(figures[i].colour);
        drawHeaderFigure(g, figures[i].text, pillarFigureBox(i), pf::TextAlignment::Left);
    }
    // Volume and amount take the colour of the close.
    g.setFillColor(figures[3].colour);
    drawHeaderFigure(g, volumeTextOfBar(bar), pf::Rect(338, 349, 45, 22), pf::TextAlignment::Right);
    // Converted to double before the multiplication, so the product cannot overflow an integer
    // type.
    drawHeaderFigure(g, stringOfAmountWithUnit(static_cast<double>(bar.money()) * 1000.0),
                     pf::Rect(420, 349, 60, 22), pf::TextAlignment::Right);
}

// The bars' volumes are shares; shown as the trend and the pane show them, so that one day's
// volume reads alike on the whole quote page.
std::string ZkKlineActiveView::volumeTextOfBar(const ZkStockCompdayDataex& bar) const {
    return stringOfShownVolume(dataPack_ ? dataPack_->stockInfo().get() : nullptr, bar.total());
}

std::vector<std::string> ZkKlineActiveView::priceMATextsOfIndex(int32_t index) const {
    if (!dataPack_) return {};
    ZkStockBasicInfo* info = dataPack_->stockInfo().get();
    return averageTexts(*dataPack_->priceMAIndicatrix(), index, "MA", [info](double v) {
        return info ? info->stringOfPrice(int32OfDouble(v)) : std::string("--");
    });
}

void ZkKlineActiveView::drawPriceMAInfoOfIndex_inContext(int32_t index, pf::Graphics& g) const {
    drawAverageTexts(priceMATextsOfIndex(index), 61, 22, 5, g);
}

std::vector<std::string> ZkKlineActiveView::volumeMATextsOfIndex(int32_t index) const {
    if (!dataPack_) return {};
    ZkStockBasicInfo* info = dataPack_->stockInfo().get();
    return averageTexts(*dataPack_->volumeMAIndicatrix(), index, "VOLMA",
                        [info](double v) { return stringOfShownVolume(info, v); });
}

void ZkKlineActiveView::drawVolumeMAInfoOfIndex_inContext(int32_t index, pf::Graphics& g) const {
    drawAverageTexts(volumeMATextsOfIndex(index), 58, 349, 10, g);
}

// The text builders return nothing without a data packet, so the loop does not reach dataPack_ in
// that case.
void ZkKlineActiveView::drawAverageTexts(const std::vector<std::string>& texts, double x, double y,
                                         double gap, pf::Graphics& g) const {
    for (size_t j = 0; j < texts.size(); ++j) {
        g.setFillColor(dataPack_->indexColorOfNumber(static_cast<int32_t>(j)));
        pf::Size size = g.drawTextAtPoint(texts[j], {x, y}, font12());
        // Cut to whole points so each text starts on one: 61 plus a width of 60.4 and a gap of 5
        // gives 126.
        x = ti(x + size.width + gap);
    }
}

void ZkKlineActiveView::drawDescripions_inContext(const std::vector<std::string>& texts,
                                                  pf::Graphics& g) const {
    double x = 58;
    for (size_t k = 0; k < texts.size(); ++k) {
        // The title comes first in white, which shifts the colours by one: text 1 takes colour 0.
        g.setFillColor(k == 0 ? pf::Color::white(1.0)
                              : dataPack_->indexColorOfNumber(static_cast<int32_t>(k) - 1));
        pf::Size size = g.drawTextAtPoint(texts[k], {x, 451}, font12());
        x = ti(x + size.width + 10);
    }
}

void ZkKlineActiveView::drawRect(pf::Graphics& g, const pf::Rect& /*rect*/) {
    if (!dataPack_) return;
    int32_t w = width();
    auto* view = klineView();
    int32_t type = view ? view->type() : 0;
    int32_t index = infoIndex();
    if (index >= 0) {
        uint32_t prev = 0;
        if (auto bar = dataPack_->objectAtIndex_withPreClosePrice(index, prev)) {
            g.saveGState();
            drawPillarInfo_withPreClose_InContext(*bar, static_cast<int32_t>(prev), g);
            drawPriceMAInfoOfIndex_inContext(index, g);
            drawVolumeMAInfoOfIndex_inContext(index, g);
            drawDescripions_inContext(dataPack_->descriptionOfIndex_withIndicatrix(index, type), g);
            g.restoreGState();
        }
    }
    // The header above is drawn with or without a selection; the cross-hair and the time tag need
    // a selected bar.
    if (focusIndex_ < 0) return;
    dataPack_->drawLineOfIndex_InRect_context(focusIndex_, ZkKlineView::priceArea(w), g);
    dataPack_->drawLineOfIndex_InRect_context(focusIndex_, ZkKlineView::volumeArea(w), g);
    dataPack_->drawLineOfIndex_InRect_context(focusIndex_, ZkKlineView::indicatorArea(w), g);
    dataPack_->drawPriceOfIndex_InRect_context(focusIndex_, ZkKlineView::priceScale(), g);
    dataPack_->drawPriceLineOfIndex_InRect_context(focusIndex_, ZkKlineView::priceArea(w), g);
    uint32_t prev = 0;
    auto bar = dataPack_->objectAtIndex_withPreClosePrice(focusIndex_, prev);
    if (!bar) return;
    std::string text = dataPack_->timeOfData(*bar);
    double xo = dataPack_->locOffsetOfIndex(focusIndex_);
    // The tag starts at xo + 18 and is 80 wide, so this limit ends it at the view's right edge:
    // for a width of 480, xo stops at 382 and the tag spans 400 to 480.
    if (xo > w - 98) xo = w - 98;
    double tw = pf::textmetrics::sizeWithFont(text, font12()).width;
    g.saveGState();
    if (image_) g.drawImage(*image_, pf::Rect(xo + kAreasLeft - 40, 330, 80, 28));
    g.setFillColor(pf::Color::white(1.0));
    // Centred on xo + 58, the middle of the tag, so both move together when the limit applies.
    g.drawTextAtPoint(text, {static_cast<double>(ti(xo - tw / 2) + kAreasLeft), 333}, font12());
    g.restoreGState();
}

// --- ZkKlineView ----------------------------------------------------------------------------

ZkKlineView::ZkKlineView()
    : dataPack_(ZkKlineDataPacket::init()),
      boundClr_(ZkConfigration::uiColorFromString("#292929")) {
    setBackgroundColor(pf::Color::clear());
}

// Builds the chart together with its touch layer and gives both the same packet. A chart made by
// the constructor alone has no touch layer, which is why the other methods test activeView_.
std::shared_ptr<ZkKlineView> ZkKlineView::init() {
    auto view = std::make_shared<ZkKlineView>();
    view->activeView_ = ZkKlineActiveView::initWithFrame(pf::Rect(0, 0, 0, 0));
    view->activeView_->setDataPack(view->dataPack_);
    view->addSubview(view->activeView_);
    return view;
}

void ZkKlineView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // The layer covers the whole chart from (0, 0), so both views can use the same layout
    // rectangles without converting coordinates.
    if (activeView_) activeView_->setFrame(pf::Rect(0, 0, frame.width(), frame.height()));
    // The 59 is the 58 points left of the areas and 1 on the right, as in priceArea: a width of
    // 480 leaves 421 for the bars.
    dataPack_->setTotalWidth(ti(frame.width() - 59));
}

void ZkKlineView::setType(int32_t type) {
    type_ = type % ZkKlineDataPacket::kIndicatrixCount;
    setNeedsDisplay();
}

void ZkKlineView::setDelegate(std::weak_ptr<ZkChartDelegate> delegate) {
    // The chart keeps no delegate of its own; the touch layer makes the calls.
    if (activeView_) activeView_->setDelegate(std::move(delegate));
}

void ZkKlineView::setNeedsDisplay() {
    pf::View::setNeedsDisplay();
    // The header and cross-hair depend on the same packet and type as the chart, so they must be
    // redrawn with it. The layer marks itself alone when just the selection changes.
    if (activeView_) activeView_->pf::View::setNeedsDisplay();
}

void ZkKlineView::setDataPack(std::shared_ptr<ZkKlineDataPacket> pack) {
    // A null packet is ignored because the other methods use dataPack_ without testing it.
    if (!pack) return;
    dataPack_ = std::move(pack);
    if (activeView_) activeView_->setDataPack(dataPack_);
}

void ZkKlineView::updateWithStockCompdayDatas(const std::vector<ZkStockCompdayDataex>& bars) {
    int32_t added = dataPack_->updateWithStockCompdayDatas(bars);
    if (activeView_) {
        // With 100 older bars put in front, the bar that was 0 is now 100 and the focus follows
        // it.
        activeView_->setFocusIndex(activeView_->focusIndex() == 0 ? added : -1);
    }
    setNeedsDisplay();
}

void ZkKlineView::drawStaticText(pf::Graphics& g) const {
    static const char* const kCaptions[] = {"开:", "高:", "低:", "收:", "幅:", "值:"};
    g.saveGState();
    g.setFillColor(ZkConfigration::uiColorFromString("#C8C8C8").withAlpha(1.0));
    // Captions start 19 points before the boxes of pillarFigureBox and must be moved together with
    // them.
    for (int i = 0; i < 6; ++i) g.drawTextAtPoint(kCaptions[i], {25.0 + 74 * i, 3}, font12());
    g.drawTextAtPoint("成交量:", {290, 349}, font12());
    g.drawTextAtPoint("金额:", {390, 349}, font12());
    g.restoreGState();
}

std::vector<std::string> ZkKlineView::priceScaleTexts(int32_t rows) const {
    std::vector<std::string> texts;
    const auto& info = dataPack_->stockInfo();
    double top0 = dataPack_->maxPrice(), bottom = dataPack_->minPrice();
    // Without a security there are no price texts; without a range, no values to label.
    if (!info || rows <= 0 || !(top0 > bottom)) return texts;
    // The scale reaches a little above the highest price. For prices from 1000 to 1470 the top is
    // 1490, and four rows give 1490, 1367.5, 1245, 1122.5 and 1000.
    double top = bottom + (top0 - bottom) * 1.0425531914893618;
    for (int32_t i = 0; i <= rows; ++i) {
        double v = top - (top - bottom) * i / rows;
        texts.push_back(info->stringOfPrice(int32OfDouble(v)));
    }
    return texts;
}

void ZkKlineView::drawPriceCalInRect_withRowNumber_alignment_context(const pf::Rect& r,
                                                                     int32_t rows,
                                                                     int32_t alignment,
                                                                     pf::Graphics& g) const {
    auto texts = priceScaleTexts(rows);
    // Past this test rows is positive and there are rows + 1 texts, which the division and the
    // indexing below depend on.
    if (texts.empty()) return;
    g.saveGState();
    g.setFillColor(dataPack_->colorForKey("KeyForClrSidePrice"));
    pf::Font font =
        pf::Font::systemFontOfSize(dataPack_->fontPointSizeForKey("KeyForFontSzPriceSide"));
    for (int32_t i = 0; i <= rows; ++i) {
        // In the price scale of 292 points, four rows put the labels 73 points apart, from y 39 to
        // 331.
        ZkDrawToolkit::drawScaleLabel(texts[static_cast<size_t>(i)], r,
                                      r.y() + r.height() * i / rows, i, rows, alignment, font, g);
    }
    g.restoreGState();
}

void ZkKlineView::drawRect(pf::Graphics& g, const pf::Rect& /*rect*/) {
    int32_t w = ti(bounds().width());
    g.saveGState();
    g.setStrokeColor(boundClr_);
    // Frames go first so that bars and curves are painted over them. Three inner lines go with the
    // four rows of the price scale, one inner line with the two rows of the lower scales.
    ZkDrawToolkit::drawBoundsInRect_innerLine_context(priceArea(w), 3, g);
    ZkDrawToolkit::drawBoundsInRect_innerLine_context(volumeArea(w), 1, g);
    ZkDrawToolkit::drawBoundsInRect_innerLine_context(indicatorArea(w), 1, g);
    g.restoreGState();
    drawStaticText(g);
    dataPack_->drawDayDatasInRect_context(priceArea(w), g);
    dataPack_->drawPriceMACurvesInRect_context(priceArea(w), g);
    drawPriceCalInRect_withRowNumber_alignment_context(priceScale(), 4, 2, g);
    dataPack_->drawTimeCalInRect_context(timeScale(w), g);
    dataPack_->drawVolumeChartInRect_context(volumeArea(w), g);
    dataPack_->drawVolumeMACurvesInRect_context(volumeArea(w), g);
    dataPack_->drawVolumeCalInRect_withRowNumber_alignment_context(volumeScale(), 2, 2, g);
    // setType can leave a negative type; this test then skips both the curves and their scale and
    // leaves the area with its frame alone.
    if (type_ >= 0 && type_ < ZkKlineDataPacket::kIndicatrixCount) {
        dataPack_->drawIndicatrix_InRect_context(type_, indicatorArea(w), g);
        // This type is labelled with the volume scale, drawn beside the indicator area, in place
        // of an indicator scale.
        if (type_ == ZkKlineDataPacket::kVOLZK) {
            dataPack_->drawVolumeCalInRect_withRowNumber_alignment_context(indicatorScale(), 2, 2,
                                                                           g);
        } else {
            dataPack_->drawIndicatrixCalInRect_withRowNumber_alignment_context(indicatorScale(), 2,
                                                                               2, g);
        }
    }
}
