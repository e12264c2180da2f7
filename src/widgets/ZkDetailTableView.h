#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

// One row of a detail table: the field's title right-aligned in the left half, its value
// left-aligned and wrapping in the right half, 10 points apart. Main thread only.
class ZkDetailTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZkDetailTableViewCell";
    static constexpr double kFontSize = 14;

    ZkDetailTableViewCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkDetailTableViewCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier);

    std::string className() const override { return "ZkDetailTableViewCell"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    // Shows the title and the value in their labels.
    void refresh();

    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::Label>& valueLabel() const { return valueLabel_; }

    void layoutSubviews() override;

private:
    std::string title_;
    std::string value_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::Label> valueLabel_;
};

// The title/value list of one record, as the trade pages show a tapped query row. The rows come
// from element 0 of a key/value array, a dictionary from display title to value, in the
// dictionary's order; the caller reloads after setting them. The table is its own data source
// and delegate. Main thread only.
class ZkDetailTableView : public pf::TableView,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate {
public:
    using Cells = std::vector<std::shared_ptr<ZkDetailTableViewCell>>;

    // Use initWithFrame: a table only becomes its own data source once it is owned.
    explicit ZkDetailTableView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkDetailTableView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkDetailTableView"; }

    // Builds one cell per entry of the dictionary at element 0; a null value (none) or anything
    // but an array whose first element is a dictionary leaves no rows. Values that are numbers
    // show as their decimal text; other non-text values as the empty text.
    void setKeyValues(const pf::Value& keyValues);
    const Cells& cellArray() const { return cellArray_; }

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;

private:
    Cells cellArray_;
};
