#include "trade/frame/ZkTradeDetailView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"

// --- One row ------------------------------------------------------------------------------------

ZkTradeDetailColumnView::ZkTradeDetailColumnView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    nameLabel_ = pf::Label::withFrame({});
    nameLabel_->setBackgroundColor(pf::Color::clear());
    nameLabel_->setTextAlignment(pf::TextAlignment::Left);
    nameLabel_->setFont(ZkConfigration::systemFontOfSize(14));
    nameLabel_->setTextColor(ZkConfigration::uiColorFromString("#8a8989"));
    contentLabel_ = pf::Label::withFrame({});
    contentLabel_->setBackgroundColor(pf::Color::clear());
    contentLabel_->setTextAlignment(pf::TextAlignment::Left);
    contentLabel_->setFont(ZkConfigration::systemFontOfSize(14));
    addSubview(nameLabel_);
    addSubview(contentLabel_);
}

void ZkTradeDetailColumnView::setColumnName(const std::string& caption) {
    columnName_ = caption;
    nameLabel_->setText(caption + ":");
}

void ZkTradeDetailColumnView::setContent(const std::string& content) {
    content_ = content;
    contentLabel_->setText(content);
}

void ZkTradeDetailColumnView::setColumnNameWidth(int32_t width) {
    columnNameWidth_ = width;
    layoutSubviews();
}

void ZkTradeDetailColumnView::layoutSubviews() {
    const double w = std::trunc(frame().width());
    const double h = frame().height();
    // A caption wider than the row leaves the content no room rather than a negative width.
    const double name = std::clamp<double>(columnNameWidth_, 0, std::max(0.0, w));
    nameLabel_->setFrame({0, 0, name, h});
    contentLabel_->setFrame({name, 0, std::max(0.0, w - name), h});
}

// --- The list -----------------------------------------------------------------------------------

ZkTradeDetailView::ZkTradeDetailView(const pf::Rect& frame) : pf::ScrollView(frame) {}

void ZkTradeDetailView::addColumn_content(const std::optional<std::string>& caption,
                                          const std::optional<std::string>& content) {
    if (!caption || !content) return;
    _columns.push_back(*caption);
    _contents.push_back(*content);
    auto row = ZkTradeDetailColumnView::initWithFrame({});
    row->setColumnName(*caption);
    row->setContent(*content);
    addSubview(row);
    setNeedsLayout();
}

void ZkTradeDetailView::addColumns_contents(const std::vector<std::string>& captions,
                                            const std::vector<std::string>& contents) {
    const size_t n = std::min(captions.size(), contents.size());
    for (size_t i = 0; i < n; ++i) addColumn_content(captions[i], contents[i]);
}

void ZkTradeDetailView::setColumnNameWidth(int32_t width) {
    _ColumnWidth = width;
    setNeedsLayout();
}

void ZkTradeDetailView::layoutSubviews() {
    pf::ScrollView::layoutSubviews();
    const auto& views = subviews();
    for (size_t i = 0; i < views.size(); ++i) {
        auto* row = dynamic_cast<ZkTradeDetailColumnView*>(views[i].get());
        if (!row) continue;
        row->setFrame({0, kRowHeight * static_cast<double>(i), kRowWidth, kRowHeight});
        if (_ColumnWidth != 0) row->setColumnNameWidth(_ColumnWidth);
    }
    setContentSize({frame().width(), kRowHeight * static_cast<double>(views.size() + 1)});
}
