#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

class ZkQuoteTabBar;

// Receives the item the user selected on a tab bar.
class ZkQuoteTabBarDelegate {
public:
    virtual ~ZkQuoteTabBarDelegate() = default;
    virtual void quoteTabbar_selectedWithItem(ZkQuoteTabBar& bar, pf::Button& item) = 0;
};

// A horizontally scrolling row of text buttons with one selected item; an item's tag is its
// index. Main thread.
class ZkQuoteTabBar : public pf::ScrollView {
public:
    explicit ZkQuoteTabBar(const pf::Rect& frame = {});
    static std::shared_ptr<ZkQuoteTabBar> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkQuoteTabBar>(frame);
    }
    std::string className() const override { return "ZkQuoteTabBar"; }

    void loadItemsFromArray(const std::vector<std::string>& titles);
    // Selects without telling the delegate; an index past the items is ignored.
    void setSelectedIndex(int32_t index);
    void setFrame(const pf::Rect& frame) override;

    const std::vector<std::shared_ptr<pf::Button>>& objectArray() const { return objectArray_; }
    const std::shared_ptr<pf::Button>& selectedItem() const { return selectedItem_; }
    void setTabBardelegate(std::weak_ptr<ZkQuoteTabBarDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ZkQuoteTabBarDelegate> tabBardelegate() const { return delegate_.lock(); }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

    void itemPressed(const std::shared_ptr<pf::Button>& item);
    void layoutItems();

private:
    void select(const std::shared_ptr<pf::Button>& item);

    std::vector<std::shared_ptr<pf::Button>> objectArray_;
    std::shared_ptr<pf::Button> selectedItem_;
    std::weak_ptr<ZkQuoteTabBarDelegate> delegate_;
    int32_t type_ = 0;
};
