#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "trade/suitability/ZkTradeQuestion.h"

// The questionnaire table of the suitability and the fund risk assessments: one grouped section
// per question, its choices as rows with a checkmark on the checked ones, and the confirm button
// in the table's footer. A tap checks a choice (several at once in a multiple-choice question).
// Main thread only.
class ZkQuestionnaireView : public ZkViewPage {
public:
    using Questions = std::vector<std::shared_ptr<ZkTradeQuestion>>;

    explicit ZkQuestionnaireView(const pf::Rect& frame);
    ~ZkQuestionnaireView() override;

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisappear() override;

    // The table's questions and rows.
    int numberOfSectionsInTableView();
    int tableView_numberOfRowsInSection(int section);
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(pf::TableView& table,
                                                                       const pf::IndexPath& path);
    std::optional<double> tableView_heightForFooterInSection(int section);
    std::shared_ptr<pf::View> tableView_viewForHeaderInSection(int section);
    // Checks the choice; the table keeps no selected row.
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(const pf::IndexPath& path);

    virtual void confirmPressed() = 0;

    const Questions& testArray() const { return _testArray; }
    const std::shared_ptr<pf::TableView>& tableView() const { return _tableView; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    bool footerShown() const;

protected:
    void build(const std::string& buttonImage);
    void setFooterShown(bool shown);
    void reload();
    // The fund questionnaire ends its table with a section of no rows, whose footer brings the
    // confirm button.
    bool extraSection_ = false;
    // The questions stand on the table's own background, in a colour that reads on it.
    pf::Color questionColor_ = pf::Color::black();
    Questions _testArray;

private:
    class Table;
    std::shared_ptr<Table> table_;
    std::shared_ptr<pf::TableView> _tableView;
    std::shared_ptr<pf::View> footer_;
    std::shared_ptr<pf::Button> confirmButton_;
};
