#include "quotepage/ZkQuoteSettingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quote/ZkStockBasicInfo.h"
#include "widgets/WidgetFixture.h"

namespace {

class OverlayRecorder : public ZkQuoteSettingDelegate {
public:
    std::shared_ptr<ZkStockBasicInfo> basicInfoOfOverlay() override { return current; }
    void setOverlayWithBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) override {
        calls.push_back(info);
        current = info;
    }
    std::shared_ptr<ZkStockBasicInfo> current;
    std::vector<std::shared_ptr<ZkStockBasicInfo>> calls;
};

class ZkQuoteSettingViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        view = ZkQuoteSettingView::initWithFrame({0, 0, 750, 635});
        view->setDelegate(recorder);
        view->setType(0);
        view->setLocatedRect({195, 217, 360, 200});
    }
    QuoteTrendSettingPage& page() { return *view->objectArray().front(); }
    std::optional<int> shownRow() {
        window->addSubview(view);
        driver.runUntilIdle();
        auto row = page().contentTable()->indexPathForSelectedRow();
        return row ? std::optional<int>(row->row) : std::nullopt;
    }
    std::shared_ptr<OverlayRecorder> recorder = std::make_shared<OverlayRecorder>();
    std::shared_ptr<ZkQuoteSettingView> view;
};

TEST_F(ZkQuoteSettingViewTest, OpeningSelectsTheOverlayInForce) {
    EXPECT_EQ(shownRow(), 2);
    view->removeFromSuperview();
    recorder->current = page().objectArray()[1].first;
    EXPECT_EQ(shownRow(), 1);
    EXPECT_EQ(page().frame(), pf::Rect(195, 217, 360, 200));
}

TEST_F(ZkQuoteSettingViewTest, ConfirmSetsTheChoiceAndCancelOnlyCloses) {
    shownRow();
    page().contentTable()->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(0, 0), false, pf::TableViewScrollPosition::None);
    driver.tap(page().cancelButton());
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_FALSE(view->superview());
    shownRow();
    page().contentTable()->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(0, 0), false, pf::TableViewScrollPosition::None);
    driver.tap(page().confirmButton());
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0]->code(), "1A0001");
    EXPECT_EQ(recorder->calls[0]->type(), 0x1100);
    EXPECT_FALSE(view->superview());
    // Row 2 removes the overlay.
    shownRow();
    page().contentTable()->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(2, 0), false, pf::TableViewScrollPosition::None);
    driver.tap(page().confirmButton());
    ASSERT_EQ(recorder->calls.size(), 2u);
    EXPECT_FALSE(recorder->calls[1]);
}

// The choices are white captions over the pop-up's dark picture: the cells are clear, so the
// pixels beside each caption's text are the picture's (or the selected row's tint over it), far
// from the caption's white. Each caption's text itself is drawn (white ink in its rectangle).
TEST_F(ZkQuoteSettingViewTest, TheChoicesReadWhiteOnThePopUpsPicture) {
    shownRow();
    auto shot = window->snapshot();
    auto cells = page().contentTable()->visibleCells();
    ASSERT_EQ(cells.size(), 3u);
    auto luminance = [](const pf::Color& c) {
        return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
    };
    for (const auto& cell : cells) {
        auto caption = cell->contentView()->viewWithTag(1002);
        ASSERT_TRUE(caption);
        auto* label = dynamic_cast<pf::Label*>(caption.get());
        ASSERT_TRUE(label);
        SCOPED_TRACE(label->text());
        const pf::Color ink = label->textColor();
        const pf::Rect r = caption->convertRect_toView(caption->bounds(), nullptr);
        // Right of the text (the captions are short): the cell's own pixels.
        const pf::Color behind = shot->colorAt({r.maxX() - 2, r.midY()});
        EXPECT_GT(luminance(ink) - luminance(behind), 0.5) << behind;
        // And the text is there: pixels as bright as the caption in its rectangle.
        int bright = 0;
        for (double x = r.minX(); x < r.maxX(); x += 1)
            for (double y = r.minY(); y < r.maxY(); y += 1)
                if (luminance(shot->colorAt({x + 0.5, y + 0.5})) > 0.8) ++bright;
        EXPECT_GT(bright, 10);
        // Only the choice in force (none: "取消叠加") shows its tick and its row's picture.
        auto* tick = dynamic_cast<pf::ImageView*>(cell->contentView()->viewWithTag(1001).get());
        ASSERT_TRUE(tick);
        EXPECT_EQ(tick->isHighlighted(), label->text() == "取消叠加");
    }
}

}  // namespace
