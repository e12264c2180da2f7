// My stocks against the simulator: the user's list in its own order, edits saved at once and read
// back by a fresh store, and the list copied to the access service and back.
#include "quotelist/ZkMyStockPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "QuoteListPageFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkCacheContentView.h"
#include "frame/ZkPopPageView.h"
#include "info/ZkInfoF10Page.h"
#include "net/ZkNetworkController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "service/ZkActiveUserPage.h"

namespace {

// Fixture for the my-stock page. The helpers turn lists, table rows and store contents into the
// same "type-code" strings, so one expected vector checks both securities and order. Most page
// tests start from showTwoRows(), change something through the page, the store or the simulator,
// then pump until the result shows.
class ZkMyStockPageTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        // The settings store is static and outlives a test, so it is reset before the base fixture
        // starts and again after that fixture has been torn down.
        ZkSysConfig::resetForTesting();
        QuoteListPageFixture::SetUp();
    }
    void TearDown() override {
        // Alerts are reached through a static call, so one left open here would be found by
        // alertText() in the next test.
        pf::AlertView::discardAllForTesting();
        QuoteListPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    // Keeps the order given. The pairs name the type first, while initWithCode_AndType takes the
    // code first.
    static ZkQuoteListPage::CodeList list(std::vector<std::pair<int16_t, std::string>> codes) {
        ZkQuoteListPage::CodeList out;
        for (auto& [type, code] : codes)
            out.push_back(ZkCodeInfo::initWithCode_AndType(code, type));
        return out;
    }
    // Writes the type in decimal, so 0x1101 with 600000 becomes "4353-600000". With the type in
    // the text, the same code under two types compares as different.
    static std::vector<std::string> codes(const ZkQuoteListPage::CodeList& l) {
        std::vector<std::string> out;
        for (const auto& c : l)
            out.push_back(std::to_string(c->getCodeType()) + "-" + c->getCode());
        return out;
    }
    // Reads the page's data source, not the drawn cells, so it tells what the page holds even
    // while the table shows something older.
    static std::vector<std::string> rows(const ZkMyStockPage& page) {
        ZkQuoteListPage::CodeList l;
        for (const auto& row : page.tableDataSource()) l.push_back(row->codeInfo());
        return codes(l);
    }
    // Gives an empty text while no alert is visible, which lets tests poll it inside pumpUntil
    // without checking for null.
    std::string alertText() {
        auto alert = pf::AlertView::visibleAlert();
        return alert ? alert->message() : std::string();
    }
    // What the left part of the table shows, row by row.
    std::string leftCellsText() {
        std::string out;
        // Matches each texts=[...] part of a cell's dump up to the first closing bracket, so
        // frames and other attributes in the dump do not affect the comparison.
        static const std::regex texts(R"(texts=\[[^\]]*\])");
        for (const auto& cell : driver->findByClass("ZkLeftStockTableCell")) {
            const std::string tree = pf::UiDriver::dumpTree(*cell);
            for (std::sregex_iterator it(tree.begin(), tree.end(), texts), end; it != end; ++it)
                out += it->str() + "\n";
        }
        return out;
    }
    // One price per row in row order; comparing two such vectors shows a change in any row.
    static std::vector<int32_t> prices(const ZkMyStockPage& page) {
        std::vector<int32_t> out;
        for (const auto& row : page.tableDataSource()) out.push_back(row->newPrice());
        return out;
    }
    // Shown with two rows, nothing opened, subscribed to pushes.
    std::shared_ptr<ZkMyStockPage> showTwoRows() {
        // The list is stored before the page is shown, so the page's first read already finds both
        // rows: 600000 at row 0 and the index 1A0001 at row 1.
        ZkSysConfig::setMyStock(list({{0x1101, "600000"}, {0x1100, "1A0001"}}));
        ZkSysConfig::saveMyStock();
        auto page =
            showPage<ZkMyStockPage>("mystockpage", pf::Value::Dictionary{{"autoSelect", "false"}});
        if (!page) return nullptr;
        // Waits for the rows and the push subscription. On a timeout it returns null instead of
        // asserting, because gtest's ASSERT macros need a function returning void; callers assert
        // the pointer.
        if (!pumpUntil([&] {
                return page->tableDataSource().size() == 2 && !server->pushSubscriptions().empty();
            }))
            return nullptr;
        return page;
    }
    // Enters edit mode through the visible button, so the header's own wiring is exercised. A
    // failed ASSERT here leaves this helper but not the calling test.
    void tapEdit(ZkMyStockPage& page) {
        auto edit = driver->theByText("编辑");
        ASSERT_TRUE(edit) << driver->dumpTree();
        driver->tap(edit);
        ASSERT_TRUE(page.stockTableView()->bEditStyle());
    }
    // Done by its button, which calls back after its delay; Cancel as the table calls it.
    void endEditing(ZkMyStockPage& page, bool done) {
        if (done) {
            auto finish = driver->theByText("完成");
            ASSERT_TRUE(finish) << driver->dumpTree();
            driver->tap(finish);
            // Moves the driver's clock past the button's delay, so its callback has run before the
            // caller looks at the page.
            driver->advance(0.35);
        } else {
            auto& header = *page.stockTableView()->headerView()->leftHeaderView();
            // The order matters: the page is asked first, then the table leaves edit mode, and the
            // page is told of the click after the delay.
            ASSERT_TRUE(page.willClickCancelEditButtonInTableHeaderView(header));
            page.stockTableView()->exitEditStype();
            driver->advance(0.35);
            page.didClickedCancelEditButtonInTableHeaderView(header);
        }
    }
};

// Eleven digits are taken as they are; ten digits, twelve digits and an empty text all fall back
// to the device id.
TEST_F(ZkMyStockPageTest, TheCustomerNumberIsAnElevenDigitTelephoneOrElseTheDevice) {
    pf::UserDefaults::standard().setObject("deviceId", pf::Value("device-7"));
    struct Case {
        const char* phone;
        const char* expected;
    };
    for (const Case& c : {Case{"13800138000", "13800138000"}, Case{"1380013800", "device-7"},
                          Case{"138001380001", "device-7"}, Case{"", "device-7"}}) {
        ZkConfigration::writeRtMemoryWithKey_WithValue("user_telephone", pf::Value(c.phone));
        EXPECT_EQ(ZkMyStockPage::customerNo(), c.expected) << c.phone;
    }
    // The upload text is the decimal type, a dash and the code, joined by commas with none at the
    // end. An empty list gives an empty text.
    EXPECT_EQ(ZkMyStockPage::uploadCodeText(list({{4353, "600000"}, {4609, "000001"}})),
              "4353-600000,4609-000001");
    EXPECT_EQ(ZkMyStockPage::uploadCodeText({}), "");
}

TEST_F(ZkMyStockPageTest, RowsFollowTheListAndEditsAreSavedAtOnce) {
    // The types fall from 4608 to 4352, so a page that sorted its rows upwards by type would fail
    // the comparison below.
    ZkSysConfig::setMyStock(list({{0x1200, "2A01"}, {0x1101, "600000"}, {0x1100, "1A0001"}}));
    ZkSysConfig::saveMyStock();
    // No autoSelect parameter is passed here, unlike in showTwoRows(), so the page opens its focus
    // row by itself.
    auto page = showPage<ZkMyStockPage>("mystockpage");
    ASSERT_TRUE(page);
    const std::vector<std::string> all{"4608-2A01", "4353-600000", "4352-1A0001"};
    ASSERT_TRUE(pumpUntil([&] { return rows(*page) == all; }));
    // The focus row (0) opens once.
    ASSERT_TRUE(pumpUntil([&] { return !shownStocks().empty(); }));
    EXPECT_EQ(shownStocks()[0]->code(), "2A01");

    auto header = page->stockTableView()->headerView()->leftHeaderView();
    ASSERT_TRUE(page->willClickEditButtonInTableHeaderView(*header));
    ASSERT_TRUE(page->stockTableView()->bEditStyle());
    auto& left = *page->stockTableView()->leftTableView();
    // Row 1 of the three is 600000; removing it leaves 2A01 and 1A0001. The alert names the
    // security by its name, not its code.
    page->tableView_commitEditingStyle_forRowAtIndexPath(
        left, pf::TableViewCellEditingStyle::Delete,
        pf::IndexPath::indexPathForRow_inSection(1, 0));
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"4608-2A01", "4352-1A0001"}));
    EXPECT_TRUE(pumpUntil([&] { return alertText() == "浦江银行 删除成功"; })) << alertText();
    // After the delete, row 1 is 1A0001, and moving it to row 0 puts it ahead of 2A01.
    page->tableView_moveRowAtIndexPath_toIndexPath(left,
                                                   pf::IndexPath::indexPathForRow_inSection(1, 0),
                                                   pf::IndexPath::indexPathForRow_inSection(0, 0));
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"4352-1A0001", "4608-2A01"}));
    // A move past the end changes nothing.
    page->tableView_moveRowAtIndexPath_toIndexPath(left,
                                                   pf::IndexPath::indexPathForRow_inSection(0, 0),
                                                   pf::IndexPath::indexPathForRow_inSection(5, 0));
    EXPECT_EQ(rows(*page), (std::vector<std::string>{"4352-1A0001", "4608-2A01"}));

    // A fresh store reads both changes back from the settings file.
    ZkSysConfig::resetMyStock();
    EXPECT_EQ(codes(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-1A0001", "4608-2A01"}));
}

TEST_F(ZkMyStockPageTest, AnUploadedListComesBackByDownloadAndReplacesTheLocalOne) {
    // A full telephone number makes the buttons ask for confirmation instead of opening the
    // registration page, and it is also the customer number.
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_telephone", pf::Value("13800138000"));
    ZkSysConfig::setMyStock(list({{0x1101, "600000"}, {0x1100, "1A0001"}}));
    ZkSysConfig::saveMyStock();
    auto page =
        showPage<ZkMyStockPage>("mystockpage", pf::Value::Dictionary{{"autoSelect", "false"}});
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 2; }));

    // Asked first; confirmed, the list goes up.
    page->didClickedUploadStockButton();
    EXPECT_EQ(alertText(), ZkMyStockPage::kAskUpload);
    pf::pressAlertButton(*driver, 0);
    ASSERT_TRUE(pumpUntil([&] { return alertText() == ZkMyStockPage::kTextUploaded; }));
    // The upload's success alert would otherwise still be visible when the download's question is
    // read.
    pf::AlertView::discardAllForTesting();

    // The local list is made different from the uploaded one, so a download that changed nothing
    // could not pass.
    ZkSysConfig::setMyStock(list({{0x1200, "2A01"}}));
    ZkSysConfig::saveMyStock();
    auto others = std::make_shared<zktest::MessageRecorder>();
    // Registered after the local change above, so what it records belongs to the download: exactly
    // one 4003 is expected.
    ZkMessageCenter::registerListener_withEvent(others, 4003);
    page->didClickedDownloadStockButton();
    EXPECT_EQ(alertText(), ZkMyStockPage::kAskDownload);
    pf::pressAlertButton(*driver, 0);
    const std::vector<std::string> uploaded{"4353-600000", "4352-1A0001"};
    ASSERT_TRUE(pumpUntil([&] { return codes(ZkSysConfig::myStocks()) == uploaded; }))
        << alertText();
    // The store is waited for first and the page's rows after it, since the page has to read the
    // new list before its rows follow.
    ASSERT_TRUE(pumpUntil([&] { return rows(*page) == uploaded; }));
    EXPECT_TRUE(pumpUntil([&] { return alertText() == ZkMyStockPage::kTextDownloaded; }))
        << alertText();
    EXPECT_EQ(others->numbers, std::vector<uint32_t>{4003});
    // Dropping the list in memory and reading it again shows that the download was saved, not just
    // held.
    ZkSysConfig::resetMyStock();
    EXPECT_EQ(codes(ZkSysConfig::myStocks()), uploaded);
    EXPECT_TRUE(shownStocks().empty());
}

// While the table is edited a push changes the rows but not what the table shows; the end of
// editing shows the pushed prices and subscribes again.
TEST_F(ZkMyStockPageTest, APushWhileEditingShowsOnceEditingEnds) {
    auto page = showTwoRows();
    ASSERT_TRUE(page);
    // Both rounds use the same page, so prices and cell texts are taken anew at the start of each.
    for (bool done : {true, false}) {
        SCOPED_TRACE(done ? "done" : "cancel");
        const auto before = prices(*page);
        const std::string shown = leftCellsText();
        // The waits below end at the first recorded message, so messages from earlier steps must
        // be gone.
        messages->messages.clear();
        messages->numbers.clear();
        tapEdit(*page);
        // The frame hides its split button while the table is edited, and shows it after.
        ASSERT_TRUE(pumpUntil([&] { return !messages->numbers.empty(); }));
        EXPECT_EQ(messages->numbers, std::vector<uint32_t>{5803});
        ASSERT_TRUE(pumpUntil([&] { return server->pushSubscriptions().empty(); }));
        // A realtime answer still in flight subscribes again.
        ZkNetworkController::registerAutoPush(page);
        ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
        // Pushes again on each poll until some row's price differs from the one before editing, as
        // a single push need not change a price.
        ASSERT_TRUE(pumpUntil([&] {
            server->pushNow();
            return prices(*page) != before;
        }));
        // Gives a late redraw time to happen, so that the unchanged cells below mean the table
        // held still rather than that the check came early.
        settle();
        EXPECT_EQ(leftCellsText(), shown);
        EXPECT_TRUE(page->stockTableView()->bEditStyle());

        messages->messages.clear();
        messages->numbers.clear();
        endEditing(*page, done);
        // Done hands its 5804 to the root controller itself.
        if (!done) {
            ASSERT_TRUE(pumpUntil([&] { return !messages->numbers.empty(); }));
            EXPECT_EQ(messages->numbers.front(), 5804u);
        }
        EXPECT_FALSE(page->stockTableView()->bEditStyle());
        EXPECT_TRUE(pumpUntil([&] { return leftCellsText() != shown; })) << leftCellsText();
        // The focus row opens again and pushes come again.
        ASSERT_TRUE(pumpUntil([&] { return !shownStocks().empty(); }));
        EXPECT_EQ(shownStocks()[0]->code(), "600000");
        EXPECT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    }
}

// A delete and a move in edit mode stay whichever button ends it; Done also makes the rows the
// user's list.
TEST_F(ZkMyStockPageTest, EditsStayAfterCancelAndDone) {
    auto page =
        showPage<ZkMyStockPage>("mystockpage", pf::Value::Dictionary{{"autoSelect", "false"}});
    ASSERT_TRUE(page);
    for (bool done : {true, false}) {
        SCOPED_TRACE(done ? "done" : "cancel");
        // Each round starts again from three securities, because the round before left two in the
        // store.
        ZkSysConfig::setMyStock(list({{0x1200, "2A01"}, {0x1101, "600000"}, {0x1100, "1A0001"}}));
        ZkSysConfig::saveMyStock();
        // The page is shown once for both rounds; this call makes it read the list just stored.
        page->componentDidDisplay();
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 3; }));
        tapEdit(*page);
        auto& left = *page->stockTableView()->leftTableView();
        // Deleting row 0 leaves 600000 and 1A0001; moving row 1 to row 0 then gives 1A0001,
        // 600000, the order in `edited`.
        page->tableView_commitEditingStyle_forRowAtIndexPath(
            left, pf::TableViewCellEditingStyle::Delete,
            pf::IndexPath::indexPathForRow_inSection(0, 0));
        // The delete's alert is awaited before alerts are discarded, so it cannot turn up later in
        // the round.
        ASSERT_TRUE(pumpUntil([&] { return !alertText().empty(); }));
        page->tableView_moveRowAtIndexPath_toIndexPath(
            left, pf::IndexPath::indexPathForRow_inSection(1, 0),
            pf::IndexPath::indexPathForRow_inSection(0, 0));
        pf::AlertView::discardAllForTesting();
        const std::vector<std::string> edited{"4352-1A0001", "4353-600000"};
        ASSERT_EQ(rows(*page), edited);
        endEditing(*page, done);
        EXPECT_FALSE(page->stockTableView()->bEditStyle());
        EXPECT_EQ(rows(*page), edited);
        // The store is compared twice: first as held in memory, then after a reset that makes it
        // read the saved settings.
        EXPECT_EQ(codes(ZkSysConfig::myStocks()), edited);
        ZkSysConfig::resetMyStock();
        EXPECT_EQ(codes(ZkSysConfig::myStocks()), edited);
        // Shown again, the list read anew keeps them.
        page->componentDidDisplay();
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 2; }));
        EXPECT_EQ(rows(*page), edited);
    }
}

// A security added elsewhere ends edit mode and the list is read again.
TEST_F(ZkMyStockPageTest, AStockAddedElsewhereLeavesEditModeAndAsksAgain) {
    auto page = showTwoRows();
    ASSERT_TRUE(page);
    tapEdit(*page);
    // The request id is kept so that a different id after the add shows a new request was made.
    const int32_t asked = page->basicDataNetID();
    ASSERT_TRUE(ZkSysConfig::addMyStockWithCode_type("2A01", 0x1200));
    // Checked without pumping: edit mode has to be over by the time the add returns.
    EXPECT_FALSE(page->stockTableView()->bEditStyle());
    EXPECT_NE(page->basicDataNetID(), asked);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 3; }));
    // Compared with the store's own order, so the test does not fix where an added security is
    // placed.
    EXPECT_EQ(rows(*page), codes(ZkSysConfig::myStocks()));
    EXPECT_FALSE(driver->findByText("编辑").empty()) << driver->dumpTree();
    EXPECT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
}

// A row chosen on the home page's my-stock table becomes the focus row: selected after the next
// list and opened when the page opens its focus row; a parameter that is no index path changes
// nothing.
TEST_F(ZkMyStockPageTest, ARowChosenOnTheHomePageBecomesTheFocusRow) {
    auto page = showTwoRows();
    ASSERT_TRUE(page);
    auto notify = [&](const pf::Value& parameter) {
        auto message = ZkMessage::create(4004);
        message->params()["stockTableIndexPath"] = parameter;
        ZkMessageCenter::notifyMessage(message);
    };
    // The focus index is read straight after the notification, without pumping, so the listener
    // has to act within the call.
    notify(pf::IndexPathObject::value(pf::IndexPath::indexPathForRow_inSection(1, 0)));
    EXPECT_EQ(page->focusIndex(), 1);
    notify(pf::Value(0));
    EXPECT_EQ(page->focusIndex(), 1);

    // showTwoRows() turned this off; with it on, the answer to the next request opens the focus
    // row.
    page->setAutoSelect(true);
    const size_t shown = shownStocks().size();
    const int32_t asked = page->realTimeDataNetID();
    page->sendRequest();
    // Waits for both a new realtime request and one more opened stock, so the stocks opened
    // earlier do not count.
    ASSERT_TRUE(pumpUntil(
        [&] { return page->realTimeDataNetID() != asked && shownStocks().size() > shown; }));
    // The selection highlight lies on the second row.
    const auto& highlight = page->stockTableView()->tableSelectedImageView();
    EXPECT_FALSE(highlight->isHidden());
    // Row 1 begins one row height down, so the highlight's top equals kRowHeight; for row 0 it
    // would be 0.
    EXPECT_EQ(highlight->frame().minY(), ZkStockTableView::kRowHeight);
    ASSERT_TRUE(shownStocks().back());
    EXPECT_EQ(shownStocks().back()->code(), "1A0001");
}

// With the registration due, the buttons pop up the registration page for the transfer and send
// nothing.
TEST_F(ZkMyStockPageTest, AnUnregisteredUserIsAskedToRegisterFirst) {
    struct Case {
        bool upload;
        const char* loginPage;
    };
    auto page = showTwoRows();
    ASSERT_TRUE(page);
    // This mode together with a telephone that is no number makes the registration due. Further
    // down only the telephone changes, and the confirmation comes.
    ZkConfigration::writeRtMemoryWithKey_WithValue("reg_mode", pf::Value("2"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_telephone", pf::Value("unknown"));
    for (const Case& c : {Case{true, "uploadSelfStocks"}, Case{false, "downloadSelfStocks"}}) {
        SCOPED_TRACE(c.loginPage);
        if (c.upload) {
            page->didClickedUploadStockButton();
        } else {
            page->didClickedDownloadStockButton();
        }
        EXPECT_FALSE(pf::AlertView::visibleAlert());
        auto box = root->popPagesDic().find(ZkViewController::kGeneralPopID);
        ASSERT_NE(box, root->popPagesDic().end());
        auto login = std::dynamic_pointer_cast<ZkActiveUserPage>(
            box->second->popContentView()->presentedPage());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->loginComponentName(), c.loginPage);
        // Leaves time for a request to go out before both event ids are checked to be still 0.
        settle();
        EXPECT_EQ(page->uploadEventID(), 0);
        EXPECT_EQ(page->downloadEventID(), 0);
        // Both cases use the same pop-up id, so the first must be dismissed for the second to find
        // its own page.
        root->dismissPopViews();
    }
    // Registered, the confirmation comes.
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_telephone", pf::Value("13800138000"));
    page->didClickedUploadStockButton();
    EXPECT_EQ(alertText(), ZkMyStockPage::kAskUpload);
}

TEST_F(ZkMyStockPageTest, TheMyStocksMenuEntryOpensThePage) {
    // The menu entry is checked in two steps: requirement "1-7" names the component, and message
    // 2018 makes the root controller present it on the left.
    EXPECT_EQ(ZkComponentFactory::sharedManager()->componentNameOfRequirement("1-7"),
              "mystockpage");
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2018)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkMyStockPage>(root->leftPresentedPage()));
}

}  // namespace

namespace {

// A stock row goes to the F10 page while that page is on the right; an index row, or any row
// while another page is there, goes to the quote page.
TEST_F(ZkMyStockPageTest, AStockRowGoesToTheF10PageWhileItIsShownOnTheRight) {
    auto page = showTwoRows();
    ASSERT_TRUE(page);
    struct Case {
        bool f10Shown;
        int32_t row;
        uint32_t message;
        const char* code;
    };
    // The order counts: the F10 page is added at the second case and stays for the third. Message
    // 2020 goes with the F10 page and 2015 with the quote page, so index row 1 gives 2015 even
    // with F10 shown.
    const Case cases[] = {
        {false, 0, 2015, "600000"},
        {true, 0, 2020, "600000"},
        {true, 1, 2015, "1A0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.f10Shown && !std::dynamic_pointer_cast<ZkInfoF10Page>(root->rightPresentedPage())) {
            // The F10 page opens on 600036, which is in neither row, so the code in the message
            // must come from the chosen row.
            auto f10 = std::dynamic_pointer_cast<ZkPage>(
                ZkComponentFactory::createAndRegComponent_withParam_ID(
                    "infof10page",
                    pf::Value::Dictionary{
                        {"basicInfo",
                         pf::Value(std::static_pointer_cast<pf::Object>(
                             ZkStockBasicInfo::initWithCode_andType("600036", 0x1101)))}},
                    "infof10page"));
            ASSERT_TRUE(f10);
            root->addPageToRight(f10);
        }
        // Cleared after the F10 page is in place, so the first message recorded is the one caused
        // by choosing the row.
        messages->messages.clear();
        messages->numbers.clear();
        page->synchronizeToQuotePageWithIndex(c.row);
        ASSERT_TRUE(pumpUntil([&] { return !messages->messages.empty(); }));
        auto m = messages->messages.front();
        EXPECT_EQ(m->number, c.message);
        auto basic = m->params().at("basicInfo").asObjectOf<ZkStockBasicInfo>();
        ASSERT_TRUE(basic);
        EXPECT_EQ(basic->code(), c.code);
    }
}

}  // namespace
