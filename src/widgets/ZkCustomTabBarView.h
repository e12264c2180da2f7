#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace pf {
class Image;
}
class ZkCustomTabBarView;

// What a tab bar asks of its owner: its pictures, and the tab chosen.
class ZkCustomTabBarDelegate {
public:
    virtual ~ZkCustomTabBarDelegate() = default;
    virtual std::shared_ptr<pf::Image> backgroundImage() = 0;
    virtual std::shared_ptr<pf::Image> unselectedItemImageFor_atIndex(ZkCustomTabBarView& bar,
                                                                      int32_t index) = 0;
    virtual std::shared_ptr<pf::Image> selectedItemImageFor_atIndex(ZkCustomTabBarView& bar,
                                                                    int32_t index) = 0;
    virtual void tabBar_didSelectedItem(ZkCustomTabBarView& bar, pf::Button& item) = 0;
};

// A bar of image buttons side by side, one of them selected. No page of the system uses it; it is
// a component kept available. Main thread only.
class ZkCustomTabBarView : public pf::View {
public:
    ZkCustomTabBarView() = default;
    static std::shared_ptr<ZkCustomTabBarView> initWithItemCount_itemSize_tag_delegate(
        int32_t count, pf::Size itemSize, int32_t tag,
        std::weak_ptr<ZkCustomTabBarDelegate> delegate);

    std::string className() const override { return "ZkCustomTabBarView"; }

    std::shared_ptr<pf::Button> buttonAtIndex_width(int32_t index, double width);
    void buttonPressed(pf::Button& button);
    // Selects the tab, marks only its button and tells the delegate.
    void selectItemAtIndex(int32_t index);
    int32_t indexOfselectItem() const { return selectedIndex_; }

    std::weak_ptr<ZkCustomTabBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkCustomTabBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<std::shared_ptr<pf::Button>>& tabBarItems() const { return tabBarItems_; }
    const std::shared_ptr<pf::ImageView>& backgroudImageView() const { return backgroudImageView_; }

private:
    void dimAllButtonsExcept(const pf::Button& selected);

    std::shared_ptr<pf::ImageView> backgroudImageView_;
    std::vector<std::shared_ptr<pf::Button>> tabBarItems_;
    int32_t selectedIndex_ = 0;
    std::weak_ptr<ZkCustomTabBarDelegate> delegate_;
};
