// The stock strip of the trade pages.
#include "widgets/ZkTradeStockInfoView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WidgetFixture.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

class ZkTradeStockInfoViewTest : public zktest::WidgetFixture {
protected:
    // The base SetUp has to run first, because the window that the strip is added to is not made
    // here. The previous close of 10000 is the mark the cases use: 10250 lies above it, 9800 below
    // it.
    void SetUp() override {
        WidgetFixture::SetUp();
        // The style sheet gives the colours.
        ZkConfigration::sharedManager()->loadConfigData();
        strip = ZkTradeStockInfoView::initWithFrame({0, 0, 320, 22});
        window->addSubview(strip);
        stock = ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101);
        stock->setPreviousPrice(10000);
    }
    std::vector<std::string> values() const {
        // The order is name, price, change, amplitude. kEmpty and the expected lists are compared
        // element by element, so they must keep the same order.
        return {strip->nameLabel()->text(), strip->priceLabel()->text(),
                strip->changeLabel()->text(), strip->amplitudeLabel()->text()};
    }
    // The name label is left out on purpose: only the three value labels are expected to take the
    // rise, fall or stable colour.
    void expectValueColour(const pf::Color& color) const {
        for (const auto& label :
             {strip->priceLabel(), strip->changeLabel(), strip->amplitudeLabel()})
            EXPECT_EQ(label->textColor(), color);
    }
    const std::vector<std::string> kEmpty = {"--", "--", "--", "--"};

    std::shared_ptr<ZkTradeStockInfoView> strip;
    std::shared_ptr<ZkStockBasicInfo> stock;
};

TEST_F(ZkTradeStockInfoViewTest, StartsEmptyWithItsHintsInPlace) {
    // The frames run left to right with gaps of 2: the name ends at 10 + 47 = 57 and the price
    // hint starts at 59. The last label ends at 265 + 45 = 310, which leaves the same margin of 10
    // on the right of the 320 strip.
    struct Case {
        std::shared_ptr<pf::Label> label;
        pf::Rect frame;
        const char* text;
    } cases[] = {
        {strip->nameLabel(), {10, 0, 47, 22}, "--"},
        {strip->priceHint(), {59, 0, 32, 22}, "现价:"},
        {strip->priceLabel(), {93, 0, 45, 22}, "--"},
        {strip->changeHint(), {140, 0, 32, 22}, "涨跌:"},
        {strip->changeLabel(), {174, 0, 42, 22}, "--"},
        {strip->amplitudeHint(), {218, 0, 45, 22}, "涨跌幅:"},
        {strip->amplitudeLabel(), {265, 0, 45, 22}, "--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label->frame(), c.frame) << c.text;
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->backgroundColor(), pf::Color::clear());
    }
    EXPECT_TRUE(strip->priceLabel()->adjustsFontSizeToFitWidth());
    EXPECT_TRUE(strip->nameLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(strip->backgroundColor(), ZkConfigration::uiColorOfCSS_forKey("tradehead", "bgd"));
    EXPECT_EQ(strip->priceHint()->textColor(),
              ZkConfigration::uiColorOfCSS_forKey("tradehead", "fc"));
    expectValueColour(strip->stableColor());
    EXPECT_EQ(strip->riseColor(), ZkConfigration::uiColorOfCSS_forKey("qrise", "fc"));
    // If the style sheet lookups all gave one colour, the equality checks around these lines would
    // still pass; the inequalities catch that.
    EXPECT_NE(strip->riseColor(), strip->fallColor());
    EXPECT_NE(strip->riseColor(), strip->stableColor());
    EXPECT_NE(strip->backgroundColor(), strip->priceHint()->textColor());
    EXPECT_EQ(strip->fallColor(), ZkConfigration::uiColorOfCSS_forKey("qfall", "fc"));
}

TEST_F(ZkTradeStockInfoViewTest, APriceAgainstThePreviousCloseColoursTheValues) {
    strip->setParser(stock);
    // Even the name stays "--" here, so setting the security alone must not fill the strip.
    EXPECT_EQ(values(), kEmpty) << "no price yet";
    const std::pair<int32_t, pf::Color> cases[] = {
        {10250, strip->riseColor()},
        {9800, strip->fallColor()},
        {10000, strip->stableColor()},
    };
    // One strip goes through all the cases, so each price must also replace the colour left by the
    // one before. The expected texts come from the stock itself, so the test checks what the strip
    // shows and not how numbers are formatted.
    for (const auto& [price, color] : cases) {
        strip->updateWithNewPrice(price);
        EXPECT_EQ(strip->newPrice(), price);
        EXPECT_EQ(values(), (std::vector<std::string>{"浦发银行", stock->stringOfPrice(price),
                                                      stock->zhangdieOfNewPrice(price),
                                                      stock->zhangdiefuOfNewPrice(price)}));
        expectValueColour(color);
    }
}

TEST_F(ZkTradeStockInfoViewTest, PricesOfZeroOrBelowChangeNothing) {
    strip->setParser(stock);
    strip->updateWithNewPrice(10250);
    const auto shown = values();
    // Zero is the boundary, and -10250 is the shown price negated, which would catch code that
    // drops the sign.
    for (int32_t price : {0, -1, -10250}) {
        strip->updateWithNewPrice(price);
        EXPECT_EQ(strip->newPrice(), 10250);
        EXPECT_EQ(values(), shown);
    }
}

TEST_F(ZkTradeStockInfoViewTest, AfterClearingNothingShowsUntilAPriceComes) {
    strip->setParser(stock);
    strip->updateWithNewPrice(10250);
    strip->clearContent();
    EXPECT_EQ(strip->newPrice(), 0);
    EXPECT_EQ(values(), kEmpty);
    expectValueColour(strip->stableColor());

    // A second security after clearing must not bring back the old 10250; its own first price,
    // 7900 against 8000, then shows as a fall.
    auto other = ZkStockBasicInfo::initWithName_code_andType("白云机场", "600004", 0x1101);
    other->setPreviousPrice(8000);
    strip->setParser(other);
    EXPECT_EQ(values(), kEmpty);
    strip->updateWithNewPrice(7900);
    EXPECT_EQ(strip->nameLabel()->text(), "白云机场");
    expectValueColour(strip->fallColor());

    // Without a security a price shows nothing either.
    auto bare = ZkTradeStockInfoView::initWithFrame({0, 0, 320, 22});
    bare->updateWithNewPrice(10250);
    EXPECT_EQ(bare->priceLabel()->text(), "--");
}

}  // namespace
