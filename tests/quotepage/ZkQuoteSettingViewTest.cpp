#include "quotepage/ZkQuoteSettingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

}  // namespace
