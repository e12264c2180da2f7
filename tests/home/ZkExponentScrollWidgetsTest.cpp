// The index tile's figures and colours: rise red, fall green, no change or no data grey or the
// host's colour, amounts in 万 and 亿.
#include "home/ZkExponentScrollWidgets.h"

#include <gtest/gtest.h>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "home/ZkHomeFormat.h"
#include "platform/ui/FontFloor.h"

namespace {

// Tests tiles built on their own, without page or server: raw figures go in through the setters,
// and label texts, colours and the arrow name are read back. Prices enter as thousandths, so
// 3100000 reads 3100.00, while amounts enter in hundreds. A tile remembers its previous price and
// its arrow between calls, so the order of calls within a test matters. The formatting helpers are
// tested directly, and the last test measures the labels' text against their bounds.
constexpr int32_t kIndexType = 0x1100;  // kind 0: an index
constexpr int32_t kStockType = 0x1101;

// Alpha is left out, so a difference in opacity alone does not fail a test.
bool sameColor(const pf::Color& a, const char* text) {
    const pf::Color b = ZkConfigration::uiColorFromString(text);
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::shared_ptr<ZkExponentScrollWidgets> tile(int32_t type = kIndexType) {
    return ZkExponentScrollWidgets::initWithCode_code_type({0, 0, 248, 100}, "1A0001", type);
}

TEST(ZkExponentScrollWidgetsTest, ShowsPriceChangeAndRatioColouredByDirection) {
    struct Case {
        int32_t latest, previous;
        // The change carries a plus when rising, the ratio does not. For the second case, -50000 *
        // 100 / 3000000 gives -1.67%.
        const char *value, *change, *ratio, *color, *arrow;
    };
    const Case cases[] = {
        {3100000, 3000000, "3100.00", "+100.00", "3.33%", ZkTextColour::kTileRise, "up"},
        {2950000, 3000000, "2950.00", "-50.00", "-1.67%", ZkTextColour::kTileFall, "down"},
        // Smaller than half a unit of the last decimal still tells the direction.
        {2999999, 3000000, "3000.00", "-0.00", "-0.00%", ZkTextColour::kTileFall, "down"},
        {3000001, 3000000, "3000.00", "+0.00", "0.00%", ZkTextColour::kTileRise, "up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh tile per case keeps the previous case's arrow from passing for this one's.
        auto t = tile();
        t->setDataWith_preClose(c.latest, c.previous);
        EXPECT_EQ(t->exponent()->text(), c.value);
        EXPECT_EQ(t->upDown()->text(), c.change);
        EXPECT_EQ(t->ratio()->text(), c.ratio);
        EXPECT_TRUE(sameColor(t->exponent()->textColor(), c.color));
        EXPECT_TRUE(sameColor(t->ratio()->textColor(), c.color));
        EXPECT_EQ(t->arrowName(), c.arrow);
    }
}

TEST(ZkExponentScrollWidgetsTest, APushKeepsThePreviousPriceAndNoChangeKeepsTheArrow) {
    auto t = tile();
    t->setDataWith_preClose(3100000, 3000000);
    // A previous price of -1 means "not sent": the stored 3000000 stays, and 2950000 against it
    // gives -50.00.
    t->setDataWith_preClose(2950000, -1);
    EXPECT_EQ(t->preClose(), 3000000);
    EXPECT_EQ(t->upDown()->text(), "-50.00");
    EXPECT_EQ(t->arrowName(), "down");
    // Latest now equals the stored previous price, so the colour turns neutral while the arrow
    // stays as the last move left it.
    t->setDataWith_preClose(3000000, -1);
    EXPECT_EQ(t->upDown()->text(), "0.00");
    EXPECT_EQ(t->ratio()->text(), "0.00%");
    EXPECT_TRUE(sameColor(t->upDown()->textColor(), "#6c6c6c"));
    EXPECT_EQ(t->arrowName(), "down");
}

TEST(ZkExponentScrollWidgetsTest, NoDataShowsDashesOrThePreviousPriceOfAnIndex) {
    auto index = tile(kIndexType);
    // A latest of 0 means no price yet: an index falls back to its previous price with zero
    // change, a stock shows dashes.
    index->setDataWith_preClose(0, 3000000);
    EXPECT_EQ(index->exponent()->text(), "3000.00");
    EXPECT_EQ(index->upDown()->text(), "0.00");
    EXPECT_EQ(index->ratio()->text(), "0.00%");
    auto stock = tile(kStockType);
    stock->setDataWith_preClose(0, 3000000);
    EXPECT_EQ(stock->exponent()->text(), "--");
    auto noPrevious = tile(kIndexType);
    // Without a previous price there is nothing to measure against, so even a valid latest is
    // withheld.
    noPrevious->setDataWith_preClose(3100000, 0);
    EXPECT_EQ(noPrevious->exponent()->text(), "--");
    EXPECT_EQ(noPrevious->upDown()->text(), "--");
    EXPECT_EQ(noPrevious->ratio()->text(), "--");
}

TEST(ZkExponentScrollWidgetsTest, TheDefaultColourNeedsSevenCharacters) {
    auto t = tile();
    // Four characters are refused and the default stays unset. A full "#RRGGBB" recolours the name
    // and amount at once, before any data arrives.
    t->setDefColorString("#FFF");
    EXPECT_FALSE(t->defColorString());
    t->setDefColorString("#373737");
    EXPECT_TRUE(sameColor(t->exponentName()->textColor(), "#373737"));
    EXPECT_TRUE(sameColor(t->totalMoney()->textColor(), "#373737"));
    // With no change, the price takes the host's colour instead of the grey.
    t->setDataWith_preClose(3000000, 3000000);
    EXPECT_TRUE(sameColor(t->exponent()->textColor(), "#373737"));
}

TEST(ZkExponentScrollWidgetsTest, AmountsTakeTheirUnit) {
    // Inputs are hundreds: 12.34 is 1234 units, without decimals. 万 starts later than ten thousand
    // units, since 999 still reads 99900 while 1000, or 100000 units, reads 10.00万. 1000000 is 100
    // million units, hence 1.00亿. Zero counts as no data.
    const std::pair<float, const char*> cases[] = {
        {0, "--"},
        {12.34f, "1234"},
        {999.f, "99900"},
        {1000, "10.00万"},
        {999999, "9999.99万"},
        {1000000, "1.00亿"},
        {25000000, "25.00亿"},
        {-5, "-500"},
    };
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(ZkExponentScrollWidgets::formatMoney_point(amount, 2), text) << amount;
    }
    // The closing percent sign is single, not doubled as printf expects; applyFormat still prints
    // it literally.
    EXPECT_EQ(ZkExponentScrollWidgets::getFormateString_append(3, std::string("%")), "%.3f%");
    EXPECT_EQ(zkhome::applyFormat("%.3f%", 1.5), "1.500%");
    // A format of any other shape never reaches the formatter.
    EXPECT_EQ(zkhome::applyFormat("%s", 1.5), "");
}

// Every label of the tile shrinks what is too wide for it and shows it whole: a four-character
// name, an amount in 亿 with its unit, a price of three decimals with its change.
TEST(ZkExponentScrollWidgetsTest, LongTextsShrinkAndShowWhole) {
    auto t = tile(0x2300);
    t->exponentName()->setText("上证指数");
    t->turnover()->setText("1A0001");
    t->setTotalmoney(31471234.f);
    t->setDataWith_preClose(17713237, 17665337);
    EXPECT_EQ(t->totalMoney()->text(), "31.47亿");
    // This longer amount replaces the first and is the one measured below.
    t->setTotalmoney(3147123456.f);
    EXPECT_EQ(t->totalMoney()->text(), "3147.12亿");
    for (const auto* label : {t->exponentName().get(), t->turnover().get(), t->exponent().get(),
                              t->upDown().get(), t->ratio().get(), t->totalMoney().get()}) {
        SCOPED_TRACE(label->text());
        const double size = label->actualFontSize();
        const double whole =
            pf::textmetrics::sizeWithFont(label->text(), label->font().withSize(size)).width;
        EXPECT_GE(size, pf::kDefaultMinimumFontSize);
        EXPECT_LE(whole, label->bounds().width());
        // The drawn width must match the full text's width, which a truncated text would not.
        EXPECT_NEAR(label->textRectForBounds(label->bounds()).width(), whole, 0.5);
    }
    // The index's figure, shrunk to fit, ends before its arrow.
    const auto& figure = *t->exponent();
    // The text rectangle is in the label's own coordinates, so the label's x is added before
    // comparing with the arrow's frame.
    EXPECT_LT(figure.frame().x() + figure.textRectForBounds(figure.bounds()).maxX(),
              t->upDownStuts()->frame().x());
    // Proves that shrinking took place; texts fitting at full size would pass the loop too.
    EXPECT_LT(t->exponentName()->actualFontSize(), 16);  // "上证指数" is wider than 62 at 16
    EXPECT_LT(t->totalMoney()->actualFontSize(), 16);
}

}  // namespace
