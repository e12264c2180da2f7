// The news marquee's roll: items in turn on its period, roll views reused in turn, a restart
// from the first item, and the tap reporting the item that rolled in last.
#include "home/ZkMarqueeView.h"

#include <gtest/gtest.h>

#include "home/HomePageFixture.h"
#include "info/ZkInfoTitleModel.h"

namespace {

class Taps : public ZkMarqueeViewDelegate {
public:
    void marquee_didSelectWithItem(ZkMarqueeView&,
                                   const std::shared_ptr<pf::Object>& item) override {
        items.push_back(item);
    }
    std::vector<std::shared_ptr<pf::Object>> items;
};

class ZkMarqueeViewTest : public zktest::HomePageFixture {
protected:
    std::shared_ptr<ZkMarqueeView> marquee(size_t items, size_t views) {
        auto m = ZkMarqueeView::initWithFrame({0, 100, 300, 28});
        for (size_t i = 0; i < views; ++i) m->addRollView(ZkInfoMarqueeItemView::initWithFrame());
        std::vector<std::shared_ptr<pf::Object>> list;
        for (size_t i = 0; i < items; ++i) {
            auto title = ZkInfoTitleModel::create();
            title->setTitle("标题" + std::to_string(i));
            list.push_back(title);
        }
        m->loadItemsWithArray(list);
        m->setDelegate(taps);
        window->addSubview(m);
        return m;
    }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(ZkMarqueeViewTest, ItemsAndViewsGoRoundOnThePeriod) {
    struct Case {
        size_t items, views;
        std::vector<int> focus, view;
    };
    const Case cases[] = {
        {3, 2, {1, 2, 0, 1}, {1, 0, 1, 0}},
        {1, 2, {0, 0, 0}, {1, 0, 1}},
        {3, 1, {1, 2, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.views) + " views");
        auto m = marquee(c.items, c.views);
        // Nothing shows before the first roll; a tap then reports nothing.
        EXPECT_EQ(m->focusIndex(), -1);
        driver->tap(m);
        EXPECT_TRUE(taps->items.empty());
        m->beginRoll();
        EXPECT_EQ(m->focusIndex(), 0);
        EXPECT_EQ(m->viewArray()[0]->frame(), pf::Rect(0, 0, 300, 28));
        for (size_t i = 0; i < c.focus.size(); ++i) {
            driver->advance(5.9);
            EXPECT_EQ(m->focusIndex(), i == 0 ? 0 : c.focus[i - 1]);
            driver->advance(0.11);
            EXPECT_EQ(m->focusIndex(), c.focus[i]);
            EXPECT_EQ(m->viewIndex(), c.view[i]);
        }
        // The incoming view comes in from the right and, after 4 s, stands in the strip alone.
        driver->advance(4.1);
        const auto& shown = m->viewArray()[static_cast<size_t>(m->viewIndex())];
        EXPECT_EQ(shown->frame(), pf::Rect(0, 0, 300, 28));
        EXPECT_EQ(m->subviews().size(), 1u);
        m->endRoll();
        driver->advance(12);
        EXPECT_EQ(m->focusIndex(), c.focus.back());
        m->removeFromSuperview();
    }
}

TEST_F(ZkMarqueeViewTest, ATapReportsTheItemThatRolledInLastAndARestartBeginsAgain) {
    auto m = marquee(3, 2);
    m->beginRoll();
    driver->advance(6.01);
    // Mid-animation the incoming item counts.
    driver->advance(1);
    driver->tap(m);
    ASSERT_EQ(taps->items.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ZkInfoTitleModel>(taps->items[0])->title(), "标题1");
    // A new start shows the first item again, and the next roll comes a full period later.
    driver->advance(3);
    m->beginRoll();
    EXPECT_EQ(m->focusIndex(), 0);
    driver->advance(5.9);
    EXPECT_EQ(m->focusIndex(), 0);
    driver->advance(0.2);
    EXPECT_EQ(m->focusIndex(), 1);
    // Without items nothing starts.
    m->loadItemsWithArray({});
    m->beginRoll();
    EXPECT_EQ(m->focusIndex(), -1);
    driver->tap(m);
    EXPECT_EQ(taps->items.size(), 1u);
}

}  // namespace
