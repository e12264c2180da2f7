/*
 * Shows the capital flow of one stock or index as totals, a table of four order classes, a pie of
 * their shares and bars of their net flows. Values live in 22 labels addressed by index, while
 * captions, grid and colour keys are painted in drawRect, so the coordinates in both places must
 * agree. updateWithCapData picks the unit and the kind of sums, then update fills labels, pie and
 * bars; updateWithDDXData fills the last three labels on its own. Colours come from the draw
 * dictionary, which is created on first use.
 */
#include "quotepage/ZkDDEView.h"

#include <cmath>
#include <numbers>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkCapitalFlowDetailData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

constexpr const char* kRise = "KeyForClrPriceRise";
constexpr const char* kFall = "KeyForClrPriceFall";

struct Flow {
    double in;
    double out;
    double net;
};

// Gives the summed amounts when cumulative, else the plain ones. A class without data counts as
// zero flow, so callers need no null check.
Flow flowOf(const std::shared_ptr<ZkCapitalFlowDetailData>& d, bool cumulative) {
    if (!d) return {0, 0, 0};
    if (cumulative) return {d->getAmountInSum(), d->getAmountOutSum(), d->getNetAmountSum()};
    return {d->getAmountIn(), d->getAmountOut(), d->getNetAmount()};
}

}  // namespace

// An unknown key gives black instead of failing.
pf::Color ZkDrawDictionary::colorForKey(const std::string& key) const {
    auto it = dic_.find(key);
    return it == dic_.end() ? pf::Color::black() : it->second;
}

// Draws in two passes, first all slices and then all percentages, so that no slice covers the text
// of its neighbour. Without shares or colours nothing is drawn.
void ZkPieChartView::drawRect(pf::Graphics& g, const pf::Rect&) {
    if (percentages_.empty() || colors_.empty()) return;
    const double w = frame().width();
    const double h = frame().height();
    const double cx = std::floor(w / 2);
    const double cy = std::floor(h / 2);
    double r = radius_;
    // A radius of 0 means fit to the width: a view 120 wide gives 58. Narrow views get at least
    // 10.
    if (r == 0) r = w / 2 - 2 > 10 ? std::floor(w / 2 - 2) : 10;
    g.saveGState();
    g.setStrokeColor(pf::Color::white(0.5));
    g.beginPath();
    g.addEllipseInRect({cx - r + 1, cy - r + 1, 2 * r - 2, 2 * r - 2});
    g.strokePath();
    // Shares without a colour, or colours without a share, are left out.
    const size_t n = std::min(percentages_.size(), colors_.size());
    // Minus a quarter turn is the top of the circle. From there a share of 0.25 ends at minus half
    // a turn, the left side.
    float start = static_cast<float>(-std::numbers::pi / 2);
    for (size_t i = 0; i < n; ++i) {
        const float end =
            static_cast<float>(start - static_cast<double>(percentages_[i]) * 2 * std::numbers::pi);
        g.beginPath();
        // Starting at the centre makes the closed path a wedge; the arc alone would close along
        // its chord.
        g.moveTo({cx, cy});
        // Clockwise in the chart's own terms: angles fall, so the slice turns against the
        // screen's clockwise direction.
        g.addArc({cx, cy}, r, start, end, false);
        g.closePath();
        g.setFillColor(colors_[i]);
        g.fillPath();
        start = end;
    }
    // Back to the top, so that the second pass goes through the same angles as the slices.
    start = static_cast<float>(-std::numbers::pi / 2);
    const pf::Font font = pf::Font::systemFontOfSize(8);
    for (size_t i = 0; i < n; ++i) {
        const double p = percentages_[i];
        const float end = static_cast<float>(start - p * 2 * std::numbers::pi);
        // The middle angle of the slice, along which its text is placed.
        const double m = (static_cast<double>(start) + end) / 2;
        g.setFillColor(pf::Color::white(1));
        const std::string text = pf::text::format("%.0f%%", p * 100);
        // Slices above 15 percent carry their text halfway out, smaller ones nearer the rim where
        // the wedge is wider, and those of 5 percent or less have none. With a radius of 58 and a
        // centre at 60, a first slice of 0.5 points left and its text box starts at x 21.
        if (p > 0.15) {
            g.drawTextInRect(text,
                             {std::trunc(cx + 0.5 * r * std::cos(m) - 10),
                              std::trunc(cy + 0.5 * r * std::sin(m) - 6), 24, 20},
                             font, pf::LineBreakMode::CharWrap, pf::TextAlignment::Center);
        } else if (p > 0.05) {
            g.drawTextInRect(
                text,
                {std::trunc(cx + 0.8 * r * std::cos(m) - 12),
                 std::trunc(cy + 0.7 * r * std::sin(m) - 10 * std::abs(std::sin(m))), 24, 20},
                font, pf::LineBreakMode::CharWrap, pf::TextAlignment::Center);
        }
        start = end;
    }
    g.restoreGState();
}

ZkDDEView::ZkDDEView(const pf::Rect& frame) : pf::View(frame) {
    // Four colours for inflow, from the super class to the small one, then four for outflow from
    // small to super. The pie and the colour keys in drawRect both rely on this order.
    for (const char* c :
         {"#ff2040", "#d80321", "#aa0000", "#8f0f0c", "#054e0f", "#038c17", "#00aa18", "#01e321"})
        colorItems_.push_back(ZkConfigration::uiColorFromString(c));
    // The index fixes the meaning: 0 to 2 total in, out and net; 3 to 6 inflow, 7 to 10 outflow
    // and 11 to 14 net flow by class; 15 to 18 the bars; 19 to 21 the DDX values. Within each
    // group of four the classes run super, large, middle, small.
    for (int i = 0; i < 22; ++i) labelItems_.push_back(_generateLabel());
    pieChart_ = std::make_shared<ZkPieChartView>(pf::Rect{90, 10, 120, 120});
    pieChart_->setBackgroundColor(pf::Color::clear());
    // Reversed to match the order in which update pushes the shares: outflow from super to small,
    // then inflow from small to super.
    pieChart_->setColors({colorItems_.rbegin(), colorItems_.rend()});
    addSubview(pieChart_);
    for (int i = 0; i < 3; ++i) {
        labelItems_[static_cast<size_t>(i)]->setFrame({5, 27.0 + 38 * i, 80, 20});
        labelItems_[static_cast<size_t>(i)]->setTextAlignment(pf::TextAlignment::Left);
    }
    for (int i = 3; i <= 6; ++i)
        labelItems_[static_cast<size_t>(i)]->setFrame({60, 22.0 * i + 87, 60, 21});
    // Gives 153 for label 7, the same height as label 3 above, so the inflow and outflow of a
    // class share a row.
    for (int i = 7; i <= 10; ++i)
        labelItems_[static_cast<size_t>(i)]->setFrame({130, 22.0 * i - 1, 60, 21});
    for (int i = 11; i <= 14; ++i) labelItems_[static_cast<size_t>(i)]->setFrame(netLabelFrame(i));
    for (int i = 3; i <= 14; ++i)
        labelItems_[static_cast<size_t>(i)]->setTextAlignment(pf::TextAlignment::Right);
    for (int i = 15; i <= 18; ++i) labelItems_[static_cast<size_t>(i)]->setFrame(barFrame(i));
    // When this is off, labels 19 to 21 still exist with an empty frame, so updateWithDDXData can
    // write to them regardless.
    showDDX_ = ZkRequirementsConfig::checkFunctionAddedWithId("1-23");
    if (showDDX_) {
        for (int i = 19; i <= 21; ++i) {
            labelItems_[static_cast<size_t>(i)]->setFrame({5.0 + 67 * (i - 19), 360, 67, 22});
            labelItems_[static_cast<size_t>(i)]->setTextAlignment(pf::TextAlignment::Center);
        }
    }
}

std::shared_ptr<pf::Label> ZkDDEView::_generateLabel() {
    auto label = pf::Label::withFrame({});
    label->setFont(pf::Font::systemFontOfSize(13));
    label->setBackgroundColor(pf::Color::clear());
    addSubview(label);
    return label;
}

const std::shared_ptr<ZkDrawDictionary>& ZkDDEView::drawDictionary() {
    if (!drawDictionary_) drawDictionary_ = ZkDrawDictionary::init();
    return drawDictionary_;
}

void ZkDDEView::setDrawDictionary(const std::shared_ptr<ZkDrawDictionary>& dictionary) {
    // Compares the pointers, so passing the same dictionary again only redraws. A null one that
    // replaces another makes drawDictionary() create a default.
    if (dictionary != drawDictionary_) {
        drawDictionary_ = dictionary;
        const pf::Color rise = drawDictionary()->colorForKey(kRise);
        const pf::Color fall = drawDictionary()->colorForKey(kFall);
        // These labels have a fixed direction and get their colour here, not in update. The net
        // labels 2 and 11 to 14 depend on the sign and take the new colours with the next record.
        for (size_t i : {0u, 3u, 4u, 5u, 6u}) labelItems_[i]->setTextColor(rise);
        for (size_t i : {1u, 7u, 8u, 9u, 10u}) labelItems_[i]->setTextColor(fall);
    }
    setNeedsDisplay();
}

void ZkDDEView::updateWithCapData(const ZkCapitalFlowStruct& record) {
    const auto& code = record.getStockCode();
    // A record without a stock code is looked up with an empty code and type 0.
    auto basic = ZkStockBasicInfo::initWithCode_andType(code ? code->getCode() : "",
                                                        code ? code->getCodeType() : 0);
    codeIsIndex_ = basic->index();
    // Has to be set before update, which divides by it. An amount of 250000000 reads 2.50 for an
    // index, and 1234567 reads 123.46 for a stock. The captions in drawRect follow codeIsIndex_,
    // hence the redraw after each update.
    unit_ = codeIsIndex_ ? 100000000.0 : 10000.0;
    if (ZkConfigration::readConfigTextWithKey("custumer_type_flag") == "founder") {
        updateWithCapDataFz(record);
        setNeedsDisplay();
        return;
    }
    update(record, false);
    setNeedsDisplay();
}

void ZkDDEView::updateWithCapDataFz(const ZkCapitalFlowStruct& record) {
    update(record, true);
}

void ZkDDEView::update(const ZkCapitalFlowStruct& record, bool cumulative) {
    const pf::Color rise = drawDictionary()->colorForKey(kRise);
    const pf::Color fall = drawDictionary()->colorForKey(kFall);
    const Flow all = flowOf(record.getMFInfo(), cumulative);
    labelItems_[0]->setText(pf::text::format("%.2f", all.in / unit_));
    labelItems_[1]->setText(pf::text::format("%.2f", all.out / unit_));
    labelItems_[2]->setText(pf::text::format("%.2f", all.net / unit_));
    // A net flow of exactly zero takes the fall colour, here and in the class rows.
    labelItems_[2]->setTextColor(all.net > 0 ? rise : fall);
    const Flow classes[4] = {
        flowOf(record.getSuperMFInfo(), cumulative), flowOf(record.getLargeMFInfo(), cumulative),
        flowOf(record.getMiddleMFInfo(), cumulative), flowOf(record.getSmallMFInfo(), cumulative)};
    double turnover = 0;
    double largest = 0;
    for (size_t k = 0; k < 4; ++k) {
        const Flow& f = classes[k];
        labelItems_[3 + k]->setText(pf::text::format("%.0f", f.in / unit_));
        labelItems_[7 + k]->setText(pf::text::format("%.0f", f.out / unit_));
        // Shown without a sign; the colour tells the direction.
        labelItems_[11 + k]->setText(pf::text::format("%.0f", std::abs(f.net) / unit_));
        const pf::Color c = f.net > 0 ? rise : fall;
        labelItems_[11 + k]->setTextColor(c);
        // A bar is a label without text whose background is visible; its length is set further
        // down.
        labelItems_[15 + k]->setBackgroundColor(c);
        turnover += f.in + f.out;
        largest = std::max(largest, std::abs(f.net));
    }
    std::vector<float> shares;
    // Avoids a division by zero; with no turnover the empty list leaves the pie blank.
    if (turnover > 0.001) {
        for (size_t k = 0; k < 4; ++k)
            shares.push_back(static_cast<float>(classes[k].out / turnover));
        // Counts down so that the two small classes meet in the pie. If only the super class
        // traded, with 30 in and 10 out, the first share is 0.25 and the last 0.75.
        for (size_t k = 4; k-- > 0;) shares.push_back(static_cast<float>(classes[k].in / turnover));
    }
    pieChart_->setPercentages(shares);
    pieChart_->setNeedsDisplay();
    for (size_t k = 0; k < 4; ++k) {
        const double y = 246 + 22.0 * k;
        // The largest net flow gets 40 points and the others their proportion: 500 against 1000
        // gives 20. With no net flow at all the bars have no length.
        const double w = largest < 0.001 ? 0 : 40 * std::abs(classes[k].net) / largest;
        auto& bar = labelItems_[15 + k];
        auto& net = labelItems_[11 + k];
        // The bars share an axis at x 135. A net inflow of 20 points covers 115 to 135 and its
        // number moves to the right of the axis; otherwise the bar grows to the right and the
        // number returns to its usual frame. Cumulative sums always grow to the right and leave
        // the numbers where they are.
        if (!cumulative && classes[k].in - classes[k].out > 0) {
            bar->setFrame({135 - w, y, w, 10});
            net->setFrame({135, net->frame().y(), net->frame().width(), net->frame().height()});
        } else {
            bar->setFrame({135, y, w, 10});
            if (!cumulative) net->setFrame(netLabelFrame(static_cast<int>(11 + k)));
        }
    }
}

void ZkDDEView::updateWithDDXData(const ZkDDXData& record) {
    const pf::Color rise = drawDictionary()->colorForKey(kRise);
    const pf::Color fall = drawDictionary()->colorForKey(kFall);
    // In the order of the three DDX captions in drawRect.
    const float values[3] = {record.ddx1(), record.ddx3(), record.ddx10()};
    for (size_t i = 0; i < 3; ++i) {
        labelItems_[19 + i]->setText(pf::text::format("%.4f", static_cast<double>(values[i])));
        // Unlike a net flow, a value of zero takes the rise colour.
        labelItems_[19 + i]->setTextColor(values[i] < 0 ? fall : rise);
    }
}

// Empties texts and pie and puts the net labels and bars back where the constructor had them,
// since update may have moved them across the axis. codeIsIndex_ stays, so the captions keep the
// unit of the last record.
void ZkDDEView::clearData() {
    for (const auto& label : labelItems_) label->setText("");
    for (int i = 11; i <= 14; ++i) {
        labelItems_[static_cast<size_t>(i)]->setTextAlignment(pf::TextAlignment::Right);
        labelItems_[static_cast<size_t>(i)]->setFrame(netLabelFrame(i));
    }
    for (int i = 15; i <= 18; ++i) labelItems_[static_cast<size_t>(i)]->setFrame(barFrame(i));
    pieChart_->setPercentages({});
    pieChart_->setNeedsDisplay();
}

void ZkDDEView::drawRect(pf::Graphics& g, const pf::Rect&) {
    auto& dic = *drawDictionary();
    const pf::Font font = pf::Font::systemFontOfSize(13);
    g.saveGState();
    g.setFillColor(dic.colorForKey("KeyForClrHint"));
    const char* titles[3] = {codeIsIndex_ ? "流入(亿)" : "流入(万)",
                             codeIsIndex_ ? "流出(亿)" : "流出(万)",
                             codeIsIndex_ ? "净流入(亿)" : "净流入(万)"};
    // Each caption stands 17 points above its value label, which starts at 27 + 38 * i.
    for (int i = 0; i < 3; ++i) g.drawTextAtPoint(titles[i], {5, 38.0 * i + 10}, font);
    g.setStrokeColor(dic.colorForKey("KeyForClrBounds"));
    g.beginPath();
    // Ten lines bound nine rows of 22 points, from 130.5 to 328.5. The half points keep a one
    // point line from spreading over two pixel rows.
    for (int i = 0; i < 10; ++i) {
        g.moveTo({5, 130.5 + 22 * i});
        g.addLineTo({207, 130.5 + 22 * i});
    }
    // Each entry is x, top and bottom. The line between inflow and outflow stops at 240, where the
    // net rows begin, because their bars and numbers use the whole width.
    const double verticals[4][3] = {
        {5.5, 130, 328}, {65.5, 130, 328}, {135.5, 130, 240}, {206.5, 130, 328}};
    for (const auto& v : verticals) {
        g.moveTo({v[0], v[1]});
        g.addLineTo({v[0], v[2]});
    }
    g.strokePath();
    for (int i = 0; i < 8; ++i) {
        if (i < 4) {
            g.setFillColor(colorItems_[static_cast<size_t>(i)]);
            g.fillRect({120, 22.0 * i + 158, 10, 10});
        } else {
            // Runs backwards through the outflow colours: i = 4 takes colour 7 for the super class
            // and i = 7 takes colour 4 for the small one, as in the pie.
            g.setFillColor(colorItems_[static_cast<size_t>(11 - i)]);
            g.fillRect({190, 22.0 * (i - 3) + 136, 10, 10});
        }
    }
    g.setFillColor(dic.colorForKey("KeyForClrHint"));
    g.drawTextInRect("流入", {65, 133, 75, 22}, font, pf::LineBreakMode::Clip,
                     pf::TextAlignment::Center);
    g.drawTextInRect("流出", {140, 133, 75, 22}, font, pf::LineBreakMode::Clip,
                     pf::TextAlignment::Center);
    const char* rows[9] = {codeIsIndex_ ? "(亿元)" : "(万元)",
                           "超大单",
                           "大单",
                           "中单",
                           "小单",
                           "净超大单",
                           "净大单",
                           "净中单",
                           "净小单"};
    // Row 0 is the heading with the unit, rows 1 to 4 stand beside labels 3 to 10 and rows 5 to 8
    // beside the net labels and bars.
    for (int i = 0; i < 9; ++i)
        g.drawTextInRect(rows[i], {5, 22.0 * i + 133, 60, 22}, font, pf::LineBreakMode::Clip,
                         pf::TextAlignment::Center);
    if (showDDX_) {
        const char* ddx[3] = {"当日DDX", "3日DDX", "10日DDX"};
        for (int i = 0; i < 3; ++i)
            g.drawTextInRect(ddx[i], {5.0 + 67 * i, 341, 67, 22}, font, pf::LineBreakMode::Clip,
                             pf::TextAlignment::Center);
    }
    g.restoreGState();
}
