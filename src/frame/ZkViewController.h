#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkHotKey.h"
#include "frame/ZkCacheContentView.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkNavigationBar.h"
#include "frame/ZkPage.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkSearchView.h"
#include "frame/ZkTabBar.h"
#include "net/ZkNetworkStatusView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

// The window's one view controller and the frame every page runs in: parent and dictionary of
// every component the factory registers, default receiver of numbered messages, owner of the
// main screen (navigation bar with the tabs and the search field, the two page stacks at a
// draggable split, the bottom menu bar of the market tab), of the pop-up pages and of the search
// pop-over; receiver of the built-in menu ids (up to 4095). Main thread only.
class ZkViewController : public pf::ViewController,
                         public ZkComponent,
                         public ZkMessageHandleDelegate,
                         public ZkMenuBarDelegate,
                         public ZkCacheContentViewDelegate,
                         public ZkTabBarDelegate,
                         public pf::TextFieldDelegate,
                         public ZkSearchViewDelegate,
                         public ZkHotKeyRootActions,
                         public ZkModelViewHost {
public:
    // Pop-up id every caller uses.
    static constexpr const char* kGeneralPopID = "_general_pop_";
    // Layout status: both stacks, moving to 280 or 0, left full, moving to 1024, right full, and
    // the one message 2030 sets.
    static constexpr int32_t kStatusNormal = 0;
    static constexpr int32_t kStatusMoving = 1;
    static constexpr int32_t kStatusLeftFull = 2;
    static constexpr int32_t kStatusMovingRight = 3;
    static constexpr int32_t kStatusRightFull = 4;
    static constexpr int32_t kStatusOther = 5;
    // Tab tags.
    static constexpr int kTabHome = 0;
    static constexpr int kTabMarket = 1;
    static constexpr int kTabTrade = 2;

    using SplashPageMaker = std::function<std::shared_ptr<ZkPage>()>;

    ZkViewController();
    ~ZkViewController() override;

    // The one instance, made on first use; it makes itself the message centre's default
    // receiver, the hot-key search's root actions, the network status view's modal host and the
    // presenter of the SMS composer.
    static std::shared_ptr<ZkViewController> sharedManager();
    // A fresh controller (empty component dictionary, new stacks) on the next sharedManager().
    static void resetForTesting();
    // Puts a controller of the test's own (a subclass that watches calls, say) in the shared
    // slot, as the default receiver; resetForTesting() takes it out again.
    static void setSharedManagerForTesting(std::shared_ptr<ZkViewController> controller);
    // How showSplash() makes the splash page (the application delegate sets it); none: the
    // splash shows an empty stack.
    static void setSplashPageMaker(SplashPageMaker maker);

    std::string className() const override { return "ZkViewController"; }
    // The screen below the status bar (1024 x 748) with the two page stacks at the split.
    void loadView() override;
    // The two landscape orientations (3 and 4) only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 3 || orientation == 4;
    }

    // Component: the root has no id and no parent.
    ZkComponentsDic& componentsDic() override { return componentsDic_; }
    const std::string& componentID() const override { return componentID_; }
    void setComponentID(const std::string& componentID) override { (void)componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return nullptr; }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override { (void)parent; }

    // The frame's own numbers; every other number goes to the components in componentsDic.
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    // --- Start, main screen, life cycle ----------------------------------------------------------

    // The splash: the left stack over the whole screen with a new splash page (id "splash"), the
    // main screen's bars and split out of the view.
    void showSplash();
    // Builds the main screen once (later calls put its parts back) and enters the home page.
    void initAndEnterMain();
    // Back to the splash after the system's data was reset: trade accounts out, stacks, pop-ups,
    // quote pushes and components gone; the bars stay built for the next main screen.
    void redoSplash();
    void applicationEnterForeground();
    void applicationEnterBackground();

    // --- Parts of the main screen (none before they are built) -----------------------------------

    std::shared_ptr<ZkCacheContentView> leftContentView();
    std::shared_ptr<ZkCacheContentView> rightContentView();
    std::shared_ptr<ZkPage> presentedPage() { return leftPresentedPage(); }
    std::shared_ptr<ZkPage> leftPresentedPage();
    std::shared_ptr<ZkPage> rightPresentedPage();
    const std::shared_ptr<ZkNavigationBar>& navigationBar() const { return navigationBar_; }
    std::shared_ptr<ZkTabBar> tabBar() const { return tabBar_.lock(); }
    const std::vector<std::shared_ptr<ZkTabBarItem>>& tabArray() const { return tabArray_; }
    const std::shared_ptr<pf::ImageView>& splitImageView() const { return splitImageView_; }
    const std::shared_ptr<pf::Button>& splitButton() const { return splitButton_; }
    std::shared_ptr<pf::TextField> searchTextField() const { return textField_.lock(); }
    // The split line's x plus 1; the default split while the line is not built.
    int32_t splitOffset() const;
    int32_t preOffset() const { return preOffset_; }
    // The tag of the selected tab; -1 with none.
    int selectedTabTag() const;

    // --- Page placement
    // ---------------------------------------------------------------------------

    // No page takes the stack's current page away and shows none.
    void addPageToTop(const std::shared_ptr<ZkPage>& page);
    void addPageToLeft(const std::shared_ptr<ZkPage>& page);
    void addPageToRight(const std::shared_ptr<ZkPage>& page);
    void addPageToBottom(const std::shared_ptr<ZkPage>& page);
    void back();
    // Tab 0 with its default action, unless it is selected already.
    void home();
    // The market tab (laid out without the tab bar's delegate calls), the menu item of the type
    // selected, the page on the left stack.
    void switchToMarketPage_withType(const std::shared_ptr<ZkPage>& page, int32_t type);
    // The split to 1024, status 2, handle hidden; animated by a plain view animation.
    void hideRightPageAnimated(bool animated);
    // A security was just opened on the right stack (ZkOpenSecurity.h): a right page out of
    // sight on the market tab (a full-width page hid it) comes back at the default split, as a
    // release of the handle there brings it (status 1, then 0, the top pages told), animated
    // when asked; a split that shows the right page stays where the user left it. The split
    // handle shows either way.
    void showRightPageAnimated(bool animated) override;

    // Height taken from the page stacks at the bottom: 49 while the menu bar shows, else 0.
    // Setting it lays the stacks out again at the default split.
    int32_t extraHeight() const { return extraHeight_; }
    void setExtraHeight(int32_t height);

    // Layout status read by pages (kStatus... above).
    int32_t status() const { return status_; }

    // --- Tabs
    // -------------------------------------------------------------------------------------

    // The trade tab without a logged-in trade account opens the trade login instead.
    std::optional<bool> tabBar_willSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) override;
    void tabBar_didSelectItem(ZkTabBar& tabBar, ZkTabBarItem& item) override;
    // The selected tab touched again while the left stack shows another page than the one the
    // tab opened with, or that page has left its start (ZkPage::hasLeftItsStart): the tab starts
    // over on its own page. The market tab keeps its pages (its menu bar picks them).
    void tabBar_didReselectItem(ZkTabBar& tabBar, ZkTabBarItem& item) override;
    // The tab of that position in the tab array (nothing outside it).
    void selectNaviTabOfIndex(int index);
    // The badge text of the third tab.
    void setTradeLoginInfo(const std::string& text);

    // --- Split handle (its target actions; x in the controller's view) ---------------------------

    void splitTouchDown(double x);
    void splitTouchDragged(double x);
    void splitTouchUp(double x);

    // --- Menus
    // ------------------------------------------------------------------------------------

    // Menu events of built-in ids (up to 4095; the menu bar passes no bar): runs the market
    // action of the id.
    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override;

    // The bottom menu bar (made with the view): the left bar holds the market menu, the right
    // bar the right stack's top page's.
    std::shared_ptr<ZkMenuBar> menuBar() const { return menuBar_; }
    // A page stack presented a page: the left stack's source goes to the menu bar's left bar, the
    // right stack's to its right bar; a null source clears that bar; other stacks are ignored.
    void loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                               ZkCacheContentView& contentView) override;
    // The right stack's top page changed its menu source: loads it into the right bar.
    void reloadMenu();
    void reloadMenuForSource(const ZkMenuSource& source);
    // The market menu of the application type, for the left bar.
    static ZkMenuSource marketMenuSource();

    // The market action of a type: the page of the type created under its name and put on top of
    // the left stack; types without a page do nothing.
    void defaultMarketActionForType(int32_t type, const pf::Value::Dictionary& params);
    // The default action of a tab (tag) with the parameters.
    void defaultTabActionForIndex(int tag, const pf::Value::Dictionary& params);

    // --- Pop-ups, modal and blocking views
    // --------------------------------------------------------

    // Shows the page in a pop-up box at rect over the dimming layer, replacing the pop-up of the
    // same id. No page shows an empty box.
    void popPage_inRect_withID(const std::shared_ptr<ZkPage>& page, const pf::Rect& rect,
                               const std::string& popID);
    void popPage_inRect(const std::shared_ptr<ZkPage>& page, const pf::Rect& rect);
    // Tells every pop-up page it disappears and takes the layer out of the view.
    void dismissPopViews();
    // The pop-ups' disappear messages, and the layer back on top.
    void displayPopViews();
    const std::shared_ptr<pf::Control>& popLayerView() const { return popLayerView_; }
    const std::map<std::string, std::shared_ptr<ZkPopPageView>>& popPagesDic() const {
        return popPagesDic_;
    }
    std::shared_ptr<pf::View> modelView() override;
    void presentModelView() override;
    void dismissModelView() override;
    void cleanModelView() override;
    void presentBlockView();
    void dismissBlockView();
    const std::shared_ptr<pf::View>& blockView() const { return blockView_; }
    // "settingpage" and "infocenterpage" as pop-ups.
    void settingBtnPressed();
    void helpBtnPressed();

    // --- Search pop-over
    // --------------------------------------------------------------------------

    void displaySearchView();
    void dismissSearchView() override;
    // Empties the field without starting a search.
    void cleanSearchField() override;
    // A key of the search panel's keypads: 0, 1 text, 3 end editing, 4 return, 5 delete, 7 next
    // keypad; then a search with the whole field (or the results cleaned when it is empty).
    void keyTapWithType_inputText(int type, const std::string& text) override;
    void keyboardSwitch();
    // 1: the system keyboard; any other: none (the panel's own keypads).
    void switchKeyboardToType(int type) override;
    const std::shared_ptr<pf::PopoverController>& framePopover() const { return framePopover_; }
    const std::shared_ptr<ZkSearchView>& searchView() const { return searchView_; }

    bool textFieldShouldBeginEditing(pf::TextField& textField) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void textFieldDidEndEditing(pf::TextField& textField) override;
    void textFieldDoWithExit();
    void textFieldTextChanged();
    // The user touched the search pop-over away.
    void popoverControllerDidDismissPopover(pf::PopoverController& popover);

    // --- Hot-key actions
    // --------------------------------------------------------------------------

    void hotKeyGoHome() override;
    void hotKeyPopUpComponent(const std::string& component, pf::Rect rect) override;
    void hotKeyShowMarketComponent(const std::string& component,
                                   const pf::Value::Dictionary& params,
                                   int32_t marketType) override;

private:
    std::shared_ptr<ZkViewController> self();
    void customNavigationBar();
    void customTabBar();
    void customSplit();
    void enterHomePage(const pf::Value::Dictionary& params);
    void switchTabToIndex(int tag);
    void tabChangedAction(int tag);
    void assignItemsForFull();
    void assignItemsForMarket();
    void trackingSplitWithOffset(double x);
    // The split to `target` under the animation's name, status `moving` until it ends there.
    void moveSplitTo(double target, const char* name, int32_t moving, bool animated);
    void splitAnimationDidStop(const std::string& name);
    void tellTopPages(const std::function<void(ZkPage&)>& call);
    void putBack(const std::shared_ptr<pf::View>& view);
    void runSearchForField();
    void handleReturnKey();
    // A new page of that component, registered under its own name; none when none is made.
    static std::shared_ptr<ZkPage> createPage(const std::string& name,
                                              const pf::Value& param = pf::Value());
    // Keep the page of that name (given the parameters) or create and register a new one.
    std::shared_ptr<ZkPage> keepOrCreate(const std::string& name,
                                         const pf::Value::Dictionary& params);
    void showQuotePage(const pf::Value::Dictionary& params, bool recordLastBrowse);

    std::string componentID_;
    ZkComponentsDic componentsDic_;
    std::shared_ptr<ZkCacheContentView> leftContentView_;
    std::shared_ptr<ZkCacheContentView> rightContentView_;
    std::shared_ptr<ZkMenuBar> menuBar_;
    std::shared_ptr<ZkNavigationBar> navigationBar_;
    std::weak_ptr<ZkTabBar> tabBar_;
    std::vector<std::shared_ptr<ZkTabBarItem>> tabArray_;
    std::shared_ptr<pf::ImageView> splitImageView_;
    std::shared_ptr<pf::Button> splitButton_;
    std::weak_ptr<pf::TextField> textField_;
    std::shared_ptr<pf::Control> popLayerView_;
    std::map<std::string, std::shared_ptr<ZkPopPageView>> popPagesDic_;
    std::shared_ptr<pf::View> modelView_;
    std::shared_ptr<pf::View> blockView_;
    std::shared_ptr<pf::PopoverController> framePopover_;
    std::shared_ptr<pf::PopoverControllerDelegate> popoverDelegate_;
    std::shared_ptr<ZkSearchView> searchView_;
    bool marketMenuLoaded_ = false;
    bool listeningToField_ = false;
    int32_t status_ = 2;
    int32_t extraHeight_ = 0;
    int32_t preOffset_ = 0;
    // The page the selected tab opened with.
    std::weak_ptr<ZkPage> tabRootPage_;
};
