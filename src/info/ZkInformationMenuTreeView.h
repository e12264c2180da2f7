#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "info/ZkInfoCategoryModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

// Told of the chosen row of the category menu.
class testDelegate {
public:
    virtual ~testDelegate() = default;
    virtual void tableRowDidSelectWithTitle(const std::string& serviceNO) = 0;
};

// A row of the category menu: the name and an arrow at the right.
class ZkInformationMenuTreeViewCell : public pf::TableViewCell {
public:
    ZkInformationMenuTreeViewCell(pf::TableViewCellStyle style, const std::string& identifier);
    static std::shared_ptr<ZkInformationMenuTreeViewCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, const std::string& identifier);
    std::string className() const override { return "ZkInformationMenuTreeViewCell"; }
    static double cellHeight() { return 55; }
    static std::string identifier() { return "ZkInformationMenuTreeViewCell"; }

    const std::shared_ptr<pf::Label>& menuItemLable() const { return menuItemLabel_; }
    const std::shared_ptr<pf::ImageView>& rightImageView() const { return rightImageView_; }

private:
    void build();
    std::shared_ptr<pf::Label> menuItemLabel_;
    std::shared_ptr<pf::ImageView> rightImageView_;
};

// The menu on the left of the information centre: the groups its owner hands it, each a head
// with the head's children under it while the head is expanded. Tapping a head with children
// expands or collapses it; any other row goes to the listener. Main thread only.
class ZkInformationMenuTreeView : public pf::View,
                                  public pf::TableViewDataSource,
                                  public pf::TableViewDelegate {
public:
    using Group = std::vector<std::shared_ptr<ZkInfoCategoryModel>>;
    using Groups = std::vector<Group>;

    explicit ZkInformationMenuTreeView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInformationMenuTreeView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkInformationMenuTreeView"; }

    void setFrame(const pf::Rect& rect) override;
    // The owner's groups, shared: it may change them and call readPlistToArray again.
    void setDicArray(std::shared_ptr<Groups> groups) { dicArray_ = std::move(groups); }
    const std::shared_ptr<Groups>& dicArray() const { return dicArray_; }
    void readPlistToArray();
    void setFocusIndex(int32_t row);
    void firstSelect();

    const ZkInfoCategoryModel::List& itemArray() const { return itemArray_; }
    const std::shared_ptr<pf::TableView>& menuTable() const { return menuTable_; }
    int32_t lastFoucsRow() const { return lastFoucsRow_; }
    std::weak_ptr<testDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<testDelegate> d) { delegate_ = std::move(d); }

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

private:
    void build();
    ZkInfoCategoryModel::List itemArray_;
    std::shared_ptr<pf::TableView> menuTable_;
    std::shared_ptr<Groups> dicArray_;
    int32_t lastFoucsRow_ = 0;
    std::weak_ptr<testDelegate> delegate_;
};
