// The detail list: rows added by pairs, placed 33 points apart, and the scrollable height.
#include "trade/frame/ZkTradeDetailView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> captionsOf(const ZkTradeDetailView& view) {
    std::vector<std::string> out;
    for (const auto& v : view.subviews()) {
        if (auto* row = dynamic_cast<ZkTradeDetailColumnView*>(v.get()))
            out.push_back(row->nameLabel()->text() + row->contentLabel()->text());
    }
    return out;
}

TEST(ZkTradeDetailView, APairWithAMissingHalfAddsNothing) {
    struct Case {
        std::optional<std::string> caption;
        std::optional<std::string> content;
        size_t rows;
    };
    const Case cases[] = {
        {"基金代码", "000001", 1},
        {std::nullopt, "000001", 0},
        {"基金代码", std::nullopt, 0},
        {std::nullopt, std::nullopt, 0},
        // An empty text is a text: it is shown.
        {"", "", 1},
    };
    for (const auto& c : cases) {
        auto view = ZkTradeDetailView::initWithFrame({0, 0, 320, 200});
        view->addColumn_content(c.caption, c.content);
        EXPECT_EQ(view->columns().size(), c.rows);
        EXPECT_EQ(view->contents().size(), c.rows);
        EXPECT_EQ(view->subviews().size(), c.rows);
    }
}

TEST(ZkTradeDetailView, ListsAddAsManyPairsAsTheShorterListHolds) {
    struct Case {
        std::vector<std::string> captions;
        std::vector<std::string> contents;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"代码", "名称", "净值"}, {"000001", "稳健成长"}, {"代码:000001", "名称:稳健成长"}},
        {{"代码"}, {"000001", "稳健成长", "1.25"}, {"代码:000001"}},
        {{}, {"000001"}, {}},
        {{"代码", "名称"}, {"000001", "稳健成长"}, {"代码:000001", "名称:稳健成长"}},
    };
    for (const auto& c : cases) {
        auto view = ZkTradeDetailView::initWithFrame({0, 0, 320, 200});
        view->addColumns_contents(c.captions, c.contents);
        EXPECT_EQ(captionsOf(*view), c.shown);
        EXPECT_EQ(view->columns().size(), c.shown.size());
        EXPECT_EQ(view->contents().size(), c.shown.size());
    }
}

TEST(ZkTradeDetailView, RowsStack33ApartAndTheContentIsOneRowTaller) {
    auto view = ZkTradeDetailView::initWithFrame({0, 0, 320, 200});
    view->layoutSubviews();
    EXPECT_EQ(view->contentSize(), pf::Size(320, 33));

    view->addColumns_contents({"代码", "名称", "净值"}, {"000001", "稳健成长", "1.25"});
    // A view that is not a row still takes its place in the count.
    view->insertSubview_atIndex(pf::View::withFrame({0, 0, 10, 10}), 1);
    view->layoutSubviews();
    const auto& subviews = view->subviews();
    ASSERT_EQ(subviews.size(), 4u);
    EXPECT_EQ(subviews[0]->frame(), pf::Rect(0, 0, 300, 33));
    EXPECT_EQ(subviews[1]->frame(), pf::Rect(0, 0, 10, 10));
    EXPECT_EQ(subviews[2]->frame(), pf::Rect(0, 66, 300, 33));
    EXPECT_EQ(subviews[3]->frame(), pf::Rect(0, 99, 300, 33));
    EXPECT_EQ(view->contentSize(), pf::Size(320, 165));
}

TEST(ZkTradeDetailView, TheCaptionWidthReachesEveryRowAtTheNextLayout) {
    auto view = ZkTradeDetailView::initWithFrame({0, 0, 320, 200});
    view->addColumns_contents({"代码", "名称"}, {"000001", "稳健成长"});
    view->layoutSubviews();
    auto* first = dynamic_cast<ZkTradeDetailColumnView*>(view->subviews()[0].get());
    ASSERT_TRUE(first);
    first->layoutIfNeeded();
    // 0 leaves each row its own width.
    EXPECT_EQ(first->columnNameWidth(), ZkTradeDetailColumnView::kDefaultColumnNameWidth);
    EXPECT_EQ(first->nameLabel()->frame(), pf::Rect(0, 0, 100, 33));
    view->setColumnNameWidth(140);
    EXPECT_EQ(first->columnNameWidth(), 100);
    view->layoutSubviews();
    for (const auto& v : view->subviews()) {
        auto* row = dynamic_cast<ZkTradeDetailColumnView*>(v.get());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->columnNameWidth(), 140);
        EXPECT_EQ(row->nameLabel()->frame(), pf::Rect(0, 0, 140, 33));
        EXPECT_EQ(row->contentLabel()->frame(), pf::Rect(140, 0, 160, 33));
    }
}

}  // namespace
