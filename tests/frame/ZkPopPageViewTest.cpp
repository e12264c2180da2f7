/*
 * Checks the pop-up box that holds a stack of pages and makes room for the keyboard. The box has a
 * resting rectangle, set by setOriginRect, and a current frame; the keyboard changes only the
 * frame, and hiding it brings the frame back to rest. Most tests post the keyboard notifications
 * by hand and then advance the driver past the animation before they read the frame. One lets a
 * real text field raise the keyboard.
 */
#include "frame/ZkPopPageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkFrameUiFakes.h"
#include "platform/base/Value.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/TextField.h"

namespace {

using zktest::FakeFramePage;
using Calls = std::vector<std::string>;

class ZkPopPageViewTest : public zktest::FrameUiFixture {
protected:
    void SetUp() override {
        FrameUiFixture::SetUp();
        // The layer starts 20 below the window's top, so its 748 end at the screen's 768. Box
        // frames are in the layer's coordinates, keyboard frames in the screen's.
        layer = std::make_shared<pf::View>(pf::Rect(0, 20, 1024, 748));
        window->addSubview(layer);
    }
    // The keyboard as the platform announces it: its frame on the landscape screen.
    static void announceKeyboard(const char* name, double height) {
        // A height of 352 gives a top edge of 768 - 352 = 416 on the screen, which is 416 - 20 =
        // 396 in the layer.
        const pf::Rect end{0, 768 - height, 1024, height};
        pf::Value::Dictionary info{{pf::Keyboard::kFrameEndKey,
                                    pf::Value::Array{end.x(), end.y(), end.width(), end.height()}},
                                   {pf::Keyboard::kDurationKey, 0.25}};
        pf::NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
            name, nullptr, pf::Value(std::move(info)));
    }
    std::shared_ptr<ZkPopPageView> boxAt(const pf::Rect& rest) {
        auto box = ZkPopPageView::initWithFrame({});
        // The resting rectangle also sets the frame, so the box can start out empty. It listens to
        // the keyboard only once the layer, which is in the window, has taken it in.
        box->setOriginRect(rest);
        layer->addSubview(box);
        return box;
    }

    std::shared_ptr<pf::View> layer;
};

TEST_F(ZkPopPageViewTest, TheBoxIsRoundedFramedAndShadowedAroundItsStack) {
    auto box = ZkPopPageView::initWithFrame({});
    EXPECT_EQ(box->backgroundColor(), ZkConfigration::uiColorFromString("#102030"));
    EXPECT_EQ(box->layer().cornerRadius, 8);
    EXPECT_EQ(box->layer().borderWidth, 1);
    EXPECT_EQ(box->layer().shadowColor, pf::Color::black());
    EXPECT_EQ(box->layer().shadowOpacity, 0.5);
    EXPECT_EQ(box->layer().shadowRadius, 15);
    EXPECT_EQ(box->layer().shadowOffset, pf::Size(8, 10));
    EXPECT_FALSE(box->clipsToBounds());  // the shadow shows
    const auto& stack = box->popContentView();
    EXPECT_EQ(stack->layer().cornerRadius, 10);
    EXPECT_TRUE(stack->clipsToBounds());

    box->setOriginRect({200, 100, 600, 400});
    EXPECT_EQ(box->frame(), pf::Rect(200, 100, 600, 400));
    EXPECT_EQ(box->resetRect(), pf::Rect(200, 100, 600, 400));
    EXPECT_EQ(stack->frame(), pf::Rect(0, 0, 600, 400));
    box->setFrame({10, 10, 300, 200});
    EXPECT_EQ(stack->frame(), pf::Rect(0, 0, 300, 200));
    // A plain setFrame leaves the resting rectangle alone. That is what lets the box find its way
    // back after a temporary move.
    EXPECT_EQ(box->resetRect(), pf::Rect(200, 100, 600, 400));
}

TEST_F(ZkPopPageViewTest, PagesStackInsideTheBoxAndHearTheyDisappear) {
    auto box = boxAt({200, 100, 600, 400});
    auto first = FakeFramePage::make("first", 2);
    auto second = FakeFramePage::make("second", 2);
    box->addPageToTop(first);
    box->addPageToTop(second);
    EXPECT_EQ(second->superview(), box->popContentView());
    // The navigation bar takes the top 44 of the box: 400 - 44 = 356 remain for the page.
    EXPECT_EQ(second->frame(), pf::Rect(0, 44, 600, 356));
    EXPECT_EQ(box->popContentView()->pagesStack(),
              (std::vector<std::shared_ptr<ZkPage>>{first, second}));

    // Drops the calls recorded while the page was added, so that only the disappearing ones are
    // compared.
    second->calls.clear();
    box->sendDisapperMessages();
    EXPECT_EQ(second->calls, (Calls{"willDisappear", "didDisappear"}));
    EXPECT_EQ(box->popContentView()->presentedPage(), second);  // it stays in the box

    auto empty = boxAt({0, 0, 100, 100});
    empty->sendDisapperMessages();  // nothing presented: nothing to tell
}

TEST_F(ZkPopPageViewTest, TheKeyboardMovesOrShrinksTheBox) {
    struct Case {
        pf::Rect rest;
        int32_t navigation;
        pf::Rect moved;
        std::optional<pf::Size> contentSize;  // given to the page while the keyboard shows
    };
    // The overlap o is keyboard height + box y + box height - 748, the layer's height. If o is
    // less than y the box moves up by o: 300 - 104 = 196. Otherwise it goes to 0 and loses the
    // rest of the overlap in height: 400 - (104 - 100) = 396. The page then gets 396, or 396 - 44
    // = 352 under a navigation bar.
    const Case cases[] = {
        // o = 352 + 100 + 400 - 748 = 104, not less than 100: to the top, shrunk.
        {{200, 100, 600, 400}, 0, {200, 0, 600, 396}, pf::Size(600, 352)},
        {{200, 100, 600, 400}, 1, {200, 0, 600, 396}, pf::Size(600, 396)},
        // o = 104, less than 300: moved up.
        {{200, 300, 600, 200}, 0, {200, 196, 600, 200}, std::nullopt},
        // o = 0: moved by nothing.
        {{100, 196, 600, 200}, 0, {100, 196, 600, 200}, std::nullopt},
        // The bottom edge above the keyboard: o < 0, no move.
        {{200, 100, 600, 200}, 0, {200, 100, 600, 200}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rest << " navigation " << c.navigation);
        auto box = boxAt(c.rest);
        auto page = FakeFramePage::make("p", 0, c.navigation);
        box->addPageToTop(page);
        // Adding the page may already have given it sizes, so the checks below count from here.
        const size_t sizes = page->contentSizes.size();

        announceKeyboard(pf::Keyboard::kWillShowNotification, 352);
        // The announced duration is 0.25, so half a second carries the animation past its end.
        driver.advance(0.5);
        EXPECT_EQ(box->frame(), c.moved);
        if (c.contentSize) {
            ASSERT_EQ(page->contentSizes.size(), sizes + 1);
            EXPECT_EQ(page->contentSizes.back(), *c.contentSize);
        } else {
            // A box that only moves keeps its size, so the page is told nothing.
            EXPECT_EQ(page->contentSizes.size(), sizes);
        }

        announceKeyboard(pf::Keyboard::kWillHideNotification, 352);
        driver.advance(0.5);
        EXPECT_EQ(box->frame(), c.rest);
        // Going back to rest adds no further content size, even where showing the keyboard gave
        // one.
        EXPECT_EQ(page->contentSizes.size(), sizes + (c.contentSize ? 1 : 0));
        // Taken out of the window, or this box would react to the next case's announcements too.
        box->removeFromSuperview();
    }
}

TEST_F(ZkPopPageViewTest, TheRealKeyboardMovesTheBoxWhileAFieldInItEdits) {
    auto box = boxAt({200, 300, 600, 200});
    auto page = FakeFramePage::make("form", 0, 1);
    auto field = pf::TextField::withFrame({20, 20, 200, 30});
    page->addSubview(field);
    box->addPageToTop(page);
    driver.runUntilIdle();

    ASSERT_TRUE(field->becomeFirstResponder());
    driver.advance(1);
    // The box rose by 300 - 196 = 104, which by the same sum means a keyboard 352 high, the height
    // the other tests announce by hand.
    EXPECT_EQ(box->frame(), pf::Rect(200, 196, 600, 200));
    field->resignFirstResponder();
    driver.advance(1);
    EXPECT_EQ(box->frame(), pf::Rect(200, 300, 600, 200));
}

TEST_F(ZkPopPageViewTest, OnlyABoxInAWindowListensToTheKeyboard) {
    auto outside = ZkPopPageView::initWithFrame({});
    outside->setOriginRect({200, 300, 600, 200});
    announceKeyboard(pf::Keyboard::kWillShowNotification, 352);
    driver.advance(0.5);
    EXPECT_EQ(outside->frame(), pf::Rect(200, 300, 600, 200));

    auto box = boxAt({200, 300, 600, 200});
    // This box was in the window and left it, so it must stop listening on the way out; the first
    // one never started.
    box->removeFromSuperview();
    announceKeyboard(pf::Keyboard::kWillShowNotification, 352);
    driver.advance(0.5);
    EXPECT_EQ(box->frame(), pf::Rect(200, 300, 600, 200));

    // A released box hears nothing either.
    auto gone = boxAt({200, 300, 600, 200});
    std::weak_ptr<ZkPopPageView> weakGone = gone;
    gone->removeFromSuperview();
    gone.reset();
    // Nothing else keeps the box alive, so its listening must not own it.
    EXPECT_TRUE(weakGone.expired());
    // Nothing is compared after this: the check is that the announcement does not reach the
    // destroyed box.
    announceKeyboard(pf::Keyboard::kWillShowNotification, 352);
    driver.advance(0.5);
}

TEST_F(ZkPopPageViewTest, AnAnnouncementWithoutAFrameLeavesTheBoxAlone) {
    auto box = boxAt({200, 300, 600, 200});
    // The frame is a string here, not four numbers; the second announcement carries no user info
    // at all. Both have to be ignored without moving the box.
    pf::NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        pf::Keyboard::kWillShowNotification, nullptr,
        pf::Value(pf::Value::Dictionary{{pf::Keyboard::kFrameEndKey, "bad"}}));
    pf::NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        pf::Keyboard::kWillShowNotification);
    driver.advance(0.5);
    EXPECT_EQ(box->frame(), pf::Rect(200, 300, 600, 200));
}

}  // namespace
