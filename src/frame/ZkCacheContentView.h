#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkNavigationBar.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

class ZkPage;
class ZkMenuItemInfo;
class ZkCacheContentView;

// A page's menu entries, as the menu bars load them.
using ZkMenuSource = std::vector<std::shared_ptr<ZkMenuItemInfo>>;

// Told which menus the presented page wants (the root controller).
class ZkCacheContentViewDelegate {
public:
    virtual ~ZkCacheContentViewDelegate() = default;
    // `source` is null when the page shows no menus.
    virtual void loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                                       ZkCacheContentView& contentView) = 0;
};

// A content area that shows one page at a time under its own navigation bar and keeps a stack of
// the pages to return to (those of cache type 2); other pages leave the root controller's
// component dictionary when they are replaced. Main thread only.
class ZkCacheContentView : public pf::View {
public:
    static constexpr double kNavigationBarHeight = 44;

    // Clips its subviews; the navigation bar is made but not yet on screen.
    explicit ZkCacheContentView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkCacheContentView> initWithFrame(const pf::Rect& frame);
    ~ZkCacheContentView() override;

    std::string className() const override { return "ZkCacheContentView"; }

    // Also gives the navigation bar the new width; a stack that had no width or height gives
    // its page the whole stack.
    void setFrame(const pf::Rect& frame) override;

    // Shows a page on top; a page of cache type 2 is stacked. None dismisses the presented page.
    void addPageToTop(const std::shared_ptr<ZkPage>& page);
    // Shows a page as the new bottom, dropping every cached page.
    void addPageToBottom(const std::shared_ptr<ZkPage>& page);
    // Back to the cached page below; with an empty stack nothing is shown.
    void back();
    // Back to the bottom page of the stack, dropping the others.
    void top();
    // Drops every cached page and takes the presented page off the screen.
    void clearAllPages();
    // Removes the stacked page with that id; true when it was found and is the presented one.
    bool removePageWithID(const std::string& componentID);
    // Removes each; then back when one of them was presented and pages remain, else top.
    void removePagesWithArray(const std::vector<std::string>& componentIDs);

    const std::shared_ptr<ZkPage>& presentedPage() const { return presentedPage_; }
    // Whether the navigation bar is on screen.
    bool showNavigation() const;
    void backButtonPressed(pf::Control* button);

    // 0: the delegate is asked to load the presented page's menus; 1: menus are left alone.
    int32_t menuActionType() const { return menuActionType_; }
    void setMenuActionType(int32_t type) { menuActionType_ = type; }
    std::weak_ptr<ZkCacheContentViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkCacheContentViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void refreshDisplay() {}

    const std::shared_ptr<ZkNavigationBar>& navigationBar() const { return navigationBar_; }
    // Bottom first.
    const std::vector<std::shared_ptr<ZkPage>>& pagesStack() const { return pagesStack_; }

    // Operations no path of the frame uses yet.
    // Shows the stacked page with the id after giving it the parameters, or creates the page by
    // name under the id and shows it on top.
    void showPageWithName_andID_params(const std::string& name, const std::string& componentID,
                                       const pf::Value::Dictionary& params);
    // Back to the stacked page with the id, dropping the pages above it; nothing when it is not
    // stacked.
    void backToPageWithID(const std::string& componentID);
    // Presents the presented page again, with its display calls.
    void reloadPresentedPage();
    // The title of the navigation bar's top item.
    void setNavigationTitle(const std::string& title);
    // The item becomes the navigation bar's only item.
    void reloadNavigationBarWithItem(const std::shared_ptr<pf::NavigationItem>& item);
    void setNavigationBackImage(const std::shared_ptr<pf::Image>& image);
    // Nothing: no bar has this button (the search field opens the root controller's pop-over).
    void searchButtonPressed(pf::Control* button);
    // Removes the view from its superview.
    void dismissSelfPressed(pf::View* view);
    // The nearest content view that encloses the view (the view itself included), or none.
    static std::shared_ptr<ZkCacheContentView> cacheContentOfView(const pf::View* view);

private:
    void presentPage_back_action(const std::shared_ptr<ZkPage>& page, bool back, bool action);
    // The height the bar takes: 44, or 0 without it.
    double configNavigationOfPage_back(ZkPage& page, bool back);
    void configMenusOfPage(ZkPage* page);
    void dismissPage(const std::shared_ptr<ZkPage>& page);
    void pushPageIntoStack(const std::shared_ptr<ZkPage>& page);
    std::shared_ptr<ZkPage> findPageInStackWithComponentID(const std::string& componentID) const;
    std::shared_ptr<ZkPage> popPageFromStack();
    std::shared_ptr<pf::Button> makeBackButton();

    std::shared_ptr<ZkNavigationBar> navigationBar_;
    std::vector<std::shared_ptr<ZkPage>> pagesStack_;
    std::shared_ptr<ZkPage> presentedPage_;
    int32_t menuActionType_ = 0;
    std::weak_ptr<ZkCacheContentViewDelegate> delegate_;
};
