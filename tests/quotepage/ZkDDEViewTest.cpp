/*
 * Checks how a capital-flow view turns amounts into texts, bars, colours and pie shares. SetUp
 * gives the view a dictionary of two colours, record() builds one fixed set of inflows and
 * outflows, and the tests read the results from labelItems by index: 11 to 13 are net figures, 15
 * and 16 the bars of the first two, 19 and 21 DDX values. The type of the security and a
 * configuration value decide the unit and which amounts are shown.
 */
#include "quotepage/ZkDDEView.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/ZkConfigration.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkCapitalFlowDetailData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "widgets/WidgetFixture.h"

namespace {

const pf::Color kRise = pf::Color::hex(0xff0000);
const pf::Color kFall = pf::Color::hex(0x00ff00);

class ZkDDEViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        auto dic = ZkDrawDictionary::init();
        dic->setObject_forKey(kRise, "KeyForClrPriceRise");
        dic->setObject_forKey(kFall, "KeyForClrPriceFall");
        view = ZkDDEView::initWithFrame({255, 3, 220, 393});
        view->setDrawDictionary(dic);
    }
    // The sums are twice the single amounts, so a text tells which of the two the view has read:
    // 5000000 in gives 500.00 from the amount and 1000.00 from the sum, both in units of 10000.
    static void set(const std::shared_ptr<ZkCapitalFlowDetailData>& d, float in, float out) {
        d->setAmountIn(in);
        d->setAmountOut(out);
        d->setNetAmount(in - out);
        d->setAmountInSum(in * 2);
        d->setAmountOutSum(out * 2);
        d->setNetAmountSum((in - out) * 2);
    }
    static std::shared_ptr<ZkCapitalFlowStruct> record(const char* code, uint16_t type) {
        auto r = std::make_shared<ZkCapitalFlowStruct>();
        r->setStockCode(ZkCodeInfo::initWithCode_AndType(code, type));
        set(r->getMFInfo(), 5000000, 3000000);
        set(r->getSuperMFInfo(), 3000000, 1000000);   // net +200 万
        set(r->getLargeMFInfo(), 1000000, 5000000);   // net -400 万, the largest
        set(r->getMiddleMFInfo(), 1000000, 1000000);  // net 0
        set(r->getSmallMFInfo(), 0, 0);
        return r;
    }
    std::shared_ptr<ZkDDEView> view;
};

TEST_F(ZkDDEViewTest, BarsSideFollowsInflowAndColourTheSignOfTheNet) {
    view->updateWithCapData(*record("600000", 0x1101));
    const auto& l = view->labelItems();
    EXPECT_EQ(view->unit(), 10000);
    EXPECT_EQ(l[0]->text(), "500.00");
    EXPECT_EQ(l[11]->text(), "200");
    // Inflow above outflow: a 20-point bar left of 135, the number right of it.
    EXPECT_EQ(l[15]->frame(), pf::Rect(115, 246, 20, 10));
    EXPECT_EQ(l[11]->frame().x(), 135);
    EXPECT_EQ(l[15]->backgroundColor(), kRise);
    // Bars are scaled to the largest net whatever its sign: 400 takes 40 points, so 200 takes 20.
    // With outflow above inflow the bar starts at 135 and the number moves to its left.
    EXPECT_EQ(l[16]->frame(), pf::Rect(135, 268, 40, 10));
    EXPECT_EQ(l[12]->frame().x(), 65);
    EXPECT_EQ(l[16]->backgroundColor(), kFall);
    // A net of exactly 0 is in the fall colour.
    EXPECT_EQ(l[13]->text(), "0");
    EXPECT_EQ(l[13]->textColor(), kFall);
    ASSERT_EQ(view->pieChart()->percentages().size(), 8u);
    // The inflows and outflows of the four sizes add up to 12000000, of which the large outflow of
    // 5000000 is the second slice.
    EXPECT_FLOAT_EQ(view->pieChart()->percentages()[1], 5.0f / 12);
}

TEST_F(ZkDDEViewTest, AnIndexCountsIn100MillionAndTheOtherVendorShowsSums) {
    view->updateWithCapData(*record("1A0001", 0x1100));
    EXPECT_TRUE(view->codeIsIndex());
    // 5000000 / 100000000 = 0.05, where the same record for a stock reads 500.00.
    EXPECT_EQ(view->labelItems()[0]->text(), "0.05");
    ZkConfigration::writeConfigWithKey_WithValue("custumer_type_flag", pf::Value("founder"));
    view->updateWithCapData(*record("600000", 0x1101));
    EXPECT_EQ(view->labelItems()[0]->text(), "1000.00");
    // Every bar grows to the right.
    EXPECT_EQ(view->labelItems()[15]->frame().x(), 135);
}

TEST_F(ZkDDEViewTest, DdxZeroIsRiseAndClearingEmptiesThePie) {
    ZkDDXData ddx;
    ddx.setDdx1(0);
    ddx.setDdx10(-0.5f);
    view->updateWithDDXData(ddx);
    EXPECT_EQ(view->labelItems()[19]->text(), "0.0000");
    // A DDX of 0 takes the rise colour, while a net flow of 0 takes the fall colour, so the two
    // cannot share one sign test.
    EXPECT_EQ(view->labelItems()[19]->textColor(), kRise);
    EXPECT_EQ(view->labelItems()[21]->textColor(), kFall);
    view->updateWithCapData(*record("600000", 0x1101));
    view->clearData();
    EXPECT_TRUE(view->pieChart()->percentages().empty());
    // Clearing also undoes the geometry: the bar that stood at 115 with a width of 20 goes back to
    // 1 point at 135, and its number returns to the left side.
    EXPECT_EQ(view->labelItems()[15]->frame(), pf::Rect(135, 246, 1, 10));
    EXPECT_EQ(view->labelItems()[11]->frame(), pf::Rect(65, 241, 50, 21));
    // A key that was never set reads as black.
    EXPECT_EQ(ZkDrawDictionary::init()->colorForKey("none"), pf::Color::black());
}

}  // namespace
