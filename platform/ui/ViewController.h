#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"

namespace pf {

class NavigationController;
class NavigationItem;
class View;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// Owns a view made on demand and hears when it comes on and goes off the screen: as a window's
// root, or presented modally over another controller. Main thread only.
class ViewController : public Object {
public:
    ViewController() = default;
    ~ViewController() override;

    // Nothing is read from a nib here: the view is made by loadView.
    static std::shared_ptr<ViewController> initWithNibName_bundle(
        const std::string& /*nib*/ = {}, const std::string& /*bundle*/ = {}) {
        return std::make_shared<ViewController>();
    }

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
    // What a navigation bar shows for the controller; made on first read, titled after it.
    const std::shared_ptr<NavigationItem>& navigationItem();

    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }

    // Shows the controller's view above everything in the window, over the application frame or,
    // as a page or form sheet, centred in it. A controller that already presents one passes it on
    // to that one. Animated, it slides up from the bottom or dissolves in (after its transition
    // style); the presenter's viewDidDisappear and the shown one's viewDidAppear come at the end.
    // A presentation or dismissal asked for while one runs first finishes the running one.
    void presentModalViewController_animated(const std::shared_ptr<ViewController>& controller,
                                             bool animated);
    // Called on the presenter or on the presented controller; a presented controller that
    // presents another takes that one away first.
    void dismissModalViewControllerAnimated(bool animated);
    // The presenter of a presented controller, or the container of a contained one.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<ViewController> modalViewController() const { return modal_; }
    // The controller that presents this one modally, if any.
    std::shared_ptr<ViewController> presentingViewController() const;

    static constexpr double kModalDuration = 0.3;

protected:
    // For containers that hold other controllers (and modal presentation).
    void setParentViewController(const std::shared_ptr<ViewController>& parent) {
        parent_ = parent;
    }

private:
    friend class NavigationController;
    // Ends a running modal transition now, at its end state.
    void finishModalTransition();
    Rect modalFrame(const ViewController& shown, const View& window) const;

    std::shared_ptr<View> view_;
    std::string title_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> modal_;
    std::shared_ptr<NavigationItem> navigationItem_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    // Completes the running modal transition, if one runs; `modalToken_` tells a stale animation
    // end from the current one.
    std::function<void()> modalFinish_;
    unsigned modalToken_ = 0;
    bool loading_ = false;
};

}  // namespace pf
