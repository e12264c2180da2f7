/*
 * Checks a tab bar that builds a row of equal buttons, asks its owner for their pictures and
 * reports the chosen one. The bar is used without a window: the tests send the touch event
 * straight to a button and read the selection from the bar and the report from the owner. One
 * selected button at a time is the rule being held.
 */
#include "widgets/ZkCustomTabBarView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Image.h"

namespace {

class RecordingTabOwner : public ZkCustomTabBarDelegate {
public:
    std::shared_ptr<pf::Image> backgroundImage() override { return background; }
    std::shared_ptr<pf::Image> unselectedItemImageFor_atIndex(ZkCustomTabBarView&,
                                                              int32_t index) override {
        // Pictures lie in pairs, the unselected one first: tab 2 uses images[4] here and images[5]
        // when selected.
        return images[static_cast<size_t>(index) * 2];
    }
    std::shared_ptr<pf::Image> selectedItemImageFor_atIndex(ZkCustomTabBarView&,
                                                            int32_t index) override {
        return images[static_cast<size_t>(index) * 2 + 1];
    }
    void tabBar_didSelectedItem(ZkCustomTabBarView&, pf::Button& item) override {
        chosen.push_back(item.tag());
    }

    std::shared_ptr<pf::Image> background = pf::Image::blank({4, 4});
    // Six pictures serve three tabs, so a bar with more tabs would index past the end. They are
    // equal in size and told apart by pointer.
    std::vector<std::shared_ptr<pf::Image>> images = {
        pf::Image::blank({2, 2}), pf::Image::blank({2, 2}), pf::Image::blank({2, 2}),
        pf::Image::blank({2, 2}), pf::Image::blank({2, 2}), pf::Image::blank({2, 2})};
    std::vector<int> chosen;
};

TEST(ZkCustomTabBarView, ItsButtonsFillTheBarSideBySideWithTheOwnersPictures) {
    auto owner = std::make_shared<RecordingTabOwner>();
    auto bar = ZkCustomTabBarView::initWithItemCount_itemSize_tag_delegate(3, {60, 49}, 7, owner);
    EXPECT_EQ(bar->tag(), 7);
    // Three items of 60 give a width of 180, with the height taken from the item size.
    EXPECT_EQ(bar->frame(), (pf::Rect{0, 0, 180, 49}));
    EXPECT_EQ(bar->backgroudImageView()->image(), owner->background);
    ASSERT_EQ(bar->tabBarItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& button = bar->tabBarItems()[static_cast<size_t>(i)];
        EXPECT_EQ(button->tag(), i);
        // Each button starts where the one before ends: 0, 60, 120.
        EXPECT_EQ(button->frame(), (pf::Rect{60.0 * i, 0, 60, 49}));
        EXPECT_EQ(button->imageForState(pf::ControlStateNormal), owner->images[i * 2]);
        EXPECT_EQ(button->imageForState(pf::ControlStateSelected), owner->images[i * 2 + 1]);
    }
}

TEST(ZkCustomTabBarView, APressSelectsOnlyItsButtonAndTellsTheOwner) {
    auto owner = std::make_shared<RecordingTabOwner>();
    auto bar = ZkCustomTabBarView::initWithItemCount_itemSize_tag_delegate(3, {60, 49}, 0, owner);
    bar->tabBarItems()[2]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    bar->tabBarItems()[1]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    // The second press must move the selection from 2 to 1 and not add to it, while the owner
    // hears both presses in order.
    EXPECT_EQ(owner->chosen, (std::vector<int>{2, 1}));
    EXPECT_EQ(bar->indexOfselectItem(), 1);
    EXPECT_FALSE(bar->tabBarItems()[0]->isSelected());
    EXPECT_TRUE(bar->tabBarItems()[1]->isSelected());
    EXPECT_FALSE(bar->tabBarItems()[2]->isSelected());
    // An index of no tab changes nothing.
    bar->selectItemAtIndex(3);
    bar->selectItemAtIndex(-1);
    EXPECT_EQ(bar->indexOfselectItem(), 1);
    // With three tabs the valid indexes are 0 to 2, so 3 and -1 lie just outside, and the owner
    // must not hear of them either.
    EXPECT_EQ(owner->chosen.size(), 2u);
}

}  // namespace
