#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

// Told of every tab the user touches.
class ZkTabWidgetDelegate {
public:
    virtual ~ZkTabWidgetDelegate() = default;
    virtual void selectedItem_Title(int16_t index, const std::string& title) = 0;
};

// A vertical tab strip: one button per title, a splitter line under each, on a background image
// whose size is the strip's size. Used only for the view it builds. Main thread only.
class ZkTabWidget : public pf::ViewController {
public:
    using Titles = std::map<int, std::string>;
    static constexpr double kTitleFontSize = 18;

    std::string className() const override { return "ZkTabWidget"; }

    void setItemDatas(const Titles& titles) { tabItemsInfo_ = titles; }
    const Titles& itemDatas() const { return tabItemsInfo_; }
    // Each image is looked up at once and kept; an unknown name keeps none.
    void setItemBackGround(const std::string& name);
    void setItemSplitterLine(const std::string& name);
    void setTabBackGround(const std::string& name);
    void reSetTabHeight(uint16_t height) { tabHeight_ = height; }
    uint16_t tabHeight() const { return tabHeight_; }

    void loadView() override;
    // Marks the tab selected without telling the delegate; the other tabs keep their marks.
    void selectedItemForIndex(uint16_t index);
    // The action of every tab button.
    void select(pf::Button& button);
    int getItemCount() const;

    std::weak_ptr<ZkTabWidgetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTabWidgetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<pf::Image>& itemBackGround() const { return itemBackGround_; }

private:
    Titles tabItemsInfo_;
    std::shared_ptr<pf::Image> itemBackGround_;
    std::shared_ptr<pf::Image> itemSplitter_;
    std::shared_ptr<pf::Image> tabBackGround_;
    uint16_t tabHeight_ = 0;
    std::weak_ptr<ZkTabWidgetDelegate> delegate_;
};
