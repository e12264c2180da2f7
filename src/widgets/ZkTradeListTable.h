#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

// What a row of the trade function list must answer. A type below 1 is a group, whose functions
// (one level only) show below it while it is open; the open flag lives on the item so that it
// survives a reload.
class ZkTradeListItem {
public:
    virtual ~ZkTradeListItem() = default;
    virtual std::string title() const = 0;
    virtual int32_t type() const = 0;
    // 1 for a top-level row, anything else for an indented row.
    virtual int32_t style() const = 0;
    virtual bool open() const = 0;
    virtual void setOpen(bool open) = 0;
    virtual std::vector<std::shared_ptr<ZkTradeListItem>> listSubItems() const = 0;
};

class ZkTradeListTable;

class ZkTradeListDelegate {
public:
    virtual ~ZkTradeListDelegate() = default;
    virtual void listTable_selectedWithItem(ZkTradeListTable& list,
                                            const std::shared_ptr<ZkTradeListItem>& item) = 0;
};

// One row of the list, with its separator along the bottom edge.
class ZkTradeListTableCell : public pf::TableViewCell {
public:
    static constexpr double kSeparatorHeight = 2;

    ZkTradeListTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkTradeListTableCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier);

    std::string className() const override { return "ZkTradeListTableCell"; }
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<pf::ImageView>& sepImageView() const { return sepImageView_; }

private:
    std::shared_ptr<pf::ImageView> sepImageView_;
};

// The two-level function menu on the left of the trade frames: top-level functions and groups
// that open in place to show their functions one level indented. Tapping a function selects it
// and tells the delegate; tapping a group opens or closes it and never selects it. Main thread
// only.
class ZkTradeListTable : public pf::View,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "tradeListCell";
    static constexpr const char* kTextColor = "#acc8d3";

    explicit ZkTradeListTable(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeListTable> initWithFrame(const pf::Rect& frame);
    ~ZkTradeListTable() override;

    std::string className() const override { return "ZkTradeListTable"; }
    void setFrame(const pf::Rect& frame) override;

    const std::vector<std::shared_ptr<ZkTradeListItem>>& allItemArray() const {
        return allItemArray_;
    }
    // Another menu's items: the next reload shows them from their first row.
    void setAllItemArray(std::vector<std::shared_ptr<ZkTradeListItem>> items) {
        if (items != allItemArray_) replaced_ = true;
        allItemArray_ = std::move(items);
    }
    const std::shared_ptr<ZkTradeListItem>& selectedItem() const { return selectedItem_; }
    void setSelectedItem(std::shared_ptr<ZkTradeListItem> item) { selectedItem_ = std::move(item); }
    std::weak_ptr<ZkTradeListDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTradeListDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Rebuilds the visible rows (each top-level item, then its functions when it is open),
    // reloads the table (from its top after the items were replaced) and selects the selected
    // item again when it is visible.
    void reloadData();
    // Makes the first function of the type (searched in list order, a group's functions before
    // later top-level items) the selected one, opening its group, reloads and scrolls its row
    // into sight. False, and nothing changed, when no item has the type.
    bool selectItemWithType(int32_t type);

    const std::vector<std::shared_ptr<ZkTradeListItem>>& objectArray() const {
        return objectArray_;
    }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;

private:
    void attachTable();
    // The row of the selected item, selected again; none when it is not shown.
    std::optional<int> _reselectItem();
    void scrollSelectedIntoSight();
    void applyLook(pf::TableViewCell& cell, const ZkTradeListItem& item) const;
    static std::shared_ptr<pf::View> accessoryFor(bool open);
    void toggleGroup(int row, const std::shared_ptr<ZkTradeListItem>& group);

    std::shared_ptr<pf::TableView> tableView_;
    std::vector<std::shared_ptr<ZkTradeListItem>> objectArray_;
    std::vector<std::shared_ptr<ZkTradeListItem>> allItemArray_;
    std::weak_ptr<ZkTradeListDelegate> delegate_;
    std::shared_ptr<ZkTradeListItem> selectedItem_;
    bool attached_ = false;
    bool replaced_ = false;  // the items changed since the last reload
};
