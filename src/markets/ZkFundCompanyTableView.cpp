/*
 * Draws fund company rows and moves through them a page at a time, with the owner doing the
 * loading. A pull changes the start position and asks the delegate for that page; the owner
 * answers with addDataSource, or with cancelPageLoad when nothing came. New rows select the first
 * company, which in turn makes the delegate fetch that company's funds.
 */
#include "markets/ZkFundCompanyTableView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZkFundCompanyCell::ZkFundCompanyCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(pf::Color::clear());
    const double w = kColumnWidth;
    companyNameLabel = zkFundCellLabel({5, 0, w, 60}, pf::TextAlignment::Left, "#c8c8c8");
    fundCountLabel = zkFundCellLabel({w, 0, w, 60}, pf::TextAlignment::Center, "#c8c8c8");
    // A third of 280 is about 93.3, so this label runs from about 181.7 to 270, leaving a margin
    // of 10 at the right.
    companyCodeLabel =
        zkFundCellLabel({2 * w - 5, 0, w - 5, 60}, pf::TextAlignment::Right, "#c8c8c8");
    for (const auto& label : {companyNameLabel, fundCountLabel, companyCodeLabel})
        contentView()->addSubview(label);
    auto line = pf::ImageView::withFrame({0, 58, 279, 2});
    line->setImage(ZkConfigration::getImgFile("line_list"));
    contentView()->addSubview(line);
    auto selected = pf::View::withFrame({0, 0, 280, 60});
    selected->setBackgroundColor(pf::Color::clear());
    auto highlight = pf::ImageView::withFrame({0, 0, 280, 60});
    highlight->setImage(ZkConfigration::getImgFile("list_highlight"));
    selected->addSubview(highlight);
    setSelectedBackgroundView(selected);
}

// Without a record the texts become empty and the count "0", so a reused cell shows nothing old.
void ZkFundCompanyCell::refresh() {
    companyNameLabel->setText(data ? data->companyName : std::string());
    fundCountLabel->setText(std::to_string(data ? data->fundCount : 0));
    companyCodeLabel->setText(data ? data->companyCode : std::string());
}

ZkFundCompanyTableView::ZkFundCompanyTableView(const pf::Rect& frame)
    : ZkFundListTableView(frame) {}

std::shared_ptr<ZkFundCompanyTableView> ZkFundCompanyTableView::initWithFrame(
    const pf::Rect& frame) {
    return makeTable<ZkFundCompanyTableView>(frame);
}

void ZkFundCompanyTableView::addDataSource(
    const std::vector<std::shared_ptr<ZkFundCompanyCellData>>& list) {
    // Returns with the loading state still set; the owner has to call cancelPageLoad to end it.
    if (list.empty()) return;
    tableItemArray_ = list;
    endPosition_ = beginPosition_ + static_cast<int32_t>(list.size());
    // Remembers the start that really is on screen, for cancelPageLoad to return to.
    shownBegin_ = beginPosition_;
    reloadData();
    setGettingData(false);
}

void ZkFundCompanyTableView::cancelPageLoad() {
    // With no load pending the start is left untouched. During one, a pull from 7 to 14 that
    // brings nothing goes back to 7.
    if (!gettingData()) return;
    beginPosition_ = shownBegin_;
    setGettingData(false);
}

void ZkFundCompanyTableView::reloadData() {
    pf::TableView::reloadData();
    if (tableItemArray_.empty()) return;
    const auto first = pf::IndexPath::indexPathForRow_inSection(0, 0);
    selectRowAtIndexPath_animated_scrollPosition(first, false, pf::TableViewScrollPosition::None);
    tableView_didSelectRowAtIndexPath(*this, first);
}

bool ZkFundCompanyTableView::scrollToPrePage() {
    beginPosition_ = std::max(0, beginPosition_ - count_);
    if (auto delegate = openFundDelegate_.lock())
        delegate->getFundCompanyWithPosition(beginPosition_);
    return true;
}

bool ZkFundCompanyTableView::scrollToNextPage() {
    // After a short page the start stays put and the same page is asked for again: 10 - 7 = 3 is
    // below 7, so 7 is requested once more.
    if (endPosition_ - beginPosition_ >= count_) beginPosition_ += count_;
    if (auto delegate = openFundDelegate_.lock())
        delegate->getFundCompanyWithPosition(beginPosition_);
    return true;
}

std::shared_ptr<pf::TableViewCell> ZkFundCompanyTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    return cellOfRecord(tableView, path, pf::TableViewCellSelectionStyle::Blue, [] {
        return std::make_shared<ZkFundCompanyCell>(pf::TableViewCellStyle::Default,
                                                   ZkFundCompanyCell::identifier());
    });
}

void ZkFundCompanyTableView::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                               const pf::IndexPath& path) {
    if (isEditing()) return;
    if (!hasRow(path)) return;
    auto cell = std::dynamic_pointer_cast<ZkFundCompanyCell>(cellForRowAtIndexPath(path));
    // The company code is read from the cell, so a row without one on screen is not reported to
    // the delegate.
    if (!cell) return;
    cell->setSelected(true);
    if (auto delegate = openFundDelegate_.lock())
        delegate->getOpenFundDetailWithCompanyCode(cell->data ? cell->data->companyCode : "");
}
