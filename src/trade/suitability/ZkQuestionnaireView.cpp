/*
 * Presents questions as a grouped table, one section per question and one row per answer, and
 * records ticks in the answer objects themselves. The table view talks to a small nested adapter
 * that forwards to this view. Derived pages fill the question list and call reload; a press on the
 * button in the table's footer reaches them through confirmPressed. Run build once a shared_ptr
 * owns the view and before reload or the footer methods, which use the widgets it creates.
 */
#include "trade/suitability/ZkQuestionnaireView.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The table's data source and delegate, which find the view while it lives.
class ZkQuestionnaireView::Table : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    explicit Table(ZkQuestionnaireView* view) : view_(view) {}
    // From here on the adapter reports zero sections and no headers, so a table view that outlives
    // the questionnaire view cannot reach freed memory through it.
    void detach() { view_ = nullptr; }

    int numberOfSectionsInTableView(pf::TableView&) override {
        return view_ ? view_->numberOfSectionsInTableView() : 0;
    }
    int tableView_numberOfRowsInSection(pf::TableView&, int section) override {
        return view_ ? view_->tableView_numberOfRowsInSection(section) : 0;
    }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& table, const pf::IndexPath& path) override {
        // A cell is returned even without a view, so the caller does not receive null.
        if (!view_) return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
        return view_->tableView_cellForRowAtIndexPath(table, path);
    }
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        // Row and header heights are fixed and do not depend on the view, so these two need no
        // null check.
        return 54;
    }
    std::optional<double> tableView_heightForHeaderInSection(pf::TableView&, int) override {
        return 32;
    }
    std::optional<double> tableView_heightForFooterInSection(pf::TableView&, int section) override {
        return view_ ? view_->tableView_heightForFooterInSection(section) : std::nullopt;
    }
    std::shared_ptr<pf::View> tableView_viewForHeaderInSection(pf::TableView&,
                                                               int section) override {
        return view_ ? view_->tableView_viewForHeaderInSection(section) : nullptr;
    }
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView&, const pf::IndexPath& path) override {
        return view_ ? view_->tableView_willSelectRowAtIndexPath(path) : std::nullopt;
    }

private:
    ZkQuestionnaireView* view_;
};

ZkQuestionnaireView::ZkQuestionnaireView(const pf::Rect& frame) : ZkViewPage(frame) {
    // Only reserves space; longer questionnaires still fit.
    _testArray.reserve(10);
}

ZkQuestionnaireView::~ZkQuestionnaireView() {
    // Null when build was never called.
    if (table_) table_->detach();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkQuestionnaireView::build(const std::string& buttonImage) {
    table_ = std::make_shared<Table>(this);
    _tableView = pf::TableView::initWithFrame_style(bounds(), pf::TableViewStyle::Grouped);
    // The table view receives weak pointers only, so the table_ member is what keeps the adapter
    // alive.
    _tableView->setDataSource(std::weak_ptr<pf::TableViewDataSource>(table_));
    _tableView->setDelegate(std::weak_ptr<pf::TableViewDelegate>(table_));
    addSubview(_tableView);
    footer_ = pf::View::withFrame({0, 0, bounds().size.width, 40});
    confirmButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    confirmButton_->setTitle_forState("确   定", pf::ControlStateNormal);
    confirmButton_->setBackgroundImage_forState(ZkConfigration::getImgFile(buttonImage),
                                                pf::ControlStateNormal);
    confirmButton_->setIdentifier("questionnaire-confirm");
    // The action holds the view weakly. A strong pointer would close a cycle, from view to table
    // to footer to button to action and back, and the view would never be destroyed.
    std::weak_ptr<pf::Object> weak = static_cast<pf::View*>(this)->weak_from_this();
    confirmButton_->addTarget_action_forControlEvents(
        static_cast<pf::View*>(this)->shared_from_this(),
        [weak](pf::Control&, const pf::TouchEvent*) {
            auto self = weak.lock();
            // The weak pointer is to pf::Object, so the view type has to be recovered before the
            // call. confirmPressed then runs the derived page's version.
            if (auto view = std::dynamic_pointer_cast<ZkQuestionnaireView>(self))
                view->confirmPressed();
        },
        pf::ControlEventTouchUpInside);
    footer_->addSubview(confirmButton_);
    _tableView->setTableFooterView(footer_);
    setFooterShown(false);
    // Lays out the new widgets once, since any earlier setFrame returned before reaching them.
    setFrame(frame());
}

void ZkQuestionnaireView::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The frame may be set before build has created the widgets.
    if (!_tableView) return;
    const double w = frame.size.width;
    _tableView->setFrame({0, 0, w, frame.size.height});
    footer_->setFrame({0, 0, w, 40});
    // Leaves 45 on each side: a view 744 wide gets a button of 744 - 90 = 654.
    confirmButton_->setFrame({45, 0, w - 90, 36});
    // Assigned again after its frame changed, so the table is handed the footer at its new size.
    _tableView->setTableFooterView(footer_);
}

void ZkQuestionnaireView::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

bool ZkQuestionnaireView::footerShown() const {
    return !footer_->isHidden();
}

void ZkQuestionnaireView::setFooterShown(bool shown) {
    // Hides the footer as a whole, and the confirm button inside it goes along.
    footer_->setHidden(!shown);
}

void ZkQuestionnaireView::reload() {
    _tableView->reloadData();
}

int ZkQuestionnaireView::numberOfSectionsInTableView() {
    const int n = static_cast<int>(_testArray.size());
    // Five questions give 6 sections with the extra one and 5 without. With no questions the count
    // is 0 either way, so an empty questionnaire does not bring up the button through the extra
    // section.
    return extraSection_ && n > 0 ? n + 1 : n;
}

int ZkQuestionnaireView::tableView_numberOfRowsInSection(int section) {
    // The extra section lies just past the last question, so this check gives it no rows.
    if (section < 0 || section >= static_cast<int>(_testArray.size())) return 0;
    return static_cast<int>(_testArray[static_cast<size_t>(section)]->answers().size());
}

std::shared_ptr<pf::TableViewCell> ZkQuestionnaireView::tableView_cellForRowAtIndexPath(
    pf::TableView& table, const pf::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("suitableTestCell");
    if (!cell)
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "suitableTestCell");
    cell->textLabel()->setTextAlignment(pf::TextAlignment::Left);
    cell->textLabel()->setFont(pf::Font::systemFontOfSize(14));
    cell->textLabel()->setNumberOfLines(0);
    std::shared_ptr<ZkTradeAnswer> answer;
    if (path.section >= 0 && path.section < static_cast<int>(_testArray.size())) {
        const auto& answers = _testArray[static_cast<size_t>(path.section)]->answers();
        if (path.row >= 0 && path.row < static_cast<int>(answers.size()))
            answer = answers[static_cast<size_t>(path.row)];
    }
    // A reused cell still carries the text and tick of its former row. Both are therefore set
    // every time, also to empty text and no accessory.
    cell->textLabel()->setText(answer ? answer->text : std::string());
    cell->setAccessoryType(answer && answer->checked ? pf::TableViewCellAccessoryType::Checkmark
                                                     : pf::TableViewCellAccessoryType::None);
    return cell;
}

// This query also has a side effect, revealing the confirm button. With five questions and the
// extra section, section 4 gets 20, while section 5 gets 10 and shows the footer. Without the
// extra section this method never shows the footer, and the derived page has to do it.
std::optional<double> ZkQuestionnaireView::tableView_heightForFooterInSection(int section) {
    const int questions = static_cast<int>(_testArray.size());
    if (extraSection_ && section == questions) {
        // The extra section's footer brings the confirm button.
        setFooterShown(true);
        return 10;
    }
    return section == questions - 1 ? 20 : 10;
}

std::shared_ptr<pf::View> ZkQuestionnaireView::tableView_viewForHeaderInSection(int section) {
    auto label = pf::Label::withFrame({0, 0, bounds().size.width, 32});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(questionColor_);
    label->setAdjustsFontSizeToFitWidth(true);
    // The extra section keeps a label without text.
    if (section >= 0 && section < static_cast<int>(_testArray.size()))
        label->setText("      " + _testArray[static_cast<size_t>(section)]->text);
    return label;
}

// Returns nullopt on every path, so the table does not select the row. The tap counts only through
// the checked flags, which the cells draw as checkmarks.
std::optional<pf::IndexPath> ZkQuestionnaireView::tableView_willSelectRowAtIndexPath(
    const pf::IndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<int>(_testArray.size()))
        return std::nullopt;
    auto& question = *_testArray[static_cast<size_t>(path.section)];
    auto& answers = question.answers();
    if (path.row < 0 || path.row >= static_cast<int>(answers.size())) return std::nullopt;
    std::vector<pf::IndexPath> changed;
    // Here a tap toggles just the tapped answer, so it can also be taken back.
    if (question.multiChecked) {
        answers[static_cast<size_t>(path.row)]->checked =
            !answers[static_cast<size_t>(path.row)]->checked;
        changed.push_back(path);
    } else {
        // Single choice: with answer 1 ticked, a tap on 2 clears 1, ticks 2 and lists both rows
        // for redrawing. Tapping 2 again changes nothing, so an answered question cannot become
        // unanswered.
        for (size_t i = 0; i < answers.size(); ++i) {
            const bool want = static_cast<int>(i) == path.row;
            if (answers[i]->checked == want) continue;
            answers[i]->checked = want;
            changed.push_back({path.section, static_cast<int>(i)});
        }
    }
    // The list is empty when the tapped answer was already the only one ticked, and there is
    // nothing to redraw.
    if (!changed.empty())
        _tableView->reloadRowsAtIndexPaths_withRowAnimation(changed,
                                                            pf::TableViewRowAnimation::None);
    return std::nullopt;
}
