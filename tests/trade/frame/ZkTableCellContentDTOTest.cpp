// The order list cell record and its font fitting.
#include "trade/frame/ZkTableCellContentDTO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

// Checks the order list cell record as a holder of values, and its static font fitting as a
// function of a label, a text and a default size. Label widths come from measuring one sample text
// in the system font, so the expected sizes follow the text metrics in use and not fixed widths.
// Labels under the fitting start with a bold 30 point font, which lets a test tell an untouched
// label from a resized one.
constexpr const char* kText = "浦发银行 600000 买入 10.25";

double widthAt(double size) {
    return pf::textmetrics::sizeWithFont(kText, pf::Font::systemFontOfSize(size)).width;
}

// A label just wide enough for the text at the given size, and no wider.
std::shared_ptr<pf::Label> labelFittingAt(double size) {
    auto label = pf::Label::withFrame({0, 0, widthAt(size), 20});
    label->setFont(pf::Font::fontWithName_size("Helvetica-Bold", 30));
    return label;
}

TEST(ZkTableCellContentDTO, HoldsItsTextsOrderAndParams) {
    auto cell = ZkTableCellContentDTO::init();
    cell->setLeftUpStr("a");
    cell->setLeftDownStr("b");
    cell->setMiddleUpStr("c");
    cell->setMiddelDownStr("d");
    cell->setRightUpStr("e");
    cell->setRightDownStr("f");
    cell->setEntrustNo("17");
    cell->setContractCode("C1");
    cell->setStockCode("600000");
    cell->setExchangeType("1");
    cell->params()["seat"] = pf::Value("S1");
    // Six different letters joined in a fixed order expose two fields that are swapped or share
    // storage.
    EXPECT_EQ(cell->leftUpStr() + cell->leftDownStr() + cell->middleUpStr() +
                  cell->middelDownStr() + cell->rightUpStr() + cell->rightDownStr(),
              "abcdef");
    EXPECT_EQ(cell->entrustNo(), "17");
    EXPECT_EQ(cell->contractCode(), "C1");
    EXPECT_EQ(cell->stockCode(), "600000");
    EXPECT_EQ(cell->exchangeType(), "1");
    EXPECT_EQ(cell->params().at("seat").asText(), "S1");
}

TEST(ZkTableCellContentDTO, ATextThatFitsAtTheDefaultSizeLeavesTheFontAlone) {
    // One unit of spare width makes the text fit at 14 outright. The bold font surviving shows
    // that the default size is measured with but not assigned.
    auto label = pf::Label::withFrame({0, 0, widthAt(14) + 1, 20});
    const pf::Font before = pf::Font::fontWithName_size("Helvetica-Bold", 30);
    label->setFont(before);
    ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(label, kText, 14);
    EXPECT_EQ(label->font(), before);
}

TEST(ZkTableCellContentDTO, TheFontShrinksToTheFirstWholeStepThatFits) {
    // From 14 with room for 11, the sizes 14, 13 and 12 are too wide and 11 is the first that
    // fits.
    struct Case {
        double defaultSize;
        double fitsAt;  // the label is as wide as the text at this size
        double expected;
    } cases[] = {
        {14, 11, 11},
        {14, 13, 13},
        {14.5, 11.5, 11.5},
        // From 14.5 the steps are 13.5, 12.5, 11.5: 12 itself is never tried.
        {14.5, 12, 11.5},
        {20, 2, 2},
    };
    for (const auto& c : cases) {
        auto label = labelFittingAt(c.fitsAt);
        ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(label, kText,
                                                                            c.defaultSize);
        // The comparison is with the system font, so a fitted label loses its bold face along with
        // its old size.
        EXPECT_EQ(label->font(), pf::Font::systemFontOfSize(c.expected))
            << c.defaultSize << " " << c.fitsAt << " got " << label->font().pointSize();
    }
}

TEST(ZkTableCellContentDTO, NoFittingSizeChangesNothing) {
    const pf::Font before = pf::Font::fontWithName_size("Helvetica-Bold", 30);
    // From defaults of 1, 0.5 and -3 one step down gives 0, -0.5 and -4, so the search has to end
    // without assigning a size.
    struct Case {
        double width;
        double defaultSize;
    } cases[] = {
        {0.5, 14},  // too narrow even at 1 point
        {0.5, 1},   // a default of 1 with a text that does not fit
        {0.5, 0.5},
        {0.5, -3},
    };
    for (const auto& c : cases) {
        auto label = pf::Label::withFrame({0, 0, c.width, 20});
        label->setFont(before);
        ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(label, kText,
                                                                            c.defaultSize);
        EXPECT_EQ(label->font(), before) << c.defaultSize;
    }
}

TEST(ZkTableCellContentDTO, AViewThatTakesNoFontOrNoViewIsLeftAlone) {
    // A width of 5 would call for shrinking, so the calls really reach the case of a view without
    // a font.
    auto view = pf::View::withFrame({0, 0, 5, 20});
    ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(view, kText, 14);
    ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(nullptr, kText, 14);
    EXPECT_EQ(view->frame().width(), 5);
}

}  // namespace
