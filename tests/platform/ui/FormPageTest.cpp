// A trade form built from the controls the pages use, driven the way a user would: the picture is
// docs/form.png (set ZK_FORM_OUT to a path to keep it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Color;
using pf::Rect;

// The positions list beside the form.
class Positions : public pf::TableViewDataSource {
public:
    // One row for each name below. The visibleCells count of 8 in the test relies on this number
    // and on the 400-point table showing them all.
    int tableView_numberOfRowsInSection(pf::TableView&, int) override { return 8; }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& table, const pf::IndexPath& path) override {
        // The cast gives null both when there is no cell to reuse and when the one found is of
        // another type, so the single check below covers both.
        auto cell = std::dynamic_pointer_cast<pf::TableViewCell>(
            table.dequeueReusableCellWithIdentifier("position"));
        if (!cell) {
            // The identifier has to match the one dequeued above, or no cell made here would be
            // found again.
            cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Value1, "position");
        }
        static const char* names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸",
                                      "首创股份", "上海机场", "包钢股份", "华能国际"};
        // The texts are set on each call, as a reused cell still carries those of its former row.
        // The remainder keeps the index inside the array if the row count ever grows.
        cell->textLabel()->setText(names[path.row % 8]);
        // Row 3, for example, shows 1000 + 100 * 3 = 1300.
        cell->detailTextLabel()->setText(std::to_string(1000 + 100 * path.row) + " 股");
        return cell;
    }
};

std::shared_ptr<pf::Label> label(const Rect& frame, const std::string& text) {
    auto l = pf::Label::withFrame(frame);
    l->setText(text);
    l->setBackgroundColor(Color::clear());
    return l;
}

TEST(FormPageTest, AnOrderFormFilledInThroughTheDriver) {
    // Declared first, so it is in place before the window exists and is destroyed after it.
    zktest::ScopedManualClock clock;
    auto window = pf::Window::create();
    window->setBackgroundColor(Color::white(0.95));
    window->makeKeyAndVisible();
    pf::UiDriver driver(*window);

    auto bar = pf::NavigationBar::withFrame(Rect(0, 20, 1024, 44));
    bar->pushNavigationItem_animated(pf::NavigationItem::withTitle("买入"), false);
    window->addSubview(bar);

    auto side = pf::SegmentedControl::withItems({std::string("买入"), std::string("卖出")});
    side->setFrame(Rect(40, 90, 240, 32));
    // Starts on buy, so index 1 at the end proves that the driver's tap changed it.
    side->setSelectedSegmentIndex(0);
    window->addSubview(side);

    const char* captions[] = {"证券代码", "委托价格", "委托数量"};
    std::vector<std::shared_ptr<pf::TextField>> fields;
    for (int i = 0; i < 3; ++i) {
        // Caption and field share a y, with rows 50 points apart: 150, 200 and 250.
        window->addSubview(label(Rect(40, 150 + 50.0 * i, 90, 32), captions[i]));
        auto f = pf::TextField::withFrame(Rect(140, 150 + 50.0 * i, 200, 32));
        f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        f->setPlaceholder(i == 0 ? "输入代码" : "");
        window->addSubview(f);
        fields.push_back(f);
    }
    window->addSubview(label(Rect(40, 300, 160, 32), "市价委托"));
    auto marketPrice = pf::Switch::withFrame(Rect(246, 302, 94, 27));
    window->addSubview(marketPrice);

    int orders = 0;
    auto submit = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
    submit->setFrame(Rect(140, 360, 200, 44));
    submit->setTitle_forState("买入下单", pf::ControlStateNormal);
    // A count rather than a flag, so a tap that fired the action twice would fail the test too.
    submit->addTarget_action_forControlEvents(
        [&](pf::Control&, const pf::TouchEvent*) { ++orders; }, pf::ControlEventTouchUpInside);
    window->addSubview(submit);

    auto positions = std::make_shared<Positions>();
    auto table = pf::TableView::withFrame_style(Rect(400, 90, 584, 400), pf::TableViewStyle::Plain);
    table->setDataSource(positions);
    window->addSubview(table);
    table->reloadData();

    // Fill it in as a user would: tap a field, type, go on to the next.
    const char* typed[] = {"600000", "10.25", "1000"};
    for (int i = 0; i < 3; ++i) {
        // The tap comes first because typeText names no field: the text goes to the one that was
        // just tapped.
        driver.tap(fields[i]);
        driver.typeText(typed[i]);
    }
    // The control spans x 40 to 280 and y 90 to 122, so its halves meet at x 160 and this point is
    // the centre of the second one.
    driver.tapAt({220, 106});  // the right segment: sell
    driver.tap(marketPrice);
    driver.tap(submit);
    driver.advance(0.5);

    EXPECT_EQ(fields[0]->text(), "600000");
    EXPECT_EQ(fields[1]->text(), "10.25");
    EXPECT_EQ(fields[2]->text(), "1000");
    EXPECT_TRUE(marketPrice->isOn());
    EXPECT_EQ(side->selectedSegmentIndex(), 1);
    EXPECT_EQ(orders, 1);
    EXPECT_EQ(table->visibleCells().size(), 8u);
    EXPECT_FALSE(driver.findByText("浦发银行").empty());

    // Taken before the reset below, while the filled-in window is still up.
    if (const char* out = std::getenv("ZK_FORM_OUT")) driver.screenshot(out);
    // The application object is shared by the whole process, so its state must not carry over into
    // the next test.
    pf::Application::shared().resetForTesting();
}

}  // namespace
