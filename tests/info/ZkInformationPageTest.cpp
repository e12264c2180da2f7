// The news centre from the main screen's menu, against the simulator's news fixture.
#include "info/ZkInformationPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InfoPageFixture.h"
#include "info/ZkInfoDetailPage.h"
#include "platform/ui/AlertView.h"

namespace {

class ZkInformationPageTest : public zktest::InfoPageFixture {
protected:
    // The news centre as a user reaches it: the main screen, then its "资讯" tab.
    std::shared_ptr<ZkInformationPage> openCentre() {
        enterMain();
        tapTab(3);
        auto page = std::dynamic_pointer_cast<ZkInformationPage>(root->leftPresentedPage());
        if (!page) return nullptr;
        pumpUntil([&] { return page->containerView()->itemArray().size() == 13; });
        settleUi();  // the first article opens 0.1 s after the titles
        pumpUntil([&] { return page->detailWidget()->content().value_or("") != ""; });
        return page;
    }
    std::string firstTitle(const ZkInformationPage& page) {
        const auto& items = page.containerView()->itemArray();
        return items.empty() ? std::string() : items.front()->title();
    }
    void tapColumn(ZkInformationPage& page, const std::string& name) {
        for (const auto& b : page.titleBar()->buttons()) {
            if (b->titleForState(pf::ControlStateNormal) != name) continue;
            driver->tap(b);
            driver->runUntilIdle();
            return;
        }
        ADD_FAILURE() << "no column " << name;
    }
};

TEST_F(ZkInformationPageTest, TheMenuOpensTheCentreWithItsColumnsTheFirstTitlesAndTheFirstArticle) {
    auto page = openCentre();
    ASSERT_TRUE(page);
    std::vector<std::string> columns;
    for (const auto& b : page->titleBar()->buttons())
        columns.push_back(b->titleForState(pf::ControlStateNormal));
    EXPECT_EQ(columns, (std::vector<std::string>{"要闻", "市场", "研究", "公告"}));
    EXPECT_EQ(page->titleBar()->curIndex(), 0);
    EXPECT_EQ(page->level(), 1);  // the first column has no sub-columns: titles and article
    // 14 asked, 13 shown; the 14th only tells that a next page exists.
    const auto& items = page->containerView()->itemArray();
    ASSERT_EQ(items.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(items[i]->title(), fixtureTitle("101", i)) << i;
    EXPECT_TRUE(page->containerView()->willScrollToNextPage());
    EXPECT_FALSE(page->containerView()->willScrollToPrePage());
    EXPECT_EQ(page->containerView()->positionWithPages().at("0"), "13");
    // The first article shows by itself, its headline and date from the row.
    auto article = news().article(std::stoll(*items[0]->serialNO()));
    ASSERT_TRUE(article);
    EXPECT_EQ(page->detailWidget()->content(), article);
    EXPECT_EQ(page->detailWidget()->type(), 2);
    ASSERT_TRUE(page->detailWidget()->titleLabel());
    EXPECT_EQ(page->detailWidget()->titleLabel()->text(), items[0]->title());
    EXPECT_EQ(page->detailWidget()->txtContent()->text(), *article);
    EXPECT_FALSE(driver->findByText(items[1]->title()).empty());
    keepPicture("information-centre.png");
}

TEST_F(ZkInformationPageTest, PullsTurnThePagesForwardAndBackWithTheirPositionsKept) {
    auto page = openCentre();
    ASSERT_TRUE(page);
    auto list = page->containerView();
    const pf::Point middle = list->superview()->convertPoint_toView(list->center(), nullptr);
    const int total = news().titleCount("101");  // 36: pages of 13, 13 and 10

    pull(middle, -420);
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 1 && !list->gettingData(); }));
    EXPECT_EQ(firstTitle(*page), fixtureTitle("101", 13));
    EXPECT_EQ(list->positionWithPages().at("1"), "26");

    pull(middle, -420);
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 2 && !list->gettingData(); }));
    EXPECT_EQ(list->itemArray().size(), static_cast<size_t>(total - 26));
    EXPECT_EQ(firstTitle(*page), fixtureTitle("101", 26));
    // The last page: a pull up loads nothing more.
    EXPECT_FALSE(list->willScrollToNextPage());
    pull(middle, -420);
    settleUi();
    EXPECT_EQ(list->currentPage(), 2);

    // Back: page 1 is asked again from page 0's position.
    pull(middle, 420);
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 1 && !list->gettingData(); }));
    EXPECT_EQ(firstTitle(*page), fixtureTitle("101", 13));
    EXPECT_EQ(list->positionWithPages().count("2"), 0u);
    EXPECT_EQ(list->positionWithPages().at("0"), "13");

    // And page 0 from no position.
    pull(middle, 420);
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 0 && !list->gettingData(); }));
    EXPECT_EQ(firstTitle(*page), fixtureTitle("101", 0));
    EXPECT_FALSE(list->positonInfo().has_value());
    EXPECT_FALSE(list->willScrollToPrePage());
}

// The centre numbers its requests by kind, and its answers, told apart by those numbers, still
// reach it: the columns, a page of titles, the next page, an article.
TEST_F(ZkInformationPageTest, EachRequestCarriesTheEventIdOfItsKind) {
    recordRequests();
    auto page = openCentre();
    ASSERT_TRUE(page);
    auto list = page->containerView();
    const pf::Point middle = list->superview()->convertPoint_toView(list->center(), nullptr);
    pull(middle, -420);
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 1 && !list->gettingData(); }));
    EXPECT_EQ(firstTitle(*page), fixtureTitle("101", 13));
    ASSERT_TRUE(pumpUntil([&] { return page->detailWidget()->content().has_value(); }));
    struct Case {
        int32_t functionId;
        int32_t eventId;
        size_t atLeast;
    };
    const Case cases[] = {{20018, 100, 1}, {20526, 101, 2}, {20524, 102, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functionId);
        const auto ids = fixedEventIdsOf(100, c.functionId);
        EXPECT_GE(ids.size(), c.atLeast);
        for (int32_t id : ids) EXPECT_EQ(id, c.eventId);
    }
}

TEST_F(ZkInformationPageTest, ThePullHintsSpanTheListAndSayWhatAReleaseDoes) {
    auto page = openCentre();
    ASSERT_TRUE(page);
    auto list = page->containerView();
    const pf::Point middle = list->superview()->convertPoint_toView(list->center(), nullptr);
    const pf::Rect listOnScreen = list->convertRect_toView(list->bounds(), nullptr);
    struct Case {
        double dy;
        bool top;
        const char* text;
    };
    const Case cases[] = {
        {300, true, "已经是第一页"},
        {-420, false, "松开立即刷新数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const pf::Point to{middle.x, middle.y + c.dy};
        driver->dragAndHold(middle, to, 20);
        const auto& hint = c.top ? static_cast<const ZkTablePullHintView&>(*list->topView())
                                 : static_cast<const ZkTablePullHintView&>(*list->bottomView());
        EXPECT_EQ(hint.label()->text(), c.text);
        EXPECT_EQ(hint.label()->frame().width(), list->bounds().width());
        // The text is drawn inside the part of the list on screen.
        const pf::Rect label = hint.label()->convertRect_toView(hint.label()->bounds(), nullptr);
        EXPECT_GE(label.minY(), listOnScreen.minY());
        EXPECT_LE(label.maxY(), listOnScreen.maxY());
        EXPECT_GT(label.height(), 0);
        driver->lift(to);
        driver->advance(0.5);
    }
    ASSERT_TRUE(pumpUntil([&] { return list->currentPage() == 1 && !list->gettingData(); }));
}

TEST_F(ZkInformationPageTest, ATapOnATitleShowsItsArticleBesideTheList) {
    auto page = openCentre();
    ASSERT_TRUE(page);
    auto row = page->containerView()->itemArray()[4];
    auto cell = page->containerView()->cellForRowAtIndexPath({0, 4});
    ASSERT_TRUE(cell);
    driver->tap(cell);
    auto article = news().article(std::stoll(*row->serialNO()));
    ASSERT_TRUE(pumpUntil([&] { return page->detailWidget()->content() == article; }));
    EXPECT_EQ(page->detailWidget()->titleLabel()->text(), row->title());
    EXPECT_EQ(page->detailWidget()->date(), row->date());
    // The article view, its zoom bar with it, stands inside its page and so on the screen.
    window->layoutIfNeeded();
    const pf::Rect pageAt = page->convertRect_toView(page->bounds(), nullptr);
    const pf::Rect view =
        page->detailWidget()->convertRect_toView(page->detailWidget()->bounds(), nullptr);
    EXPECT_LE(view.maxY(), pageAt.maxY());
    for (const char* zoom : {"enlargefont", "reducefont"}) {
        auto button = driver->theByIdentifier(zoom);
        const pf::Rect at = button->convertRect_toView(button->bounds(), nullptr);
        EXPECT_LE(at.maxY(), pageAt.maxY()) << zoom;
        EXPECT_LE(at.maxY(), window->bounds().maxY()) << zoom;
    }
}

TEST_F(ZkInformationPageTest, AColumnWithSubColumnsShowsTheMenuAndOpensArticlesInTheArticlePage) {
    auto page = openCentre();
    ASSERT_TRUE(page);
    tapColumn(*page, "研究");
    EXPECT_EQ(page->level(), 3);
    // The first group starts expanded: its head, its two children, then the second head.
    std::vector<std::string> rows;
    for (const auto& node : page->treeView()->itemArray()) rows.push_back(node->serviceName());
    EXPECT_EQ(rows, (std::vector<std::string>{"行业研究", "金融地产", "科技制造", "公司研究"}));
    // 0.1 s later the group's first child is chosen and its titles listed.
    settleUi();
    ASSERT_TRUE(pumpUntil([&] {
        return !page->containerView()->itemArray().empty() &&
               firstTitle(*page) == fixtureTitle("10311", 0);
    }));
    EXPECT_EQ(page->containerView()->showStyle(), 1);
    EXPECT_EQ(page->containerView()->frame(), (pf::Rect{280, 58, 744, 630}));

    // Collapsing and expanding a head tells the page nothing; a child row lists its titles.
    auto head = page->treeView()->menuTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(head);
    driver->tap(head);
    EXPECT_EQ(page->treeView()->itemArray().size(), 2u);
    driver->tap(page->treeView()->menuTable()->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(page->treeView()->itemArray().size(), 4u);
    driver->tap(page->treeView()->menuTable()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(pumpUntil([&] { return firstTitle(*page) == fixtureTitle("10312", 0); }));

    // A title opens the article page as a pop-up, which fetches the text itself.
    auto item = page->containerView()->itemArray()[1];
    driver->tap(page->containerView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(pumpUntil([&] {
        auto it = root->componentsDic().find("infodetailpage");
        return it != root->componentsDic().end();
    }));
    auto detail =
        std::dynamic_pointer_cast<ZkInfoDetailPage>(root->componentsDic().at("infodetailpage"));
    ASSERT_TRUE(detail);
    auto article = news().article(std::stoll(*item->serialNO()));
    ASSERT_TRUE(pumpUntil([&] { return detail->detailWidget()->content() == article; }));
    EXPECT_EQ(detail->contentTitle(), item->title());
    EXPECT_EQ(detail->detailWidget()->type(), 1);
    EXPECT_EQ(detail->detailWidget()->dateLabel()->text(), item->date());
    EXPECT_TRUE(detail->window());
    keepPicture("article.png");
}

TEST_F(ZkInformationPageTest, WithoutANetworkTheCentreSaysSoAndAsksNothing) {
    enterMain();
    ZkNetworkController::terminateTCP();
    tapTab(3);
    auto page = std::dynamic_pointer_cast<ZkInformationPage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    settleUi();
    EXPECT_FALSE(driver->findByText(ZkInformationPage::kNoNetwork).empty());
    EXPECT_TRUE(page->titleBar()->buttons().empty());
}

}  // namespace

namespace {

class ZkInformationPageErrorTest : public zktest::InfoPageFixture {};

// The server's refusal is shown as its text; the page keeps what it had.
TEST_F(ZkInformationPageErrorTest, ARefusedCategoryRequestShowsTheServersText) {
    answer(100, 20018,
           [](const sim::Request&) { return sim::Answer::envelopeError(-1, "资讯服务暂停"); });
    enterMain();
    tapTab(3);
    auto page = std::dynamic_pointer_cast<ZkInformationPage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByText("资讯服务暂停").empty(); }));
    EXPECT_TRUE(page->titleBar()->buttons().empty());
    EXPECT_TRUE(page->containerView()->itemArray().empty());
}

}  // namespace
