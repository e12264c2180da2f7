/*
 * Checks a view tree from the outside: geometry, the order and ownership of subviews, the hooks a
 * move sets off, autoresizing, layout passes, hit testing and conversion of points between views.
 * The tests build small trees with round numbers, change one thing and compare frames, identifiers
 * or a log with values worked out by hand. Logging views append to a vector that the test owns, so
 * a test clears it after building its tree and before the step it wants to see. The hit tests
 * share a fixture with four named views, whose set-up may be run again to get a fresh tree.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::View;

// Writes the hooks it hears into a shared log, named after its identifier.
class LoggingView : public View {
public:
    // The log is kept as a reference, so the vector has to outlive the views that write to it. The
    // tests declare it before the window and the views, and it is therefore destroyed after them.
    LoggingView(std::string name, std::vector<std::string>& log) : log_(log) {
        setIdentifier(std::move(name));
    }
    // A null superview means the view is being taken out, and it is logged as "none" because there
    // is no identifier to read.
    void willMoveToSuperview(View* s) override {
        note(std::string("willMoveToSuperview ") + (s ? s->identifier() : "none"));
    }
    void didMoveToSuperview() override { note("didMoveToSuperview"); }
    void willMoveToWindow(pf::Window* w) override {
        note(std::string("willMoveToWindow ") + (w ? "window" : "none"));
    }
    // This hook gets no argument and asks window() instead, so the logged word also shows that the
    // link to the window has already changed when the hook runs.
    void didMoveToWindow() override {
        note(std::string("didMoveToWindow ") + (window() ? "window" : "none"));
    }
    void didAddSubview(View* v) override { note("didAddSubview " + v->identifier()); }
    void willRemoveSubview(View* v) override { note("willRemoveSubview " + v->identifier()); }
    // The base version is not called, so a logging view does no layout of its own; the log line is
    // the whole effect.
    void layoutSubviews() override { note("layoutSubviews"); }

private:
    void note(const std::string& what) { log_.push_back(identifier() + ": " + what); }
    std::vector<std::string>& log_;
};

// Lists the subviews from back to front: index 0 is the rearmost, and the last name is the one
// drawn on top.
std::vector<std::string> idsOf(const View& v) {
    std::vector<std::string> ids;
    for (const auto& s : v.subviews()) ids.push_back(s->identifier());
    return ids;
}

// The hierarchy tests leave the frame out, since only order and links matter there; the hit tests
// pass one because their points depend on it.
std::shared_ptr<View> named(const std::string& id, const Rect& frame = {}) {
    auto v = View::withFrame(frame);
    v->setIdentifier(id);
    return v;
}

// For results that went through a rotation or its inverse. The cosine of a quarter turn does not
// come out as exactly zero in floating point, so an exact comparison would fail on rounding alone.
void expectPointNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// ---- Geometry ----

TEST(ViewGeometryTest, FrameBoundsAndCenterAgree) {
    // The bounds are in the view's own coordinates and start at (0, 0). The centre is in the
    // superview's: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    auto v = View::withFrame({10, 20, 100, 50});
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(v->center(), Point({60, 45}));

    // The size is kept and the origin follows: 200 - 100 / 2 = 150 and 200 - 50 / 2 = 175.
    v->setCenter({200, 200});
    EXPECT_EQ(v->frame(), Rect(150, 175, 100, 50));

    // New bounds keep the centre and give the frame their size.
    v->setBounds({0, 0, 40, 10});
    // About the centre (200, 200), a size of 40 × 10 puts the origin at 200 - 20 = 180 and 200 - 5
    // = 195.
    EXPECT_EQ(v->frame(), Rect(180, 195, 40, 10));

    // A scroll of the bounds moves nothing in the superview.
    v->setBounds({5, 7, 40, 10});
    EXPECT_EQ(v->frame(), Rect(180, 195, 40, 10));
    EXPECT_EQ(v->bounds().origin, Point({5, 7}));
}

TEST(ViewGeometryTest, RotationTurnsTheFrameAboutTheCentre) {
    // The centre is (50, 10). A quarter turn swaps the extents to 20 × 100, so the frame's corner
    // lies at 50 - 10 = 40 and 10 - 50 = -40.
    auto v = View::withFrame({0, 0, 100, 20});
    v->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_NEAR(v->frame().x(), 40, 1e-9);
    EXPECT_NEAR(v->frame().y(), -40, 1e-9);
    EXPECT_NEAR(v->frame().width(), 20, 1e-9);
    EXPECT_NEAR(v->frame().height(), 100, 1e-9);
    // Compared exactly, unlike the frame: the transform must leave the bounds and the centre as
    // they were, with no rounding let in.
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 20));
    EXPECT_EQ(v->center(), Point({50, 10}));

    // Undoing the turn has to give the first frame back exactly. That would fail if the turned 20
    // × 100 box had been stored as the view's size.
    v->setTransform(pf::AffineTransform::identity());
    EXPECT_EQ(v->frame(), Rect(0, 0, 100, 20));
}

// ---- Hierarchy ----

TEST(ViewHierarchyTest, SubviewsKeepTheirOrder) {
    auto root = named("root");
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back of the list, so a and b each move up by one.
    root->insertSubview_atIndex(c, 0);
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"c", "a", "b"}));
    // "Above" means the next index after the sibling: d lands between a and b, not at the front.
    root->insertSubview_aboveSubview(d, a.get());
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"c", "a", "d", "b"}));
    // b is already a subview, so this is a move. It leaves its place at the end and goes in just
    // before c, and the list still has four entries.
    root->insertSubview_belowSubview(b, c.get());
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"b", "c", "a", "d"}));

    root->bringSubviewToFront(b.get());
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"c", "a", "d", "b"}));
    root->sendSubviewToBack(d.get());
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"d", "c", "a", "b"}));

    // Adding a subview again moves it to the front.
    root->addSubview(c);
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"d", "a", "b", "c"}));

    // The test's own pointer keeps a alive after the root lets go of it, so its superview can
    // still be asked for.
    a->removeFromSuperview();
    EXPECT_EQ(idsOf(*root), (std::vector<std::string>{"d", "b", "c"}));
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), root);
}

TEST(ViewHierarchyTest, MovingToAnotherSuperviewLeavesTheOldOne) {
    auto first = named("first"), second = named("second"), child = named("child");
    first->addSubview(child);
    // There is no removal by hand here: adding the child to a second superview has to take it out
    // of the first, or it would be listed in both.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second);
    EXPECT_TRUE(child->isDescendantOfView(second.get()));
    EXPECT_FALSE(child->isDescendantOfView(first.get()));

    // A view cannot take in one of its superviews.
    child->addSubview(second);
    // The refused call leaves both sides as they were. If it went through, second would be child's
    // superview and its subview at once, and a walk up the superviews would go round without end.
    EXPECT_TRUE(child->subviews().empty());
    EXPECT_EQ(second->superview(), nullptr);
}

TEST(ViewHierarchyTest, HooksRunInOrderWhenAViewEntersAndLeavesAWindow) {
    std::vector<std::string> log;
    auto window = pf::Window::create();
    auto parent = std::make_shared<LoggingView>("parent", log);
    auto child = std::make_shared<LoggingView>("child", log);
    auto grandchild = std::make_shared<LoggingView>("grandchild", log);
    // The grandchild is attached while the child is still outside the window, and the log is
    // cleared afterwards, so what follows shows just the one add, made with a whole subtree.
    window->addSubview(parent);
    child->addSubview(grandchild);
    log.clear();

    parent->addSubview(child);
    // The window hooks go through the subtree from the top down, and both views hear "will" before
    // either hears "did". The superview's "did" and the parent's own hook come last, when the
    // links are in place.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "child: willMoveToSuperview parent",
                       "child: willMoveToWindow window",
                       "grandchild: willMoveToWindow window",
                       "child: didMoveToWindow window",
                       "grandchild: didMoveToWindow window",
                       "child: didMoveToSuperview",
                       "parent: didAddSubview child",
                   }));
    // The grandchild was not touched directly; it gets its window through the child.
    EXPECT_EQ(grandchild->window(), window);

    log.clear();
    child->removeFromSuperview();
    // On the way out the parent is told after the "will" hooks and before the "did" hooks. A
    // parent's override therefore runs before the child reports that it has left the window.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "child: willMoveToSuperview none",
                       "child: willMoveToWindow none",
                       "grandchild: willMoveToWindow none",
                       "parent: willRemoveSubview child",
                       "child: didMoveToWindow none",
                       "grandchild: didMoveToWindow none",
                       "child: didMoveToSuperview",
                   }));
    EXPECT_EQ(grandchild->window(), nullptr);
}

TEST(ViewHierarchyTest, NoWindowHooksWhenTheWindowStaysTheSame) {
    // Neither a nor b is in a window, so the child's window is null before and after the move, and
    // no window hook may be logged.
    std::vector<std::string> log;
    auto a = std::make_shared<LoggingView>("a", log);
    auto b = std::make_shared<LoggingView>("b", log);
    auto child = std::make_shared<LoggingView>("child", log);
    a->addSubview(child);
    log.clear();
    b->addSubview(child);
    // The move counts as one change of superview: the child hears "willMoveToSuperview b" once,
    // with no step through "none", while a still hears of the removal and b of the addition.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "child: willMoveToSuperview b",
                       "a: willRemoveSubview child",
                       "child: didMoveToSuperview",
                       "b: didAddSubview child",
                   }));
}

// Builds its subviews in its constructor, before anybody owns it.
class SelfBuiltView : public View {
public:
    // While a constructor runs, no shared_ptr owns the object yet, so inner cannot be given a
    // shared pointer to its superview. The adds still have to be remembered, so that the link is
    // there once make_shared returns.
    SelfBuiltView() : View(Rect(0, 0, 100, 100)) {
        inner->addSubview(leaf);
        addSubview(inner);
        sawSuperviewWhileBuilding = inner->superview() != nullptr;
    }
    // inner and leaf are initialised before the constructor's body runs, which is why the body can
    // add them at once.
    std::shared_ptr<View> inner = View::withFrame(Rect(10, 10, 50, 50));
    std::shared_ptr<View> leaf = View::withFrame(Rect(5, 5, 10, 10));
    // Starts as true, so the test's check for false passes only if the constructor really looked
    // and found no superview.
    bool sawSuperviewWhileBuilding = true;
};

TEST(ViewHierarchyTest, SubviewsAddedInTheConstructorAreLinkedOnceItIsOwned) {
    auto window = pf::Window::create();
    auto view = std::make_shared<SelfBuiltView>();
    EXPECT_FALSE(view->sawSuperviewWhileBuilding);
    EXPECT_EQ(view->inner->superview(), view);
    window->addSubview(view);
    EXPECT_EQ(view->leaf->window(), window);
    EXPECT_TRUE(view->leaf->isDescendantOfView(view.get()));
    // Converting to nullptr gives window coordinates: leaf at 5 inside inner at 10, inside a view
    // at 0, makes 15 on both axes.
    EXPECT_EQ(view->leaf->convertPoint_toView({0, 0}, nullptr), pf::Point(15, 15));
    // A superview that goes away leaves its subviews without one.
    auto inner = view->inner;
    // Both owners have to go before the view is destroyed: the window's reference here and the
    // test's on the next line. The local copy of inner keeps that subview alive to be asked
    // afterwards.
    view->removeFromSuperview();
    view.reset();
    // A subview that outlives its superview must answer null, not hand out a pointer to the
    // destroyed view.
    EXPECT_EQ(inner->superview(), nullptr);
    EXPECT_EQ(inner->window(), nullptr);
}

TEST(ViewHierarchyTest, ViewWithTagSearchesSelfFirstThenDepthFirst) {
    auto root = named("root");
    auto a = named("a"), a1 = named("a1"), b = named("b"), b1 = named("b1");
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(a1);
    b->addSubview(b1);
    root->setTag(1);
    a->setTag(2);
    // a1 and b share tag 7 so that the order of the search shows: depth first meets a1 below a
    // before it reaches b, while a search level by level would find b first.
    a1->setTag(7);
    b->setTag(7);
    b1->setTag(9);

    struct Case {
        int tag;
        const char* expected;  // identifier, or nullptr for none
    };
    // Tag 5 belongs to no view, so the search has to run through the whole tree and come back with
    // null.
    const Case cases[] = {{1, "root"}, {2, "a"}, {7, "a1"}, {9, "b1"}, {5, nullptr}};
    for (const auto& c : cases) {
        auto found = root->viewWithTag(c.tag);
        if (c.expected) {
            // Stops the test on null, since the next line reads through the pointer.
            ASSERT_NE(found, nullptr) << c.tag;
            EXPECT_EQ(found->identifier(), c.expected) << c.tag;
        } else {
            EXPECT_EQ(found, nullptr) << c.tag;
        }
    }
    // The view itself comes before its subviews.
    EXPECT_EQ(b->viewWithTag(7), b);
}

// ---- Autoresizing ----

TEST(ViewAutoresizingTest, SubviewsFollowTheSuperviewsSizeChange) {
    using namespace pf;
    // The child (100, 50, 200, 100) after its 400 × 300 parent becomes 600 × 450.
    struct Case {
        const char* name;
        unsigned mask;
        Rect expected;
    };
    // The parent grows by 200 across and 150 down. Across, the child has 100 before it, 200 of its
    // own and 100 after it; down, 50, 100 and 150. A single flexible part takes the whole change:
    // a flexible width becomes 200 + 200 = 400. With nothing flexible the child stays put and the
    // far margin grows, which gives the same frame as a flexible right or bottom margin.
    const Case cases[] = {
        {"none", AutoresizingNone, {100, 50, 200, 100}},
        {"flexible width", AutoresizingFlexibleWidth, {100, 50, 400, 100}},
        {"flexible height", AutoresizingFlexibleHeight, {100, 50, 200, 250}},
        {"flexible size",
         AutoresizingFlexibleWidth | AutoresizingFlexibleHeight,
         {100, 50, 400, 250}},
        {"right margin", AutoresizingFlexibleRightMargin, {100, 50, 200, 100}},
        {"left margin", AutoresizingFlexibleLeftMargin, {300, 50, 200, 100}},
        {"top margin", AutoresizingFlexibleTopMargin, {100, 200, 200, 100}},
        {"bottom margin", AutoresizingFlexibleBottomMargin, {100, 50, 200, 100}},
        // Margins of 100 and 100 share 200 equally; 50 and 150 share 150 as 1 : 3.
        {"left and right margins",
         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin,
         {200, 50, 200, 100}},
        {"top and bottom margins",
         AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin,
         {100, 87.5, 200, 100}},
        // Left margin 100 and width 200 share 200 as 1 : 2.
        {"left margin and width",
         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth,
         {100 + 200.0 / 3, 50, 200 + 400.0 / 3, 100}},
        // All three of 100, 200, 100 share 200 as 1 : 2 : 1.
        {"all across",
         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth |
             AutoresizingFlexibleRightMargin,
         {150, 50, 300, 100}},
    };
    // A new pair for each case, because the shares are worked out from the sizes before the change
    // and must start from the same 400 × 300 parent.
    for (const auto& c : cases) {
        auto parent = View::withFrame({0, 0, 400, 300});
        auto child = View::withFrame({100, 50, 200, 100});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 600, 450});
        const Rect f = child->frame();
        // Compared with a tolerance because the case that shares in thirds (100 + 200 / 3) has no
        // exact binary value.
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << c.name;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.name;
    }
}

TEST(ViewAutoresizingTest, ShrinkingGoesBackAndTheChangeReachesGrandchildren) {
    using namespace pf;
    auto parent = View::withFrame({0, 0, 400, 300});
    auto child = View::withFrame({0, 0, 400, 300});
    // Margins of 10 on both sides: 10 + 380 + 10 = 400, so a width that follows the child keeps
    // them at any size.
    auto grandchild = View::withFrame({10, 10, 380, 20});
    child->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    grandchild->setAutoresizingMask(AutoresizingFlexibleWidth);
    parent->addSubview(child);
    child->addSubview(grandchild);

    // A change of the bounds' size counts like one of the frame's. The width grows by 100, the
    // child becomes 500 wide, and the grandchild 380 + 100 = 480.
    parent->setBounds({0, 0, 500, 300});
    EXPECT_EQ(grandchild->frame(), Rect(10, 10, 480, 20));
    parent->setFrame({0, 0, 400, 300});
    EXPECT_EQ(grandchild->frame(), Rect(10, 10, 380, 20));

    // A view that does not autoresize its subviews leaves them alone.
    child->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 800, 300});
    // The child still follows its parent, because the switch belongs to the view whose subviews
    // would be resized: the parent's is on and the child's is off.
    EXPECT_EQ(child->frame(), Rect(0, 0, 800, 300));
    EXPECT_EQ(grandchild->frame(), Rect(10, 10, 380, 20));
}

TEST(ViewLayoutTest, LayoutRunsOnDemandAfterSizeChangesAndTopDown) {
    std::vector<std::string> log;
    auto parent = std::make_shared<LoggingView>("parent", log);
    auto child = std::make_shared<LoggingView>("child", log);
    parent->addSubview(child);
    log.clear();
    // The parent is laid out before its child, so a parent that sets its subviews' frames does so
    // before they arrange their own content.
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent: layoutSubviews", "child: layoutSubviews"}));

    log.clear();
    // A pass uses up the request, so a second one with nothing new asked runs no layout.
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());

    // Moving does not lay out again; a new size does, at the next pass.
    child->setFrame({5, 5, 0, 0});
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setFrame({5, 5, 10, 10});
    EXPECT_TRUE(log.empty());
    // The parent asked for nothing and is not laid out again, yet the pass goes through it to
    // reach the child.
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"child: layoutSubviews"}));

    log.clear();
    // The child asks first and the parent second, but the log below is still top down: the tree
    // decides the order, not the order of asking.
    child->setNeedsLayout();
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"parent: layoutSubviews", "child: layoutSubviews"}));
}

// A pass passes over what asked for nothing, so each way of asking must reach it: deep in the
// tree, from a subtree laid out while it was out of any tree, and from inside a pass.
TEST(ViewLayoutTest, APassReachesEveryViewThatAsked) {
    class AskingView : public LoggingView {
    public:
        using LoggingView::LoggingView;
        void layoutSubviews() override {
            // The name is logged before the callback runs, so a view stands in the log ahead of
            // whatever it makes others do.
            LoggingView::layoutSubviews();
            if (onLayout) onLayout();
        }
        std::function<void()> onLayout;
    };
    std::vector<std::string> log;
    auto make = [&](const char* name) { return std::make_shared<AskingView>(name, log); };
    auto root = make("root"), a = make("a"), b = make("b"), c = make("c"), s = make("s");
    root->addSubview(a);
    a->addSubview(b);
    b->addSubview(c);
    root->addSubview(s);
    // Runs one pass and returns the names of the views laid out, in order: "c: layoutSubviews" is
    // cut at the colon to "c", and lines of other hooks are left out.
    auto pass = [&] {
        log.clear();
        root->layoutIfNeeded();
        std::vector<std::string> laidOut;
        for (const auto& line : log) {
            const auto colon = line.find(": layoutSubviews");
            if (colon != std::string::npos) laidOut.push_back(line.substr(0, colon));
        }
        return laidOut;
    };
    using Names = std::vector<std::string>;
    // The first pass uses up the requests left from building the tree; after it, a pass has to
    // find nothing.
    pass();
    EXPECT_EQ(pass(), Names{});

    c->setNeedsLayout();
    // c lies three levels down and none of the views above it asked. The pass must still find it,
    // and must not lay out a or b on the way.
    EXPECT_EQ(pass(), Names{"c"});

    // Laid out alone, then asking again before it joins the tree.
    auto x = make("x"), y = make("y");
    x->addSubview(y);
    x->layoutIfNeeded();
    y->setNeedsLayout();
    // y's request was made when x was the top of its own tree. After the join the pass has to come
    // down through s to find it; s and x are laid out as well because of the add.
    s->addSubview(x);
    EXPECT_EQ(pass(), (Names{"s", "x", "y"}));

    // Asked while the pass runs: a view later in it is laid out in it, one before it at the next.
    b->onLayout = [&] {
        // The pass goes root, a, b, c, s. When b is laid out, s is still to come and a is already
        // behind, which is why this pass gives b and s and the next one gives a.
        s->setNeedsLayout();
        a->setNeedsLayout();
    };
    b->setNeedsLayout();
    EXPECT_EQ(pass(), (Names{"b", "s"}));
    b->onLayout = nullptr;
    EXPECT_EQ(pass(), Names{"a"});
    EXPECT_EQ(pass(), Names{});
}

// ---- Hit testing ----

class HitTestTest : public testing::Test {
protected:
    // back covers 0..200 and front covers 100..200 on both axes, so they overlap in back's lower
    // right quarter, where front wins because it was added later. inner covers 10..60 inside back.
    // Tests call this again by hand for a fresh tree.
    void SetUp() override {
        root_ = named("root", {0, 0, 300, 300});
        root_->addSubview(back_ = named("back", {0, 0, 200, 200}));
        root_->addSubview(front_ = named("front", {100, 100, 100, 100}));
        back_->addSubview(inner_ = named("inner", {10, 10, 50, 50}));
    }

    // Points are in the root's coordinates. A point outside the root finds no view, which is given
    // as "none".
    std::string hitAt(Point p) {
        auto v = root_->hitTest(p);
        return v ? v->identifier() : "none";
    }

    std::shared_ptr<View> root_, back_, front_, inner_;
};

TEST_F(HitTestTest, FrontmostDeepestViewWins) {
    struct Case {
        Point p;
        const char* expected;
    };
    // (150, 150) lies in both back and front, and (80, 80) in back but not in inner. The edges are
    // half open: x = 199.5 still hits front, while x = 200 misses front and back and falls through
    // to the root.
    const Case cases[] =
        {
            {{20, 20}, "inner"},  {{150, 150}, "front"}, {{80, 80}, "back"},
            {{250, 250}, "root"}, {{350, 10}, "none"},   {{199.5, 120}, "front"},
            {{200, 120}, "root"},  // right edge is outside
        };
    for (const auto& c : cases) EXPECT_EQ(hitAt(c.p), c.expected) << c.p;
}

TEST_F(HitTestTest, HiddenTransparentAndNonInteractiveSubtreesAreSkipped) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    };
    const Case cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"alpha 0", [](View& v) { v.setAlpha(0); }},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }},
        {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (const auto& c : cases) {
        // Builds the tree again, so that one case's change to back does not carry over into the
        // next.
        SetUp();
        c.change(*back_);
        // Neither the view nor its subviews; what lies below gets the touch.
        EXPECT_EQ(hitAt({20, 20}), "root") << c.name;
        EXPECT_EQ(hitAt({80, 80}), "root") << c.name;
        // front overlaps back but is its sibling, not its subview, so switching back off does not
        // touch it.
        EXPECT_EQ(hitAt({150, 150}), "front") << c.name;
    }
    // Faint but visible still counts.
    SetUp();
    // The limit lies at 0.01: an alpha of 0.005 was skipped above, and 0.02 is hit.
    back_->setAlpha(0.02);
    EXPECT_EQ(hitAt({20, 20}), "inner");
}

TEST_F(HitTestTest, SubviewsOutsideAreHitOnlyWhenTheParentDoesNotClip) {
    auto outside = named("outside", {150, -50, 100, 40});
    inner_->addSubview(outside);  // at (160..260, -40..0) in the root
    // Nothing of it under these points: the views around them get the touch.
    EXPECT_EQ(hitAt({150, 5}), "back");
    EXPECT_EQ(hitAt({250, 5}), "root");
    outside->setFrame({150, 0, 100, 40});  // at (160..260, 10..50) in the root
    // The point is outside inner (10..60) and outside back (0..200), so the search has to go down
    // through parents that do not contain it.
    EXPECT_EQ(hitAt({250, 20}), "outside");

    inner_->setClipsToBounds(true);
    EXPECT_EQ(hitAt({250, 20}), "root");
    inner_->setClipsToBounds(false);
    // The same clipping asked for through the layer, and one level further up: back ends at x =
    // 200, so the point at 250 is cut off with everything below back.
    back_->layer().masksToBounds = true;
    EXPECT_EQ(hitAt({250, 20}), "root");
}

TEST_F(HitTestTest, RotatedViewIsHitWhereItIsDrawn) {
    // A 100 × 20 bar centred at (150, 150), turned upright: it covers x 140..160, y 100..200.
    auto bar = named("bar", {100, 140, 100, 20});
    bar->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
    // Added last, so the bar lies in front of the front view where the two overlap; (145, 150) is
    // in both and has to give the bar.
    root_->addSubview(bar);
    struct Case {
        Point p;
        const char* expected;
    };
    const Case cases[] = {
        {{150, 105}, "bar"},   {{150, 195}, "bar"},
        {{145, 150}, "bar"},   {{110, 150}, "front"},  // where the bar lay before the turn
        {{190, 150}, "front"},
    };
    for (const auto& c : cases) EXPECT_EQ(hitAt(c.p), c.expected) << c.p;
}

TEST_F(HitTestTest, ScrolledBoundsMoveTheContent) {
    back_->setBounds({0, 30, 200, 200});  // content moves up by 30
    EXPECT_EQ(hitAt({20, 35}), "back");   // inner is at y -20..30 now
    // 25 in the superview is 25 + 30 = 55 in back's scrolled coordinates, inside inner's 10..60.
    EXPECT_EQ(hitAt({20, 25}), "inner");
    expectPointNear(inner_->convertPoint_toView({0, 0}, root_.get()), {10, -20});
}

// ---- Coordinates ----

TEST(ViewCoordinatesTest, ConversionsRoundTripBetweenAnyTwoViews) {
    auto root = View::withFrame({0, 0, 1000, 1000});
    auto a = View::withFrame({100, 50, 300, 200});
    auto a1 = View::withFrame({20, 30, 100, 100});
    auto b = View::withFrame({500, 500, 200, 100});
    auto b1 = View::withFrame({10, 10, 50, 50});
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);
    b->addSubview(b1);
    // One branch is turned and the other is scrolled by its bounds' origin, so the conversions
    // below have to handle both, and undo both on the way back.
    b->setTransform(pf::AffineTransform::rotation(0.3));
    a->setBounds({15, -5, 300, 200});

    // From a1, (1, 2) is (21, 32) in a. Less the bounds' origin (15, -5) that is (6, 37), and with
    // a's frame origin (100, 50) it is (106, 87).
    expectPointNear(a1->convertPoint_toView({1, 2}, root.get()), {106, 87});
    expectPointNear(root->convertPoint_fromView({1, 2}, a1.get()), {106, 87});
    // There is no window here, so nullptr leads to the top of the tree, whose coordinates are the
    // root's.
    expectPointNear(a1->convertPoint_toView({1, 2}, nullptr), {106, 87});

    const Point samples[] = {{0, 0}, {3, 4}, {-20, 55.5}, {100, 100}};
    const View* views[] = {root.get(), a.get(), a1.get(), b.get(), b1.get()};
    // Takes every ordered pair, including a view with itself and views in different branches. Some
    // sample points lie outside the views, since a conversion must not depend on the point being
    // inside.
    for (const View* from : views) {
        for (const View* to : views) {
            for (Point p : samples) {
                Point there = from->convertPoint_toView(p, to);
                expectPointNear(to->convertPoint_toView(there, from), p);
                expectPointNear(to->convertPoint_fromView(p, from), there);
            }
        }
    }

    // The centre of a turned view stays where it is; the rectangle's box grows.
    expectPointNear(b->convertPoint_toView({100, 50}, root.get()), {600, 550});
    // The box around the turned 200 × 100 rectangle is 200 · cos 0.3 + 100 · sin 0.3 wide, about
    // 220.6. It is the box that b's frame reports as well.
    Rect box = b->convertRect_toView(b->bounds(), root.get());
    EXPECT_NEAR(box.midX(), 600, 1e-9);
    EXPECT_GT(box.width(), 200);
    EXPECT_NEAR(box.width(), b->frame().width(), 1e-9);
}

}  // namespace
