/*
 * Builds small view trees, audits each and compares the findings with a list of kinds and texts. A
 * table holds the trees, each as a function that fills a white window, and one parameterised test
 * runs them all: build, audit, drop pending animations, compare. Many rows pair a fault with a
 * close neighbour that must stay unreported, so the table guards against false alarms as much as
 * against misses. A separate test checks the wording of a finding, its frame and the pass or fail
 * verdict.
 */
#include "platform/ui/testing/ScreenAudit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ScreenAuditAssert.h"

namespace {

using pf::AuditKind;
using pf::Color;
using pf::Rect;
using pf::View;

// The background is clear, so the text is seen against whatever lies behind the label.
std::shared_ptr<pf::Label> label(const Rect& frame, const std::string& text) {
    auto l = pf::Label::withFrame(frame);
    l->setText(text);
    l->setBackgroundColor(Color::clear());
    return l;
}

// A picture with words of its own in grey on white, as a caption baked into a button's skin.
std::shared_ptr<pf::Image> captionImage(pf::Size size) {
    pf::Bitmap bitmap(size);
    pf::Graphics g(bitmap);
    g.setFillColor(Color::white(1));
    g.fillRect({0, 0, size.width, size.height});
    g.setFillColor(Color::hex(0x707070));
    g.drawTextAtPoint("通知公告", {8, 10}, pf::Font::systemFontOfSize(18));
    return bitmap.makeImage();
}

// A skin without marks: a gradient from blue to a darker blue, as the buttons' own.
std::shared_ptr<pf::Image> plainImage(pf::Size size) {
    pf::Bitmap bitmap(size);
    pf::Graphics g(bitmap);
    // The gradient runs straight down, from the lighter blue at the top edge to the darker one at
    // the bottom.
    g.drawLinearGradient({Color::hex(0x3A7BD5), Color::hex(0x1E56A8)}, {0, 1}, {0, 0},
                         {0, size.height});
    return bitmap.makeImage();
}

// Lines of two greys, as the quote lists' rows: two dark to one lighter, and grey text reads on
// the dark ones only.
std::shared_ptr<pf::Image> stripes() {
    // One tile, 4 by 3 points: rows 0 and 1 are dark and row 2 is lighter. Repeated as a pattern
    // it gives the stripes.
    pf::Bitmap bitmap({4, 3});
    pf::Graphics g(bitmap);
    g.setFillColor(Color::hex(0x1A1A1F));
    g.fillRect({0, 0, 4, 2});
    g.setFillColor(Color::hex(0x3A3A3E));
    g.fillRect({0, 2, 4, 1});
    return bitmap.makeImage();
}

// Title, colour and skin are set for the normal state only; the skin is taken by value and moved
// into the button.
std::shared_ptr<pf::Button> titled(const Rect& frame, const std::string& title,
                                   std::shared_ptr<pf::Image> background, const Color& color) {
    auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
    b->setFrame(frame);
    b->setTitle_forState(title, pf::ControlStateNormal);
    b->setTitleColor_forState(color, pf::ControlStateNormal);
    b->setBackgroundImage_forState(std::move(background), pf::ControlStateNormal);
    return b;
}

// The box is 44 high, and only the vertical alignment differs between the callers, so that alone
// decides whether the line is centred.
std::shared_ptr<pf::TextField> field(pf::ControlContentVerticalAlignment alignment) {
    auto f = pf::TextField::withFrame({10, 30, 200, 44});
    f->setText("10.25");
    f->setBorderStyle(pf::TextBorderStyle::Line);
    f->setContentVerticalAlignment(alignment);
    return f;
}

// One row of the table. The findings are sorted before the comparison, so a row that expects
// several must list them in sorted order.
struct Case {
    const char* name;
    std::function<void(View& window)> build;
    // "kind text", sorted.
    std::vector<std::string> expected;
};

// The names also become test names with other characters than letters and digits turned into
// underscores, so two rows must still differ after that.
const Case kCases[] = {
    {"a label that fits",
     [](View& w) {
         w.addSubview(label({10, 30, 200, 30}, "浦发银行"));
     },
     {}},
    {"a label too narrow for its line",
     [](View& w) {
         // Same height as the label that fits, but 40 wide for eight characters.
         w.addSubview(label({10, 30, 40, 30}, "浦发银行浦发银行"));
     },
     {"cut 浦发银行浦发银行"}},
    {"a label lower than its font",
     [](View& w) {
         // The width is ample, so only the height of 10 can cut this text.
         w.addSubview(label({10, 30, 200, 10}, "浦发银行"));
     },
     {"cut 浦发银行"}},
    {"a two-line label holding three lines",
     [](View& w) {
         // At 70 wide the name needs more than the two lines allowed below.
         auto l = label({10, 30, 70, 44}, "上海浦东发展银行股份有限公司");
         l->setNumberOfLines(2);
         l->setLineBreakMode(pf::LineBreakMode::WordWrap);
         w.addSubview(l);
     },
     {"cut 上海浦东发展银行股份有限公司"}},
    {"a label shrunk to fit below the legible floor",
     [](View& w) {
         const std::string text = "600000 浦发银行 10.25";
         const pf::Font font = pf::Font::systemFontOfSize(17);
         // Room for the line at 6 pt: its own minimum of 4 lets it shrink that far.
         const double width = pf::textmetrics::sizeWithFont(text, font.withSize(6)).width + 1;
         auto l = label({10, 30, width, 30}, text);
         l->setFont(font);
         l->setAdjustsFontSizeToFitWidth(true);
         l->setMinimumFontSize(4);
         w.addSubview(l);
     },
     {"shrunk 600000 浦发银行 10.25"}},
    {"a label shrunk to fit above the floor",
     [](View& w) {
         const std::string text = "600000 浦发银行 10.25";
         const pf::Font font = pf::Font::systemFontOfSize(17);
         // Sized like the row before, but for 12 points, so the shrunk text stays large enough and
         // nothing is reported.
         const double width = pf::textmetrics::sizeWithFont(text, font.withSize(12)).width + 1;
         auto l = label({10, 30, width, 30}, text);
         l->setFont(font);
         l->setAdjustsFontSizeToFitWidth(true);
         w.addSubview(l);
     },
     {}},
    {"two labels whose texts meet",
     [](View& w) {
         w.addSubview(label({10, 30, 200, 30}, "浦发银行"));
         // Starts 40 to the right of the name and 6 lower, so it runs into the name's characters.
         // One finding is expected for the pair, under the later label's text.
         w.addSubview(label({50, 36, 200, 30}, "10.25"));
     },
     {"overlap 10.25"}},
    {"two rows whose boxes touch but whose texts do not",
     [](View& w) {
         w.addSubview(label({10, 30, 200, 20}, "浦发银行"));
         // The first box ends at 50 and this one begins at 48. They share 2 points, but the
         // characters stay apart, so judging by frames alone would report too much.
         w.addSubview(label({10, 48, 200, 20}, "10.25"));
     },
     {}},
    {"a label reaching out of a clipping panel",
     [](View& w) {
         auto panel = View::withFrame({0, 20, 300, 100});
         panel->setClipsToBounds(true);
         panel->setBackgroundColor(Color::white(1));
         // Runs from 250 to 370 in a panel 300 wide, so the panel cuts it at its right edge.
         panel->addSubview(label({250, 10, 120, 30}, "浦发银行"));
         w.addSubview(panel);
     },
     {"clipped 浦发银行"}},
    {"a label rolling through a clipping ticker, caught mid-roll",
     [](View& w) {
         auto ticker = View::withFrame({0, 20, 300, 48});
         ticker->setClipsToBounds(true);
         ticker->setBackgroundColor(Color::white(1));
         auto line = label({0, 24, 120, 24}, "浦发银行");
         ticker->addSubview(line);
         w.addSubview(ticker);
         // Where it rests, it shows whole; on its way there it is between places.
         pf::Animation::beginAnimations("roll");
         pf::Animation::setAnimationDuration(1);
         // The target frame spans -12 to 12, half of it above the ticker's top. It goes unreported
         // because the animation is still pending when the audit runs.
         line->setFrame({0, -12, 120, 24});
         pf::Animation::commitAnimations();
     },
     {}},
    {"a label reaching out of the window",
     [](View& w) {
         // Runs from 990 to 1110, past the window's right edge.
         w.addSubview(label({990, 100, 120, 30}, "浦发银行"));
     },
     {"off-window 浦发银行"}},
    {"white text on white",
     [](View& w) {
         auto l = label({10, 30, 200, 30}, "浦发银行");
         l->setTextColor(Color::white(1));
         w.addSubview(l);
     },
     {"low-contrast 浦发银行"}},
    {"grey text on a dark panel, and light text on it",
     [](View& w) {
         auto panel = View::withFrame({0, 20, 400, 100});
         panel->setBackgroundColor(Color::hex(0x1C2230));
         auto grey = label({10, 10, 200, 30}, "成交量");
         // The two greys share one panel: 0.35 is too close to the dark ground, while 0.8 stands
         // out from it.
         grey->setTextColor(Color::white(0.35));
         auto light = label({10, 50, 200, 30}, "成交额");
         light->setTextColor(Color::white(0.8));
         panel->addSubview(grey);
         panel->addSubview(light);
         w.addSubview(panel);
     },
     {"low-contrast 成交量"}},
    {"red figures on a dark panel, a large one and a small one",
     [](View& w) {
         auto panel = View::withFrame({0, 20, 400, 120});
         panel->setBackgroundColor(Color::hex(0x1E1E1E));
         auto large = label({10, 10, 200, 40}, "3155.00");
         large->setFont(pf::Font::systemFontOfSize(30));
         // Both figures have the same red on the same panel, and only the font size differs. The
         // 30-point one passes and the 12-point one does not, so large text is held to a lower
         // contrast.
         large->setTextColor(Color::hex(0xE90000));
         auto small = label({10, 70, 200, 20}, "+0.16");
         small->setFont(pf::Font::systemFontOfSize(12));
         small->setTextColor(Color::hex(0xE90000));
         panel->addSubview(large);
         panel->addSubview(small);
         w.addSubview(panel);
     },
     {"low-contrast +0.16"}},
    {"grey codes on a striped row, and light names on it",
     [](View& w) {
         auto row = View::withFrame({0, 100, 280, 60});
         row->setBackgroundColor(Color::patternImage(stripes()));
         // The label is 20 high and the stripes repeat every 3 points, so its text crosses both
         // greys and has to read on the lighter one too.
         auto code = label({10, 30, 100, 20}, "600309");
         code->setTextColor(Color::hex(0x8A8989));
         auto name = label({10, 5, 100, 24}, "万泰化学");
         name->setTextColor(Color::white(0.9));
         row->addSubview(code);
         row->addSubview(name);
         w.addSubview(row);
     },
     {"low-contrast 600309"}},
    {"a title over a skin with words of its own, and over a plain one",
     [](View& w) {
         // Both titles contrast with their skins; the first is reported because the skin already
         // carries words where the title is drawn.
         w.addSubview(titled({10, 30, 140, 40}, "确定", captionImage({140, 40}), Color::black()));
         w.addSubview(titled({200, 30, 140, 40}, "取消", plainImage({140, 40}), Color::white(1)));
     },
     {"title-over-text-image 确定"}},
    {"a text field whose line sits at the top",
     [](View& w) { w.addSubview(field(pf::ControlContentVerticalAlignment::Top)); },
     {"field-not-centred 10.25"}},
    {"a text field whose line sits in the middle",
     [](View& w) { w.addSubview(field(pf::ControlContentVerticalAlignment::Center)); },
     {}},
    {"a cut label hidden, and one inside a hidden panel",
     [](View& w) {
         // Both labels are too narrow and would be reported as cut if they showed. One is hidden
         // itself, the other lies in a panel whose alpha is 0.
         auto l = label({10, 30, 40, 30}, "浦发银行浦发银行");
         l->setHidden(true);
         w.addSubview(l);
         auto panel = View::withFrame({0, 100, 300, 100});
         panel->setAlpha(0);
         panel->addSubview(label({10, 10, 40, 30}, "上海浦东发展银行"));
         w.addSubview(panel);
     },
     {}},
    {"a cut row scrolled away, and a page under an opaque sheet",
     [](View& w) {
         auto list = pf::ScrollView::withFrame({0, 20, 400, 200});
         // The row at 600 lies below the 200 points in view but within the content, so it can be
         // scrolled to and is not a finding.
         list->setContentSize({400, 1000});
         list->addSubview(label({10, 600, 40, 30}, "浦发银行浦发银行"));
         w.addSubview(list);
         w.addSubview(label({500, 30, 40, 30}, "上海浦东发展银行"));
         // Added last, so it lies on top. It spans 480 to 780 across and 20 to 220 down, which
         // covers the narrow label completely.
         auto sheet = View::withFrame({480, 20, 300, 200});
         sheet->setBackgroundColor(Color::white(0.9));
         w.addSubview(sheet);
     },
     {}},
    {"a page under a modal layer's dim, with a sheet of its own texts over it",
     [](View& w) {
         w.addSubview(label({300, 100, 200, 30}, "浦发银行"));
         auto veil = View::withFrame({0, 0, 1024, 768});
         // Black at 0.4 over the whole window: the page still shows through, yet its text must not
         // be reported as meeting the text on the veil.
         veil->setBackgroundColor(Color::white(0, 0.4));
         veil->addSubview(label({300, 105, 200, 30}, "交易登录"));
         w.addSubview(veil);
     },
     {}},
    {"a page under a pop-over that draws its background from an image",
     [](View& w) {
         auto under = label({700, 100, 200, 40}, "3914.63");
         under->setFont(pf::Font::systemFontOfSize(30));
         w.addSubview(under);
         auto popover = View::withFrame({690, 95, 320, 300});
         // The skin has the pop-over's own size and the pop-over sets no background colour, so the
         // image alone hides the figure beneath.
         auto skin = pf::ImageView::withImage(plainImage({320, 300}));
         popover->addSubview(skin);
         popover->addSubview(label({100, 15, 120, 30}, "股票搜索"));
         w.addSubview(popover);
     },
     {}},
    {"a wide table shown in part by a narrow clipping panel",
     [](View& w) {
         auto panel = View::withFrame({0, 20, 280, 600});
         panel->setClipsToBounds(true);
         // This label begins at 400, wholly outside the panel's 280, and is simply out of view.
         // The next one spans 250 to 310 and is cut by the edge, so only that one is reported.
         panel->addSubview(label({400, 10, 40, 20}, "量比"));
         panel->addSubview(label({250, 40, 60, 20}, "振幅"));
         w.addSubview(panel);
     },
     {"clipped 振幅"}},
    {"a bold white title filling its box on blue",
     [](View& w) {
         auto tab = View::withFrame({10, 30, 80, 40});
         tab->setBackgroundColor(Color::hex(0x1E56A8));
         // Four full-width characters at 15 points take about the whole 60 of the box, so little
         // of the blue is left around the strokes; the contrast must still be judged as white on
         // blue.
         auto l = label({0, 10, 60, 20}, "操盘必读");
         l->setFont(pf::Font::boldSystemFontOfSize(15));
         l->setTextColor(Color::white(1));
         tab->addSubview(l);
         w.addSubview(tab);
     },
     {}},
};

class ScreenAuditTest : public ::testing::TestWithParam<Case> {};

// Reduces findings to "kind text" and sorts them, so the comparison does not depend on the order
// in which the audit walks the tree.
std::vector<std::string> kindsAndTexts(const std::vector<pf::AuditFinding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings)
        out.push_back(std::string(pf::auditKindName(f.kind)) + " " + f.text);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(ScreenAuditTest, FindsWhatCannotBeRead) {
    auto window = pf::Window::create();
    // Set before the tree is built, so a label with no panel behind it is judged against white.
    window->setBackgroundColor(Color::white(1));
    GetParam().build(*window);
    const auto findings = pf::auditScreen(*window, "测试");
    // Comes after the audit, which needs the rolling label still in motion, and before the next
    // test, which must not inherit the animation.
    pf::Animation::discardAll();
    EXPECT_EQ(kindsAndTexts(findings), GetParam().expected) << pf::auditReport(findings);
}

INSTANTIATE_TEST_SUITE_P(Trees, ScreenAuditTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The test framework takes only letters, digits and underscores in
                             // these names, so "white text on white" becomes
                             // "white_text_on_white".
                             std::string name;
                             // The cast in the loop body matters: `isalnum` is undefined for a
                             // negative `char`.
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The line a failure message carries names the screen, the kind and the view with its place.
TEST(ScreenAuditReportTest, NamesScreenKindViewAndFrame) {
    auto window = pf::Window::create();
    window->setBackgroundColor(Color::white(1));
    auto panel = View::withFrame({100, 200, 300, 100});
    auto cut = label({10, 10, 40, 30}, "浦发银行浦发银行");
    cut->setIdentifier("name");
    panel->addSubview(cut);
    window->addSubview(panel);

    const auto findings = pf::auditScreen(*window, "资金查询");
    ASSERT_EQ(findings.size(), 1u) << pf::auditReport(findings);
    // The frame is in window coordinates: the panel's (100, 200) plus the label's (10, 10) gives
    // (110, 210).
    EXPECT_EQ(findings[0].frame, Rect(110, 210, 40, 30));
    const std::string line = findings[0].line();
    EXPECT_THAT(line, ::testing::StartsWith("[资金查询] cut: Label #name \"浦发银行浦发银行\""));
    // The 40 is the width the label has.
    EXPECT_THAT(line, ::testing::HasSubstr("has 40"));
    // For a single finding the report is that finding's line with a newline after it.
    EXPECT_EQ(pf::auditReport(findings), line + "\n");

    const auto verdict = pf::screenReadsWell(*window, "资金查询");
    EXPECT_FALSE(verdict);
    EXPECT_THAT(verdict.message(), ::testing::HasSubstr(line));
    // At 200 wide the eight characters fit, and the same window now passes, which shows that each
    // call audits the tree afresh.
    cut->setFrame({10, 10, 200, 30});
    EXPECT_TRUE(pf::screenReadsWell(*window, "资金查询"));
}

}  // namespace
