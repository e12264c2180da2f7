/*
 * Checks a widget that shows one article, from the record it is given to the labels, frames and
 * text size that result. The fixture puts the widget in a window and hands it a kind 1 article, so
 * a test starts with a shown text at size 16. Records go in as a map under the key "pageData",
 * through one setter for news and another for the F10 form. Buttons and pinch steps are held to
 * the same sizes, 14 to 24.
 */
#include "info/ZkInformationDetailWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "info/ZkInfoTitleModel.h"
#include "widgets/WidgetFixture.h"

namespace {

class ZkInformationDetailWidgetTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        window->addSubview(view);
        show(1, "第一段。\n第二段。", "");
    }
    // May be called again on the same widget to replace the article. Title and date are fixed, so
    // calls differ only in kind, text and source.
    void show(int32_t type, const std::string& content, const std::string& source) {
        auto record = ZkDetailPageData::create();
        record->setType(type);
        record->setContent(content);
        record->setSource(source);
        record->setTitle("标题");
        record->setDate("20261215");
        view->SetDetailPageConent({{"pageData", pf::Value(record)}});
        driver.runUntilIdle();
    }
    // Read from the label's own font, so a size that the widget stores but does not apply to the
    // text fails the check.
    float textSize() { return static_cast<float>(view->txtContent()->font().pointSize()); }

    std::shared_ptr<ZkInformationDetailWidget> view =
        ZkInformationDetailWidget::initWithFrame({1, 0, 598, 530});
};

TEST_F(ZkInformationDetailWidgetTest, TheFontButtonsStepTheTextSizeWithinItsBounds) {
    // The steps run as one sequence: each starts from the size the step before it left, and gives
    // the size and button states expected after the press.
    struct Step {
        const char* button;
        float size;
        bool enlargeEnabled;
        bool reduceEnabled;
    };
    // From 16: up to 24 and no further, down to 14 and no further.
    const Step steps[] = {
        {"enlargefont", 18, true, true},  {"enlargefont", 20, true, true},
        {"enlargefont", 22, true, true},  {"enlargefont", 24, false, true},
        {"enlargefont", 24, false, true}, {"reducefont", 22, true, true},
        {"reducefont", 20, true, true},   {"reducefont", 18, true, true},
        {"reducefont", 16, true, true},   {"reducefont", 14, true, false},
        {"reducefont", 14, true, false},
    };
    EXPECT_EQ(textSize(), 16);
    int i = 0;
    for (const auto& step : steps) {
        auto button = std::dynamic_pointer_cast<pf::Button>(driver.theByIdentifier(step.button));
        ASSERT_TRUE(button);
        // At a limit the button is disabled, so its handler is called directly. This checks that
        // the handler keeps the limit itself: in the fifth step EnlargeBtnTouched runs at 24 and
        // the size must stay 24.
        if (button->isEnabled()) {
            driver.tap(button);
        } else {
            std::string(step.button) == "enlargefont" ? view->EnlargeBtnTouched()
                                                      : view->DeduceBtnTouched();
        }
        EXPECT_EQ(view->contentFontSize(), step.size) << i;
        EXPECT_EQ(textSize(), step.size) << i;
        EXPECT_EQ(view->btnEnlargeFont()->isEnabled(), step.enlargeEnabled) << i;
        EXPECT_EQ(view->btnReduceFont()->isEnabled(), step.reduceEnabled) << i;
        ++i;
    }
}

TEST_F(ZkInformationDetailWidgetTest, PinchStepsStayWithinTheButtonsSizes) {
    // Twenty steps of one from 16 would give 36 without the upper limit.
    for (int i = 0; i < 20; ++i) view->getEnlargeButton(1);
    EXPECT_EQ(view->contentFontSize(), 24);
    EXPECT_FALSE(view->btnEnlargeFont()->isEnabled());
    view->getReduceButton(1);
    EXPECT_EQ(view->contentFontSize(), 23);
    EXPECT_TRUE(view->btnEnlargeFont()->isEnabled());
    // The end of a gesture reduces by two; from 15 it stops at 14, not 13.
    for (int i = 0; i < 8; ++i) view->getReduceButton(1);
    EXPECT_EQ(view->contentFontSize(), 15);
    view->getReduceButton(2);
    EXPECT_EQ(view->contentFontSize(), 14);
    EXPECT_FALSE(view->btnReduceFont()->isEnabled());
}

TEST_F(ZkInformationDetailWidgetTest, ATwoFingerPinchOverTheTextEnlargesIt) {
    auto area = view->contentScrollView();
    // The centre is in the superview's coordinates, so it is converted from there to the window's,
    // where the pinch is aimed.
    pf::Point centre = area->superview()->convertPoint_toView(area->center(), nullptr);
    driver.pinch(centre, 60, 200);
    driver.runUntilIdle();
    EXPECT_GT(view->contentFontSize(), 16);
    EXPECT_LE(view->contentFontSize(), 24);
}

TEST_F(ZkInformationDetailWidgetTest, EachKindShowsItsOwnParts) {
    struct Case {
        int32_t type;
        std::string source;
        bool barShown;
        bool dateShown;
        double textTop;
        std::string sourceText;
    };
    const Case cases[] = {
        {1, "", true, true, 40, ""},
        {2, "", true, true, 70, ""},
        {2, "证券日报社", true, true, 90, "[ 来源 ] 证券日报社"},
        {3, "证券日报社", false, false, 10, "[ 来源 ] 证券日报社"},
    };
    // The same widget shows the cases in turn, so parts left over from the kind before would fail
    // here: the last case must hide the bar and date that the third one showed. Between the two
    // cases of kind 2, the source line moves the text from 70 to 90.
    for (const auto& c : cases) {
        show(c.type, "一段文字。", c.source);
        EXPECT_EQ(!view->bkEnlargeOrReduceView()->isHidden(), c.barShown) << c.type;
        EXPECT_EQ(!view->dateLabel()->isHidden(), c.dateShown) << c.type;
        EXPECT_EQ(view->contentScrollView()->frame().minY(), c.textTop) << c.type;
        EXPECT_EQ(view->sourceLabel()->text(), c.sourceText) << c.type;
    }
}

// What the server sends is text: tags stay characters in the label, and the web form escapes
// them so that no markup or script of an article runs.
TEST_F(ZkInformationDetailWidgetTest, MarkupInAnArticleIsShownAsText) {
    const std::string hostile = "<b>粗体</b><script>alert(1)</script>&amp;";
    show(1, hostile, "");
    EXPECT_EQ(view->txtContent()->text(), hostile);
    const std::string page = ZkInformationDetailWidget::webPageOfContent(hostile, 500, 500);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // The article's own ampersand is escaped too, so a browser shows the entity as the characters
    // that were sent.
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;"), std::string::npos);
}

TEST_F(ZkInformationDetailWidgetTest, CleaningEmptiesTheTextAndTheF10FormShowsItAlone) {
    view->CleanDetailPageContent();
    EXPECT_EQ(view->txtContent()->text(), "");
    auto record = ZkDetailPageData::create();
    record->setContent("资料。");
    record->setType(3);
    // A value that would be noticed if the F10 form copied it.
    record->setDate("不取");
    view->SetF10DetailPageConent({{"pageData", pf::Value(record)}});
    EXPECT_EQ(view->txtContent()->text(), "资料。");
    EXPECT_EQ(view->date(), "");  // the F10 form takes only the text and the kind
    view->CleanF10DetailPageConent();
    // No value at all is left, which is more than an empty text.
    EXPECT_FALSE(view->content());
    EXPECT_EQ(view->txtContent()->text(), "");
    EXPECT_EQ(ZkInformationDetailWidget::fontHeightWithSize(14), 19);
}

}  // namespace
