#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkCacheContentView.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPage.h"
#include "frame/ZkTabBar.h"
#include "platform/ui/ViewController.h"

// The window's one view controller and the frame every page runs in: parent and dictionary of
// every component the factory registers, default receiver of numbered messages, owner of the left
// and right page stacks, receiver of the built-in menu ids (up to 4095). Main thread only.
class ZkViewController : public pf::ViewController,
                         public ZkComponent,
                         public ZkMessageHandleDelegate,
                         public ZkMenuBarDelegate,
                         public ZkCacheContentViewDelegate,
                         public ZkTabBarDelegate {
public:
    ZkViewController();
    ~ZkViewController() override;

    // The one instance, made on first use; it makes itself the message centre's default
    // receiver.
    static std::shared_ptr<ZkViewController> sharedManager();
    // A fresh controller (empty component dictionary, new stacks) on the next sharedManager().
    static void resetForTesting();
    // Puts a controller of the test's own (a subclass that watches calls, say) in the shared
    // slot, as the default receiver; resetForTesting() takes it out again.
    static void setSharedManagerForTesting(std::shared_ptr<ZkViewController> controller);

    std::string className() const override { return "ZkViewController"; }
    // The screen below the status bar (1024 x 748) with the two page stacks at the split.
    void loadView() override;

    // Component: the root has no id and no parent.
    ZkComponentsDic& componentsDic() override { return componentsDic_; }
    const std::string& componentID() const override { return componentID_; }
    void setComponentID(const std::string& componentID) override { (void)componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return nullptr; }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override { (void)parent; }

    // The frame's own numbers; every other number goes to the components in componentsDic.
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    // The page stacks (made with the view) and their top pages.
    std::shared_ptr<ZkCacheContentView> leftContentView();
    std::shared_ptr<ZkCacheContentView> rightContentView();
    std::shared_ptr<ZkPage> presentedPage() { return leftPresentedPage(); }
    std::shared_ptr<ZkPage> leftPresentedPage();
    std::shared_ptr<ZkPage> rightPresentedPage();

    // Page placement. No page takes the stack's current page away and shows none.
    void addPageToTop(const std::shared_ptr<ZkPage>& page);
    void addPageToLeft(const std::shared_ptr<ZkPage>& page);
    void addPageToRight(const std::shared_ptr<ZkPage>& page);
    void addPageToBottom(const std::shared_ptr<ZkPage>& page);
    void back();

    // Height taken from the page stacks at the bottom: 49 while the menu bar shows, else 0.
    // Setting it lays the stacks out again at the default split.
    int32_t extraHeight() const { return extraHeight_; }
    void setExtraHeight(int32_t height);

    // Layout status read by pages (0 both stacks at the split, 2 left stack full width, ...).
    int32_t status() const { return status_; }

    // Menu events of built-in ids (up to 4095; the menu bar passes no bar): runs the market
    // action of the id.
    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override;

    // The bottom menu bar (made with the view): the left bar holds the market menu or the left
    // stack's menus, the right bar the right stack's top page's.
    std::shared_ptr<ZkMenuBar> menuBar() const { return menuBar_; }
    // A page stack presented a page: the left stack's source goes to the menu bar's left bar, the
    // right stack's to its right bar; a null source clears that bar; other stacks are ignored.
    void loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                               ZkCacheContentView& contentView) override;
    // The right stack's top page changed its menu source: loads it into the right bar.
    void reloadMenu();

    // The market action of a type: the page of the type created under its name and put on top of
    // the left stack; types without a page do nothing.
    void defaultMarketActionForType(int32_t type, const pf::Value::Dictionary& params);

private:
    std::string componentID_;
    ZkComponentsDic componentsDic_;
    std::shared_ptr<ZkCacheContentView> leftContentView_;
    std::shared_ptr<ZkCacheContentView> rightContentView_;
    std::shared_ptr<ZkMenuBar> menuBar_;
    int32_t status_ = 2;
    int32_t extraHeight_ = 0;
};
