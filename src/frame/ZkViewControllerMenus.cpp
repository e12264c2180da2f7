// The root controller's market menu, menu events, pop-up pages, modal and blocking views and the
// search pop-over.
#include <array>
#include <span>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkViewExtensions.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkSearchView.h"
#include "frame/ZkViewController.h"
#include "platform/ui/Screen.h"

namespace {

// One entry of the market menu: the system menu item, its image and market type, and the
// function that must be on for it (none: always there).
struct MarketMenuEntry {
    // Both the lookup key for a click and the id from which the menu item itself is made.
    uint32_t menuID;
    const char* image;
    // Set on the menu item and, on a click, handed to defaultMarketActionForType to choose what
    // opens.
    int32_t type;
    const char* function;
};

// Stock editions (application types 0 and 1).
constexpr std::array<MarketMenuEntry, 12> kStockMarketMenu{{
    {17, "mi_selfselected", 9000, nullptr},
    {257, "mi_dapan", 1, nullptr},
    {258, "mi_paiming", 2, nullptr},
    {259, "mi_bankuai", 3, nullptr},
    {320, "mi_fund", 6, "1-17"},
    {389, "mi_ganggu", 7, "1-14"},
    {384, "mi_futures", 8, "1-13"},
    {390, "mi_waipan", 9, "1-15"},
    {391, "mi_waihui", 10, "1-16"},
    {260, "mi_delisting", 4, "1-27"},
    {261, "mi_dde", 5, "1-23"},
    {18, "mi_scan", 9001, nullptr},
}};

// The futures edition (application type 2).
constexpr std::array<MarketMenuEntry, 7> kFuturesMarketMenu{{
    {388, "mi_zhongjin", 1001, nullptr},
    {385, "mi_shanghai", 1002, nullptr},
    {386, "mi_dalian", 1004, nullptr},
    {387, "mi_zhengzhou", 1003, nullptr},
    {256, "mi_paiming", 1005, "2-11"},
    {17, "mi_selfselected", 9000, nullptr},
    {18, "mi_scan", 9001, nullptr},
}};

// The entry of a built-in menu id in the market menu of either edition (the ids they share
// open the same types).
const MarketMenuEntry* marketMenuEntry(uint32_t menuID) {
    // The stock table is searched first, so the shared ids 17 and 18 are found there, with the
    // same types 9000 and 9001 as in the futures table. Id 256 is only in the futures table and
    // gives type 1005. Neither the edition nor the required function is checked here; that happens
    // only when the menu is built.
    for (std::span<const MarketMenuEntry> menu :
         {std::span<const MarketMenuEntry>(kStockMarketMenu),
          std::span<const MarketMenuEntry>(kFuturesMarketMenu)}) {
        for (const MarketMenuEntry& entry : menu) {
            if (entry.menuID == menuID) return &entry;
        }
    }
    // Null tells the caller that the id is not a built-in market item.
    return nullptr;
}

// The pop-up layer and the modal view both take this frame. It starts at the root view's origin,
// so the height leaves out the status bar.
const pf::Rect kScreen{0, 0, pf::Screen::kWidth,
                       pf::Screen::kHeight - pf::Screen::kStatusBarHeight};
const pf::Rect kSettingsPopRect{200, 100, 600, 580};
const pf::Size kSearchSize{320, 528};
// Under the search field, on a system with the status bar over the view.
const pf::Rect kSearchAnchor{920, 65, 1, 1};

// Passes the user's dismissal of the search pop-over on to the controller.
class SearchPopoverDelegate : public pf::PopoverControllerDelegate {
public:
    // The controller owns this delegate through popoverDelegate_, so a strong pointer back would
    // keep both alive for ever.
    explicit SearchPopoverDelegate(std::weak_ptr<ZkViewController> root) : root_(std::move(root)) {}
    void popoverControllerDidDismissPopover(pf::PopoverController& popover) override {
        if (auto root = root_.lock()) root->popoverControllerDidDismissPopover(popover);
    }

private:
    std::weak_ptr<ZkViewController> root_;
};

// Templated on the array size so that the tables of twelve and seven entries share one filter.
// Entries keep their table order; one whose function is not added, or whose system item does not
// exist, is left out.
template <size_t N>
void appendEntries(ZkMenuSource& source, const std::array<MarketMenuEntry, N>& entries) {
    for (const auto& entry : entries) {
        const std::string function = entry.function ? entry.function : "";
        if (!function.empty() && !ZkRequirementsConfig::checkFunctionAddedWithId(function))
            continue;
        auto info = ZkMenuItemInfoEx::systemMenuInfoWithID(entry.menuID);
        if (!info) continue;
        info->setImagePath(entry.image);
        info->setType(entry.type);
        // The title of item 320 can be set by the configuration. With no name, or an empty one,
        // the item keeps the title it was made with.
        if (entry.menuID == 320) {
            auto name = ZkRequirementsConfig::functionAddedNameWithID(function);
            if (name && !name->empty()) info->setTitle(*name);
        }
        // The decision item has no highlighted look in this menu.
        if (entry.menuID == 261) info->setHighlightImagePath("");
        source.push_back(info);
    }
}

}  // namespace

// --- Market menu and menu events ----------------------------------------------------------------

ZkMenuSource ZkViewController::marketMenuSource() {
    ZkMenuSource source;
    source.reserve(3);
    switch (ZkRequirementsConfig::apptype()) {
        case 0:
        case 1:
            appendEntries(source, kStockMarketMenu);
            break;
        case 2:
            appendEntries(source, kFuturesMarketMenu);
            break;
        // Any other application type gets an empty market menu.
        default:
            break;
    }
    return source;
}

// Market ids are looked up first, so a page never receives them. What is left is either a system
// id without a market entry, which is ignored, or a page's own item.
void ZkViewController::menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) {
    if (const MarketMenuEntry* entry = marketMenuEntry(item.menuID())) {
        defaultMarketActionForType(entry->type, {});
        return;
    }
    // A page's own item (above the system ids) is the right page's to act on.
    if (item.menuID() <= kLastSystemMenuID) return;
    // The click is dropped when the right page is missing, is not a menu bar delegate or says that
    // it does not respond.
    auto page = std::dynamic_pointer_cast<ZkMenuBarDelegate>(rightPresentedPage());
    if (page && page->respondsToMenuBar_clickedWithMenuItem())
        page->menuBar_clickedWithMenuItem(menuBar, item);
}

// The content view is recognised by identity: the left one fills the left items, the right one the
// right items, and another view changes nothing. A null source clears that side, so items of the
// previous page do not stay behind.
void ZkViewController::loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                                             ZkCacheContentView& contentView) {
    if (!menuBar_) return;
    if (&contentView == leftContentView_.get()) {
        if (source) {
            menuBar_->loadLeftItemsFromSource(*source);
        } else {
            menuBar_->clearLeftItems();
        }
    } else if (&contentView == rightContentView_.get()) {
        if (source) {
            menuBar_->loadRightItemsFromSource(*source);
        } else {
            menuBar_->clearRightItems();
        }
    }
}

void ZkViewController::reloadMenu() {
    auto page = rightPresentedPage();
    if (!menuBar_ || !page) return;
    // A page without a source leaves the present right items as they are, unlike
    // loadMenuItemsFromSource_ofContentView, which clears them.
    if (auto source = page->menuSource()) menuBar_->loadRightItemsFromSource(*source);
}

void ZkViewController::reloadMenuForSource(const ZkMenuSource& source) {
    if (menuBar_) menuBar_->loadRightItemsFromSource(source);
}

// --- Pop-ups ------------------------------------------------------------------------------------

void ZkViewController::popPage_inRect_withID(const std::shared_ptr<ZkPage>& page,
                                             const pf::Rect& rect, const std::string& popID) {
    // One layer is made on the first pop-up and kept for later ones, so its touch handler is
    // registered only once.
    if (!popLayerView_) {
        popLayerView_ = std::make_shared<pf::Control>(kScreen);
        popLayerView_->setIdentifier("poplayer");
        popLayerView_->setBackgroundColor(pf::Color::rgba(0.5, 0.5, 0.5, 0.2));
        // The controller owns the layer and the layer keeps the handler, so the handler must hold
        // the controller weakly.
        std::weak_ptr<ZkViewController> weak = self();
        popLayerView_->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& layer, const pf::TouchEvent* event) {
                auto me = weak.lock();
                if (!me) return;
                // Only a touch on the layer itself, not one that a box let through.
                if (event && !event->allTouches.empty() && event->allTouches.front()) {
                    // The point is in the layer's coordinates and so are the frames of its direct
                    // children, which is why only boxes inside this layer are tested. With the
                    // settings box at 200, 100 and 600 by 580 in size, a touch at 500, 300 leaves
                    // it open, while one at 100, 50 closes the pop-ups.
                    auto point = event->allTouches.front()->locationInView(&layer);
                    for (const auto& [id, box] : me->popPagesDic_) {
                        if (box && box->superview().get() == &layer &&
                            box->frame().contains(point)) {
                            return;
                        }
                    }
                }
                me->dismissPopViews();
            },
            pf::ControlEventTouchUpInside);
    }
    // An id has at most one box. The old one is told that it disappears and is taken out before
    // its entry is overwritten; afterwards the map no longer leads to it and it would stay in the
    // layer.
    if (auto old = popPagesDic_.find(popID); old != popPagesDic_.end() && old->second) {
        old->second->sendDisapperMessages();
        old->second->removeFromSuperview();
    }
    auto box = ZkPopPageView::initWithFrame(rect);
    popPagesDic_[popID] = box;
    box->setOriginRect(rect);
    popLayerView_->addSubview(box);
    auto root = view();
    // Removing and adding again puts the layer above whatever was added to the root view since it
    // was last shown.
    if (popLayerView_->superview()) popLayerView_->removeFromSuperview();
    root->addSubview(popLayerView_);
    // No page (a name the registry lacks) leaves the box empty.
    box->addPageToTop(page);
}

// Pop-ups opened this way share one id, so each replaces the one before. Settings and help both
// come through here and are therefore never open side by side.
void ZkViewController::popPage_inRect(const std::shared_ptr<ZkPage>& page, const pf::Rect& rect) {
    popPage_inRect_withID(page, rect, kGeneralPopID);
}

// Only the layer leaves the screen. The boxes stay in the map and in the layer, so displayPopViews
// can bring them back and a later pop-up with the same id replaces its box.
void ZkViewController::dismissPopViews() {
    for (const auto& [id, box] : popPagesDic_) {
        if (box) box->sendDisapperMessages();
    }
    if (popLayerView_) popLayerView_->removeFromSuperview();
}

void ZkViewController::displayPopViews() {
    for (const auto& [id, box] : popPagesDic_) {
        if (box) box->sendDisapperMessages();
    }
    // Before the first pop-up there is no layer, and nothing is shown.
    if (!popLayerView_) return;
    if (popLayerView_->superview()) popLayerView_->removeFromSuperview();
    view()->addSubview(popLayerView_);
}

// Made on first use and then kept, so callers can fill it before presentModelView puts it on
// screen.
std::shared_ptr<pf::View> ZkViewController::modelView() {
    if (!modelView_) {
        modelView_ = pf::View::withFrame(kScreen);
        modelView_->setBackgroundColor(pf::Color::rgba(0, 0, 0.3, 0.5));
    }
    return modelView_;
}

// Taken out and added again so that it lies above the other subviews. Its content is left alone.
void ZkViewController::presentModelView() {
    auto modal = modelView();
    if (modal->superview()) modal->removeFromSuperview();
    view()->addSubview(modal);
}

// Hides the view but keeps its subviews; cleanModelView is the call that empties it. Neither
// creates the view when it was never used.
void ZkViewController::dismissModelView() {
    if (modelView_) modelView_->removeFromSuperview();
}

void ZkViewController::cleanModelView() {
    if (modelView_) removeAllSubviews(*modelView_);
}

// Covers the full screen bounds, unlike the pop-up layer and the modal view. Presenting it again
// moves it to the front and does not stack a second one, so a single dismissBlockView ends it.
void ZkViewController::presentBlockView() {
    if (!blockView_) {
        // A control takes every touch that reaches it and does nothing with it.
        blockView_ = std::make_shared<pf::Control>(pf::Screen::main().bounds());
        blockView_->setBackgroundColor(pf::Color::white(0.5));
        blockView_->setAlpha(0.2);
    }
    if (blockView_->superview()) blockView_->removeFromSuperview();
    view()->addSubview(blockView_);
}

void ZkViewController::dismissBlockView() {
    if (blockView_) blockView_->removeFromSuperview();
}

void ZkViewController::settingBtnPressed() {
    popPage_inRect(createPage("settingpage"), kSettingsPopRect);
}

void ZkViewController::helpBtnPressed() {
    popPage_inRect(createPage("infocenterpage"), kSettingsPopRect);
}

// --- Search pop-over ----------------------------------------------------------------------------

void ZkViewController::displaySearchView() {
    std::weak_ptr<ZkViewController> weak = self();
    // The pop-over is created with an empty controller because it needs one at once; the real
    // content is set further down on every display.
    if (!framePopover_) {
        framePopover_ = pf::PopoverController::initWithContentViewController(
            std::make_shared<pf::ViewController>());
        popoverDelegate_ = std::make_shared<SearchPopoverDelegate>(weak);
        framePopover_->setDelegate(popoverDelegate_);
    }
    if (!searchView_) {
        searchView_ = ZkSearchView::initWithFrame({0, 0, kSearchSize.width, kSearchSize.height});
        searchView_->setDelegate(weak);
    }
    // Each display gets a fresh content controller, and the one search view is moved into it. The
    // view must leave its old parent first; being kept, it does not have to be built again.
    auto content = std::make_shared<pf::ViewController>();
    framePopover_->setContentViewController_animated(content, false);
    framePopover_->setPopoverContentSize(kSearchSize);
    if (searchView_->superview()) searchView_->removeFromSuperview();
    content->view()->addSubview(searchView_);
    framePopover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        kSearchAnchor, *view(), pf::PopoverArrowDirectionUp, true);
}

// Resets the whole search: field text, results, pop-over and keyboard focus. Each part is checked
// by itself, so a missing field does not stop the results from being cleaned or the pop-over from
// closing.
void ZkViewController::dismissSearchView() {
    auto field = searchTextField();
    if (field) field->setText("");
    if (searchView_) searchView_->cleanSearchResults();
    if (framePopover_) framePopover_->dismissPopoverAnimated(true);
    if (field) field->resignFirstResponder();
}

// Runs when the user closes the pop-over, so it is already going away and only the results, text
// and focus are left to reset.
void ZkViewController::popoverControllerDidDismissPopover(pf::PopoverController& popover) {
    (void)popover;
    if (searchView_) searchView_->cleanSearchResults();
    if (auto field = searchTextField()) {
        field->setText("");
        field->resignFirstResponder();
    }
}

void ZkViewController::cleanSearchField() {
    // Emptying by code sends no change event, so no search starts; the listener stays.
    if (auto field = searchTextField()) field->setText("");
}

void ZkViewController::textFieldTextChanged() {
    runSearchForField();
}

// The shared end of typing in the field and of the custom keys. Empty text clears the results in
// place of searching for nothing.
void ZkViewController::runSearchForField() {
    auto field = searchTextField();
    if (!field || !searchView_) return;
    if (!field->text().empty()) {
        searchView_->searchForString(field->text());
    } else {
        searchView_->cleanSearchResults();
    }
}

// Shows the search view first, so that it exists when the first edit asks for a search.
bool ZkViewController::textFieldShouldBeginEditing(pf::TextField& textField) {
    displaySearchView();
    // Editing begins many times, but the listener may be added only once; otherwise each change
    // would start one search per registration.
    if (!listeningToField_) {
        std::weak_ptr<ZkViewController> weak = self();
        textField.addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control&, const pf::TouchEvent*) {
                if (auto me = weak.lock()) me->textFieldTextChanged();
            },
            pf::ControlEventEditingChanged);
        listeningToField_ = true;
    }
    return true;
}

void ZkViewController::handleReturnKey() {
    auto field = searchTextField();
    if (!field || !searchView_) return;
    const std::string& text = field->text();
    // True only when the text starts with the command prefix. Such text goes to the search view's
    // command tool; other text opens the first result.
    if (text.rfind(ZkSearchView::kCommandPrefix, 0) == 0) {
        searchView_->toolForSearchServerSite(text);
    } else {
        searchView_->switchToFirstResult();
    }
}

bool ZkViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField;
    handleReturnKey();
    return true;
}

// Leaving the field by any route closes the search, through the shared controller and not through
// this object.
void ZkViewController::textFieldDidEndEditing(pf::TextField& textField) {
    (void)textField;
    if (auto root = sharedManager()) root->dismissSearchView();
}

void ZkViewController::textFieldDoWithExit() {
    if (auto root = sharedManager()) root->dismissSearchView();
}

// Types 0 and 1 append, 3 gives up focus, 4 acts as return, 5 deletes the last character and 7
// changes the keyboard. On "60", type 0 with "0" gives "600", and type 5 then gives "60" again.
void ZkViewController::keyTapWithType_inputText(int type, const std::string& text) {
    auto field = searchTextField();
    if (!field) return;
    switch (type) {
        case 0:
        case 1:
            field->setText(field->text() + text);
            break;
        case 3:
            field->resignFirstResponder();
            break;
        case 4:
            handleReturnKey();
            break;
        case 5:
            // Empty text has no last character to take a range from.
            if (!field->text().empty()) {
                field->setText(pf::replacingCharactersInRange(
                    field->text(), pf::rangeOfLastCharacter(field->text()), ""));
            }
            break;
        case 7:
            keyboardSwitch();
            break;
        default:
            break;
    }
    // Text set by code sends no change event, so the search has to be started here by hand.
    runSearchForField();
}

void ZkViewController::keyboardSwitch() {
    // The search view switches first; the field then reloads its input views to pick up the
    // change.
    if (searchView_) searchView_->swithToNextCustomizeKeyboard();
    if (auto field = searchTextField()) field->reloadInputViews();
}

void ZkViewController::switchKeyboardToType(int type) {
    auto field = searchTextField();
    if (!field) return;
    // Type 1 removes the field's own input view; any other type puts an empty view in its place.
    // The reload makes the change take effect while the field is being edited.
    if (type == 1) {
        field->setInputView(nullptr);
    } else {
        field->setInputView(pf::View::withFrame({}));
    }
    field->reloadInputViews();
}
