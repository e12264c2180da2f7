// The F10 page by message 2020, against the simulator's chapters of each security.
#include "info/ZkInfoF10Page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InfoPageFixture.h"
#include "config/ZkConfigration.h"
#include "frame/ZkMenuItemInfo.h"
#include "info/ZkInformationPage.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Stands in for the trade login, keeping what it was opened with.
class LoginSpy : public ZkViewPage {
public:
    static std::shared_ptr<LoginSpy> create(const pf::Value& params) {
        auto page = std::make_shared<LoginSpy>();
        page->params = params;
        last() = page;
        return page;
    }
    static std::shared_ptr<LoginSpy>& last() {
        static std::shared_ptr<LoginSpy> page;
        return page;
    }
    pf::Value params;
};
const ZkComponentClassRegistrar kLoginSpy("F10LoginSpy", "create:", &LoginSpy::create);

class ZkInfoF10PageTest : public zktest::InfoPageFixture {
protected:
    // Posts the message that opens the page and waits until an F10 page is presented on the right.
    // If one is there already, the wait ends at once and that same page is returned, perhaps still
    // with the old security's text, so callers must wait for the new content themselves. It
    // returns null if no page comes up.
    std::shared_ptr<ZkInfoF10Page> openF10(const std::string& code = "600000",
                                           int32_t type = 0x1101) {
        auto message = ZkMessage::create(2020);
        message->params()["basicInfo"] = pf::Value(std::static_pointer_cast<pf::Object>(
            ZkStockBasicInfo::initWithName_code_andType("浦发银行", code, type)));
        ZkMessageCenter::postMessage(message);
        pumpUntil([&] { return f10() != nullptr; });
        return f10();
    }
    // Null when nothing is presented on the right or when the page there is of another kind.
    std::shared_ptr<ZkInfoF10Page> f10() {
        return std::dynamic_pointer_cast<ZkInfoF10Page>(root->rightPresentedPage());
    }
    // From now on every chapter holds one title, article 901002.
    void answerChaptersOfOneTitle() {
        // Only the request for a chapter's titles is answered here; the article itself still comes
        // from the simulator's news. It must be set before the chapter is asked for, since it does
        // not change answers already given.
        answer(100, 20526, [](const sim::Request& r) {
            auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
            for (const char* c : {"vc_title", "l_send_date", "l_serial_no", "vc_position_str"})
                table->addStringColumn(c);
            table->appendRow();
            table->setStringValue_String("vc_title", "唯一一篇");
            table->setStringValue_String("l_send_date", "20261215");
            table->setStringValue_String("l_serial_no", "901002");
            table->setStringValue_String("vc_position_str", "2");
            return sim::Answer::withTable(table);
        });
    }
    // Chapter n is the piece of 4096 that starts at n * 4096, so chapter 2 starts at 8192. If the
    // fixture has no such text the result is "none", not an empty string: the callers compare it
    // with a view that may still be empty, and two empty strings would end their wait too early.
    std::string chapterText(const std::string& code, int chapter) {
        return news()
            .f10Content(code, "f10/" + code + ".dat", chapter * 4096, 4096)
            .value_or("none");
    }
};

TEST_F(ZkInfoF10PageTest, Message2020ShowsTheChaptersInTabsAndTheFirstChapter) {
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->dataSourceType());
    // The tabs are filled by the answer to the index request, after the page is already up, so
    // their names can only be read after this wait.
    ASSERT_TRUE(pumpUntil([&] { return page->secondMenu()->menuItemArray().size() == 16; }));
    std::vector<std::string> tabs;
    for (const auto& t : page->secondMenu()->menuItemArray()) tabs.push_back(t->name());
    EXPECT_EQ(tabs.front(), "公司概况");
    EXPECT_EQ(page->secondMenu()->selectedItemIndex(), 0);
    EXPECT_TRUE(page->secondMenu()->menuItemArray()[0]->isSelected());
    ASSERT_TRUE(pumpUntil(
        [&] { return page->detailWidget()->content().value_or("") == chapterText("600000", 0); }));
    // On this path a chapter is plain text, so the list of titles stays hidden and the text view
    // takes its place.
    EXPECT_TRUE(page->tableView()->isHidden());
    EXPECT_FALSE(page->detailWidget()->isHidden());
    EXPECT_TRUE(page->detailWidget()->dateLabel()->isHidden());  // the F10 form: text alone
    settleUi(0.6);                                               // the right-hand stack slides in
    keepPicture("f10.png");

    // Another tab: its chapter alone, the tab marked and the first unmarked.
    auto third = page->secondMenu()->menuItemArray()[2];
    driver->tap(third);
    ASSERT_TRUE(pumpUntil(
        [&] { return page->detailWidget()->content().value_or("") == chapterText("600000", 2); }));
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(page->secondMenu()->menuItemArray()[0]->isSelected());

    // A new security while the page is held replaces the chapters.
    openF10("000001", 0x1201);
    // The page was already presented, so opening it again returned without waiting. Only the first
    // chapter of the new security shows that the replacement is complete; the check after it
    // proves that no second page was made.
    ASSERT_TRUE(pumpUntil(
        [&] { return page->detailWidget()->content().value_or("") == chapterText("000001", 0); }));
    EXPECT_EQ(f10(), page);
}

TEST_F(ZkInfoF10PageTest, AFailedChapterOnlyClearsTheText) {
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    // The text must have arrived before the failure is set up. Otherwise the later wait for
    // missing content would be met at once, by a page that had not loaded yet.
    ASSERT_TRUE(pumpUntil([&] { return page->detailWidget()->content().has_value(); }));
    // Set after the first chapter has loaded, so it is the request of the next tap that fails.
    answer(104, 502, [](const sim::Request&) { return sim::Answer::envelopeError(-102, "超时"); });
    driver->tap(page->secondMenu()->menuItemArray()[1]);
    // A failure leaves the content without a value, which is not the same as an empty text.
    ASSERT_TRUE(pumpUntil([&] { return !page->detailWidget()->content().has_value(); }));
    EXPECT_EQ(page->secondMenu()->menuItemArray().size(), 16u);
    EXPECT_TRUE(page->tableView()->isHidden());
}

TEST_F(ZkInfoF10PageTest, TheMenuGoesToTheTrendOrTheKLineOfTheSecurity) {
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    for (uint32_t id : {ZkInfoF10Page::kMenuTrend, ZkInfoF10Page::kMenuKline}) {
        // Cleared in each round so that the wait below ends on the message of this click. The
        // recorder keeps 2016 and does not forward it, so the F10 page is not left and can be used
        // for the second round.
        messages->messages.clear();
        page->menuBar_clickedWithMenuID(nullptr, id);
        ASSERT_TRUE(pumpUntil([&] { return !messages->messages.empty(); }));
        auto m = messages->messages.back();
        EXPECT_EQ(m->number, 2016u);
        // The comparison turns into 1 for the K-line entry and 0 for the trend entry, which are
        // the two expected targets.
        EXPECT_EQ(m->params().at("page_target").asInteger(), id == ZkInfoF10Page::kMenuKline);
        EXPECT_EQ(m->params().at("basicInfo").asObjectOf<ZkStockBasicInfo>()->code(), "600000");
    }
    std::vector<std::string> titles;
    const auto menus = page->menuSource();
    ASSERT_TRUE(menus);
    for (const auto& m : *menus) titles.push_back(m->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"分时", "k线", "闪买", "闪卖"}));
}

TEST_F(ZkInfoF10PageTest, FromTheInformationServiceTheChaptersAreTheThreeLetterSites) {
    struct Case {
        int32_t type;
        const char* site;
    };
    // The last two digits do not settle the site alone: 0x1104 gives FB while 0x2104 gives FA.
    for (const auto& c : {Case{0x1101, "FA"}, Case{0x1104, "FB"}, Case{0x1108, "FB"},
                          Case{0x1109, "FB"}, Case{0x2104, "FA"}}) {
        EXPECT_EQ(ZkInfoF10Page::serviceSiteForType(c.type), c.site) << c.type;
    }
    // Written before the page is opened, so that its first requests already go to the information
    // service. The check of dataSourceType below confirms that the page took it up.
    ZkConfigration::writeRtMemoryWithKey_WithValue("f10_source_from_database", "true");
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->dataSourceType());
    ASSERT_TRUE(pumpUntil([&] { return page->secondMenu()->menuItemArray().size() == 3; }));
    std::vector<std::string> tabs;
    for (const auto& t : page->secondMenu()->menuItemArray()) tabs.push_back(t->name());
    EXPECT_EQ(tabs, (std::vector<std::string>{"公司资讯", "财务报道", "公司公告"}));
    // A chapter of many titles lists 13 of them, each for the security.
    ASSERT_TRUE(pumpUntil([&] { return page->tableView()->itemArray().size() == 13; }));
    EXPECT_FALSE(page->tableView()->isHidden());
    EXPECT_TRUE(page->detailWidget()->isHidden());
    // rfind with position 0 can match only at the start, so this asks whether the title begins
    // with the security's code and a blank.
    EXPECT_EQ(page->tableView()->itemArray()[0]->title().rfind("600000 ", 0), 0u);
    driver->tap(page->secondMenu()->menuItemArray()[2]);
    ASSERT_TRUE(pumpUntil([&] { return page->serverNO() == "903"; }));
    // The service number can change before the new titles arrive, so a second wait looks at the
    // titles themselves. The check for an empty list guards the access to the first row while the
    // list is being replaced.
    ASSERT_TRUE(pumpUntil([&] {
        return !page->tableView()->itemArray().empty() &&
               page->tableView()->itemArray()[0]->title().find("公告") != std::string::npos;
    }));
}

TEST_F(ZkInfoF10PageTest, AWidePageLaysTheTabsOutWideAndAOneTitleChapterShowsItsArticle) {
    // Made directly from parameters, without the message or the root controller, so the layout can
    // be tested at a width of the test's choosing. Without the security in the parameters no page
    // is made, as the next check shows.
    auto page = std::dynamic_pointer_cast<ZkInfoF10Page>(
        ZkInfoF10Page::createInfoF10Page(pf::Value::Dictionary{
            {"basicInfo", pf::Value(std::static_pointer_cast<pf::Object>(
                              ZkStockBasicInfo::initWithCode_andType("600000", 0x1101)))}}));
    ASSERT_TRUE(page);
    EXPECT_FALSE(ZkInfoF10Page::createInfoF10Page(pf::Value::Dictionary{}));
    page->setFrame({0, 0, 1024, 639});
    EXPECT_EQ(page->secondMenu()->pageWidth(), 1024);
    EXPECT_EQ(page->secondMenu()->frame().width(), 1024);
    // The list and the text view have the same frame below the tabs, because the page shows one or
    // the other.
    EXPECT_EQ(page->tableView()->frame(), (pf::Rect{0, 70, 1024, 580}));
    EXPECT_EQ(page->detailWidget()->frame(), (pf::Rect{0, 70, 1024, 580}));

    // The information path with a chapter of one title: its article at once, no list.
    ZkConfigration::writeRtMemoryWithKey_WithValue("f10_source_from_database", "true");
    // Set before the page opens: the titles of the first chapter are asked for without any tap.
    answerChaptersOfOneTitle();
    enterMain();
    tapTab(1);
    auto shown = openF10();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(pumpUntil([&] { return shown->content() == news().article(901002); }));
    EXPECT_TRUE(shown->tableView()->isHidden());
    EXPECT_FALSE(shown->detailWidget()->isHidden());
    EXPECT_EQ(shown->detailWidget()->content(), news().article(901002));
}

// The F10 page numbers its requests by kind, and its answers still reach it: on the access
// path the index and its chapters; on the information path the chapters, a chapter's titles and
// the article of a chapter of one title (the chapters' request keeps the id it was numbered with).
TEST_F(ZkInfoF10PageTest, EachRequestCarriesTheEventIdOfItsKind) {
    // Recording starts before the page opens, or the index request would be missing from the log.
    recordRequests();
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->secondMenu()->menuItemArray().size() == 16; }));
    driver->tap(page->secondMenu()->menuItemArray()[2]);
    ASSERT_TRUE(pumpUntil(
        [&] { return page->detailWidget()->content().value_or("") == chapterText("600000", 2); }));
    struct Case {
        int32_t subSystemNo, functionId;
        int32_t eventId;
        size_t count;
    };
    // The index is asked for once under id 100. Chapters are asked for twice under 101: the first
    // when the page opens and the third after the tap.
    const Case access[] = {{104, 501, 100, 1}, {104, 502, 101, 2}};
    for (const Case& c : access) {
        SCOPED_TRACE(c.functionId);
        // The vector is built from a count and a value, so the chapter case expects {101, 101}. An
        // extra request or a different id makes the comparison fail.
        EXPECT_EQ(eventIdsOf(c.subSystemNo, c.functionId),
                  std::vector<int32_t>(c.count, c.eventId));
    }
}

TEST_F(ZkInfoF10PageTest, OnTheInformationPathEachRequestCarriesTheEventIdOfItsKind) {
    recordRequests();
    ZkConfigration::writeRtMemoryWithKey_WithValue("f10_source_from_database", "true");
    enterMain();
    tapTab(1);
    auto page = openF10();
    ASSERT_TRUE(page);
    // Waits for the full list of the first chapter before the answer is replaced. Replaced sooner,
    // the first chapter could also come back with one title and ask for an article of its own.
    ASSERT_TRUE(pumpUntil([&] { return page->tableView()->itemArray().size() == 13; }));
    // A chapter of one title next: its article is asked for at once.
    answerChaptersOfOneTitle();
    driver->tap(page->secondMenu()->menuItemArray()[1]);
    ASSERT_TRUE(pumpUntil([&] { return page->content() == news().article(901002); }));
    // The category request has a numbered id, so it is looked up among all ids and checked against
    // the lower bound. The exact number depends on what was asked before.
    const auto categories = eventIdsOf(100, 20018);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_GE(categories[0], ZkNetEvent::kFirstEventId);
    // One request for the first chapter and one for the tapped chapter, both under 201. Requests
    // under numbered ids are left out, since other parts of the main screen may ask the same
    // functions.
    EXPECT_EQ(fixedEventIdsOf(100, 20526), (std::vector<int32_t>{201, 201}));
    EXPECT_EQ(fixedEventIdsOf(100, 20524), (std::vector<int32_t>{202}));
}

// Both pages load at once: each gets its own answers, though both ask the same kinds of thing.
TEST_F(ZkInfoF10PageTest, TheCentreAndTheF10PageLoadingTogetherEachGetTheirOwnAnswers) {
    enterMain();
    tapTab(3);
    auto centre = std::dynamic_pointer_cast<ZkInformationPage>(root->leftPresentedPage());
    ASSERT_TRUE(centre);
    auto page = openF10();
    ASSERT_TRUE(page);
    // The three conditions are checked in one wait because the answers may come in any order. An
    // answer delivered to the wrong page would leave one of the counts (4 buttons, 16 chapters, 13
    // titles) unreached and the wait would fail.
    ASSERT_TRUE(pumpUntil([&] {
        return centre->titleBar()->buttons().size() == 4 &&
               page->secondMenu()->menuItemArray().size() == 16 &&
               centre->containerView()->itemArray().size() == 13;
    }));
}

}  // namespace
