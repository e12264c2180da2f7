#include "widgets/RWKeyboardUncover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "widgets/WidgetFixture.h"

namespace {

using pf::Keyboard;
using pf::Rect;

// The page stands 60 points down; the keyboard's top edge is at 768 - 352 = 416 in the window.
constexpr double kPageY = 60;
// A field whose bottom edge (60 + 480 + 40 = 580) is 164 points under the keyboard's top edge.
const Rect kCoveredField{100, 480, 200, 40};
constexpr double kCovered = 164;
// A field well above the keyboard.
const Rect kClearField{100, 100, 200, 40};

class RWKeyboardUncoverTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        page->setFrame({0, kPageY, 1024, 700});
        window->addSubview(page);
        covered->setFrame(kCoveredField);
        clear->setFrame(kClearField);
        for (const auto& field : {covered, clear}) field->setDelegate(uncover);
        driver.runUntilIdle();
    }
    void TearDown() override {
        window->endEditing(true);
        auto keyboard = Keyboard::shared();
        keyboard->hide();
        pf::Animation::discardAll();
        if (auto input = keyboard->shownInputView()) input->removeFromSuperview();
        keyboard->removeFromSuperview();
        keyboard->setFrame(Keyboard::hiddenFrame());
        WidgetFixture::TearDown();
    }

    // A finger on the field: it edits and the keyboard comes up.
    void edit(const std::shared_ptr<pf::TextField>& field) {
        driver.tap(field);
        driver.advance(Keyboard::kAnimationDuration);
        ASSERT_TRUE(field->isFirstResponder());
    }
    // The return key: the avoider, as the field's delegate, ends the editing.
    void pressReturn() {
        auto keyboard = Keyboard::shared();
        Rect key = keyboard->convertRect_toView(keyboard->rectOfKey("return"), nullptr);
        driver.tapAt(key.center());
        driver.advance(Keyboard::kAnimationDuration);
        ASSERT_FALSE(Keyboard::shared()->isVisible());
    }
    // Posts a keyboard frame change as the system would, with the end frame in the screen's
    // interface coordinates.
    static void postFrameChange(const Rect& end) {
        pf::NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
            Keyboard::kWillChangeFrameNotification, nullptr,
            pf::Value(pf::Value::Dictionary{
                {Keyboard::kFrameEndKey,
                 pf::Value::Array{end.x(), end.y(), end.width(), end.height()}}}));
    }

    std::shared_ptr<pf::View> page = std::make_shared<pf::View>();
    std::shared_ptr<pf::TextField> covered = std::make_shared<pf::TextField>();
    std::shared_ptr<pf::TextField> clear = std::make_shared<pf::TextField>();
    std::shared_ptr<RWKeyboardUncover> uncover = RWKeyboardUncover::init();
};

TEST_F(RWKeyboardUncoverTest, TheMoveViewRisesByTheCoveredPartAndAHundredAndComesBack) {
    struct Case {
        const char* what;
        int orientation;
        double moved;
    } cases[] = {
        // The keyboard stands at x 0 of the upright coordinates.
        {"home button right", pf::InterfaceOrientationLandscapeRight, kCovered + 100},
        // It stands at x 416: the coverage is measured from the far side.
        {"home button left", pf::InterfaceOrientationLandscapeLeft, kCovered + 100},
        // As wide as the window: nothing moves.
        {"upright", pf::InterfaceOrientationPortrait, 0},
        {"upside down", pf::InterfaceOrientationPortraitUpsideDown, 0},
    };
    page->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pf::Application::shared().setStatusBarOrientation(c.orientation);
        edit(covered);
        EXPECT_DOUBLE_EQ(page->frame().y(), kPageY - c.moved);
        EXPECT_EQ(page->frame().size, (pf::Size{1024, 700}));
        if (c.moved > 0) {
            // The field's bottom edge now stands 100 points above the keyboard.
            Rect field = covered->convertRect_toView(covered->bounds(), nullptr);
            EXPECT_DOUBLE_EQ(field.maxY(), 416 - 100);
        }
        pressReturn();
        EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
        EXPECT_EQ(uncover->orgY(), 0);
        EXPECT_FALSE(uncover->focusTextField());
    }
}

TEST_F(RWKeyboardUncoverTest, AFieldClearOfTheKeyboardHoldsTheStepUntilTheKeyboardHides) {
    // Its bottom edge (60 + 330 + 40) 14 points under the keyboard, its middle still above it.
    auto partly = std::make_shared<pf::TextField>(Rect(400, 330, 200, 40));
    partly->setDelegate(uncover);
    page->addSubview(partly);
    page->addSubview(clear);
    uncover->addObserveredTextField_moveView(partly, page);
    uncover->addObserveredTextField_moveView(clear, page);
    edit(clear);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
    EXPECT_EQ(uncover->orgY(), kPageY);
    EXPECT_EQ(uncover->focusTextField(), clear);

    // Another field partly under the keyboard is left alone while the step holds, even when the
    // keyboard reports itself again.
    edit(partly);
    postFrameChange(Keyboard::shownFrame());
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);

    pressReturn();
    EXPECT_EQ(uncover->orgY(), 0);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
    edit(partly);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY - 14 - 100);
    pressReturn();
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
}

TEST_F(RWKeyboardUncoverTest, InnerScrollViewsTakeWhatTheyCanAndTheMoveViewTheRest) {
    struct Case {
        double contentHeight;  // of a scroll view 700 high between the field and the page
        double scrolled;
        double moved;
    } cases[] = {
        // Room for all of it: the page still rises by exactly 100.
        {1000, kCovered, 100},
        // Room for 50 points.
        {750, 50, kCovered - 50 + 100},
        // No room at all.
        {700, 0, kCovered + 100},
    };
    auto scroll = pf::ScrollView::withFrame({0, 0, 1024, 700});
    page->addSubview(scroll);
    scroll->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentHeight);
        scroll->setContentSize({1024, c.contentHeight});
        scroll->setContentOffset({0, 0});
        edit(covered);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.scrolled);
        EXPECT_DOUBLE_EQ(page->frame().y(), kPageY - c.moved);
        pressReturn();
        EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
        // The inner scroll views are not scrolled back.
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.scrolled);
    }
}

TEST_F(RWKeyboardUncoverTest, AScrollViewMovesItsContentAndGetsItsSizeBack) {
    auto scroll = pf::ScrollView::withFrame({0, kPageY, 1024, 700});
    scroll->setContentSize({1024, 700});
    window->addSubview(scroll);
    scroll->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, scroll);
    edit(covered);
    // The frame stays; the content grows by the move and scrolls by it.
    EXPECT_EQ(scroll->frame(), Rect(0, kPageY, 1024, 700));
    EXPECT_EQ(scroll->contentSize(), (pf::Size{1024, 700 + kCovered + 100}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, kCovered + 100);
    pressReturn();
    EXPECT_EQ(scroll->contentSize(), (pf::Size{1024, 700}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(RWKeyboardUncoverTest, AKeyboardFrameFarOffActsAsAHide) {
    page->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, page);
    struct Case {
        int orientation;
        Rect end;  // interface coordinates
        double uprightX;
    } cases[] = {
        // Below the screen with the home button on the left: upright x 768.
        {pf::InterfaceOrientationLandscapeLeft, {0, 768, 1024, 352}, 768},
        // Far below with the home button on the right: upright x 768 - 1152.
        {pf::InterfaceOrientationLandscapeRight, {0, 800, 1024, 352}, -384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        pf::Application::shared().setStatusBarOrientation(c.orientation);
        edit(covered);
        ASSERT_DOUBLE_EQ(page->frame().y(), kPageY - kCovered - 100);
        postFrameChange(c.end);
        EXPECT_DOUBLE_EQ(uncover->keyboardRect().x(), c.uprightX);
        EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
        EXPECT_EQ(uncover->orgY(), 0);
        pressReturn();
    }
}

TEST_F(RWKeyboardUncoverTest, TheLastMoveViewGivenForAFieldCountsAndRemovedFieldsAreLeftAlone) {
    // Behind the page.
    auto other = pf::View::withFrame({0, 10, 1024, 700});
    window->insertSubview_atIndex(other, 0);
    page->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, page);
    uncover->addObserveredTextField_moveView(covered, other);
    EXPECT_EQ(uncover->scoutedTextFields().size(), 1u);
    EXPECT_EQ(uncover->moveViewForField(*covered), other);
    edit(covered);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
    EXPECT_DOUBLE_EQ(other->frame().y(), 10 - kCovered - 100);
    pressReturn();
    EXPECT_DOUBLE_EQ(other->frame().y(), 10);

    uncover->removeObserveredTextFields({covered});
    EXPECT_TRUE(uncover->scoutedTextFields().empty());
    EXPECT_FALSE(uncover->moveViewForField(*covered));
    edit(covered);
    EXPECT_FALSE(uncover->getInputTargetTextField());
    EXPECT_DOUBLE_EQ(other->frame().y(), 10);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
    // Still the field's delegate: return ends the editing.
    pressReturn();
    EXPECT_FALSE(covered->isFirstResponder());
}

TEST_F(RWKeyboardUncoverTest, AReleasedAvoiderHearsNothing) {
    page->addSubview(covered);
    uncover->addObserveredTextField_moveView(covered, page);
    uncover.reset();
    edit(covered);
    EXPECT_DOUBLE_EQ(page->frame().y(), kPageY);
}

}  // namespace
