// The message centre as the main screen's notice button opens it, against the simulator's
// notices on the manual clock: notices by day, one shown, pages turned by pulling, and only the
// registered user's notices, shown as plain text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ServicePagesFixture.h"
#include "info/ZkHelpPage.h"
#include "net/ZkNetworkController.h"
#include "platform/gfx/Graphics.h"
#include "service/ZkInfoCenterPage.h"
#include "sim/handlers/notices.h"
#include "sim/server/Faults.h"
#include "sim/server/Handlers.h"

namespace {

using zkservicetest::ServicePagesFixture;

class ZkInfoCenterPageTest : public ServicePagesFixture {
protected:
    std::shared_ptr<ZkInfoCenterPage> openCentre() {
        enableMessageCentre();
        enterMain();
        driver->tap(driver->theByIdentifier("notices"));
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return popped<ZkInfoCenterPage>();
    }
    // Until the detail view shows a text.
    bool waitForText(const std::shared_ptr<ZkInfoCenterPage>& page, const std::string& text) {
        return pumpUntil([&] { return page->detailView()->contentLabel()->text() == text; });
    }
    static std::vector<std::string> titlesOf(const ZkInfoListView& list) {
        std::vector<std::string> out;
        for (const auto& day : list.sections())
            for (const auto& notice : day) out.push_back(notice->title());
        return out;
    }
    bool waitForFirstTitle(const std::shared_ptr<ZkInfoCenterPage>& page,
                           const std::string& title) {
        return pumpUntil([&] {
            auto titles = titlesOf(*page->infoListView());
            return !titles.empty() && titles.front() == title;
        });
    }
    // A pull of the list by dy points (down > 0), held there: what the hints say then; then
    // released so that it bounces.
    std::pair<std::string, std::string> pull(const std::shared_ptr<ZkInfoCenterPage>& page,
                                             double dy) {
        auto list = page->infoListView();
        const pf::Point centre = list->convertPoint_toView(
            {list->bounds().width() / 2, list->bounds().height() / 2}, nullptr);
        const pf::Point to{centre.x, centre.y + dy};
        driver->dragAndHold(centre, to, 20);
        std::pair<std::string, std::string> held{list->topView()->textLabel()->text(),
                                                 list->bottomView()->textLabel()->text()};
        driver->lift(to);
        // The bounce back to the edge runs out.
        driver->advance(0.5);
        return held;
    }
    std::vector<std::string> positionsAsked() {
        std::vector<std::string> out;
        for (const auto& line : requestsOf("52808")) {
            auto at = line.find("vc_position_str=");
            if (at == std::string::npos) continue;
            at += std::string("vc_position_str=").size();
            auto end = line.find_first_of(",;] ", at);
            out.push_back(line.substr(at, end - at));
        }
        return out;
    }
    const std::vector<sim::Notice> mine = sim::noticesOf(zkservicetest::kUser);
};

TEST_F(ZkInfoCenterPageTest, TheCentreListsTheUsersNoticesByDayAndShowsTheNewest) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title().value_or(""), "消息中心");
    ASSERT_TRUE(waitForText(page, mine[0].content));
    auto list = page->infoListView();
    // Nine notices, three a day, newest first.
    ASSERT_EQ(list->sections().size(), 3u);
    std::vector<std::string> expected;
    for (size_t i = 0; i < 9; ++i) expected.push_back(mine[i].title);
    EXPECT_EQ(titlesOf(*list), expected);
    EXPECT_EQ(list->tableView()->numberOfSections(), 3);
    EXPECT_EQ(list->sections()[0].front()->date(), "2026/12/15");
    EXPECT_EQ(list->sections()[1].front()->date(), "2026/12/14");
    // A one-digit hour is read and shown with two digits.
    EXPECT_EQ(list->sections()[0][2]->time().substr(0, 3), "09:");
    EXPECT_EQ(page->detailView()->titleLabel()->text(), mine[0].title);
    // Room for a line of the title in its own font, or it would show nothing.
    EXPECT_GE(page->detailView()->titleLabel()->frame().height(), 17);
    EXPECT_EQ(page->detailView()->dateLabel()->text(), "2026/12/15");
    EXPECT_FALSE(list->pageUpEnable());
    EXPECT_TRUE(list->pageDownEnable());

    // A tap on another notice shows it.
    driver->tap(list->tableView()->cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(waitForText(page, mine[4].content));
    EXPECT_EQ(page->detailView()->titleLabel()->text(), mine[4].title);
    // The number asked for is the registered user's own.
    for (const auto& line : requestsOf("52808"))
        EXPECT_NE(line.find(zkservicetest::kUser), std::string::npos) << line;
}

TEST_F(ZkInfoCenterPageTest, PullsTurnThePagesToBothEndsAndBack) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFirstTitle(page, mine[0].title));
    auto list = page->infoListView();
    // The hints span the list as it is laid out, their texts inside it, also once it narrows.
    const pf::Rect laidOut = list->frame();
    for (double width : {laidOut.width(), 180.0}) {
        list->setFrame({laidOut.x(), laidOut.y(), width, laidOut.height()});
        for (const auto& hint : {list->topView(), list->bottomView()}) {
            EXPECT_EQ(hint->frame().width(), width);
            EXPECT_GE(hint->textLabel()->frame().x(), 0) << width;
            EXPECT_LE(hint->textLabel()->frame().maxX(), width) << width;
        }
    }
    list->setFrame(laidOut);

    // At the first page a pull down asks for nothing.
    EXPECT_EQ(pull(page, 300).first, "已经是第一页");
    settleUi();
    EXPECT_EQ(positionsAsked(), (std::vector<std::string>{"0"}));

    EXPECT_EQ(pull(page, -300).second, "松开立即刷新数据");
    ASSERT_TRUE(waitForFirstTitle(page, mine[9].title));
    EXPECT_TRUE(list->pageUpEnable());
    EXPECT_TRUE(list->pageDownEnable());
    pull(page, -300);
    ASSERT_TRUE(waitForFirstTitle(page, mine[18].title));
    EXPECT_EQ(titlesOf(*list).size(), 2u);
    EXPECT_FALSE(list->pageDownEnable());
    // The last page: a pull up says so and asks for nothing.
    EXPECT_EQ(pull(page, -300).second, "已经是最后一页");
    settleUi();

    EXPECT_EQ(pull(page, 300).first, "松开立即刷新数据");
    ASSERT_TRUE(waitForFirstTitle(page, mine[9].title));
    EXPECT_EQ(positionsAsked(), (std::vector<std::string>{"0", "9", "18", "9"}));
    EXPECT_EQ(page->page(), 1);
    EXPECT_FALSE(list->inControl());
}

TEST_F(ZkInfoCenterPageTest, TheLastNoticeOfAFullPageCanBeScrolledIntoViewAndPulledPast) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFirstTitle(page, mine[0].title));
    auto list = page->infoListView();
    const double rows = list->tableView()->contentSize().height;
    const double shown = list->bounds().height();
    // Nine notices under three day headers take more than the list's height.
    ASSERT_GT(rows, shown);
    const pf::Point centre =
        list->convertPoint_toView({list->bounds().width() / 2, shown / 2}, nullptr);
    driver->drag(centre, {centre.x, centre.y - (rows - shown) - 20}, 20);
    // Whatever bounce the release starts has run out.
    driver->advance(2);
    auto ninth =
        std::dynamic_pointer_cast<ZkInfoListCell>(list->tableView()->cellForRowAtIndexPath({2, 2}));
    ASSERT_TRUE(ninth);
    EXPECT_EQ(ninth->titleLabel()->text(), mine[8].title);
    const pf::Rect inList = ninth->convertRect_toView(ninth->bounds(), list.get());
    EXPECT_GE(inList.minY(), 0);
    EXPECT_LE(inList.maxY(), shown);
    EXPECT_EQ(positionsAsked(), (std::vector<std::string>{"0"}));
    // From the last row a pull up still turns the page.
    EXPECT_EQ(pull(page, -300).second, "松开立即刷新数据");
    ASSERT_TRUE(waitForFirstTitle(page, mine[9].title));
}

TEST_F(ZkInfoCenterPageTest, AShortNoticeOrOneOfShortLinesShowsAllOfItsText) {
    auto detail = ZkInfoDetailView::initWithFrame({0, 0, 844, 688});
    const double W = 844 - 40;
    auto whole = [&](const pf::Label& label) {
        return pf::textmetrics::sizeWithFont_constrainedToSize(label.text(), label.font(), {W, 0},
                                                               pf::LineBreakMode::WordWrap)
            .height;
    };
    struct Case {
        const char* title;
        const char* content;
    };
    const Case cases[] = {
        {"通知", "请查收。"},
        {"系统维护", "尊敬的用户：\n本周六维护。\n届时暂停交易。\n感谢支持。"},
        {"A", "OK"},
        {mine[4].title.c_str(), mine[4].content.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ZkInfoDetailItem item;
        item.title = c.title;
        item.date = "2026/12/15";
        item.content = c.content;
        detail->setDetail(item);
        for (const auto& label : {detail->titleLabel(), detail->contentLabel()}) {
            EXPECT_GT(label->frame().height(), 0);
            EXPECT_EQ(label->frame().height(), whole(*label));
        }
        EXPECT_GE(detail->contentView()->contentSize().height,
                  detail->contentLabel()->frame().maxY());
    }
}

TEST_F(ZkInfoCenterPageTest, ANoticesTextIsShownAsTextNeverAsMarkup) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFirstTitle(page, mine[0].title));
    // The third notice of the first day warns with a link and a script in its text.
    ASSERT_NE(mine[2].content.find("<script>"), std::string::npos);
    driver->tap(page->infoListView()->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(waitForText(page, mine[2].content));
    EXPECT_TRUE(driver->findByClass("WebView").empty());
    EXPECT_FALSE(driver->findByTextContaining("<script>alert('x')</script>").empty());
}

TEST_F(ZkInfoCenterPageTest, WithoutARegisteredUserNoOnesNoticesAreAskedFor) {
    for (const char* state : {"", "unknown"}) {
        SCOPED_TRACE(state);
        if (*state) registerUser(state);
        const size_t before = requestsOf("52808").size();
        auto page = ZkInfoCenterPage::createInfoCenterPage(pf::Value());
        page->componentDidDisplay();
        pumpUntil([&] { return requestsOf("52808").size() > before; });
        settleUi();
        ASSERT_GT(requestsOf("52808").size(), before);
        EXPECT_EQ(requestsOf("52808").back().find("vc_mobile_tel"), std::string::npos)
            << requestsOf("52808").back();
        EXPECT_TRUE(titlesOf(*page->infoListView()).empty());
    }
}

TEST_F(ZkInfoCenterPageTest, AListAskedForAnotherUserIsNotShownToTheUserNowRegistered) {
    registerUser(zkservicetest::kOtherUser);
    auto page = ZkInfoCenterPage::createInfoCenterPage(pf::Value());
    page->componentDidDisplay();
    // The registration changes while the answer is on its way.
    registerUser(zkservicetest::kUser);
    pumpUntil([&] { return !requestsOf("52808").empty(); });
    settleUi();
    EXPECT_TRUE(titlesOf(*page->infoListView()).empty());
}

TEST_F(ZkInfoCenterPageTest, AnswersOfPagesSentTogetherReachTheirOwnPages) {
    registerUser(zkservicetest::kUser);
    // The help page asks for the version and the centre for its list at the same time.
    auto help = ZkHelpPage::createHelpPage(pf::Value());
    help->view();
    auto centre = ZkInfoCenterPage::createInfoCenterPage(pf::Value());
    help->componentDidDisplay();
    centre->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] {
        return !titlesOf(*centre->infoListView()).empty() &&
               help->about()->orvoVersionlabel()->text() == sim::kAccessVersion;
    }));
    EXPECT_EQ(titlesOf(*centre->infoListView()).front(), mine[0].title);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

TEST_F(ZkInfoCenterPageTest, ALateTextOfAnEarlierChoiceDoesNotReplaceTheNoticeChosenSince) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForText(page, mine[0].content));
    // The text of the next notice chosen is slow to come; another is chosen meanwhile.
    server->faults().set(101, 52811, sim::Fault::delay(0.3).once());
    auto table = page->infoListView()->tableView();
    driver->tap(table->cellForRowAtIndexPath({0, 1}));
    driver->tap(table->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(waitForText(page, mine[2].content));
    // Long enough for the slow answer to have come.
    zktest::pumpMainLoop(
        [&] {
            driver->runUntilIdle();
            return false;
        },
        0.6);
    EXPECT_EQ(page->detailView()->contentLabel()->text(), mine[2].content);
    EXPECT_EQ(page->detailView()->titleLabel()->text(), mine[2].title);
}

// The list requests go out with the event id 100 and the content requests with 200, every one,
// whether a page is turned or another notice chosen, and the answers come back to the page.
TEST_F(ZkInfoCenterPageTest, TheListAndContentRequestsCarryTheirFixedEventIds) {
    registerUser(zkservicetest::kUser);
    auto page = openCentre();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForText(page, mine[0].content));
    auto table = page->infoListView()->tableView();
    driver->tap(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(waitForText(page, mine[1].content));
    struct Case {
        const char* function;
        const char* event;
        size_t atLeast;
    };
    const Case cases[] = {{"101/52808", " event=100 ", 1}, {"101/52811", " event=200 ", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const auto lines = requestsOf(c.function);
        EXPECT_GE(lines.size(), c.atLeast);
        for (const auto& line : lines) EXPECT_NE(line.find(c.event), std::string::npos) << line;
    }
    EXPECT_EQ(page->detailView()->titleLabel()->text(), mine[1].title);
}

}  // namespace
