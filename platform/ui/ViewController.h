#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace pf {

class View;

// Owns a view made on demand and hears when it comes on and goes off the screen: as a window's
// root, or presented modally over another controller. Main thread only.
class ViewController : public Object {
public:
    ViewController() = default;
    ~ViewController() override;

    // Loaded on first access (loadView, then viewDidLoad).
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

    // Makes the view; by default a plain view of the screen's application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}
    virtual void viewDidUnload() {}
    // Portrait only, unless a controller says otherwise.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return orientation == 1;
    }

    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title) { title_ = std::move(title); }
    virtual std::string className() const { return "ViewController"; }

    // Shows the controller's view over the whole application frame, above everything in the
    // window. A controller that already presents one passes it on to that one. The change is
    // immediate; `animated` is passed on to the appearance calls.
    void presentModalViewController_animated(const std::shared_ptr<ViewController>& controller,
                                             bool animated);
    // Called on the presenter or on the presented controller; a presented controller that
    // presents another takes that one away first.
    void dismissModalViewControllerAnimated(bool animated);
    // The presenter of a presented controller, or the container of a contained one.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<ViewController> modalViewController() const { return modal_; }

protected:
    // For containers that hold other controllers.
    void setParentViewController(const std::shared_ptr<ViewController>& parent) {
        parent_ = parent;
    }

private:
    std::shared_ptr<View> view_;
    std::string title_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> modal_;
    bool loading_ = false;
};

}  // namespace pf
