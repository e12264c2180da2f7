/*
 * Feeds the table from checkSections_ and turns a tap into a change of the checked flags in the
 * section models. The cells own no choice: their mark is copied from the option when a cell is
 * built and again after a tap, so the models can be read for the result. A section index out of
 * range yields no rows, no title or a blank cell.
 */
#include "trade/suitability/ZkCheckTableView.h"

#include "platform/ui/TableViewCell.h"

std::shared_ptr<ZkCheckTableView> ZkCheckTableView::initWithFrame_style(const pf::Rect& frame,
                                                                        pf::TableViewStyle style) {
    auto table = std::make_shared<ZkCheckTableView>(frame, style);
    table->checkSections_.reserve(3);
    // The table points at itself weakly, as a strong pointer would keep it alive for good. This
    // needs a shared owner, so a table made by the constructor alone has neither data source nor
    // delegate.
    table->setDataSource(std::weak_ptr<pf::TableViewDataSource>(table));
    table->setDelegate(std::weak_ptr<pf::TableViewDelegate>(table));
    return table;
}

int ZkCheckTableView::numberOfSectionsInTableView(pf::TableView&) {
    return static_cast<int>(checkSections_.size());
}

int ZkCheckTableView::tableView_numberOfRowsInSection(pf::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(checkSections_.size())) return 0;
    return static_cast<int>(checkSections_[static_cast<size_t>(section)]->checkOptions().size());
}

std::optional<std::string> ZkCheckTableView::tableView_titleForHeaderInSection(pf::TableView&,
                                                                               int section) {
    if (section < 0 || section >= static_cast<int>(checkSections_.size())) return std::nullopt;
    return checkSections_[static_cast<size_t>(section)]->title();
}

std::optional<double> ZkCheckTableView::tableView_heightForHeaderInSection(pf::TableView&, int) {
    return 44;
}

std::shared_ptr<pf::TableViewCell> ZkCheckTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& table, const pf::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "cell");
    std::shared_ptr<ZkCheckOptionModel> option;
    if (path.section >= 0 && path.section < static_cast<int>(checkSections_.size())) {
        auto& options = checkSections_[static_cast<size_t>(path.section)]->checkOptions();
        if (path.row >= 0 && path.row < static_cast<int>(options.size()))
            option = options[static_cast<size_t>(path.row)];
    }
    // Text and mark are both written even without an option, because a reused cell still carries
    // those of its former row.
    cell->textLabel()->setText(option ? option->title() : std::string());
    cell->setAccessoryType(option && option->checked() ? pf::TableViewCellAccessoryType::Checkmark
                                                       : pf::TableViewCellAccessoryType::None);
    return cell;
}

void ZkCheckTableView::tableView_didSelectRowAtIndexPath(pf::TableView& table,
                                                         const pf::IndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<int>(checkSections_.size())) return;
    auto& section = *checkSections_[static_cast<size_t>(path.section)];
    // A negative row cast to size_t would become a huge index, which in a single choice section
    // matches no option and would uncheck them all.
    if (path.row >= 0) section.checkOptionAtIndex(static_cast<size_t>(path.row));
    // In a single choice section with row 0 checked, a tap on row 2 changes two rows, so the whole
    // section is gone through. Rows without a cell are skipped and get their mark when
    // tableView_cellForRowAtIndexPath builds one.
    for (size_t i = 0; i < section.checkOptions().size(); ++i) {
        if (auto cell = table.cellForRowAtIndexPath({path.section, static_cast<int>(i)}))
            cell->setAccessoryType(section.checkOptions()[i]->checked()
                                       ? pf::TableViewCellAccessoryType::Checkmark
                                       : pf::TableViewCellAccessoryType::None);
    }
    table.deselectRowAtIndexPath_animated(path, false);
}
