#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "widgets/ZkBarItem.h"

class ZkDesktopItem;

// One shortcut button: the desktop item it opens, its image above its title.
class ZkColumnItem : public ZkBarItem {
public:
    explicit ZkColumnItem(const pf::Rect& frame = {});
    static std::shared_ptr<ZkColumnItem> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkColumnItem"; }
    void setFrame(const pf::Rect& frame) override;
    const std::string& itemID() const { return itemID_; }
    void setItemID(std::string id) { itemID_ = std::move(id); }

private:
    void placeContent();
    std::string itemID_;
};

// Told by the shortcut settings page of each tick (type 1) and untick (any other type).
class ZkColumnBarUpdating {
public:
    virtual ~ZkColumnBarUpdating() = default;
    virtual void updateColumnBar_withType(const std::shared_ptr<ZkDesktopItem>& item,
                                          uint8_t type) = 0;
};

// The home page's shortcut bar: the chosen desktop items as buttons that open their market
// pages (2011), N per width, settling on whole buttons, and a set button that opens the shortcut
// settings page. Main thread only.
class ZkColumnBar : public pf::View, public pf::ScrollViewDelegate, public ZkColumnBarUpdating {
public:
    static constexpr const char* kShortcutKey = "shoutcutKey";
    static constexpr uint32_t kMessageMarketPage = 2011;

    explicit ZkColumnBar(const pf::Rect& frame) : pf::View(frame) {}
    static std::shared_ptr<ZkColumnBar> initWithScreenNum_splitScreenNum(const pf::Rect& frame,
                                                                         double splitScreenNum);
    std::string className() const override { return "ZkColumnBar"; }

    // The availability rule shared with the settings page.
    static bool isItemAvailable(const std::string& itemId);
    static std::vector<std::shared_ptr<ZkDesktopItem>> availableItems();
    // Where a shortcut leads: its market page type, whether its function must be added, and
    // whether the page is told the button's title as `marketName`. False for an unknown id.
    struct Dispatch {
        uint32_t marketPageType = 0;
        bool functionTest = false;
        bool marketName = false;
    };
    static bool dispatchOf(const std::string& itemId, Dispatch* out);
    // Opens the page of a shortcut button (message 2011 with the page made for its id); a
    // button of an unknown id, or of a function not added, opens nothing.
    static void openShortcut(const ZkColumnItem& button);

    void loadItems();
    void showView();
    void addUIView(const std::shared_ptr<pf::View>& view);
    void clearViews();
    void _set();
    void updateColumnBar_withType(const std::shared_ptr<ZkDesktopItem>& item,
                                  uint8_t type) override;
    void columnItemClicked(ZkColumnItem& button);
    bool endOfScroll(pf::ScrollView& scrollView);
    void endAutoAdjust(pf::ScrollView& scrollView);

    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView&) override {}

    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<pf::View>>& views() const { return views_; }
    const std::shared_ptr<pf::Button>& setButton() const { return setButton_; }
    double splitScreenNum() const { return splitScreenNum_; }

private:
    std::shared_ptr<ZkColumnItem> makeButton(const ZkDesktopItem& item);
    double buttonWidth() const;
    bool paging() const { return splitScreenNum_ <= 1; }

    std::shared_ptr<pf::ScrollView> scrollView_;
    std::vector<std::shared_ptr<pf::View>> views_;
    double splitScreenNum_ = 1;
    std::shared_ptr<pf::ImageView> background_;
    std::shared_ptr<pf::Button> setButton_;
};
