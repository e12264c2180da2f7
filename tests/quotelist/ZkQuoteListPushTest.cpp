// A push into a shown list, through the view tree: the shown sixteen-row ranking of the Shanghai A
// shares, which subscribes the rows it shows after its answer, the pushed records handed over by
// the push manager as it hands a pushed frame's records to its pages, and the window drawn by a
// headless screen as a frame draws it. A pushed row shows its new texts and flashes what changed,
// in both halves, at the next frame, once however many pushes came; the other rows and the tables
// are left as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QuoteListPageFixture.h"
#include "config/ZkConfigration.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkController.h"
#include "platform/backend/HeadlessScreen.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quotelist/ZkRankingPage.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "quotelist/ZkValueLabel.h"
#include "sim/fixture/Market.h"
#include "sim/server/Faults.h"

namespace {

class ZkQuoteListPushTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkConfigration::writeRtMemoryWithKey_WithValue("general_sort", pf::Value("10057-涨幅-0"));
        resolveMarkets({0x1000});
        page = showPage<ZkRankingPage>("rankingpage",
                                       pf::Value::Dictionary{{"sortmartkettype", "61"}});
        ASSERT_TRUE(page);
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 16; }));
        // The ranking subscribes the rows it shows, as the index list does.
        ASSERT_TRUE(followsItsRows(*page));
        // A push that moves a row past its neighbour asks for the ranking again; its answer is
        // held back here, so that the rows stand where they were drawn and only the push changes
        // them.
        server->faults().set(109, 5003, sim::Fault::drop());
        screen = std::make_unique<pf::HeadlessScreen>(window);
        ASSERT_TRUE(screen->render());
        for (int row = 0; row < 16; ++row) shown.push_back(cellsOf(row));
    }
    void TearDown() override {
        server->faults().clear(109, 5003);
        screen.reset();
        page.reset();
        QuoteListPageFixture::TearDown();
    }

    struct Cells {
        std::shared_ptr<ZkLeftStockTableCell> left;
        std::shared_ptr<ZkRightStockTableCell> right;
        // Every label of the row, left then right, with the text it shows and whether it waits
        // for the row's text until its column comes into view.
        std::vector<std::shared_ptr<ZkValueLabel>> labels;
        std::vector<std::string> texts;
        std::vector<bool> waits;
    };
    Cells cellsOf(int row) const {
        Cells c;
        const pf::IndexPath path{0, row};
        c.left = std::dynamic_pointer_cast<ZkLeftStockTableCell>(
            page->stockTableView()->leftTableView()->cellForRowAtIndexPath(path));
        c.right = std::dynamic_pointer_cast<ZkRightStockTableCell>(
            page->stockTableView()->rightTableView()->cellForRowAtIndexPath(path));
        if (!c.left || !c.right) return c;
        c.labels = {c.left->stockNameLabel(), c.left->stockCodeLabel(), c.left->newPriceLabel(),
                    c.left->zhangdiefuLabel()};
        c.waits.assign(c.labels.size(), false);
        for (uint32_t i = 0; i < c.right->column(); ++i) {
            c.labels.push_back(c.right->labelOfColumn(i));
            c.waits.push_back(c.right->columnWaits(i));
        }
        for (const auto& label : c.labels) c.texts.push_back(label->text());
        return c;
    }
    // The model's texts for the labels in view, the waiting ones as `waiting` shows them.
    std::vector<std::string> modelTextsInView(int row, const Cells& waiting) const {
        std::vector<std::string> texts = modelTexts(row);
        const Cells now = cellsOf(row);
        for (size_t i = 0; i < texts.size(); ++i)
            if (now.waits[i]) texts[i] = waiting.texts[i];
        return texts;
    }
    // The texts the row model gives the labels of cellsOf, in the same order.
    std::vector<std::string> modelTexts(int row) const {
        const auto& model = *page->tableDataSource()[static_cast<size_t>(row)];
        std::vector<std::string> texts;
        for (const char* name : {"名称", "代码", "现价", "涨跌幅"})
            texts.push_back(model.getColumnValueByName(name).value_or(""));
        const auto right = cellsOf(row).right;
        for (uint32_t i = 0; i < right->column(); ++i)
            texts.push_back(
                model.getColumnValueByName(right->colNameForColDic().at(i)).value_or(""));
        return texts;
    }
    static bool flashes(const ZkValueLabel& label) { return label.highImageView()->alpha() > 0.99; }

    // The row's security at a new latest price, pushed as the push manager hands a pushed frame's
    // records to the registered pages; returns once the page has merged it.
    void push(int row, int32_t change) {
        const auto& code = page->tableDataSource()[static_cast<size_t>(row)]->codeInfo();
        auto s = server->market().find(code->getCodeType(), code->getCode());
        ASSERT_TRUE(s);
        const int32_t latest = s->quote.latest + change;
        ASSERT_TRUE(
            server->market().setLatestForTesting(code->getCodeType(), code->getCode(), latest));
        auto record = server->market().realtime(code->getCodeType(), code->getCode());
        ASSERT_TRUE(record);
        ZkAutoPushManager::shareInstance()->dealAutoPushData_pushType(
            {record}, ZkAutoPushManager::kPushTypeRealtime);
        ASSERT_TRUE(pumpUntil([&] {
            return page->tableDataSource()[static_cast<size_t>(row)]->newPrice() == latest;
        }));
    }

    std::shared_ptr<ZkRankingPage> page;
    std::unique_ptr<pf::HeadlessScreen> screen;
    std::vector<Cells> shown;  // the rows' cells as first drawn
};

TEST_F(ZkQuoteListPushTest,
       APushedRowShowsItsTextsAndFlashesAtTheNextFrameTheOthersStayAsTheyWere) {
    push(3, 40);
    const auto& model = *page->tableDataSource()[3];
    EXPECT_TRUE(model.animated());
    ASSERT_TRUE(screen->render());

    // The tables were not reloaded: every row keeps the cells it had.
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        const Cells now = cellsOf(row);
        EXPECT_EQ(now.left, shown[static_cast<size_t>(row)].left);
        EXPECT_EQ(now.right, shown[static_cast<size_t>(row)].right);
        if (row == 3) continue;
        EXPECT_EQ(now.texts, shown[static_cast<size_t>(row)].texts);
        EXPECT_FALSE(page->tableDataSource()[static_cast<size_t>(row)]->animated());
    }
    // Both halves of the pushed row show the row's new texts where they are in view; the
    // columns the right part's scroller does not show wait with the texts they had.
    const Cells pushed = cellsOf(3);
    EXPECT_EQ(pushed.texts, modelTextsInView(3, shown[3]));
    const auto waiting = std::count(pushed.waits.begin(), pushed.waits.end(), true);
    EXPECT_GT(waiting, 0);
    EXPECT_LT(waiting, static_cast<long>(pushed.right->column()) - 4);
    EXPECT_NE(pushed.texts[2], shown[3].texts[2]);  // the latest price
    // The labels laid out again for the new texts.
    EXPECT_EQ(pushed.left->newPriceLabel()->frame().width(),
              std::max(pushed.left->newPriceLabel()->textSize().width,
                       ZkLeftStockTableCell::kMinValueWidth));

    // What changed flashes; the name, the code and every other row do not.
    driver->advance(ZkValueLabel::kFlashDuration);
    EXPECT_TRUE(flashes(*pushed.left->newPriceLabel()));
    EXPECT_TRUE(flashes(*pushed.left->zhangdiefuLabel()));
    EXPECT_FALSE(flashes(*pushed.left->stockNameLabel()));
    EXPECT_FALSE(flashes(*pushed.left->stockCodeLabel()));
    size_t rightFlashing = 0;
    for (size_t i = 4; i < pushed.labels.size(); ++i) {
        const bool changed = !pushed.waits[i] && pushed.texts[i] != shown[3].texts[i];
        EXPECT_EQ(flashes(*pushed.labels[i]), changed) << i;
        rightFlashing += changed ? 1 : 0;
    }
    EXPECT_GT(rightFlashing, 0u);
    for (int row = 0; row < 16; ++row) {
        if (row == 3) continue;
        for (const auto& label : cellsOf(row).labels) EXPECT_FALSE(flashes(*label)) << row;
    }
    driver->advance(ZkValueLabel::kFlashDuration + 0.05);
    EXPECT_EQ(pushed.left->newPriceLabel()->highImageView()->alpha(), 0);
}

TEST_F(ZkQuoteListPushTest, PushesBeforeAFrameAreDrawnOnceWithTheLastOfThem) {
    push(3, 40);
    push(5, -30);
    push(3, 70);
    // Nothing was laid out or drawn for the pushes themselves: the frame does it.
    EXPECT_TRUE(window->isDirty());
    EXPECT_EQ(cellsOf(3).texts, shown[3].texts);
    EXPECT_EQ(cellsOf(5).texts, shown[5].texts);

    EXPECT_TRUE(screen->render());
    EXPECT_EQ(cellsOf(3).texts, modelTextsInView(3, shown[3]));
    EXPECT_EQ(cellsOf(5).texts, modelTextsInView(5, shown[5]));
    // One draw took them all: with nothing new the screen does not draw again.
    EXPECT_FALSE(screen->render());

    // Row 5 is no longer the row last pushed, yet it was pushed before the frame and flashes.
    EXPECT_FALSE(page->tableDataSource()[5]->animated());
    driver->advance(ZkValueLabel::kFlashDuration);
    EXPECT_TRUE(flashes(*cellsOf(3).left->newPriceLabel()));
    EXPECT_TRUE(flashes(*cellsOf(5).left->newPriceLabel()));
    EXPECT_FALSE(flashes(*cellsOf(4).left->newPriceLabel()));
}

// The columns a push left waiting out of view show the row's texts as the right part is scrolled
// to them, without flashing: nobody saw them change. Those in view flashed at the push.
TEST_F(ZkQuoteListPushTest, ColumnsOutOfViewTakeThePushedRowWhenScrolledTo) {
    push(3, 40);
    ASSERT_TRUE(screen->render());
    const Cells pushed = cellsOf(3);
    std::vector<size_t> waited;
    for (size_t i = 4; i < pushed.labels.size(); ++i)
        if (pushed.waits[i]) waited.push_back(i);
    ASSERT_FALSE(waited.empty());
    // A row not pushed waits for nothing.
    const Cells other = cellsOf(4);
    EXPECT_EQ(std::count(other.waits.begin(), other.waits.end(), true), 0);

    // As a finger leaves the scroller at its far right.
    const auto& scroller = page->stockTableView()->rightContainerView();
    scroller->setContentOffset(
        {scroller->contentSize().width - scroller->bounds().width(), 0});
    ASSERT_TRUE(screen->render());
    const Cells now = cellsOf(3);
    EXPECT_EQ(now.right, pushed.right);
    const auto texts = modelTexts(3);
    size_t cameIntoView = 0;
    for (size_t i : waited) {
        if (now.waits[i]) continue;
        ++cameIntoView;
        EXPECT_EQ(now.texts[i], texts[i]) << i;
    }
    EXPECT_GT(cameIntoView, 0u);
    // Every column the scroller shows now has the row's text, the ones seen before included.
    const pf::Rect inView = page->stockTableView()->rightTableInView();
    for (size_t i = 4; i < now.labels.size(); ++i) {
        const pf::Rect f = now.labels[i]->frame();
        if (f.maxX() <= inView.minX() || f.minX() >= inView.maxX()) continue;
        EXPECT_FALSE(now.waits[i]) << i;
        EXPECT_EQ(now.texts[i], texts[i]) << i;
    }
    driver->advance(ZkValueLabel::kFlashDuration);
    for (size_t i : waited) EXPECT_FALSE(flashes(*now.labels[i])) << i;
    EXPECT_TRUE(flashes(*now.left->newPriceLabel()));
}

// Pushed records reach the rows of their securities, the later of two for one security counting,
// whether a push carries a few records (compared with each row) or many (looked up by security);
// the rows reached are animated, the others not; a record without quote data leaves its row no
// price; a record of no security, or of another kind, reaches nothing.
TEST(ZkQuoteListMergeTest, PushedRecordsReachTheRowsOfTheirSecurities) {
    auto code = [](int i) {
        return ZkCodeInfo::initWithCode_AndType(std::to_string(600000 + i), 0x1101);
    };
    auto quote = [&](int i, int32_t price) {
        auto market = std::make_shared<ZkStockRealtimeData>();
        market->setNewPrice(price);
        return std::make_shared<ZkRealtimeData>(code(i), std::make_shared<ZkStockOtherData>(),
                                                market);
    };
    auto withoutQuote = [&](int i) {
        return std::make_shared<ZkRealtimeData>(code(i), std::make_shared<ZkStockOtherData>(),
                                                nullptr);
    };
    for (const int others : {0, 3, 20}) {  // records of securities no row shows
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(testing::Message() << others << " other records, keeping prices " << keep);
            std::vector<std::shared_ptr<ZkStockTableDataModel>> rows;
            for (int i = 0; i < 6; ++i) {
                auto row = ZkStockTableDataModel::init();
                row->setCodeInfo(code(i));
                row->setNewPrice(1000 + i);
                row->setAnimated(true);
                rows.push_back(row);
            }
            rows[5]->setCodeInfo(nullptr);
            ZkAutoPushRecords records{quote(1, 1111), std::make_shared<ZkCodeInfo>(),
                                      quote(3, 3000), withoutQuote(4)};
            for (int k = 0; k < others; ++k) records.push_back(quote(100 + k, 7));
            records.push_back(quote(3, 3333));  // the later record of row 3 counts
            records.push_back(std::make_shared<ZkRealtimeData>());  // of no security
            const auto changed = ZkQuoteListPage::mergePushedRecords(rows, records, keep);
            EXPECT_EQ(changed, (std::vector<size_t>{1, 3, 4}));
            const int32_t prices[] = {1000, 1111, 1002, 3333, 0, 1005};
            const bool animated[] = {false, true, false, true, true, false};
            for (size_t i = 0; i < rows.size(); ++i) {
                EXPECT_EQ(rows[i]->newPrice(), prices[i]) << "row " << i;
                EXPECT_EQ(rows[i]->animated(), animated[i]) << "row " << i;
            }
        }
    }
}

}  // namespace
