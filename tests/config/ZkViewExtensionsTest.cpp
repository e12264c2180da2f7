/*
 * Checks the free functions that read or change a view's frame, fill it from text, empty a view of
 * its subviews and find the view behind an object. The setter and text cases start from a known
 * rectangle, make one call and compare the whole frame, so a call that also disturbs another value
 * shows up. The last two tests compare pointers and parent links instead.
 */
#include "config/ZkViewExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

using pf::Rect;

TEST(ZkViewExtensionsTest, Accessors) {
    auto view = pf::View::withFrame({10, 20, 100, 50});
    EXPECT_EQ(left(*view), 10);
    EXPECT_EQ(top(*view), 20);
    EXPECT_EQ(right(*view), 110);
    EXPECT_EQ(bottom(*view), 70);
    EXPECT_EQ(centerX(*view), 60);
    EXPECT_EQ(centerY(*view), 45);
    EXPECT_EQ(width(*view), 100);
    EXPECT_EQ(height(*view), 50);

    struct Case {
        const char* what;
        std::function<void(pf::View&)> set;
        Rect expected;
    };
    // Moving an edge or a centre keeps the size: setRight 300 gives a left of 300 - 100 = 200, and
    // setCenterY 100 gives a top of 100 - 25 = 75. setWidth and setHeight keep the origin.
    const Case cases[] = {
        {"setLeft", [](pf::View& v) { setLeft(v, 5); }, {5, 20, 100, 50}},
        {"setTop", [](pf::View& v) { setTop(v, 5); }, {10, 5, 100, 50}},
        {"setRight", [](pf::View& v) { setRight(v, 300); }, {200, 20, 100, 50}},
        {"setBottom", [](pf::View& v) { setBottom(v, 300); }, {10, 250, 100, 50}},
        {"setCenterX", [](pf::View& v) { setCenterX(v, 100); }, {50, 20, 100, 50}},
        {"setCenterY", [](pf::View& v) { setCenterY(v, 100); }, {10, 75, 100, 50}},
        {"setWidth", [](pf::View& v) { setWidth(v, 40); }, {10, 20, 40, 50}},
        {"setHeight", [](pf::View& v) { setHeight(v, 40); }, {10, 20, 100, 40}},
    };
    for (const auto& c : cases) {
        auto v = pf::View::withFrame({10, 20, 100, 50});
        c.set(*v);
        EXPECT_EQ(v->frame(), c.expected) << c.what;
    }
}

TEST(ZkViewExtensionsTest, FrameFromText) {
    struct Case {
        const char* text;
        Rect expected;
    };
    // Values past the fourth are ignored, and trailing letters are cut: 3e1 reads as 30 and 4px as
    // 4.
    const Case cases[] = {
        {"10,20", {10, 20, 0, 0}},
        {"1, 2, 3, 4, 5", {1, 2, 3, 4}},
        {"1.5,-2,\t3e1,4px", {1.5, -2, 30, 4}},
        {"1,wide,3,4", {1, 0, 3, 4}},
        {"word", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {",,,7", {0, 0, 0, 7}},
    };
    for (const auto& c : cases) {
        // The nines show that all four values are overwritten: a missing or unreadable number
        // becomes 0 instead of keeping the old one, and does not shift the later ones.
        auto view = pf::View::withFrame({9, 9, 9, 9});
        setFrameWithString(*view, c.text);
        EXPECT_EQ(view->frame(), c.expected) << c.text;
    }
}

TEST(ZkViewExtensionsTest, RemoveAllSubviews) {
    auto empty = pf::View::withFrame({0, 0, 10, 10});
    removeAllSubviews(*empty);
    EXPECT_TRUE(empty->subviews().empty());

    auto parent = pf::View::withFrame({0, 0, 100, 100});
    auto a = pf::View::withFrame({0, 0, 10, 10});
    auto b = pf::View::withFrame({0, 0, 10, 10});
    parent->addSubview(a);
    parent->addSubview(b);
    auto grandchild = pf::View::withFrame({0, 0, 1, 1});
    b->addSubview(grandchild);
    removeAllSubviews(*parent);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    // Only the direct subviews leave.
    EXPECT_EQ(grandchild->superview(), b);
}

TEST(ZkViewExtensionsTest, ViewOfObject) {
    auto view = pf::View::withFrame({0, 0, 10, 10});
    EXPECT_EQ(viewOfObject(view), view);

    auto controller = std::make_shared<pf::ViewController>();
    auto controllerView = pf::View::withFrame({0, 0, 20, 20});
    controller->setView(controllerView);
    EXPECT_EQ(viewOfObject(controller), controllerView);

    // An object that is neither a view nor a view controller has no view to give.
    struct Plain : pf::Object {};
    EXPECT_EQ(viewOfObject(std::make_shared<Plain>()), nullptr);
    EXPECT_EQ(viewOfObject(nullptr), nullptr);
}

}  // namespace
