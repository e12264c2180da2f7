#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class ZkCustomPopController;

// Told that the done button closed the pop-over; the owner then reads the result from its own
// view. Optional: the empty default only lets the pop-over close.
class ZkCustomPopControllerDelegate {
public:
    virtual ~ZkCustomPopControllerDelegate() = default;
    virtual void doneOnPopController(ZkCustomPopController& controller) { (void)controller; }
};

// A pop-over around a view the caller supplies (260 x 216 points), with a done button under it.
// Main thread only.
class ZkCustomPopController : public pf::Object {
public:
    static constexpr double kContentSide = 260;
    static constexpr double kCustomViewHeight = 216;
    // Where the done button stands in the content.
    static pf::Rect doneFrame() { return {98, 226, 64, 24}; }

    ZkCustomPopController();
    // A visible pop-over goes without animation first.
    ~ZkCustomPopController() override;
    static std::shared_ptr<ZkCustomPopController> init();

    const std::shared_ptr<pf::View>& customView() const { return customView_; }
    // The view takes the top 260 x 216 points of the content, in place of the one before.
    void setCustomView(const std::shared_ptr<pf::View>& view);
    // Not retained.
    std::weak_ptr<ZkCustomPopControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkCustomPopControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The content controller's title.
    void setTitle(const std::string& title);

    // Shows the pop-over pointing at the rectangle (in the view's coordinates).
    void popFromView_inView(const pf::Rect& rect, pf::View& view);
    // The done button's action: closes the pop-over, then tells the delegate.
    void donePressed(pf::Control* sender);
    // Closes the pop-over and tells nobody; for callers to attach to a control of theirs.
    void cancelPressed(pf::Control* sender);

    const std::shared_ptr<pf::PopoverController>& poperOver() const { return poperOver_; }
    const std::shared_ptr<pf::ViewController>& viewController() const { return viewController_; }
    const std::shared_ptr<pf::Button>& doneButton() const { return doneButton_; }

private:
    void setUp();

    std::shared_ptr<pf::PopoverController> poperOver_;
    std::shared_ptr<pf::ViewController> viewController_;
    std::shared_ptr<pf::View> customView_;
    std::weak_ptr<ZkCustomPopControllerDelegate> delegate_;
    std::shared_ptr<pf::Button> doneButton_;
};
