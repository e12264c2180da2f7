#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"

namespace pf {

class Button;
class NavigationBar;

// What a navigation bar shows for one level: a title or a title view, and items at the left and
// right. The animated setters fade the change in when the item is the top one of its bar. Main
// thread only.
class NavigationItem : public Object {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : title_(std::move(title)) {}
    static std::shared_ptr<NavigationItem> withTitle(const std::string& title) {
        return std::make_shared<NavigationItem>(title);
    }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    // In place of the title, centred.
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setLeftBarButtonItem_animated(std::move(item), false);
    }
    void setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setRightBarButtonItem_animated(std::move(item), false);
    }
    void setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool animated);
    // What the back button shows when this item is beneath the top one (its title is used).
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h) { setHidesBackButton_animated(h, false); }
    void setHidesBackButton_animated(bool h, bool animated);

private:
    friend class NavigationBar;
    void changed();
    // Makes a change of what the bar shows, faded when animated and this is the bar's top item.
    void update(const std::function<void()>& change, bool animated);

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    std::weak_ptr<NavigationBar> bar_;
};

// Asked before the back button pops an item, told after.
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual bool navigationBar_shouldPopItem(NavigationBar&, NavigationItem&) { return true; }
    virtual void navigationBar_didPopItem(NavigationBar&, NavigationItem&) {}
    virtual bool navigationBar_shouldPushItem(NavigationBar&, NavigationItem&) { return true; }
    virtual void navigationBar_didPushItem(NavigationBar&, NavigationItem&) {}
};

// A bar with a stack of navigation items that shows the top one: its title centred, its items at
// the edges, and a back button to the item beneath when it has no left item. The items change at
// once; animated, what the old top item showed fades out while the new one's fades in, the titles
// sliding a little (to the left on a push, to the right on a pop). A change asked for while the
// bar fades first finishes the fade. Main thread only.
class NavigationBar : public View {
public:
    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    static std::shared_ptr<NavigationBar> withFrame(const Rect& frame) {
        return std::make_shared<NavigationBar>(frame);
    }

    std::string className() const override { return "NavigationBar"; }

    void pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool animated);
    // The popped item; none when only one is left (the bottom one stays).
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems_animated(const std::vector<std::shared_ptr<NavigationItem>>& items,
                           bool animated);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    std::weak_ptr<NavigationBarDelegate> delegate;

    // Clear: the bar style's colour.
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& c);
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t);

    // The title shown for the top item without a title view, and the back button (shown or not).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    bool isShowingBackButton() const;

    static constexpr double kMargin = 5;
    static constexpr double kHeight = 44;
    // As long as a navigation controller's slide, so that the bar changes in step with it.
    static constexpr double kTransitionDuration = 0.35;
    // How far an animated title travels.
    static constexpr double kTitleShift = 30;

    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    friend class NavigationController;
    friend class NavigationItem;

    void adopt(const std::shared_ptr<NavigationItem>& item);
    void backTapped();
    void updateBackButton();
    std::shared_ptr<Label> makeTitleLabel() const;
    std::shared_ptr<Button> makeBackButton() const;
    // Makes a change of the items or of the top item. Animated, the views shown before that are
    // not shown after fade out, the new ones fade in; `shift` (+1 a push, -1 a pop, 0 the same
    // item) moves the titles.
    void change(const std::function<void()>& apply, bool animated, int shift);
    // Ends a running fade now, at its end state.
    void finishTransition();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::vector<std::shared_ptr<View>> shown_;
    std::shared_ptr<View> shownTitle_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    Color tint_ = Color::clear();
    std::shared_ptr<Image> backgroundImage_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
    std::function<void()> transitionFinish_;
    unsigned transitionToken_ = 0;
};

}  // namespace pf
