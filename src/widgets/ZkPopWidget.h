#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class ZkPopWidget;

// Told how the panel went away. Both are optional: the empty defaults do nothing.
class ZkPopWidgetDelegate {
public:
    virtual ~ZkPopWidgetDelegate() = default;
    virtual void confirmDismissOfPopWidget(ZkPopWidget& widget) { (void)widget; }
    virtual void cancelDismissOfPopWidget(ZkPopWidget& widget) { (void)widget; }
};

// A modal panel over the whole window: a rounded box at a rectangle showing a view or a view
// controller's view under a title bar with a confirm button, on a dimmed background. A touch on
// the background cancels, the confirm button confirms; either removes the panel and tells the
// delegate. The panel stays upright by following the status bar's orientation. Main thread only.
class ZkPopWidget : public pf::View {
public:
    static constexpr double kTitleBarHeight = 44;
    static constexpr double kCornerRadius = 5;
    static constexpr double kTitleFontSize = 18;
    static constexpr double kMaskAlpha = 0.6;

    // Where the panel stands and how it is turned, in the screen's upright coordinates.
    struct Placement {
        double rotation = 0;
        pf::Rect frame;
    };
    // The panel's place for an interface orientation: the window's bounds less the status bar s,
    // turned so that the panel reads upright (both in upright coordinates).
    static Placement placementForOrientation(int orientation, const pf::Rect& windowBounds,
                                             const pf::Rect& statusBar);

    explicit ZkPopWidget(const pf::Rect& frame = {});
    ~ZkPopWidget() override;
    static std::shared_ptr<ZkPopWidget> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkPopWidget> initWithWidget(std::shared_ptr<pf::View> widget);
    static std::shared_ptr<ZkPopWidget> initWithWidget(std::shared_ptr<pf::ViewController> widget);

    std::string className() const override { return "ZkPopWidget"; }

    // Sizes the panel to the key window, titles it and puts it on the key window with the box at
    // the rectangle (in the window's coordinates).
    void presentAtRect(const pf::Rect& rect);
    // The confirm button calls the action instead (silent once the target is gone); the delegate
    // is no longer told and the panel no longer removes itself.
    void setConfirmAction_withTarget(std::function<void(ZkPopWidget&)> action,
                                     std::weak_ptr<const void> target);
    // Removes the panel without telling the delegate.
    void dismiss();

    // A view or a view controller (its view is shown); none for neither.
    const std::shared_ptr<pf::Object>& contentWidget() const { return contentWidget_; }
    void setContentWidget(std::shared_ptr<pf::View> widget);
    void setContentWidget(std::shared_ptr<pf::ViewController> widget);
    // Absent: the content widget's title, when it has one.
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    // Not retained.
    std::weak_ptr<ZkPopWidgetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkPopWidgetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const pf::Rect& popRect() const { return popRect_; }
    const std::shared_ptr<pf::Button>& maskButton() const { return maskButton_; }
    const std::shared_ptr<pf::View>& contentView() const { return contentView_; }
    const std::shared_ptr<pf::Toolbar>& titleBar() const { return titleBar_; }
    const std::shared_ptr<pf::BarButtonItem>& doneBarItem() const { return doneBarItem_; }
    const std::shared_ptr<pf::Label>& titleStringLabel() const { return titleStringLabel_; }

    // Lays the mask, the box, the bar and the content out for the new frame.
    void setFrame(const pf::Rect& frame) override;

    // The confirm button's and the mask's actions.
    void confirm();
    void cancel();
    // Follows the status bar: the frame and the turn of the panel in its window.
    void applyOrientation();

private:
    void setUp();
    void showWidget(std::shared_ptr<pf::Object> widget, std::shared_ptr<pf::View> view);
    std::shared_ptr<pf::View> widgetView() const;
    std::string widgetTitle() const;
    void layoutParts();

    std::shared_ptr<pf::Button> maskButton_;
    std::shared_ptr<pf::View> contentView_;
    std::shared_ptr<pf::Toolbar> titleBar_;
    std::shared_ptr<pf::BarButtonItem> doneBarItem_;
    std::shared_ptr<pf::Label> titleStringLabel_;
    pf::Rect popRect_;
    std::shared_ptr<pf::Object> contentWidget_;
    std::optional<std::string> title_;
    std::weak_ptr<ZkPopWidgetDelegate> delegate_;
};
