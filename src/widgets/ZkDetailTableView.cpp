/*
 * Shows one record as a list of title and value rows. setKeyValues turns the dictionary into
 * finished cells, kept in cellArray_, and the data source methods hand out those same objects, so
 * no cell is dequeued and refilled. The rows on screen follow only once the caller reloads the
 * table after setKeyValues. The table answers its own data source calls, which initWithFrame sets
 * up.
 */
#include "widgets/ZkDetailTableView.h"

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"

namespace {

// Integers print in full; doubles print with up to 15 significant digits and no trailing zeros, so
// 12.50 gives 12.5 and 0.1 stays 0.1.
std::string textOf(const pf::Value& value) {
    switch (value.type()) {
        case pf::Value::Type::Text:
            return value.asText();
        case pf::Value::Type::Integer:
            return std::to_string(value.asInteger());
        case pf::Value::Type::Double:
            return pf::text::format("%.15g", value.asDouble());
        default:
            return {};
    }
}

}  // namespace

ZkDetailTableViewCell::ZkDetailTableViewCell(pf::TableViewCellStyle style,
                                             std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    titleLabel_ = std::make_shared<pf::Label>();
    titleLabel_->setBackgroundColor(pf::Color::clear());
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    titleLabel_->setTextAlignment(pf::TextAlignment::Right);
    contentView()->addSubview(titleLabel_);

    valueLabel_ = std::make_shared<pf::Label>();
    valueLabel_->setBackgroundColor(pf::Color::clear());
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    valueLabel_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    valueLabel_->setTextAlignment(pf::TextAlignment::Left);
    // Zero lines means no limit, which lets a long value wrap.
    valueLabel_->setNumberOfLines(0);
    contentView()->addSubview(valueLabel_);
}

std::shared_ptr<ZkDetailTableViewCell> ZkDetailTableViewCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<ZkDetailTableViewCell>(style, std::move(reuseIdentifier));
}

// The setters only store the strings, so a changed title or value stays off the labels until this
// runs.
void ZkDetailTableViewCell::refresh() {
    titleLabel_->setText(title_);
    valueLabel_->setText(value_);
}

void ZkDetailTableViewCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    const double w = frame().width();
    const double h = frame().height();
    // In a cell 320 wide the title spans 0 to 155 and the value 165 to 320.
    titleLabel_->setFrame({0, 2, w / 2 - 5, h - 5});
    valueLabel_->setFrame({w / 2 + 5, 2, w / 2 - 5, h - 5});
}

ZkDetailTableView::ZkDetailTableView(const pf::Rect& frame)
    : pf::TableView(frame, pf::TableViewStyle::Plain) {
    setBackgroundColor(pf::Color::clear());
    setSeparatorStyle(pf::TableViewCellSeparatorStyle::SingleLine);
}

std::shared_ptr<ZkDetailTableView> ZkDetailTableView::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkDetailTableView>(frame);
    // Data source and delegate are handed over as shared pointers, which exist only once
    // make_shared has returned, so the constructor cannot do this.
    table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(table));
    table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(table));
    return table;
}

void ZkDetailTableView::setKeyValues(const pf::Value& keyValues) {
    // Cleared before the checks, so that rejected input removes the former rows too.
    cellArray_.clear();
    if (!keyValues.isArray()) return;
    const pf::Value& first = keyValues.at(0);
    if (!first.isDictionary()) return;
    for (const auto& [title, value] : first.asDictionary()) {
        auto cell = ZkDetailTableViewCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, ZkDetailTableViewCell::kReuseIdentifier);
        cell->setTitle(title);
        cell->setValue(textOf(value));
        cell->refresh();
        cellArray_.push_back(std::move(cell));
    }
}

int ZkDetailTableView::numberOfSectionsInTableView(pf::TableView& /*tableView*/) {
    return 1;
}

int ZkDetailTableView::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/,
                                                       int /*section*/) {
    return static_cast<int>(cellArray_.size());
}

std::shared_ptr<pf::TableViewCell> ZkDetailTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& indexPath) {
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(cellArray_.size())) {
        return cellArray_[static_cast<size_t>(indexPath.row)];
    }
    // A row with no entry in the array gets a blank cell, so the table still receives one.
    return ZkDetailTableViewCell::initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle::Default, ZkDetailTableViewCell::kReuseIdentifier);
}
