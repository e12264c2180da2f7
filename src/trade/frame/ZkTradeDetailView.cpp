/*
 * Shows labelled values as a scrolling column of fixed-height rows. Adding a pair stores both
 * strings and creates a row view without a position; the layout pass later places it by its index
 * among the scroll view's children. Widths work the same way: a setter stores the number and asks
 * for layout, and the list hands its own width down to the rows as it places them.
 */
#include "trade/frame/ZkTradeDetailView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"

// --- ZkTradeDetailColumnView
// ----------------------------------------------------------------------

ZkTradeDetailColumnView::ZkTradeDetailColumnView(const pf::Rect& frame)
    : pf::View(frame),
      _columnLabel(std::make_shared<pf::Label>()),
      _contentLabel(std::make_shared<pf::Label>()) {
    _columnLabel->setTextAlignment(pf::TextAlignment::Right);
    _columnLabel->setBackgroundColor(pf::Color::clear());
    _columnLabel->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    _contentLabel->setTextAlignment(pf::TextAlignment::Left);
    _contentLabel->setBackgroundColor(pf::Color::clear());
    _contentLabel->setFont(pf::Font::systemFontOfSize(kFontSize));
    addSubview(_columnLabel);
    addSubview(_contentLabel);
}

void ZkTradeDetailColumnView::setColumn(const std::string& name) {
    _columnLabel->setText(pf::text::format("%s:", name.c_str()));
    setNeedsLayout();
}

void ZkTradeDetailColumnView::setContent(const std::string& text) {
    // No layout is requested: the value's frame depends on the name width and the bounds, not on
    // its text.
    _contentLabel->setText(text);
}

int32_t ZkTradeDetailColumnView::columnNameWidth() const {
    if (columnNameWidth_ != 0) return columnNameWidth_;
    // With no stored width the text is measured and cut to a whole number: 57.8 points gives 57.
    return static_cast<int32_t>(
        pf::textmetrics::sizeWithFont(_columnLabel->text(), _columnLabel->font()).width);
}

void ZkTradeDetailColumnView::setColumnNameWidth(int32_t width) {
    columnNameWidth_ = width;
    setNeedsLayout();
}

void ZkTradeDetailColumnView::layoutSubviews() {
    const double w = columnNameWidth();
    const double W = bounds().width(), H = bounds().height();
    // With bounds 300 wide and a name width of 100, the value starts at 105 and is 195 wide.
    _columnLabel->setFrame({0, 0, w, H});
    _contentLabel->setFrame({w + kGap, 0, W - w - kGap, H});
}

// --- ZkTradeDetailView
// ----------------------------------------------------------------------------

ZkTradeDetailView::ZkTradeDetailView(const pf::Rect& frame) : pf::ScrollView(frame) {}

bool ZkTradeDetailView::addColumn_content(const std::optional<std::string>& name,
                                          const std::optional<std::string>& content) {
    // A pair with either half missing is dropped whole, which keeps _columns, _contents and the
    // rows in step.
    if (name && content) {
        _columns.push_back(*name);
        _contents.push_back(*content);
        _addColumnView_content(*name, *content);
    }
    return true;
}

bool ZkTradeDetailView::addColumns_contents(const std::vector<std::string>& names,
                                            const std::vector<std::string>& contents) {
    const size_t n = std::min(names.size(), contents.size());
    for (size_t i = 0; i < n; ++i) addColumn_content(names[i], contents[i]);
    return true;
}

void ZkTradeDetailView::_addColumnView_content(const std::string& name,
                                               const std::string& content) {
    auto row = ZkTradeDetailColumnView::initWithFrame({});
    row->setColumn(name);
    row->setContent(content);
    // A non-zero width turns off measuring by text, so the values of different rows start at the
    // same x.
    row->setColumnNameWidth(kRowNameWidth);
    addSubview(row);
}

void ZkTradeDetailView::setColumnNameWidth(int32_t width) {
    _ColumnWidth = width;
    setNeedsLayout();
}

void ZkTradeDetailView::layoutSubviews() {
    // Rows sit by their place among all the children, whatever else was added.
    const auto& children = subviews();
    for (size_t i = 0; i < children.size(); ++i) {
        auto* row = dynamic_cast<ZkTradeDetailColumnView*>(children[i].get());
        if (!row) continue;
        row->setFrame({0, kRowHeight * static_cast<double>(i), kRowWidth, kRowHeight});
        // At 0 nothing is handed down, so rows keep whatever width they last had.
        if (_ColumnWidth != 0) row->setColumnNameWidth(_ColumnWidth);
    }
    // The content is one row taller than the children need: three children give 33 * 4 = 132
    // points.
    setContentSize({bounds().width(), kRowHeight * static_cast<double>(children.size() + 1)});
}
