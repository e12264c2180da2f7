/*
 * Feeds a quote pane with static and realtime records and compares the texts, colours and places
 * of its rows. The static record's type picks one of five layouts, numbered 0 to 4, and an item
 * index has a meaning within its layout alone. updateDataFromStaticInfo sets the layout and comes
 * before updateFromRealData_andOtherData_withStaticInfo, which fills the rows; show() and push()
 * wrap these two calls. Prices arrive in thousandths, while volumes are divided by the lot size or
 * left whole depending on the kind of security. The last test gives the same records to a list row
 * and compares its texts with the pane's.
 */
#include "quotepage/ZkInfoPaneView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/FontFloor.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "widgets/WidgetFixture.h"

namespace {

// Four distinct colours, so that a comparison tells which rule coloured a label. The first three
// give a price's relation to the previous close; kValues is what a price row keeps while it has no
// price.
const pf::Color kRise = pf::Color::hex(0xcd2a3c);
const pf::Color kStable = pf::Color::hex(0xffffff);
const pf::Color kFall = pf::Color::hex(0x50b550);
const pf::Color kValues = pf::Color::hex(0xe77300);

class ZkInfoPaneViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        pane = ZkInfoPaneView::initWithFrame({5, 0, 230, 560});
        pane->setDrawDictionary(std::make_shared<ZkColorTable>(
            ZkColorTable{{"KeyForClrPriceRise", kRise},
                         {"KeyForClrPriceStable", kStable},
                         {"KeyForClrPriceFall", kFall},
                         {"KeyForClrSepLine", pf::Color::hex(0x292929)},
                         {"KeyForClrValues", kValues}}));
        pane->setType(1);
        window->addSubview(pane);
    }
    void TearDown() override {
        // Alerts and the trade configuration are reset through static calls: they do not belong to
        // the pane and would otherwise carry over into the next test.
        pf::AlertView::discardAllForTesting();
        ZkTradeConfigration::resetForTesting();
        WidgetFixture::TearDown();
    }
    // The lot size is 100 for whatever type is asked for. A test that needs another one sets it on
    // the returned record, which the pane is then given.
    static std::shared_ptr<ZkStockStaticInfo> security(const char* code, int32_t type,
                                                       int32_t close) {
        auto info = ZkStockStaticInfo::init();
        info->setCode(code);
        info->setType(type);
        info->setName("名称");
        info->setPreviousPrice(close);
        info->setHand(100);
        return info;
    }
    // The security shown in the pane, in its layout.
    std::shared_ptr<ZkStockStaticInfo> show(const char* code, int32_t type, int32_t close) {
        auto info = security(code, type, close);
        pane->updateDataFromStaticInfo(info);
        return info;
    }
    // A record of the shown security, without other data.
    void push(const std::shared_ptr<ZkBaseRealtimeData>& record,
              const std::shared_ptr<ZkStockStaticInfo>& info) {
        pane->updateFromRealData_andOtherData_withStaticInfo(record, nullptr, info);
    }
    std::string value(size_t item) const {
        auto* row = pane->twoEnds(item);
        return row ? row->valueLabel()->text() : "<none>";
    }
    // Items of neither kind are passed over, so an index here matches the same index in
    // objectArray just as long as no such item comes before it.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& item : pane->objectArray()) {
            if (auto* t = dynamic_cast<ZkTwoEndsView*>(item.get()))
                out.push_back(t->infoLabel()->text());
            else if (auto* l = dynamic_cast<ZkTradeView*>(item.get()))
                out.push_back(l->infoLabel()->text());
        }
        return out;
    }
    std::shared_ptr<ZkInfoPaneView> pane;
};

TEST_F(ZkInfoPaneViewTest, EachKindOfSecurityGetsItsLayout) {
    struct Case {
        const char* code;
        int32_t type;
        int32_t layout;
        size_t items;
        const char* fifth;
        double fifthY;
    };
    // In the stock layout two rows come before the levels, and the asks run from five down to one.
    // The fifth item, index 4, is therefore the third ask, and index 6 the first.
    const Case cases[] = {
        {"1A0001", 0x1100, 0, 18, "昨日收盘", 89}, {"600000", 0x1101, 1, 28, "卖三", 91},
        {"IF2606", 0x4301, 2, 18, "今开", 96},     {"HSI", 0x2300, 3, 12, "昨收", 65},
        {"00700", 0x2101, 4, 22, "卖三", 91},
    };
    // One pane goes through the layouts in turn, so each item count also shows that those of the
    // layout before are gone.
    for (const Case& c : cases) {
        pane->updateDataFromStaticInfo(security(c.code, c.type, 10000));
        pane->layoutSubviews();
        EXPECT_EQ(pane->type(), c.layout) << c.code;
        ASSERT_EQ(pane->objectArray().size(), c.items) << c.code;
        EXPECT_EQ(captions()[4], c.fifth) << c.code;
        EXPECT_EQ(pane->objectArray()[4]->frame().y(), c.fifthY) << c.code;
    }
    // Back to a stock: a fresh set of 28 rows, none of another layout left behind.
    pane->updateDataFromStaticInfo(security("600000", 0x1101, 10000));
    EXPECT_EQ(pane->subviews().size(), 28u);
    // 7 is not a layout number: the pane must end up empty and not keep the stock's rows.
    pane->setType(7);
    EXPECT_TRUE(pane->objectArray().empty());
}

TEST_F(ZkInfoPaneViewTest, StockRecordFillsLevelsAndStatisticsWithTheirColours) {
    auto info = show("600000", 0x1101, 10000);
    auto r = std::make_shared<ZkStockRealtimeData>();
    // Prices are coloured against the close of 10000: 10200 reads 10.20 and lies above it, 9900
    // below it, and 10000 is equal and so stable.
    r->setNewPrice(10200);
    r->setOpen(9900);
    r->setMaxPrice(0);
    r->setSellPrice1(10210);
    r->setSellCount1(1500);
    r->setBuyPrice1(10000);
    r->setBuyCount1(3000);
    r->setTotal(120000);
    r->setTotalAmount(12345.6f);
    auto other = std::make_shared<ZkStockOtherData>();
    other->setInside(500);
    other->setOutside(700);
    pane->updateFromRealData_andOtherData_withStaticInfo(r, other, info);
    // The previous close is taken from the static record; the realtime record here never sets one.
    EXPECT_EQ(value(16), "10.00");
    EXPECT_EQ(value(12), "10.20");
    EXPECT_EQ(value(12 + 5), "9.90");
    EXPECT_EQ(pane->twoEnds(17)->valueLabel()->textColor(), kFall);
    EXPECT_EQ(value(14), "--");  // no high yet: dashes, colour kept
    EXPECT_EQ(pane->twoEnds(14)->valueLabel()->textColor(), kValues);
    EXPECT_EQ(pane->level(6)->priceLabel()->text(), "10.21");
    // 1500 shares in lots of 100 make 15.
    EXPECT_EQ(pane->level(6)->volumeLabel()->text(), "15");
    EXPECT_EQ(pane->level(7)->priceLabel()->textColor(), kStable);
    EXPECT_EQ(pane->level(2)->priceLabel()->text(), "--");
    EXPECT_EQ(value(24), "5");
    EXPECT_EQ(pane->twoEnds(24)->valueLabel()->textColor(), kRise);
    EXPECT_EQ(pane->twoEnds(25)->valueLabel()->textColor(), kFall);
    // 3000 bid against 1500 ask: weicha +15 lots, in the rise colour.
    EXPECT_EQ(value(1), "15");
    EXPECT_EQ(pane->twoEnds(0)->valueLabel()->textColor(), kRise);
    pane->clearData();
    // Cleared value rows turn blank while the levels go back to dashes. The pane also lets go of
    // its record, so a later static update has no old figures to read again.
    EXPECT_EQ(value(12), "");
    EXPECT_EQ(pane->level(6)->priceLabel()->text(), "--");
    EXPECT_FALSE(pane->baseRealtime());
}

TEST_F(ZkInfoPaneViewTest, ALateFieldAnswerReadsEveryShownVolumeAgainInLots) {
    // The trend answer came first: the security's record still had no lot size.
    auto info = show("600000", 0x1101, 10000);
    // The record is shared with the pane, so this takes effect there too. With a lot size of 0
    // volumes are shown undivided: 1408400 reads 140.84万 and 6400 stays 6400.
    info->setHand(0);
    auto r = std::make_shared<ZkStockRealtimeData>();
    r->setNewPrice(10200);
    r->setTotal(1408400);
    r->setSellPrice1(10210);
    r->setSellCount1(1500);
    r->setBuyPrice1(10000);
    r->setBuyCount1(3000);
    auto other = std::make_shared<ZkStockOtherData>();
    other->setCurrent(6400);
    other->setInside(500);
    other->setOutside(700);
    pane->updateFromRealData_andOtherData_withStaticInfo(r, other, info);
    EXPECT_EQ(value(18), "140.84万");
    EXPECT_EQ(value(19), "6400");

    // The field answer brings the lot of 100 shares.
    info->setHand(100);
    // The same record goes in again and no push follows, so the pane has to work out its rows from
    // the realtime and other data it kept.
    pane->updateDataFromStaticInfo(info);
    struct Case {
        size_t item;
        const char* text;
    };
    // 1408400 / 100 = 14084, which reads 1.41万, and 6400 / 100 = 64. The last entry is the bid
    // volume less the ask volume: (3000 - 1500) / 100 = 15.
    const Case cases[] = {{18, "1.41万"}, {19, "64"}, {24, "5"}, {25, "7"}, {1, "15"}};
    for (const Case& c : cases) EXPECT_EQ(value(c.item), c.text) << c.item;
    EXPECT_EQ(pane->level(6)->volumeLabel()->text(), "15");
    EXPECT_EQ(pane->level(7)->volumeLabel()->text(), "30");
}

TEST_F(ZkInfoPaneViewTest, IndexFlatCountAndAmountScaling) {
    auto info = show("1A0001", 0x1100, 3000000);
    auto r = std::make_shared<ZkIndexRealtimeData>();
    r->setTotalStock2(0);
    r->setTotalStock(1200);
    r->setRiseCount(500);
    r->setFallCount(400);
    r->setTotalAmount(12345.6f);
    r->setTotal(1000);
    push(r, info);
    // The flat count is derived, not sent: 1200 - 500 - 400 = 300. The amount comes in hundreds,
    // so 12345.6 stands for 1234560 and reads 123.46万.
    EXPECT_EQ(value(16), "300");
    EXPECT_EQ(value(9), "123.46万");
    EXPECT_EQ(value(12), "--");
    r->setTotalStock(900);
    push(r, info);
    // 900 - 500 - 400 leaves 0, which is shown as dashes and not as a digit.
    EXPECT_EQ(value(16), "--");
}

TEST_F(ZkInfoPaneViewTest, FuturesOpenInterestChangeAndNoAverageBeforeTheFirstTrade) {
    auto info = security("IF2606", 0x4301, 4000000);
    // Futures are counted in single contracts, so the helper's lot of 100 is replaced before the
    // pane sees the record.
    info->setHand(1);
    pane->updateDataFromStaticInfo(info);
    auto r = std::make_shared<ZkFuturesRealtimeData>();
    r->setOpenInterest(4800);
    r->setPreOpenInterest(5000);
    r->setCloseShortPosition(4010000);
    r->setTotal(0);
    push(r, info);
    // 4800 - 5000 = -200: the change is worked out from the two figures and keeps its minus sign.
    EXPECT_EQ(value(17), "-200");
    // The record carries an average of 4010000 already, but the pane holds it back while the total
    // is 0. Once there is a volume it reads 4010.
    EXPECT_EQ(value(7), "--");
    r->setTotal(10);
    push(r, info);
    EXPECT_EQ(value(7), "4010");
}

TEST_F(ZkInfoPaneViewTest, HongKongIndexShowsFirstLevelVolumesUndivided) {
    auto info = show("HSI", 0x2300, 2000000);
    auto r = std::make_shared<ZkHongKongRealtimeData>();
    r->setBuyCount1(2500);
    r->setSellCount1(1200);
    push(r, info);
    // The helper gave this index a lot of 100, so a division would show 25 and 12. The full
    // figures prove that the lot size is left out here.
    EXPECT_EQ(value(11), "2500");
    EXPECT_EQ(value(10), "1200");
}

// A value's frame reaches under its caption: a long figure in a half-width row shrinks so that
// it ends before the caption's text with a gap, and is drawn whole; a short one keeps size 13.
TEST_F(ZkInfoPaneViewTest, AValueKeepsAGapFromItsCaptionAndShowsWhole) {
    struct Case {
        const char* caption;
        const char* value;
        double width;
        bool shrinks;
    };
    // The value's frame is 40 narrower than the row: 60 points in a row of 100, 160 in a row of
    // 200. That is why 17665.337 shrinks in the first case and keeps its size in the fifth.
    const Case cases[] = {
        {"昨收", "17665.337", 100, true},  {"金额", "1234.56亿", 100, true},
        {"委卖手数", "123456", 100, true}, {"委卖手数", "12345678", 200, false},
        {"今开", "17665.337", 200, false}, {"总量", "--", 100, false},
        {"振幅", "0.52%", 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.value);
        // The row stands alone at 600, below the pane, which ends at 560.
        auto row = std::make_shared<ZkTwoEndsView>(pf::Rect{10, 600, c.width, 24});
        row->infoLabel()->setText(c.caption);
        row->valueLabel()->setText(c.value);
        window->addSubview(row);
        row->layoutIfNeeded();
        const auto& caption = *row->infoLabel();
        const auto& value = *row->valueLabel();
        // Text rectangles are in their label's own coordinates, so the frame's x is added to bring
        // both texts into those of the row.
        const double captionEnd =
            caption.frame().x() + caption.textRectForBounds(caption.bounds()).maxX();
        const pf::Rect drawn = value.textRectForBounds(value.bounds());
        const double size = value.actualFontSize();
        EXPECT_GE(value.frame().x() + drawn.x() - captionEnd, 3);
        // The drawn width must be that of the whole text at the reduced size. The gap alone would
        // hold for a text cut short as well.
        EXPECT_NEAR(drawn.width(),
                    pf::textmetrics::sizeWithFont(c.value, value.font().withSize(size)).width, 0.5);
        EXPECT_GE(size, pf::kDefaultMinimumFontSize);
        // This works in both directions: a long value has to shrink, and a short one must not.
        EXPECT_EQ(size < 13, c.shrinks);
        // The frames stay where they are.
        EXPECT_EQ(value.frame(), pf::Rect(30, 0, c.width - 40, 24));
        row->removeFromSuperview();
    }
    // In the pane: the Hong Kong index's previous close of three decimals, in a half-width row.
    show("HSI", 0x2300, 17665337);
    // The previous close comes with the static record, so this row has its text without a push.
    window->layoutIfNeeded();
    auto* row = pane->twoEnds(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->infoLabel()->text(), "昨收");
    EXPECT_EQ(row->valueLabel()->text(), "17665.337");
    const auto& value = *row->valueLabel();
    EXPECT_LT(value.actualFontSize(), 13);
    // 30 is the x of the value's frame, as in the rows above. On the right, 4 allows for the
    // caption's own x and 3 is the smallest gap.
    EXPECT_GE(value.textRectForBounds(value.bounds()).x() + 30,
              row->infoLabel()->textRectForBounds(row->infoLabel()->bounds()).maxX() + 4 + 3);
}

TEST_F(ZkInfoPaneViewTest, OnlyALevelWithAPriceStartsAQuickOrder) {
    auto info = show("600000", 0x1101, 10000);
    // Clearing puts dashes in the levels. The driver then works off what is pending, so that the
    // tap meets the row in its final place.
    pane->clearData();
    driver.runUntilIdle();
    driver.tap(pane->objectArray()[6]);  // "卖一" showing "--"
    driver.runUntilIdle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    auto r = std::make_shared<ZkStockRealtimeData>();
    r->setSellPrice1(10210);
    r->setSellCount1(100);
    // Between the two taps the level gains a price, and the alert is owed to that.
    push(r, info);
    driver.tap(pane->objectArray()[6]);
    driver.runUntilIdle();
    // Nobody is logged in and the login page is not there yet: the user is told.
    EXPECT_TRUE(pf::AlertView::visibleAlert());
}

// One figure, one unit: a list's row beside the pane of the same security reads 总金额, 总量 and
// 现手 as the pane does (where the pane has the figure), for every kind of security: hands in
// the Shanghai and Shenzhen market, shares in Hong Kong, contracts for futures, an index's
// amount (sent in hundreds) in currency units.
TEST_F(ZkInfoPaneViewTest, AListRowReadsItsVolumesAndAmountInThePanesUnit) {
    // Names the realtime class that a case needs.
    enum Record { kStock, kIndex, kFutures, kHongKong };
    struct Case {
        const char* what;
        const char* code;
        int16_t type;
        int32_t hand;
        Record record;
        int32_t total, current;
        float amount;
        // The pane's rows of 总金额, 总量 and 现手 in its layout, -1 where it has none.
        int amountItem, totalItem, currentItem;
        const char *amountText, *totalText, *currentText;
    };
    // Mainland volumes are divided by the lot: 574300 / 100 = 5743, 2871500 / 100 = 28715 or
    // 2.87万, and 28700 / 10 = 2870 for the bond. Hong Kong volumes stay whole in spite of a lot of
    // 500, so 2871500 reads 287.15万. The index amount is multiplied by 100: 589720000 becomes
    // 58972000000 or 589.72亿. The futures case has an amount of 0, hence the dashes.
    const Case cases[] = {
        {"A share", "600000", 0x1101, 100, kStock, 574300, 4300, 1114000000.0f, 20, 18, 19,
         "11.14亿", "5743", "43"},
        {"fund", "510050", 0x1104, 100, kStock, 2871500, 21500, 76093000.0f, 20, 18, 19, "7609万",
         "2.87万", "215"},
        {"bond", "019547", 0x1103, 10, kStock, 28700, 430, 28700000.0f, 20, 18, 19, "2870万",
         "2870", "43"},
        // Sent in hands, and the amount in hundreds.
        {"index", "1A0001", 0x1100, 1, kIndex, 18690000, 4300, 589720000.0f, 9, 8, -1, "589.72亿",
         "1869万", "4300"},
        {"Hong Kong stock", "00700", 0x2101, 500, kHongKong, 2871500, 21500, 1114000000.0f, 13, 18,
         12, "11.14亿", "287.15万", "2.15万"},
        {"Hong Kong index", "HSI", 0x2300, 1, kHongKong, 95000000, 21500, 8835000000.0f, 3, 8, 2,
         "88.35亿", "9500万", "2.15万"},
        {"futures", "rb2505", 0x4201, 1, kFutures, 574300, 430, 0, -1, 6, -1, "--", "57.43万",
         "430"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = ZkStockStaticInfo::init();
        info->setCode(c.code);
        info->setType(c.type);
        info->setHand(c.hand);
        info->setPreviousPrice(10000);
        // The setters used below belong to the common base, so the figures go in the same way for
        // each case and just the class made here differs.
        std::shared_ptr<ZkBaseRealtimeData> market;
        switch (c.record) {
            case kStock:
                market = std::make_shared<ZkStockRealtimeData>();
                break;
            case kIndex:
                market = std::make_shared<ZkIndexRealtimeData>();
                break;
            case kFutures:
                market = std::make_shared<ZkFuturesRealtimeData>();
                break;
            case kHongKong:
                market = std::make_shared<ZkHongKongRealtimeData>();
                break;
        }
        market->setNewPrice(10100);
        market->setTotal(c.total);
        market->setTotalAmount(c.amount);
        auto other = std::make_shared<ZkStockOtherData>();
        other->setCurrent(c.current);
        // The static record goes first, as it picks the layout that the case's item numbers refer
        // to.
        pane->updateDataFromStaticInfo(info);
        pane->updateFromRealData_andOtherData_withStaticInfo(market, other, info);

        ZkStockTableDataModel row;
        // The list row gets the same static, market and other records as the pane, so a difference
        // between the texts can come from their formatting alone.
        row.setStaticData_realTimeData(
            info, std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(c.code, c.type),
                                                   other, market));
        const struct {
            const char* column;
            int item;
            const char* text;
        } figures[] = {{"总金额", c.amountItem, c.amountText},
                       {"总量", c.totalItem, c.totalText},
                       {"现手", c.currentItem, c.currentText}};
        for (const auto& f : figures) {
            SCOPED_TRACE(f.column);
            EXPECT_EQ(row.getColumnValueByName(f.column).value_or("<none>"), f.text);
            // The list's text is checked even where the pane has no such row. The test for -1 has
            // to come before the cast, which would turn it into a huge index.
            if (f.item >= 0) {
                EXPECT_EQ(value(static_cast<size_t>(f.item)), f.text);
            }
        }
    }
}

}  // namespace
