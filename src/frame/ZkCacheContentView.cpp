/*
 * Shows one page at a time inside a view, under an optional navigation bar, and keeps a stack of
 * pages to return to. The navigation calls share one path: the presented page is taken out and
 * dismissed, the stack and the root controller's component dictionary are brought into line, and
 * presentPage_back_action sets up the bar, the menus and the new page's view. Only pages of cache
 * type 2 are pushed, so the presented page need not be the top of the stack, and several methods
 * compare the two. The dictionary belongs to the root controller, so entries are removed by page
 * identity, not by id alone.
 */
#include "frame/ZkCacheContentView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"

namespace {

constexpr int32_t kCacheTypeStacked = 2;
constexpr double kBackButtonWidth = 49;
constexpr double kBackButtonHeight = 31;

int32_t cacheTypeOf(const ZkPage& page) {
    return page.pageCacheType();
}

// Types 0 and 1 lose their dictionary entry once another page replaces them. Type 2 keeps it,
// since the page waits on the stack and can be shown again.
bool isDroppedOnReplace(const ZkPage& page) {
    const int32_t type = cacheTypeOf(page);
    return type == 0 || type == 1;
}

ZkComponentsDic& rootComponents() {
    return ZkViewController::sharedManager()->componentsDic();
}

// Drops the root controller's entry under the page's id, but only when it is this very page: a
// newer page registered under the same id stays.
void unregisterPage(const ZkPage& page) {
    auto& dic = rootComponents();
    auto found = dic.find(page.componentID());
    // The cast makes both sides ZkComponent pointers, the type the dictionary holds, so the
    // comparison is one of object identity.
    if (found != dic.end() && found->second.get() == static_cast<const ZkComponent*>(&page)) {
        dic.erase(found);
    }
}

}  // namespace

ZkCacheContentView::ZkCacheContentView(const pf::Rect& frame) : pf::View(frame) {
    setClipsToBounds(true);
    pagesStack_.reserve(10);
    // The bar is created here but not added; configNavigationOfPage_back puts it on screen when a
    // page wants it, and showNavigation() reads its superview to tell.
    navigationBar_ = ZkNavigationBar::initWithFrame({0, 0, frame.size.width, kNavigationBarHeight});
}

std::shared_ptr<ZkCacheContentView> ZkCacheContentView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkCacheContentView>(frame);
}

ZkCacheContentView::~ZkCacheContentView() = default;

void ZkCacheContentView::setFrame(const pf::Rect& frame) {
    const pf::Size before = bounds().size;
    pf::View::setFrame(frame);
    if (navigationBar_) {
        navigationBar_->setFrame({0, 0, frame.size.width, kNavigationBarHeight});
    }
    // The page follows the stack's size by its autoresizing; from a stack of no width or height
    // (a hidden right page, a left page the right one covers) that cannot tell the page's share
    // from its margin's and would give it half, so it takes the whole stack again.
    if (before.width > 0 && before.height > 0) return;
    auto view = presentedPage_
                    ? ZkViewOfComponent(std::static_pointer_cast<ZkComponent>(presentedPage_))
                    : nullptr;
    // A page view that has been moved to another parent is not this view's to lay out.
    if (!view || view->superview().get() != this) return;
    const double barHeight = showNavigation() ? kNavigationBarHeight : 0;
    // A stack lower than the bar gives the page height 0 instead of a negative one.
    view->setFrame({0, barHeight, frame.size.width, std::max(frame.size.height - barHeight, 0.0)});
}

bool ZkCacheContentView::showNavigation() const {
    return navigationBar_ && navigationBar_->superview().get() == this;
}

std::shared_ptr<pf::Button> ZkCacheContentView::makeBackButton() {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame({0, 0, kBackButtonWidth, kBackButtonHeight});
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("navbtn"),
                                        pf::ControlStateNormal);
    button->setTitle_forState("返回", pf::ControlStateNormal);
    // The button can be held by a page's own navigation item and so outlive this view; with a weak
    // reference a late press does nothing, and no ownership cycle forms through the bar.
    std::weak_ptr<pf::Object> weakSelf = weak_from_this();
    button->addTarget_action_forControlEvents(
        weakSelf,
        [weakSelf](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = std::static_pointer_cast<ZkCacheContentView>(weakSelf.lock())) {
                self->backButtonPressed(&sender);
            }
        },
        pf::ControlEventTouchUpInside);
    return button;
}

// Prepares the bar for the page and returns the height it takes, which the caller subtracts from
// the page's area. Status 1 hides the bar and gives 0. Status 0 uses the page's item or makes one
// from its title, status 2 uses the page's item only, and both get their left button set here.
// Status 3 shows the page's item with its left button untouched. Without an item the bar keeps
// what it showed before.
double ZkCacheContentView::configNavigationOfPage_back(ZkPage& page, bool back) {
    const int32_t status = page.navigationStatus();
    if (status == 1) {
        navigationBar_->removeFromSuperview();
        return 0;
    }
    if (!showNavigation()) {
        navigationBar_->setFrame({0, 0, bounds().width(), kNavigationBarHeight});
        addSubview(navigationBar_);
    }
    std::shared_ptr<pf::NavigationItem> item;
    if (status == 0 || status == 2 || status == 3) item = page.navigationItem();
    if (status == 0 && !item) {
        item = std::make_shared<pf::NavigationItem>();
        if (auto title = page.title()) item->setTitle(*title);
    }
    if (item && (status == 0 || status == 2)) {
        // Passing null matters as much as passing the button: the same item may have been shown
        // earlier with a back button, which has to go when there is nothing to return to.
        item->setLeftBarButtonItem(back ? pf::BarButtonItem::withCustomView(makeBackButton())
                                        : nullptr);
    }
    if (item) navigationBar_->setItems_animated({item}, false);
    return kNavigationBarHeight;
}

// Hands the page's menu source to the delegate, or null when there is no page or its menu status
// is neither 0 nor 1. A non-zero menuActionType_ leaves the menus alone.
void ZkCacheContentView::configMenusOfPage(ZkPage* page) {
    if (menuActionType_ != 0) return;
    std::optional<ZkMenuSource> source;
    if (page) {
        const int32_t status = page->menuStatus();
        if (status == 0 || status == 1) source = page->menuSource();
    }
    if (auto delegate = delegate_.lock()) {
        // The pointer refers to a local, so it is valid only during this call.
        delegate->loadMenuItemsFromSource_ofContentView(source ? &*source : nullptr, *this);
    }
}

// Expects the former page to be dismissed already. The bar comes first because its height decides
// the page's frame. With action false the page gets no display callbacks.
void ZkCacheContentView::presentPage_back_action(const std::shared_ptr<ZkPage>& page, bool back,
                                                 bool action) {
    if (!page) return;
    const double barHeight = configNavigationOfPage_back(*page, back);
    configMenusOfPage(page.get());
    // Rounded down to whole units, so a width of 320.5 gives the page 320.
    const double width = std::floor(bounds().width());
    const double height = std::floor(bounds().height() - barHeight);
    if (action) page->componentWillDisplay();
    presentedPage_ = page;
    if (auto view = ZkViewOfComponent(std::static_pointer_cast<ZkComponent>(page))) {
        pf::Animation::transition(this, pf::TransitionType::Fade, pf::TransitionSubtype::FromRight);
        view->setFrame({0, barHeight, width, height});
        addSubview(view);
        view->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight |
                                  pf::AutoresizingFlexibleRightMargin |
                                  pf::AutoresizingFlexibleBottomMargin);
    }
    // Called even for a page without a view, and before componentDidDisplay, so the page knows its
    // size by then.
    page->adjustForContentSize({width, height});
    if (action) page->componentDidDisplay();
}

// Takes the page's view off this view between the two disappear callbacks. The stack,
// presentedPage_ and the dictionary are left to the caller.
void ZkCacheContentView::dismissPage(const std::shared_ptr<ZkPage>& page) {
    if (!page) return;
    const std::shared_ptr<ZkPage> keep = page;  // alive through its own calls
    keep->componentWillDisappear();
    if (auto view = ZkViewOfComponent(std::static_pointer_cast<ZkComponent>(keep))) {
        if (view->superview().get() == this) view->removeFromSuperview();
    }
    keep->componentDidDisappear();
}

// Keeps ids unique on the stack: an entry with the same id is taken out first, so pushing B onto
// A, B, C gives A, C, B. The page must not be null.
void ZkCacheContentView::pushPageIntoStack(const std::shared_ptr<ZkPage>& page) {
    const std::string& id = page->componentID();
    for (auto it = pagesStack_.begin(); it != pagesStack_.end(); ++it) {
        if ((*it)->componentID() == id) {
            pagesStack_.erase(it);
            break;
        }
    }
    pagesStack_.push_back(page);
}

std::shared_ptr<ZkPage> ZkCacheContentView::findPageInStackWithComponentID(
    const std::string& componentID) const {
    for (const auto& page : pagesStack_) {
        if (page->componentID() == componentID) return page;
    }
    return nullptr;
}

std::shared_ptr<ZkPage> ZkCacheContentView::popPageFromStack() {
    if (pagesStack_.empty()) return nullptr;
    auto page = pagesStack_.back();
    pagesStack_.pop_back();
    return page;
}

// Replaces the presented page, leaving the stack below it in place. A page already presented only
// has its menus reloaded.
void ZkCacheContentView::addPageToTop(const std::shared_ptr<ZkPage>& page) {
    if (page == presentedPage_) {
        configMenusOfPage(page.get());
        return;
    }
    // presentedPage_ is emptied before the old page's callbacks run, so code they call finds no
    // presented page.
    if (auto old = std::exchange(presentedPage_, nullptr)) {
        if (isDroppedOnReplace(*old)) unregisterPage(*old);
        dismissPage(old);
    }
    // Counted before the push, so the page does not count itself: the first page gets no back
    // button, a second one does.
    const size_t stacked = pagesStack_.size();
    if (page && cacheTypeOf(*page) == kCacheTypeStacked) pushPageIntoStack(page);
    presentPage_back_action(page, stacked != 0, true);
}

// Makes the page the start of a new history: the old stack is emptied and no back button is shown.
void ZkCacheContentView::addPageToBottom(const std::shared_ptr<ZkPage>& page) {
    if (auto old = std::exchange(presentedPage_, nullptr)) {
        dismissPage(old);
        // Shown again right away when it is the new bottom: it keeps its entry.
        if (old != page && isDroppedOnReplace(*old)) unregisterPage(*old);
    }
    auto& dic = rootComponents();
    // The new bottom may itself be on the old stack, where the loop below would remove its entry;
    // the entry is saved first and put back afterwards.
    std::shared_ptr<ZkComponent> kept;
    if (page) {
        auto found = dic.find(page->componentID());
        if (found != dic.end()) kept = found->second;
    }
    for (const auto& stacked : pagesStack_) unregisterPage(*stacked);
    if (kept) dic[page->componentID()] = kept;
    pagesStack_.clear();
    if (page && cacheTypeOf(*page) == kCacheTypeStacked) pushPageIntoStack(page);
    presentPage_back_action(page, false, true);
}

// Returns to the page below. With A, B, C stacked and C presented, C is popped and B shown with a
// back button, as two pages remain. A presented page that is not on the stack is just dropped in
// favour of the top. If nothing remains, the view is left without a page.
void ZkCacheContentView::back() {
    std::shared_ptr<ZkPage> target = pagesStack_.empty() ? nullptr : pagesStack_.back();
    if (target && target == presentedPage_) {
        popPageFromStack();
        target = pagesStack_.empty() ? nullptr : pagesStack_.back();
    }
    if (auto old = std::exchange(presentedPage_, nullptr)) {
        dismissPage(old);
        unregisterPage(*old);
    }
    presentPage_back_action(target, pagesStack_.size() > 1, true);
}

void ZkCacheContentView::top() {
    if (pagesStack_.empty()) return;
    auto bottom = pagesStack_.front();
    // Starts at 1 because the bottom page is about to be shown and must keep its entry.
    for (size_t i = 1; i < pagesStack_.size(); ++i) unregisterPage(*pagesStack_[i]);
    pagesStack_.clear();
    if (bottom == presentedPage_) {
        // Already on screen: it only goes back onto the emptied stack, so that it can still be
        // returned to.
        if (cacheTypeOf(*bottom) == kCacheTypeStacked) pushPageIntoStack(bottom);
    }
    // If the bottom is already presented this only reloads its menus; otherwise it replaces the
    // presented page, without a back button since the stack is empty.
    addPageToTop(bottom);
}

void ZkCacheContentView::clearAllPages() {
    for (const auto& stacked : pagesStack_) unregisterPage(*stacked);
    pagesStack_.clear();
    if (auto old = std::exchange(presentedPage_, nullptr)) {
        dismissPage(old);
    }
}

// Takes the page off the stack only; its view and dictionary entry stay. The result tells whether
// it is the one on screen, so the caller can navigate away.
bool ZkCacheContentView::removePageWithID(const std::string& componentID) {
    for (auto it = pagesStack_.begin(); it != pagesStack_.end(); ++it) {
        if ((*it)->componentID() == componentID) {
            const bool presented = *it == presentedPage_;
            pagesStack_.erase(it);
            return presented;
        }
    }
    return false;
}

void ZkCacheContentView::removePagesWithArray(const std::vector<std::string>& componentIDs) {
    bool presentedRemoved = false;
    for (const auto& id : componentIDs) {
        if (removePageWithID(id)) presentedRemoved = true;
    }
    if (presentedRemoved && !pagesStack_.empty()) {
        // The removed page is no longer the top, so back() pops nothing and shows the last
        // remaining page: removing C from A, B, C while C is presented shows B.
        back();
    } else {
        // The shown page was not removed, or the stack is now empty. A non-empty stack returns to
        // its bottom page; an empty one changes nothing.
        top();
    }
}

void ZkCacheContentView::backButtonPressed(pf::Control* button) {
    (void)button;
    back();
}

// Reuses a stacked page with this id, giving it the new parameters, before having the factory
// create one.
void ZkCacheContentView::showPageWithName_andID_params(const std::string& name,
                                                       const std::string& componentID,
                                                       const pf::Value::Dictionary& params) {
    if (auto page = findPageInStackWithComponentID(componentID)) {
        page->updateWithParams(params);
        addPageToTop(page);
        return;
    }
    auto made = ZkComponentFactory::createAndRegComponent_withParam_ID(name, pf::Value(params),
                                                                       componentID);
    // A result that is not a page becomes null here, which dismisses the presented page and shows
    // none.
    addPageToTop(std::dynamic_pointer_cast<ZkPage>(made));
}

// Drops the pages above the target. From A, B, C with C presented, going back to A pops C and B
// and shows A without a back button. An id that is not on the stack changes nothing.
void ZkCacheContentView::backToPageWithID(const std::string& componentID) {
    auto target = findPageInStackWithComponentID(componentID);
    if (!target) return;
    while (!pagesStack_.empty() && pagesStack_.back() != target) {
        auto above = popPageFromStack();
        // The presented page keeps its entry until it has been dismissed below, so the entry still
        // stands during its disappear callbacks.
        if (above != presentedPage_) unregisterPage(*above);
    }
    if (target == presentedPage_) return;
    if (auto old = std::exchange(presentedPage_, nullptr)) {
        dismissPage(old);
        unregisterPage(*old);
    }
    presentPage_back_action(target, pagesStack_.size() > 1, true);
}

// Runs the presented page through a full dismiss and present, so its disappear and display
// callbacks all fire and its bar, menus and frame are set anew.
void ZkCacheContentView::reloadPresentedPage() {
    auto page = presentedPage_;
    if (!page) return;
    dismissPage(page);
    presentPage_back_action(page, pagesStack_.size() > 1, true);
}

void ZkCacheContentView::setNavigationTitle(const std::string& title) {
    if (auto item = navigationBar_->topItem()) item->setTitle(title);
}

void ZkCacheContentView::reloadNavigationBarWithItem(
    const std::shared_ptr<pf::NavigationItem>& item) {
    // Changes the bar's content only; a bar that is hidden stays hidden.
    if (item) navigationBar_->setItems_animated({item}, false);
}

void ZkCacheContentView::setNavigationBackImage(const std::shared_ptr<pf::Image>& image) {
    navigationBar_->setBackgroundImage(image);
}

void ZkCacheContentView::searchButtonPressed(pf::Control* button) {
    // No bar has this button: the navigation bar's own search field opens the root controller's
    // search pop-over.
    (void)button;
}

void ZkCacheContentView::dismissSelfPressed(pf::View* view) {
    if (view) view->removeFromSuperview();
}

// Finds the nearest content view, starting with the view itself and then going up through its
// superviews; null when there is none.
std::shared_ptr<ZkCacheContentView> ZkCacheContentView::cacheContentOfView(const pf::View* view) {
    if (!view) return nullptr;
    if (dynamic_cast<const ZkCacheContentView*>(view)) {
        // A raw pointer gives no ownership, so the shared pointer is recovered from the object
        // itself. If no shared pointer owns it, the search goes on with the superviews.
        auto self = std::const_pointer_cast<pf::Object>(view->weak_from_this().lock());
        if (self) return std::static_pointer_cast<ZkCacheContentView>(self);
    }
    for (auto current = view->superview(); current; current = current->superview()) {
        if (auto content = std::dynamic_pointer_cast<ZkCacheContentView>(current)) return content;
    }
    return nullptr;
}
