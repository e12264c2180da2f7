/*
 * Declares the settings page that acts as both data source and delegate of its own table. It holds
 * two lists, what can be chosen and what is chosen, and reports changes through a weak link to
 * whoever shows the shortcuts. Pages come from `init`, and the delegate is set afterwards, before
 * the first tap that should be reported.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/TableView.h"

// Only pointers to these types appear here, so the declarations are enough; code that uses their
// members includes the full headers.
class ZkColumnBarUpdating;
class ZkDesktopItem;

// The shortcut settings page "快捷设置": the available desktop items, a tick on each chosen one;
// a tap ticks or unticks, stores the choice under `shoutcutKey` at once and tells the bar.
class ZkColumnBarTableView : public ZkViewPage,
                             public pf::TableViewDataSource,
                             public pf::TableViewDelegate {
public:
    static constexpr const char* kTitle = "快捷设置";
    static constexpr const char* kCellId = "ColumnBarCell";

    ZkColumnBarTableView();
    ~ZkColumnBarTableView() override;
    // Makes the table and fills both lists; a page built by the constructor alone has neither.
    static std::shared_ptr<ZkColumnBarTableView> init();
    std::string className() const override { return "ZkColumnBarTableView"; }

    void setFrame(const pf::Rect& frame) override;
    void reloadData();
    void loadColumnItems();
    void save(const std::vector<std::shared_ptr<ZkDesktopItem>>& items);

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    std::weak_ptr<ZkColumnBarUpdating> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkColumnBarUpdating> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<ZkDesktopItem>>& tableItemArray() const {
        return tableItemArray_;
    }
    const std::vector<std::shared_ptr<ZkDesktopItem>>& saveItemArray() const {
        return saveItemArray_;
    }

private:
    bool isChosen(const std::string& id) const;

    std::shared_ptr<pf::TableView> tableView_;
    // One entry per row, in row order; row numbers index straight into it.
    std::vector<std::shared_ptr<ZkDesktopItem>> tableItemArray_;
    // Copies of the chosen items, in the order they are saved; a new tick goes to the end.
    std::vector<std::shared_ptr<ZkDesktopItem>> saveItemArray_;
    // Locked at each tap; an expired one is skipped.
    std::weak_ptr<ZkColumnBarUpdating> delegate_;
};
