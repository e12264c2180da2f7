#include "widgets/ZkTradeReadOnlyEditor.h"

#include <gtest/gtest.h>

#include <memory>

#include "StandInImages.h"
#include "WidgetFixture.h"

namespace {

class ZkTradeReadOnlyEditorTest : public zktest::WidgetFixture {};

TEST_F(ZkTradeReadOnlyEditorTest, TheLabelKeepsThreePointsFromEitherSideOfTheFrameImage) {
    zktest::standInImage("trade/searchDateField", {21, 30}, pf::Color::white(0.8));
    auto field = ZkTradeReadOnlyEditor::initWithFrame({10, 20, 200, 30});
    EXPECT_EQ(field->textLabel()->frame(), pf::Rect(3, 0, 194, 30));
    EXPECT_EQ(field->backImageView()->frame(), pf::Rect(0, 0, 200, 30));
    ASSERT_TRUE(field->backImageView()->image());
    EXPECT_EQ(field->backImageView()->image()->size().width, 21);
    // The picture lies under the label, and neither hides what is behind the field.
    ASSERT_EQ(field->subviews().size(), 2u);
    EXPECT_EQ(field->subviews()[0], field->backImageView());
    EXPECT_EQ(field->subviews()[1], field->textLabel());
    EXPECT_EQ(field->backgroundColor().alpha, 0);
    EXPECT_EQ(field->textLabel()->backgroundColor().alpha, 0);
}

TEST_F(ZkTradeReadOnlyEditorTest, ResizingCarriesTheLabelAndStretchesTheImage) {
    // Pages make the field without a frame, style the label and size the field later.
    auto field = std::make_shared<ZkTradeReadOnlyEditor>();
    EXPECT_EQ(field->textLabel()->frame(), pf::Rect(3, 0, 0, 0));
    field->textLabel()->setText("浦江银行");
    struct Case {
        pf::Rect frame;
        pf::Rect label;
    };
    const Case cases[] = {
        {{100, 50, 280, 34}, {3, 0, 274, 34}},
        {{0, 0, 120, 30}, {3, 0, 114, 30}},
        // Narrower than the insets: the label shrinks to nothing rather than turning inside out.
        {{0, 0, 4, 30}, {3, 0, 0, 30}},
    };
    for (const Case& c : cases) {
        field->setFrame(c.frame);
        EXPECT_EQ(field->textLabel()->frame(), c.label);
        EXPECT_EQ(field->backImageView()->frame(),
                  pf::Rect(0, 0, c.frame.width(), c.frame.height()));
    }
    EXPECT_EQ(field->textLabel()->text(), "浦江银行");

    // The plain trade view is just a view.
    ZkTradeWidgets plain(pf::Rect{0, 0, 10, 10});
    EXPECT_TRUE(plain.subviews().empty());
}

}  // namespace
