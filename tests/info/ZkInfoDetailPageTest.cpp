// The article page reached by message 2017, from the news centre's lists and from the stock-news
// panel, against the simulator.
#include "info/ZkInfoDetailPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InfoPageFixture.h"
#include "info/ZkInfoTitleListView.h"

namespace {

class ZkInfoDetailPageTest : public zktest::InfoPageFixture {
protected:
    std::shared_ptr<ZkInfoDetailPage> detail() {
        auto it = root->componentsDic().find("infodetailpage");
        return it == root->componentsDic().end()
                   ? nullptr
                   : std::dynamic_pointer_cast<ZkInfoDetailPage>(it->second);
    }
    void post2017(const pf::Value::Dictionary& params) {
        auto m = ZkMessage::create(2017);
        m->params() = params;
        ZkMessageCenter::postMessage(m);
        pumpUntil([&] { return detail() && detail()->window(); });
    }
};

class Owner : public ZkInfoTitleListViewDelegate {
public:
    bool respondsToResizeInfoListView() const override { return true; }
    void resizeInfoListView_zoomInOrOut(ZkInfoTitleListView&, bool zoomIn) override {
        sizes.push_back(zoomIn);
    }
    std::vector<bool> sizes;
};

TEST_F(ZkInfoDetailPageTest,
       StockNewsFromThePanelOpensFromTheAccessServiceAndAnInformationTitleAfter) {
    enterMain();
    // The panel as the quote page fills it: title, serial number, group, and the file path as
    // the address.
    auto panel = ZkInfoTitleListView::initWithFrame({300, 200, 400, 400});
    window->addSubview(panel);
    auto owner = std::make_shared<Owner>();
    panel->setDelegate(owner);
    std::vector<std::shared_ptr<ZkInfoTitleModel>> records;
    for (const auto& n : news().stockNews("600000", 10)) {
        auto r = ZkInfoTitleModel::create();
        r->setTitle(n.title);
        r->setSerialNO(n.serialNo);
        r->setGroup(n.group);
        r->setURL(n.filePath);
        records.push_back(r);
    }
    panel->setObjectArray(records);
    panel->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(panel->textLabel()->text(), "   个股资讯");

    // The full-size button: the panel starts at normal size, so the first press asks for full.
    panel->setZoomIn(true);
    driver->tap(panel->zoomCtrlBtn());
    EXPECT_EQ(owner->sizes, std::vector<bool>{false});
    EXPECT_FALSE(panel->zoomIn());

    auto cell = panel->contentTable()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    driver->tap(cell);
    ASSERT_TRUE(pumpUntil([&] { return detail() && detail()->window(); }));
    EXPECT_FALSE(panel->contentTable()->indexPathForSelectedRow());
    auto page = detail();
    EXPECT_TRUE(page->isStock());
    const auto item = news().stockNews("600000", 10)[1];
    auto text = news().stockNewsContent(item.filePath, item.group, item.serialNo);
    ASSERT_TRUE(text);
    ASSERT_TRUE(pumpUntil([&] { return page->detailWidget()->content() == text; }));
    EXPECT_EQ(page->contentTitle(), item.title);

    // The same page, reused for an information title, fetches by serial number.
    post2017({{"serialNO", pf::Value("101003")},
              {"date", pf::Value("20261215")},
              {"contentTitle", pf::Value(fixtureTitle("101", 2))}});
    ASSERT_EQ(detail(), page);
    EXPECT_FALSE(page->isStock());
    ASSERT_TRUE(
        pumpUntil([&] { return page->detailWidget()->content() == news().article(101003); }));
    EXPECT_EQ(page->detailWidget()->dateLabel()->text(), "20261215");
}

TEST_F(ZkInfoDetailPageTest, AnUnknownArticleLeavesTheViewEmpty) {
    enterMain();
    post2017({{"serialNO", pf::Value("101003")}, {"contentTitle", pf::Value("一")}});
    auto page = detail();
    ASSERT_TRUE(page);
    ASSERT_TRUE(
        pumpUntil([&] { return page->detailWidget()->content() == news().article(101003); }));
    // Not digits: asked as 0, which the service refuses; the view stays cleared.
    post2017({{"serialNO", pf::Value("abc")}, {"contentTitle", pf::Value("二")}});
    settleUi();
    zktest::pumpMainLoop([] { return false; }, 0.2);
    EXPECT_EQ(page->detailWidget()->content().value_or("x"), "");
    EXPECT_EQ(page->contentTitle(), "二");
}

}  // namespace
