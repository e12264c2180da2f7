/*
 * Declares a table view that shows check sections and records the choice in them. The owner
 * creates it through initWithFrame_style, fills checkSections() and later reads the checked
 * options from the same models.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "trade/suitability/ZkCheckSectionModel.h"

// A table of sections of options that checks them as they are tapped; it is its own data source
// and delegate. Main thread only.
class ZkCheckTableView : public pf::TableView,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate {
public:
    using pf::TableView::TableView;
    static std::shared_ptr<ZkCheckTableView> initWithFrame_style(const pf::Rect& frame,
                                                                 pf::TableViewStyle style);
    std::string className() const override { return "ZkCheckTableView"; }

    // Gives out the list itself, not a copy. Nothing in this class reloads the table after a
    // change to it, so whoever alters the sections once they are shown has to ask for the reload.
    std::vector<std::shared_ptr<ZkCheckSectionModel>>& checkSections() { return checkSections_; }

    int numberOfSectionsInTableView(pf::TableView& table) override;
    int tableView_numberOfRowsInSection(pf::TableView& table, int section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(pf::TableView& table,
                                                                 int section) override;
    std::optional<double> tableView_heightForHeaderInSection(pf::TableView& table,
                                                             int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& table, const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& table,
                                           const pf::IndexPath& path) override;

private:
    // Entries must not be null, nor may the options inside them: both are dereferenced without a
    // test.
    std::vector<std::shared_ptr<ZkCheckSectionModel>> checkSections_;
};
