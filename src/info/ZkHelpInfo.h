#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "info/ZkTabWidget.h"

// A tabbed page view: the tab strip on the left, one content container per tab on the right,
// only the chosen one shown. The host gives titles, views and image names first and then adds
// the view once; the content is built when it is placed into a superview. Main thread only.
class ZkHelpInfo : public ZkViewPage, public ZkTabWidgetDelegate {
public:
    using Titles = std::map<int, std::string>;
    using Views = std::map<int, std::shared_ptr<pf::View>>;
    static constexpr double kContentTop = 30;

    explicit ZkHelpInfo(const pf::Rect& frame);
    static std::shared_ptr<ZkHelpInfo> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkHelpInfo>(frame);
    }
    ~ZkHelpInfo() override;

    std::string className() const override { return "ZkHelpInfo"; }

    void setTabTitleDic(const Titles& titles) { tabTitleDic_ = titles; }
    void setTabViewDic(const Views& views) { tabViewDic_ = views; }
    // An absent name is kept as empty text.
    void setTabBackGround(const std::string& name) { backGroundImg_ = name; }
    void setTabItemSelectedBackGround(const std::string& name) { itemImg_ = name; }
    void setTabItemSplitter(const std::string& name) { itemSplitter_ = name; }
    // Refused (the old value kept) unless the index is below the number of titles.
    void setDefaultSelectedItem(uint16_t index);
    uint16_t defaultSelectedItem() const { return defaultSelectedItem_; }

    void willMoveToSuperview(pf::View* newSuperview) override;
    void initElementViews();
    void selectedItem_Title(int16_t index, const std::string& title) override;
    void destroyElementViews();

    const std::shared_ptr<ZkTabWidget>& tabCtl() const { return tabCtl_; }
    const std::vector<std::shared_ptr<pf::View>>& itemViews() const { return itemViews_; }
    const Titles& tabTitleDic() const { return tabTitleDic_; }
    const Views& tabViewDic() const { return tabViewDic_; }
    // The index of the container on show; none when none is.
    std::optional<int> shownItem() const;

private:
    std::shared_ptr<ZkTabWidget> tabCtl_;
    std::vector<std::shared_ptr<pf::View>> itemViews_;
    Titles tabTitleDic_;
    Views tabViewDic_;
    std::string backGroundImg_;
    std::string itemImg_;
    std::string itemSplitter_;
    uint16_t defaultSelectedItem_ = 0;
    bool built_ = false;
};
