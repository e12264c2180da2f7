// The home page's widgets on the main screen against the simulator: the my-stocks table, the
// shortcut bar with its settings page, the futures market buttons, the index ticker and the web
// page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "config/ZkRequirementsConfig.h"
#include "home/HomePageFixture.h"
#include "home/ZkColumnBar.h"
#include "home/ZkColumnBarTableView.h"
#include "home/ZkFuturesMarketView.h"
#include "home/ZkIndexMarqueeView.h"
#include "home/ZkSelfStockTableView.h"
#include "home/ZkTableStockCell.h"
#include "home/ZkWebPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Screen.h"
#include "quote/ZkFuturesMarketModels.h"

namespace {

// Adds readers to the home page fixture: the codes behind the table's rows, the stored shortcut
// text and the ids on the shortcut bar. Each keeps the order it finds, so one comparison checks
// membership and order together.
class ZkHomeWidgetsTest : public zktest::HomePageFixture {
protected:
    std::vector<std::string> rowCodes(const ZkSelfStockTableView& table) {
        std::vector<std::string> out;
        for (const auto& row : table.tableItemArray()) out.push_back(row->codeInfo()->getCode());
        return out;
    }
    // Reads what is stored, not what the bar shows. A missing key reads as an empty text, so the
    // two cannot be told apart here.
    static std::string shortcuts() {
        return ZkConfigration::readConfigTextWithKey(ZkColumnBar::kShortcutKey).value_or("");
    }
    // The cast is used without a null check, so the bar's views must be ZkColumnItem objects
    // throughout.
    static std::vector<std::string> barIds(const ZkColumnBar& bar) {
        std::vector<std::string> out;
        for (const auto& view : bar.views())
            out.push_back(std::dynamic_pointer_cast<ZkColumnItem>(view)->itemID());
        return out;
    }
};

TEST_F(ZkHomeWidgetsTest, MyStocksShowKnownCodesInOrderFollowPushesAndATapOpensTheList) {
    // The unknown code stands between two known ones, so the rows must close up over the gap and
    // still keep the list's order, which is not the order of the codes.
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600004", 0x1101),
                             ZkCodeInfo::initWithCode_AndType("NOSUCH", 0x1101),
                             ZkCodeInfo::initWithCode_AndType("600000", 0x1101)});
    auto page = showHome();
    ASSERT_TRUE(page);
    auto table = page->myStockView()->tableView();
    EXPECT_EQ(page->myStockView()->titleLabel()->text(), "我的自选");
    // The security the server does not know has no row.
    ASSERT_TRUE(pumpUntil([&] { return table->tableItemArray().size() == 2; }));
    EXPECT_EQ(rowCodes(*table), (std::vector<std::string>{"600004", "600000"}));
    // The tap further down finds its row by this name, so the test cannot go on until the name is
    // on screen.
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByText(nameOf("600000")).empty(); }));

    // A push refreshes the row in place.
    auto row = table->tableItemArray()[1];
    // A copy, taken before the price is changed, so the previous close used below is the one the
    // row started from.
    const auto security = *server->market().find(0x1101, "600000");
    // A tenth below the previous close: 1000 would become 900. The fall is what must turn the
    // row's button green.
    ASSERT_TRUE(
        server->market().setLatestForTesting(0x1101, "600000", security.quote.preClose * 9 / 10));
    // A push goes out at each check of the condition, so the test does not hang on a single push
    // reaching the row. The cell is tested before use because a row may have none.
    ASSERT_TRUE(pumpUntil([&] {
        server->pushNow();
        auto cell = row->cell();
        return cell && cell->buttonName() == "btn_green";
    }));

    // The row message gets a recorder of its own, because the fixture's recorder is expected to
    // hold the my-stocks message and nothing else. That one is emptied first, so that just the
    // tap's messages are compared.
    auto rows = std::make_shared<zktest::MessageRecorder>();
    ZkMessageCenter::registerListener_withEvent(rows, ZkSelfStockTableView::kMessageRow);
    messages->messages.clear();
    messages->numbers.clear();
    driver->tap(driver->theByText(nameOf("600000")));
    EXPECT_EQ(messages->numbers, std::vector<uint32_t>{ZkSelfStockTableView::kMessageMyStocks});
    ASSERT_EQ(rows->messages.size(), 1u);
    auto path = pf::IndexPathObject::of(
        rows->messages[0]->params().at(ZkSelfStockTableView::kParamIndexPath));
    ASSERT_TRUE(path);
    // The row is counted among the rows shown: 600000 is third in the stored list but second in
    // the table, hence 1 and not 2.
    EXPECT_EQ(path->row, 1);
}

TEST_F(ZkHomeWidgetsTest, AFuturesRowIsMeasuredAgainstThePushedSettlement) {
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("IF2503", 0x4501)});
    auto page = showHome();
    ASSERT_TRUE(page);
    auto table = page->myStockView()->tableView();
    ASSERT_TRUE(pumpUntil([&] { return table->tableItemArray().size() == 1; }));
    auto row = table->tableItemArray()[0];
    const auto security = *server->market().find(0x4501, "IF2503");
    // The settlement is there from the first load. Setting it to 1 afterwards spoils it on
    // purpose, so the value can come back only through a push.
    EXPECT_EQ(row->prevSettlement(), security.quote.preSettlement);
    // A push brings the settlement back, not only the price.
    row->setPrevSettlement(1);
    ASSERT_TRUE(pumpUntil([&] {
        server->pushNow();
        return row->prevSettlement() == security.quote.preSettlement;
    }));
    ASSERT_TRUE(row->cell());
    EXPECT_NE(row->cell()->upDownRateLabel()->text(), "--");
}

TEST_F(ZkHomeWidgetsTest, AStockAddedElsewhereReloadsTheTable) {
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600000", 0x1101)});
    auto page = showHome();
    ASSERT_TRUE(page);
    auto table = page->myStockView()->tableView();
    ASSERT_TRUE(pumpUntil([&] { return table->tableItemArray().size() == 1; }));
    // Nothing is called on the page or the table after this: the table has to notice the changed
    // list by itself. The new stock goes to the end.
    ASSERT_TRUE(ZkSysConfig::addMyStockWithCode_type("600004", 0x1101));
    ASSERT_TRUE(pumpUntil([&] { return table->tableItemArray().size() == 2; }));
    EXPECT_EQ(rowCodes(*table), (std::vector<std::string>{"600000", "600004"}));
}

TEST_F(ZkHomeWidgetsTest, TheAdvertOpensTheConfiguredPageAndAnyOtherValueNothing) {
    auto page = showHome();
    ASSERT_TRUE(page);
    // A null address means that the tap must send no message.
    struct Case {
        const char* value;
        const char* address;
    };
    const Case cases[] = {
        {"2,127.0.0.1:8080/advert,活动详情", "http://127.0.0.1:8080/advert"},
        {"2,https://127.0.0.1/a,活动详情", "https://127.0.0.1/a"},
        {"1,127.0.0.1/a,活动详情", nullptr},
        {"2,,活动详情", nullptr},
        {"2,127.0.0.1/a", nullptr},
    };
    // The page is shown once and the setting changed under it, so each tap must go by the value of
    // that moment and not by one kept from when the page was built.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        configure("advertisement", c.value);
        messages->messages.clear();
        driver->tap(page->adsView());
        if (!c.address) {
            EXPECT_TRUE(messages->messages.empty());
            continue;
        }
        // The message carries a finished page object and not just an address, so the address and
        // the title are read from the page itself.
        ASSERT_EQ(messages->messages.size(), 1u);
        EXPECT_EQ(messages->messages[0]->number, ZkAdvertisementWidgets::kMessageAddPage);
        auto web = messages->messages[0]->params().at("targetpage").asObjectOf<ZkWebPage>();
        ASSERT_TRUE(web);
        EXPECT_EQ(web->requestURL(), c.address);
        EXPECT_EQ(web->title().value_or(""), "活动详情");
    }
}

TEST_F(ZkHomeWidgetsTest, AnEmptyListShowsOneBlankRowThatATapIgnores) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto table = page->myStockView()->tableView();
    settle();
    EXPECT_TRUE(table->tableItemArray().empty());
    // The row count and the item array differ here: the table reports one row while there are no
    // items. Code that takes a row number as an index into the items must check the range first.
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    messages->numbers.clear();
    // The selection is handed straight to the table's delegate method for row 0, the row that has
    // no item behind it.
    table->tableView_didSelectRowAtIndexPath(*table,
                                             pf::IndexPath::indexPathForRow_inSection(0, 0));
    EXPECT_TRUE(messages->numbers.empty());
}

TEST_F(ZkHomeWidgetsTest, TheSettingsPageTicksAndUnticksTheBarFollowsAndTheChoiceIsStored) {
    // A blank after a comma, an id never listed and one not listed in this edition are dropped.
    ZkConfigration::writeConfigWithKey_WithValue(ZkColumnBar::kShortcutKey,
                                                 pf::Value(std::string("1-8, 1-7,2-3,")));
    auto page = showHome();
    ASSERT_TRUE(page);
    auto bar = page->columnBar();
    // The bar does not follow the stored order: 1-8 is stored first, yet 1-7 is shown first.
    EXPECT_EQ(barIds(*bar), (std::vector<std::string>{"1-7", "1-8"}));
    driver->tap(driver->theByIdentifier("shortcut-settings"));
    window->layoutIfNeeded();
    auto pages = driver->findByClass("ZkColumnBarTableView");
    ASSERT_EQ(pages.size(), 1u);
    auto settings = std::dynamic_pointer_cast<ZkColumnBarTableView>(pages[0]);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByText("快捷设置").empty(); }));
    // Finds a row by its id, as the settings list also holds items that are not on the bar, such
    // as 1-9. It gives -1 for an id that is not listed, and cellOf passes that on unchecked, so
    // ask only for listed ids.
    auto rowOf = [&](const std::string& id) {
        const auto& items = settings->tableItemArray();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->itemId() == id) return static_cast<int>(i);
        return -1;
    };
    // Scrolls to the row without animation and lays the window out before asking for its cell,
    // since a row off screen may have none. The cell is looked up anew at each call, so the tick
    // is read from the cell that stands there now.
    auto cellOf = [&](const std::string& id) {
        auto path = pf::IndexPath::indexPathForRow_inSection(rowOf(id), 0);
        settings->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
            path, pf::TableViewScrollPosition::None, false);
        window->layoutIfNeeded();
        return settings->tableView()->cellForRowAtIndexPath(path);
    };
    ASSERT_TRUE(cellOf("1-8"));
    EXPECT_EQ(cellOf("1-8")->accessoryType(), pf::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cellOf("1-9")->accessoryType(), pf::TableViewCellAccessoryType::None);

    // A tick adds the id at the end of the stored text, which closes with a comma. The same write
    // drops the blank and the 2-3 that were stored before.
    driver->tap(cellOf("1-9"));
    EXPECT_EQ(shortcuts(), "1-8,1-7,1-9,");
    EXPECT_EQ(barIds(*bar), (std::vector<std::string>{"1-7", "1-8", "1-9"}));
    EXPECT_EQ(cellOf("1-9")->accessoryType(), pf::TableViewCellAccessoryType::Checkmark);
    // Taking a tick away removes that one id and leaves the order of the others alone, both in
    // storage and on the bar.
    driver->tap(cellOf("1-7"));
    EXPECT_EQ(shortcuts(), "1-8,1-9,");
    EXPECT_EQ(barIds(*bar), (std::vector<std::string>{"1-8", "1-9"}));
    EXPECT_EQ(cellOf("1-7")->accessoryType(), pf::TableViewCellAccessoryType::None);

    // A shortcut opens its market page in the market tab.
    root->dismissPopViews();
    window->layoutIfNeeded();
    messages->messages.clear();
    driver->tap(driver->theByIdentifier("shortcut-1-9"));
    ASSERT_EQ(messages->messages.size(), 1u);
    const auto& m = messages->messages[0];
    EXPECT_EQ(m->number, ZkColumnBar::kMessageMarketPage);
    EXPECT_EQ(m->params().at("marketpagetype").asInteger(), 2);
    EXPECT_TRUE(m->params().at("targetpage").asObject());

    // A new bar, as the next start builds it, shows the stored choice in the desktop order.
    auto next = ZkColumnBar::initWithScreenNum_splitScreenNum({0, 0, 744, 40}, 8);
    // This bar is never put in the window; it takes its items from the stored text alone.
    EXPECT_EQ(barIds(*next), (std::vector<std::string>{"1-8", "1-9"}));
    // A bar 744 wide leaves 694 for its scroll view. Eight items to a width make each 86.75 wide,
    // so two need 173.5.
    EXPECT_DOUBLE_EQ(next->scrollView()->contentSize().width, 2 * 694.0 / 8);
}

TEST_F(ZkHomeWidgetsTest, OneFuturesButtonPerMarketOpensItsContractList) {
    auto model = ZkFuturesMarketModels::sharedManager();
    const auto& markets = model->getAllFutureaMarketList();
    ASSERT_FALSE(markets.empty());
    auto view = ZkFuturesMarketView::initWithFrame({290, 241, 724, 375});
    window->addSubview(view);
    EXPECT_EQ(view->markets().size(), markets.size());
    // Six buttons to a row, rounded up: 7 markets give (7 + 5) / 6 = 2 rows and a height of 2 + 68
    // * 2 = 138.
    const double rows = static_cast<double>((markets.size() + 5) / 6);
    EXPECT_DOUBLE_EQ(view->contentSize().height, 2 + 68 * rows);
    const auto& first = markets.front();
    // Records are kept by market name, and at() throws if the first market has none.
    const auto record = view->markets().at(first->marketName());
    messages->messages.clear();
    driver->tap(driver->theByText(first->marketName()));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0]->number, ZkFuturesMarketView::kMessageMarketPage);
    EXPECT_EQ(messages->messages[0]->params().at("marketpagetype").asInteger(),
              ZkFuturesMarketView::marketPageTypeOfConfigureID(record->configureID()));
    // The comparison above runs the same function on both sides and would also hold if it gave 0,
    // so 0 is ruled out here.
    EXPECT_NE(ZkFuturesMarketView::marketPageTypeOfConfigureID(record->configureID()), 0u);
    EXPECT_EQ(ZkFuturesMarketView::configureIDOfBourseName("大连商品交易所"), "2-4-3");
    // A name that matches no known exchange still gets an id, 2-4-4, and not an empty text.
    EXPECT_EQ(ZkFuturesMarketView::configureIDOfBourseName("别的交易所"), "2-4-4");
    view->removeFromSuperview();
}

TEST_F(ZkHomeWidgetsTest, TheIndexTickerRollsTwoLinesAtATimeWithPushedPrices) {
    // Six entries, of which three count. The empty one, the one without a code and the one without
    // a type are dropped, and the blanks inside " 4608 - 2A01" do not matter: it becomes item 1.
    configure("home_indexs", "4352-1A0001, 4608 - 2A01,,4352,-1B0300,4352-1B0300");
    auto ticker = ZkIndexMarqueeView::initWithFrame({854, 0, 170, 48});
    window->addSubview(ticker);
    ASSERT_EQ(ticker->itemArray().size(), 3u);
    ticker->sendRequest();
    // Waits for the name and for a push subscription, as the two need not arrive together.
    ASSERT_TRUE(pumpUntil([&] {
        return ticker->itemArray()[1]->stockName()->text() == nameOf("2A01") &&
               !server->pushSubscriptions().empty();
    }));
    EXPECT_NE(ticker->itemArray()[0]->price()->text(), "");
    ticker->beginRoll();
    // The focus moves on by two and wraps at three items: from 0 to 2, then 4 % 3 = 1, then 3 % 3
    // = 0, then 2 again. Each step of 4.01 seconds goes just past one roll.
    const int expected[] = {2, 1, 0, 2};
    for (int focus : expected) {
        driver->advance(4.01);
        EXPECT_EQ(ticker->focusIndex(), focus);
    }
    ticker->endRoll();
    // Long enough for two more rolls, so an unchanged focus shows that the timer has stopped.
    driver->advance(8.02);
    EXPECT_EQ(ticker->focusIndex(), 2);
    ticker->removeFromSuperview();
}

// A roll slides its lines by 48 points in two seconds: drawn a frame at a time, the ticker is
// drawn again only where it stands, and only when its lines have moved by a pixel, which at
// either scale is fewer frames than the animation's ticks; the lines stand exactly in place
// after it.
TEST_F(ZkHomeWidgetsTest, TheIndexTickerRollDrawsOnlyItselfAndOnlyForAPixelMoved) {
    const pf::Rect place{854, 0, 170, 48};
    // At scale 1 a pixel is a whole point, at scale 2 half a point, so the second pass may draw
    // about twice as many frames.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        pf::Screen::setScale(scale);
        auto ticker = ZkIndexMarqueeView::initWithFrame(place);
        window->addSubview(ticker);
        // A roll involves four lines: two that leave and two that take their place.
        ASSERT_GE(ticker->itemArray().size(), 4u);
        ticker->beginRoll();
        // Stops half a second short of the roll and draws what is pending, so that damage from
        // setting up is not counted as the roll's. The next half second brings the roll to its
        // start.
        driver->advance(ZkIndexMarqueeView::kRollPeriod - 0.5);
        window->snapshot();
        driver->advance(0.5);
        const auto third = ticker->itemArray()[2], fourth = ticker->itemArray()[3];
        // Pointers to the four lines are copied, so the same lines are followed whatever the
        // ticker does with its array during the roll.
        const std::vector<std::shared_ptr<ZkIndexMarqueeItemView>> lines(
            ticker->itemArray().begin(), ticker->itemArray().begin() + 4);
        auto places = [&] {
            std::vector<double> ys;
            for (const auto& line : lines) ys.push_back(line->frame().y());
            return ys;
        };
        int frames = 0;
        // Holds where the lines stood when last drawn. Movement is measured from there and not
        // from the last tick, because ticks without a redraw add up.
        std::vector<double> drawn = places();
        constexpr int kTicks = 60;
        // Two seconds at 60 ticks are 120 steps; the six extra ones let the animation end and its
        // last frame be drawn.
        for (int i = 0; i < kTicks * ZkIndexMarqueeView::kAnimationDuration + 6; ++i) {
            driver->advance(1.0 / kTicks);
            if (!window->isDirty()) continue;
            // A rectangle equals its intersection with the ticker's place only if it lies wholly
            // inside it.
            for (const pf::Rect& r : window->damagedRects()) {
                EXPECT_EQ(r.intersection(place), r) << r;
            }
            window->snapshot();
            ++frames;
            // Each frame after the first shows a line a pixel further on, or the lines in place.
            const std::vector<double> now = places();
            double moved = 0;
            // Lines move up, so the old y minus the new one is positive; the line that moved
            // furthest counts.
            for (size_t k = 0; k < now.size(); ++k) moved = std::max(moved, drawn[k] - now[k]);
            // The first tick is exempt, and so is the frame that puts the lines in place once the
            // animation is over, as its last step may be shorter than a pixel. The small allowance
            // absorbs rounding.
            if (i > 0 && pf::Animation::isAnimating(*third)) {
                EXPECT_GE(moved, 1 / scale - 1e-9) << i;
            }
            drawn = now;
        }
        EXPECT_EQ(third->frame(), pf::Rect(0, 2, place.width(), 24));
        EXPECT_EQ(fourth->frame(), pf::Rect(0, 22, place.width(), 24));
        EXPECT_EQ(ticker->focusIndex(), 2);
        // One frame for each pixel of the 48 points, plus two for the start and the end: at most
        // 50 at scale 1 and 98 at scale 2, both under the 120 ticks.
        EXPECT_LE(frames, static_cast<int>(48 * scale) + 2);
        EXPECT_LT(frames, kTicks * ZkIndexMarqueeView::kAnimationDuration);
        ticker->endRoll();
        ticker->removeFromSuperview();
        // Draws the window without the ticker, so the next scale does not start with this one's
        // damage.
        window->snapshot();
    }
    // The scale is set through a static call and outlives this test, so it is put back for those
    // that follow.
    pf::Screen::setScale(1);
}

TEST_F(ZkHomeWidgetsTest, TheWebPageLoadsOnceAndAgainOnlyForANewAddress) {
    pf::Value::Dictionary params;
    params["webUrl"] = pf::Value(std::string("about:blank"));
    auto page = ZkWebPage::createPage(pf::Value(params));
    // The parameters hold an address but no title, so the default title is used.
    EXPECT_EQ(page->title().value_or(""), ZkWebPage::kDefaultTitle);
    EXPECT_FALSE(page->contentLoaded());
    // Creating the page loads nothing; the load begins when the page is about to be displayed.
    page->componentWillDisplay();
    EXPECT_TRUE(page->contentLoaded());
    page->setRequestURL("about:blank");
    EXPECT_TRUE(page->contentLoaded());
    // A different address clears the loaded mark, whereas setting the same one again, as above,
    // leaves it.
    page->setRequestURL("about:other");
    EXPECT_FALSE(page->contentLoaded());
    auto empty = ZkWebPage::createPage({});
    // Without an address there is nothing to load, so the mark stays off even after display.
    empty->componentWillDisplay();
    EXPECT_FALSE(empty->contentLoaded());
}

}  // namespace

namespace {

// The web page shows in the left stack under its navigation bar, over the whole screen on a
// full-width tab and beside the split above the menu bar on the market tab: its buttons stay on
// the page there, centred under the web view.
TEST_F(ZkHomeWidgetsTest, TheWebPagesButtonsStayOnThePageAboveTheMenuBar) {
    ASSERT_TRUE(showHome());
    struct Case {
        int tab;
        pf::Size page;
    };
    // The navigation bar takes 44 points on both tabs and the menu bar another 49 on the market
    // tab, which leaves pages 644 and 595 high.
    const Case cases[] = {{0, {1024, 688 - 44}}, {1, {280, 688 - 49 - 44}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        tapTab(c.tab);
        auto page = ZkWebPage::createPage({});
        root->addPageToTop(page);
        window->layoutIfNeeded();
        ASSERT_EQ(root->leftPresentedPage(), page);
        ASSERT_EQ(page->frame().size, c.page);
        const pf::Rect web = page->webView()->frame();
        EXPECT_EQ(web.width(), c.page.width);
        // The lowest y a button may reach, in window coordinates: the window's lower edge or, if
        // the menu bar is showing, that bar's top.
        double bottom = window->bounds().maxY();
        if (!root->menuBar()->isHidden())
            bottom = root->menuBar()->convertRect_toView(root->menuBar()->bounds(), nullptr).y();
        for (const auto& button : {page->backBtn(), page->forwardBtn()}) {
            const pf::Rect inPage = button->frame();
            EXPECT_GE(inPage.y(), web.maxY());
            EXPECT_LE(inPage.maxY(), page->bounds().maxY());
            EXPECT_EQ(inPage.size, (pf::Size{50, 32}));
            // The checks above are in the page's own coordinates. This one converts to the
            // window's, where a page reaching under the menu bar would show up.
            EXPECT_LE(button->convertRect_toView(button->bounds(), nullptr).maxY(), bottom);
            EXPECT_NO_THROW(driver->tap(button));
        }
        // The buttons are 50 wide and keep 20 points either side of the centre. On the 280 wide
        // page, with its centre at 140, back runs from 70 to 120 and forward from 160 to 210.
        EXPECT_EQ(page->backBtn()->frame().x() + 70, c.page.width / 2);
        EXPECT_EQ(page->forwardBtn()->frame().x() - 20, c.page.width / 2);
    }
}

}  // namespace
