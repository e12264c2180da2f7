/*
 * Checks a list of ticks: which ticks become rows, how many rows stay, and what time, colours and
 * trade kind they carry. list() builds a view whose security closed at 10000, which reads 10.00,
 * and tick() builds the input. A whole answer goes in through upadateWithDataArray, a single push
 * through updateWithTickData. Rows need the previous close, so ticks that come before it are held
 * until setBasicInfo hands over the same record with the close filled in.
 */
#include "quotepage/ZkDetailView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quote/ZkStockBasicInfo.h"
#include "widgets/WidgetFixture.h"

namespace {

const pf::Color kRise = pf::Color::hex(0xcd2a3c);
const pf::Color kStable = pf::Color::hex(0xffffff);
const pf::Color kFall = pf::Color::hex(0x50b550);

class ZkDetailViewTest : public zktest::WidgetFixture {
protected:
    // The lot size is 100 unless a test gives another, as the futures test does with 1. It also
    // decides which ticks count, since one below a full lot makes no row.
    std::shared_ptr<ZkDetailView> list(const char* code, int32_t type, int32_t hand = 100) {
        auto view = ZkDetailView::initWithFrame({255, 3, 220, 535});
        view->setDrawDictionary(
            std::make_shared<ZkColorTable>(ZkColorTable{{"KeyForClrPriceRise", kRise},
                                                        {"KeyForClrPriceStable", kStable},
                                                        {"KeyForClrPriceFall", kFall}}));
        auto info = ZkStockBasicInfo::initWithName_code_andType("名称", code, type);
        info->setPreviousPrice(10000);
        info->setHand(hand);
        view->setBasicInfo(info);
        return view;
    }
    static ZkStockTickData tick(int16_t time, int32_t price, int32_t volume, uint8_t side = 0,
                                int32_t openInterest = 0) {
        ZkStockTickData t;
        t.setTime(time);
        t.setPrice(price);
        t.setVolume(volume);
        t.setBuyOrSell(side);
        t.setChicang(openInterest);
        return t;
    }
};

TEST_F(ZkDetailViewTest, AStockAnswerKeepsTheNewest36Rows) {
    auto view = list("600000", 0x1101);
    std::vector<ZkStockTickData> ticks;
    // The prices run from 10000 to 10360, one tick more than the list holds, so 10000 is dropped
    // and the front row reads 10.01.
    for (int i = 0; i < 37; ++i)
        ticks.push_back(tick(static_cast<int16_t>(i + 1), 10000 + 10 * i, 100));
    view->upadateWithDataArray(ticks);
    ASSERT_EQ(view->count(), 36);
    EXPECT_EQ(view->rows().front()->price, "10.01");
    EXPECT_EQ(view->rows().back()->price, "10.36");
    EXPECT_EQ(view->rows().front()->priceColor, kRise);
    // A push past the capacity drops the oldest row.
    view->updateWithTickData(tick(40, 9990, 200, ZkStockTickData::kBuy));
    EXPECT_EQ(view->count(), 36);
    EXPECT_EQ(view->rows().front()->price, "10.02");
    EXPECT_EQ(view->rows().back()->priceColor, kFall);
    EXPECT_EQ(view->rows().back()->volumeColor, kRise);
}

TEST_F(ZkDetailViewTest, TimesFollowTheDefaultSections) {
    auto view = list("600000", 0x1101);
    struct Case {
        int16_t time;
        const char* text;
    };
    // Offset 0 stands before the sections. 1 to 121 cover 09:30 to 11:30 with both ends, and 122
    // goes on at 13:01 because the midday break takes up no offsets. 500 lies past the last
    // section and gives 00:00.
    for (const Case c : {Case{0, "09:25"}, Case{1, "09:30"}, Case{121, "11:30"}, Case{122, "13:01"},
                         Case{500, "00:00"}})
        EXPECT_EQ(view->timeStringOfTimeOffset(c.time), c.text) << c.time;
}

TEST_F(ZkDetailViewTest, FuturesRowsCarryTheTradeKindOfTheChangeInOpenInterest) {
    auto view = list("IF2606", 0x4301, 1);
    EXPECT_EQ(view->type(), 1);
    EXPECT_EQ(view->maxCount(), 26);
    // Each tick's open interest is compared with that of the tick before. The first has none
    // before it, hence the dashes. Changes of +10 and -10 equal the volume of 10, so both sides
    // open or close; 0 means contracts changed hands. +4 is just a part of the volume, so the side
    // decides: a buy in the fifth, a sell in the sixth.
    view->upadateWithDataArray({tick(1, 10000, 10, ZkStockTickData::kBuy, 100),
                                tick(2, 10000, 10, ZkStockTickData::kBuy, 110),
                                tick(3, 10000, 10, ZkStockTickData::kBuy, 100),
                                tick(4, 10000, 10, ZkStockTickData::kBuy, 100),
                                tick(5, 10000, 10, ZkStockTickData::kBuy, 104),
                                tick(6, 10000, 10, ZkStockTickData::kSell, 108)});
    std::vector<std::string> kinds;
    for (const auto& row : view->rows()) kinds.push_back(row->direction);
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"--", "双开仓", "双平仓", "换手", "多开仓", "空开仓"}));
}

TEST_F(ZkDetailViewTest, TicksWithoutAPreviousCloseWaitAndEmptyTicksMakeNoRow) {
    auto view = list("600000", 0x1101);
    view->basicInfo()->setPreviousPrice(0);
    view->upadateWithDataArray({tick(1, 10000, 100)});
    EXPECT_EQ(view->count(), 0);
    view->basicInfo()->setPreviousPrice(10000);
    // The price of 0 and the volume of 50, less than the lot of 100, make no row. The count of 1
    // also shows that the tick held back earlier does not join the new answer.
    view->upadateWithDataArray({tick(1, 0, 100), tick(2, 10000, 50), tick(3, 10000, 100)});
    ASSERT_EQ(view->count(), 1);
    // Unmarked first tick: a sell; an equal price is stable.
    EXPECT_EQ(view->rows()[0]->volumeColor, kFall);
    EXPECT_EQ(view->rows()[0]->priceColor, kStable);
}

TEST_F(ZkDetailViewTest, TicksParkedForThePreviousCloseShowOnceTheFieldsCome) {
    auto view = list("600000", 0x1101);
    window->addSubview(view);
    auto info = view->basicInfo();
    info->setPreviousPrice(0);
    view->upadateWithDataArray({tick(1, 10100, 100), tick(2, 9900, 200)});
    EXPECT_EQ(view->count(), 0);
    // The field answer fills the same record and hands it over again.
    info->setPreviousPrice(10000);
    view->setBasicInfo(info);
    ASSERT_EQ(view->count(), 2);
    // The rows exist at once, but the table's cell is read after the driver has worked off what is
    // pending.
    driver.runUntilIdle();
    auto cell =
        std::dynamic_pointer_cast<ZkTicketCell>(view->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->priceLabel()->text(), "9.90");
    EXPECT_EQ(cell->priceLabel()->textColor(), kFall);
    // Shown once: the same record again adds nothing.
    view->setBasicInfo(info);
    EXPECT_EQ(view->count(), 2);

    // Ticks parked for one security never show under the next.
    view->clearData();
    info->setPreviousPrice(0);
    view->upadateWithDataArray({tick(1, 10100, 100)});
    auto next = ZkStockBasicInfo::initWithName_code_andType("名称", "600004", 0x1101);
    next->setPreviousPrice(10000);
    // The first call changes the security and must drop the held tick. The second repeats the same
    // record, which is the step that released held ticks above, and must find nothing left.
    view->setBasicInfo(next);
    view->setBasicInfo(next);
    EXPECT_EQ(view->count(), 0);
}

}  // namespace
