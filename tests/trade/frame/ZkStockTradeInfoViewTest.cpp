// The quote panel's view on its own: where the fourteen places stand, how a field answer and a
// pushed record are written and coloured, the reset, and what a tap hands on.
#include "trade/frame/ZkStockTradeInfoView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldBean.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"

namespace {

constexpr int32_t kShanghaiA = 0x1101;

// A field answer for one security: the given values by field id, the others absent (0).
std::shared_ptr<ZkQuoteFieldPacket> fieldAnswer(const std::string& code,
                                                const std::map<int32_t, double>& values) {
    const std::vector<int32_t> ids(ZkStockTradeInfoViewCtrller::kRequestFields.begin(),
                                   ZkStockTradeInfoViewCtrller::kRequestFields.end());
    ZkQuoteFieldAnsData::Row row{ZkCodeInfo(code, kShanghaiA), {}};
    for (int32_t id : ids) {
        auto it = values.find(id);
        if (it == values.end()) {
            // A value still has to be pushed for a missing id; skipping it would shift every later
            // value onto the wrong field.
            row.values.push_back({});
        } else if (ZkQuoteFieldBean::getKindByType(id) == ZkQuoteFieldBean::Kind::kFloat) {
            // The field's kind picks the type that goes into the bytes. Only the float branch
            // keeps a fraction: 11000.9 stays one there, while the integer branch would cut it to
            // 11000 before the view ever saw it.
            row.values.push_back(static_cast<float>(it->second));
        } else {
            row.values.push_back(static_cast<int32_t>(it->second));
        }
    }
    return ZkQuoteFieldPacket::initWithStream(
        std::make_shared<ZkByteData>(ZkQuoteFieldAnsData::toBytes(ZkQuoteDatahead(), ids, {row})));
}

// Prices are in thousandths, so a previousClose of 10000 reads as 10.00. The hand is the number
// that volumes are divided by to give lots.
std::shared_ptr<ZkStockBasicInfo> security(int32_t previousClose, int32_t hand) {
    auto info = ZkStockBasicInfo::initWithCode_andType("600000", kShanghaiA);
    info->setPreviousPrice(previousClose);
    info->setHand(hand);
    return info;
}

// Keeps each call in order, empty strings included, so a test can check both how many taps arrived
// and what each one carried.
class PriceRecorder : public ZkStockTradeInfoDelegate {
public:
    void priceChange(const std::string& price) override { prices.push_back(price); }
    std::vector<std::string> prices;
};

class ZkStockTradeInfoViewTest : public ::testing::Test {
protected:
    // Takes a place index from 0 to 13. level() gives null for the summary places, which is what
    // sends 10 to 13 on to summary(); that call takes the same place index, not an offset from 10.
    pf::Color colour(size_t index) const {
        if (auto* row = view->level(index)) return row->priceLabel()->textColor();
        return view->summary(index)->valueLabel()->textColor();
    }
    pf::Color key(const char* name) const { return view->colorForKey(name); }

    // GoogleTest builds a new fixture for each test, so every test starts with a view that has had
    // no data and only its first frame.
    std::shared_ptr<ZkStockTradeInfoView> view =
        ZkStockTradeInfoView::initWithFrame({50, 100, 232, 330});
};

TEST_F(ZkStockTradeInfoViewTest, TheFourteenPlacesStandWhereTheFrameSaysAtTheNextSetFrame) {
    ASSERT_EQ(view->objectArray().size(), 14u);
    // Made after the first frame, the rows wait for the page's next one.
    EXPECT_EQ(view->objectArray()[0]->frame(), pf::Rect(0, 0, 0, 0));
    // The frame is the same as the one given at creation, so the rows must be placed even when
    // setFrame brings no change of size.
    view->setFrame({50, 100, 232, 330});
    struct Case {
        size_t index;
        pf::Rect frame;
    };
    // Rows step by 26 within each block: place 4 is at 4 * 26 = 104. The buy side starts 31
    // further down at 135, which leaves a gap of 5 more between the two sides, and ends at 135 +
    // 104 = 239. The summary is two columns of 113 with 5 between them, hence x = 118.
    const Case cases[] = {
        {0, {0, 0, 232, 30}},    {4, {0, 104, 232, 30}},    {5, {0, 135, 232, 30}},
        {9, {0, 239, 232, 30}},  {10, {0, 277, 113, 30}},   {11, {118, 277, 113, 30}},
        {12, {0, 303, 113, 30}}, {13, {118, 303, 113, 30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view->objectArray()[c.index]->frame(), c.frame) << c.index;
    // The labels inside a row are read after a layout pass. In a level they fill the width, 30 +
    // 90 + 112 = 232; in a summary place the value starts at 40, 3 past the caption, and ends at
    // 113.
    view->layoutIfNeeded();
    auto* level = view->level(4);
    EXPECT_EQ(level->infoLabel()->frame(), pf::Rect(0, 0, 30, 24));
    EXPECT_EQ(level->priceLabel()->frame(), pf::Rect(30, 0, 90, 24));
    EXPECT_EQ(level->volumeLabel()->frame(), pf::Rect(120, 0, 112, 24));
    auto* summary = view->summary(11);
    EXPECT_EQ(summary->infoLabel()->frame(), pf::Rect(0, 0, 37, 24));
    EXPECT_EQ(summary->valueLabel()->frame(), pf::Rect(40, 0, 73, 24));
    // Sell levels run from the fifth down to the first and buy levels from the first up, so the
    // best prices meet at places 4 and 5. Sell level n is place 5 - n and buy level n is place 4 +
    // n.
    const std::vector<std::string> captions = {"卖五", "卖四", "卖三", "卖二", "卖一",
                                               "买一", "买二", "买三", "买四", "买五"};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(view->level(i)->infoLabel()->text(), captions[i]);
    EXPECT_EQ(view->summary(10)->infoLabel()->text(), "现价");
    EXPECT_EQ(view->summary(12)->infoLabel()->text(), "昨收");
}

TEST_F(ZkStockTradeInfoViewTest, AFieldAnswerIsWrittenAndColouredAgainstThePreviousClose) {
    auto info = security(10000, 100);
    // Ids 62 and 63 land in place 4 as price and volume, 52 and 53 in place 5, 54 and 55 in place
    // 6. The summary takes 49 for place 10, 4 for 11, 2 for 12 and 5 for 13.
    view->updateDataWithFieldPacket_andBasicInfo(
        fieldAnswer("600000", {{62, 10010},
                               {63, 12300},
                               {52, 9990},
                               {53, 500},
                               {54, 10000},
                               {55, 0},
                               {49, 10020},
                               {2, 10000},
                               // Fractions of a thousandth are cut off, not rounded.
                               {4, 11000.9},
                               {5, 9000.9}}),
        info);
    struct Case {
        size_t index;
        std::string text;
        const char* colourKey;
    };
    // Colours follow the comparison with 10000: 10010 rises, 9990 falls, 10000 is stable. A price
    // of 0 is below it too, yet must come out stable, because it means no price and not a fall.
    const Case cases[] = {
        {4, info->stringOfPrice(10010), ZkStockTradeInfoView::kClrPriceRise},
        {5, info->stringOfPrice(9990), ZkStockTradeInfoView::kClrPriceFall},
        {6, info->stringOfPrice(10000), ZkStockTradeInfoView::kClrPriceStable},
        // Absent from the answer: 0, shown as "--".
        {0, "--", ZkStockTradeInfoView::kClrPriceStable},
        {10, info->stringOfPrice(10020), ZkStockTradeInfoView::kClrPriceRise},
        {11, info->stringOfPrice(11000), ZkStockTradeInfoView::kClrPriceRise},
        {12, info->stringOfPrice(10000), ZkStockTradeInfoView::kClrPriceStable},
        {13, info->stringOfPrice(9000), ZkStockTradeInfoView::kClrPriceFall},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->priceTextAt(c.index), c.text) << c.index;
        EXPECT_EQ(colour(c.index), key(c.colourKey)) << c.index;
    }
    // A literal, since the table above takes its expected texts from stringOfPrice and would not
    // notice a wrong scale there: 10010 / 1000 = 10.01.
    EXPECT_EQ(view->priceTextAt(4), "10.01");
    // Volumes in lots.
    EXPECT_EQ(view->level(4)->volumeLabel()->text(), "123");
    // 500 / 100 = 5 lots. The next place has a price but a volume of 0, so its volume alone turns
    // to dashes.
    EXPECT_EQ(view->level(5)->volumeLabel()->text(), "5");
    EXPECT_EQ(view->level(6)->volumeLabel()->text(), "--");

    // Without a security record nothing changes; without an answer every place reads none.
    view->updateDataWithFieldPacket_andBasicInfo(nullptr, nullptr);
    EXPECT_EQ(view->priceTextAt(4), "10.01");
    view->updateDataWithFieldPacket_andBasicInfo(nullptr, info);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(view->priceTextAt(i), "--") << i;
}

// The volume is divided by the lot size, so a 0 must not reach the division; 300 / 1 leaves 300.
TEST_F(ZkStockTradeInfoViewTest, ALotSizeOfZeroCountsAsOne) {
    view->updateDataWithFieldPacket_andBasicInfo(fieldAnswer("600000", {{62, 10010}, {63, 300}}),
                                                 security(10000, 0));
    EXPECT_EQ(view->level(4)->volumeLabel()->text(), "300");
}

TEST_F(ZkStockTradeInfoViewTest, APushedRecordRenewsTheLevelsOnly) {
    auto info = security(10000, 100);
    view->updateDataWithFieldPacket_andBasicInfo(fieldAnswer("600000", {{49, 10020}, {2, 10000}}),
                                                 info);
    // The factory picks the record class from the security type and returns the base type; the
    // cast is needed to reach the setters for the book.
    auto book = std::dynamic_pointer_cast<ZkStockRealtimeData>(
        ZkBaseRealtimeData::createWithType(kShanghaiA));
    ASSERT_TRUE(book);
    book->setSellPrice5(10050);
    book->setSellCount5(700);
    book->setSellPrice1(10010);
    book->setBuyPrice1(9990);
    book->setBuyPrice5(9950);
    book->setBuyCount5(100);
    // Differs from the field answer's 10020, so a push that wrote to place 10 would show up in the
    // last check.
    book->setNewPrice(10500);
    auto record =
        std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType("600000", kShanghaiA),
                                         std::make_shared<ZkStockOtherData>(), book);
    view->updateDataWithRealPacket_andBasicInfo(record, info);
    EXPECT_EQ(view->priceTextAt(0), info->stringOfPrice(10050));
    // 700 / 100 = 7: pushed volumes are turned into lots just like those of a field answer.
    EXPECT_EQ(view->level(0)->volumeLabel()->text(), "7");
    EXPECT_EQ(view->priceTextAt(4), info->stringOfPrice(10010));
    EXPECT_EQ(view->priceTextAt(5), info->stringOfPrice(9990));
    EXPECT_EQ(colour(5), key(ZkStockTradeInfoView::kClrPriceFall));
    EXPECT_EQ(view->priceTextAt(9), info->stringOfPrice(9950));
    EXPECT_EQ(view->level(9)->volumeLabel()->text(), "1");
    // Sell price 4 was never set in the record, and a level without a price reads as dashes.
    EXPECT_EQ(view->priceTextAt(1), "--");
    // "现价" keeps the field answer's price.
    EXPECT_EQ(view->priceTextAt(10), info->stringOfPrice(10020));
}

TEST_F(ZkStockTradeInfoViewTest, AResetPutsDashesAndTheFirstColoursBack) {
    // Gives place 4 the rise colour and places 5 and 10 the fall colour first, so that the reset
    // has something to undo.
    view->updateDataWithFieldPacket_andBasicInfo(
        fieldAnswer("600000", {{62, 10010}, {52, 9990}, {49, 9000}, {2, 10000}}),
        security(10000, 100));
    view->updateDataWithDefault();
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(view->priceTextAt(i), "--") << i;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(colour(i), key(ZkStockTradeInfoView::kClrPriceStable)) << i;
        EXPECT_EQ(view->level(i)->volumeLabel()->text(), "--") << i;
    }
    // The reset colours are not those of a zero price: places 10 and 12 go back to the plain value
    // colour, and the two limits keep rise and fall even while they show dashes.
    EXPECT_EQ(colour(10), key(ZkStockTradeInfoView::kClrValues));
    EXPECT_EQ(colour(11), key(ZkStockTradeInfoView::kClrPriceRise));
    EXPECT_EQ(colour(12), key(ZkStockTradeInfoView::kClrValues));
    EXPECT_EQ(colour(13), key(ZkStockTradeInfoView::kClrPriceFall));
    // A key the view does not know gives white.
    EXPECT_EQ(view->colorForKey("KeyForClrNone"), pf::Color::white(1));
    EXPECT_EQ(key(ZkStockTradeInfoView::kClrPriceRise),
              ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
}

TEST_F(ZkStockTradeInfoViewTest, ATapHandsOnThePriceShownOrNothing) {
    auto recorder = std::make_shared<PriceRecorder>();
    view->setDelegate(recorder);
    view->updateDataWithFieldPacket_andBasicInfo(fieldAnswer("600000", {{62, 10010}, {4, 11000}}),
                                                 security(10000, 100));
    // The touch event is sent straight to each place, so no window or layout is needed. Places 0
    // and 13 got no value and show dashes, but hand on an empty string, so the receiver never gets
    // "--" as a price.
    for (size_t index : {4u, 0u, 11u, 13u})
        view->objectArray()[index]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->prices, (std::vector<std::string>{"10.01", "", "11.00", ""}));
}

}  // namespace
