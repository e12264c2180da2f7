#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "config/ZkConfigration.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ZkTableViewOne.h"

// A label of a fund table cell: 17-point text of the colour on a clear ground.
inline std::shared_ptr<pf::Label> zkFundCellLabel(const pf::Rect& frame,
                                                  pf::TextAlignment alignment, const char* color) {
    auto label = pf::Label::withFrame(frame);
    label->setFont(ZkConfigration::systemFontOfSize(17));
    label->setTextColor(ZkConfigration::uiColorFromString(color));
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

// What the fund tables share: one list of `Data` records shown by cells of one kind, on the grey
// ground without separators, one page and not editable. A row outside the list gets a plain
// cell. Main thread only.
template <class Data, class Cell>
class ZkFundListTableView : public ZkTableViewOne, public ZkTableViewOneDelegate {
public:
    using Records = std::vector<std::shared_ptr<Data>>;

    explicit ZkFundListTableView(const pf::Rect& frame) : ZkTableViewOne(frame) {}

    const Records& tableItemArray() const { return tableItemArray_; }

    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return static_cast<int>(tableItemArray_.size()); }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return static_cast<int>(Cell::cellHeight()); }
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        return Cell::cellHeight();
    }

protected:
    // A new table of this kind, its own data source and delegate, set up as the fund tables are.
    template <class Table>
    static std::shared_ptr<Table> makeTable(const pf::Rect& frame) {
        auto table = std::make_shared<Table>(frame);
        table->attachAsOwnDataSourceAndDelegate();
        table->setUpTable();
        return table;
    }

    void setUpTable() {
        setZkDelegate(std::static_pointer_cast<ZkFundListTableView>(shared_from_this()));
        setMultiPages(false);
        setGettingData(false);
        setEditing(false);
        setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));
        setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    }

    bool hasRow(const pf::IndexPath& path) const {
        return path.row >= 0 && path.row < static_cast<int>(tableItemArray_.size());
    }

    // The cell of the row's record, reused when one is free, made by `make` otherwise.
    template <class Make>
    std::shared_ptr<pf::TableViewCell> cellOfRecord(pf::TableView& tableView,
                                                    const pf::IndexPath& path,
                                                    pf::TableViewCellSelectionStyle selection,
                                                    Make make) {
        if (!hasRow(path)) {
            return pf::TableViewCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                    kDefaultCellIdentifier);
        }
        auto cell = std::dynamic_pointer_cast<Cell>(
            tableView.dequeueReusableCellWithIdentifier(Cell::identifier()));
        if (!cell) cell = make();
        const auto& record = tableItemArray_[static_cast<size_t>(path.row)];
        cell->data = record;
        cell->setSelectionStyle(selection);
        cell->refresh();
        record->cell = cell;
        return cell;
    }

    Records tableItemArray_;
};
