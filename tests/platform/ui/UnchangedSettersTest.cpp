// A setter given the value a view already has asks for no layout and no drawing: a layout that
// sets the same font, text or frame again must leave the window clean, or it draws without end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace {

using pf::Color;
using pf::Font;
using pf::Rect;

// The application object is shared, so it is reset after each test to keep state from reaching the
// next one.
class UnchangedSettersTest : public testing::Test {
protected:
    void TearDown() override { pf::Application::shared().resetForTesting(); }
    std::shared_ptr<pf::Window> window = pf::Window::create();
};

// Each case applies a setter, draws the window to settle it, then applies the same setter again
// and expects neither dirtiness nor damage. All the views share one window, so a stray request
// from any of them shows up there.
TEST_F(UnchangedSettersTest, ASetterGivenWhatItHasLeavesTheWindowClean) {
    // One image serves the image view and both button cases, so the second call passes the very
    // same object.
    const auto image = pf::Image::blank({8, 8});
    const Font font = Font::systemFontOfSize(20);
    const Color red = Color::rgba(1, 0, 0);
    auto view = pf::View::withFrame({0, 0, 50, 50});
    auto label = pf::Label::withFrame({0, 60, 100, 20});
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    auto imageView = std::make_shared<pf::ImageView>();
    // The rectangle's type is spelled out because make_shared cannot forward a bare braced list to
    // the constructor.
    auto field = std::make_shared<pf::TextField>(Rect{0, 100, 100, 30});
    auto textView = std::make_shared<pf::TextView>(Rect{0, 140, 100, 60});
    auto table = pf::TableView::withFrame_style({200, 0, 300, 300}, pf::TableViewStyle::Plain);
    auto scroll = std::make_shared<pf::ScrollView>(Rect{520, 0, 100, 100});
    auto toggle = std::make_shared<pf::Switch>();
    auto segments = pf::SegmentedControl::withItems({"日", "周"});
    auto pages = std::make_shared<pf::PageControl>();
    auto toolbar = std::make_shared<pf::Toolbar>(Rect{0, 700, 1024, 44});
    auto bar = std::make_shared<pf::NavigationBar>(Rect{0, 0, 1024, 44});
    // A bar item is not in the list of subviews below; it reaches the window through the toolbar's
    // items. The toolbar case therefore has to run before the one that sets the item's title.
    auto item = std::make_shared<pf::BarButtonItem>();
    // The list type is written out because the elements are pointers to different classes, from
    // which no common type would be deduced. Each one is converted to a pointer to the base view.
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{
             view, label, button, imageView, field, textView, table, scroll, toggle, segments,
             pages, toolbar, bar})
        window->addSubview(v);

    struct Case {
        // Printed when an expectation fails, as it is the only thing that tells which setter was
        // at fault.
        const char* name;
        std::function<void()> set;  // called twice: the second time changes nothing
    };
    // The cases run from top to bottom on the same views and their effects add up, so an entry may
    // rely on an earlier one: three pages are set before page 2 is chosen. The lambdas capture by
    // reference, which holds because they are called while these locals are alive. Literals and
    // braced lists are built anew on every call, so a setter has to compare contents, not
    // addresses, to see that nothing changed.
    const Case cases[] = {
        {"view frame",
         [&] {
             view->setFrame({1, 2, 50, 50});
         }},
        {"view bounds",
         [&] {
             // The size is already 50 by 50 from the frame case, so even the first call repeats
             // what the view has.
             view->setBounds({0, 0, 50, 50});
         }},
        {"view centre",
         [&] {
             // This is the centre that the frame case already gave: 1 + 50 / 2 = 26 and 2 + 50 / 2
             // = 27. It checks that a centre equal to the one implied by the frame counts as no
             // change.
             view->setCenter({26, 27});
         }},
        {"view transform", [&] { view->setTransform(pf::AffineTransform::rotation(0.1)); }},
        {"view hidden", [&] { view->setHidden(true); }},
        {"view alpha", [&] { view->setAlpha(0.5); }},
        {"view background", [&] { view->setBackgroundColor(red); }},
        {"view clipping", [&] { view->setClipsToBounds(true); }},
        {"label text", [&] { label->setText("浦江银行"); }},
        {"label font", [&] { label->setFont(font); }},
        {"label colour", [&] { label->setTextColor(red); }},
        {"label highlighted colour", [&] { label->setHighlightedTextColor(red); }},
        {"label alignment", [&] { label->setTextAlignment(pf::TextAlignment::Right); }},
        {"label lines", [&] { label->setNumberOfLines(2); }},
        {"label line break", [&] { label->setLineBreakMode(pf::LineBreakMode::Clip); }},
        {"label shrinking", [&] { label->setAdjustsFontSizeToFitWidth(true); }},
        {"label smallest size", [&] { label->setMinimumFontSize(9); }},
        {"label baseline",
         [&] { label->setBaselineAdjustment(pf::BaselineAdjustment::AlignCenters); }},
        {"label shadow", [&] { label->setShadowColor(red); }},
        {"label shadow offset",
         [&] {
             label->setShadowOffset({1, 1});
         }},
        {"label enabled", [&] { label->setEnabled(false); }},
        {"button title", [&] { button->setTitle_forState("买入", pf::ControlStateNormal); }},
        {"button title colour",
         [&] { button->setTitleColor_forState(red, pf::ControlStateHighlighted); }},
        {"button image", [&] { button->setImage_forState(image, pf::ControlStateNormal); }},
        {"button background",
         [&] { button->setBackgroundImage_forState(image, pf::ControlStateNormal); }},
        {"button insets",
         [&] {
             button->setContentEdgeInsets({1, 2, 3, 4});
         }},
        {"button title insets",
         [&] {
             button->setTitleEdgeInsets({1, 2, 3, 4});
         }},
        {"button selected", [&] { button->setSelected(true); }},
        {"button alignment",
         [&] {
             button->setContentHorizontalAlignment(pf::ControlContentHorizontalAlignment::Left);
         }},
        {"image", [&] { imageView->setImage(image); }},
        {"field text", [&] { field->setText("600000"); }},
        {"field placeholder", [&] { field->setPlaceholder("代码"); }},
        {"field font", [&] { field->setFont(font); }},
        {"field colour", [&] { field->setTextColor(red); }},
        {"field alignment", [&] { field->setTextAlignment(pf::TextAlignment::Center); }},
        {"field border", [&] { field->setBorderStyle(pf::TextBorderStyle::Line); }},
        {"text view text", [&] { textView->setText("公告"); }},
        {"text view font", [&] { textView->setFont(font); }},
        {"table frame",
         [&] {
             // Only the height differs from the frame the table was created with, 320 against 300.
             table->setFrame({200, 0, 300, 320});
         }},
        {"table row height", [&] { table->setRowHeight(40); }},
        {"table separator colour", [&] { table->setSeparatorColor(red); }},
        {"scroll content size",
         [&] {
             // Four times as tall as the 100-point view, so there is something to scroll; the
             // width matches, leaving no sideways travel.
             scroll->setContentSize({100, 400});
         }},
        {"switch tint", [&] { toggle->setOnTintColor(red); }},
        {"segment chosen", [&] { segments->setSelectedSegmentIndex(1); }},
        {"segment title", [&] { segments->setTitle_forSegmentAtIndex("月", 1); }},
        {"segment tint", [&] { segments->setTintColor(red); }},
        {"page count", [&] { pages->setNumberOfPages(3); }},
        {"page shown", [&] { pages->setCurrentPage(2); }},
        {"toolbar tint", [&] { toolbar->setTintColor(red); }},
        {"toolbar items", [&] { toolbar->setItems({item}); }},
        {"bar item title", [&] { item->setTitle("返回"); }},
        {"navigation bar tint", [&] { bar->setTintColor(red); }},
    };
    for (const auto& c : cases) {
        c.set();
        // Drawing here uses up whatever the first call asked for. Without it the checks below
        // would see the damage of the real change instead of that of the repeated one.
        window->snapshot();
        c.set();
        // Checked before the layout below, which could itself settle a pending request and hide
        // it.
        EXPECT_FALSE(window->isDirty()) << c.name;
        // A layout pass may set frames and texts again on subviews, so damage is read after it as
        // well: this catches a redraw that the setter did not ask for directly.
        window->layoutIfNeeded();
        EXPECT_TRUE(window->damagedRects().empty()) << c.name;
        // Leaves the window drawn for the next case. The expectations do not stop the loop, so one
        // failing setter would otherwise carry its damage into the cases after it.
        window->snapshot();
    }
}

}  // namespace
