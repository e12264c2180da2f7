/*
 * Lays out a table row as grids side by side and fills them from a range of columns. Both loads
 * work alike: setGridNumber fits the number of grids to the range, then for each grid
 * configureGrid applies the row's settings, the frame is set from the running x, and content and
 * borders follow. The grids outlive a load, so row settings go on first and a single column's own
 * colours after them. The plain load takes its content from an array, the A/H load from a row
 * model through _colNameDic.
 */
#include "markets/ZkTradeTableCellEx.h"

#include "config/ZkConfigration.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

// The border styles: left, bottom and right; bottom and right; top and right; all four; top,
// bottom and right.
constexpr int32_t kFirstGrid = 14;
// 12 is bottom 4 plus right 8: the left bit is missing because the neighbour's right border
// already stands there.
constexpr int32_t kNextGrid = 12;
constexpr int32_t kTitleRow = 9;
constexpr int32_t kFirstRowFirstGrid = 15;
constexpr int32_t kFirstRowNextGrid = 13;

}  // namespace

ZkTradeTableCellEx::ZkTradeTableCellEx(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    _gridArray.reserve(5);
}

std::shared_ptr<ZkTradeTableCellEx> ZkTradeTableCellEx::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<ZkTradeTableCellEx>(style, std::move(reuseIdentifier));
}

pf::Font ZkTradeTableCellEx::gridFont() const {
    return _gridFont.value_or(ZkConfigration::systemFontOfSize(12));
}

// Keeps the first `count` grids and their order: from five to three, index 3 is removed twice. A
// removed grid must leave the content view as well, which would otherwise go on holding and
// showing it.
void ZkTradeTableCellEx::setGridNumber(size_t count) {
    while (_gridArray.size() > count) {
        _gridArray[count]->removeFromSuperview();
        _gridArray.erase(_gridArray.begin() + static_cast<std::ptrdiff_t>(count));
    }
    while (_gridArray.size() < count) {
        auto grid = ZkTableGridView::initWithFrame({});
        contentView()->addSubview(grid);
        _gridArray.push_back(std::move(grid));
    }
}

void ZkTradeTableCellEx::configureGrid(ZkTableGridView& grid) const {
    grid.setTextAlignment(_gridTextAlignment);
    grid.setTextColor(_textColor);
    grid.setBorderColor(_borderColor);
    grid.setContainer(_container);
    grid.setFont(gridFont());
}

int32_t ZkTradeTableCellEx::widthOf(const std::vector<int32_t>& widths, int64_t col) {
    // A column without a width gets 0, so it takes no room and moves no later grid.
    return col >= 0 && col < static_cast<int64_t>(widths.size()) ? widths[static_cast<size_t>(col)]
                                                                 : 0;
}

void ZkTradeTableCellEx::loadDataFromArray_gridWidths_withRange_inRow_first(
    const std::vector<ZkGridData>& data, const std::vector<int32_t>& widths, Range range,
    int32_t inRow, bool first) {
    // A length above the int32 range, such as 0xFFFFFFFF (-1 here), is refused before grids are
    // made for it.
    if (static_cast<int32_t>(range.length) < 0) return;
    setGridNumber(range.length);
    double x = 0;
    for (size_t i = 0; i < _gridArray.size(); ++i) {
        auto& grid = *_gridArray[i];
        configureGrid(grid);
        // Summed in 64 bits so that a large location cannot wrap. With location 2, length 3 and
        // widths {80, 60, 50, 40}, columns 2, 3 and 4 start at x 0, 50 and 90, the last with width
        // 0.
        const int64_t col = static_cast<int64_t>(range.location) + static_cast<int64_t>(i);
        const int32_t w = widthOf(widths, col);
        grid.setFrame({x, 0, static_cast<double>(w), frame().height()});
        x += w;
        if (col < 0 || col >= static_cast<int64_t>(data.size())) continue;
        grid.setGridData_withRow_andCol(data[static_cast<size_t>(col)], inRow,
                                        static_cast<int32_t>(col));
        int32_t style = i == 0 ? kFirstGrid : kNextGrid;
        // `first` with row 0 gives the title style to the whole row, its first grid included; in
        // other rows it adds the top line.
        if (first) style = inRow == 0 ? kTitleRow : i == 0 ? kFirstRowFirstGrid : kFirstRowNextGrid;
        grid.setBorderStyle(style);
    }
}

void ZkAHTableCell::loadData_gridWidths_withRange_inRow_first_coloration(
    const ZkStockTableDataModel& data, const std::vector<int32_t>& widths, Range range,
    int32_t inRow, bool first, bool coloration) {
    if (static_cast<int32_t>(range.length) < 0) return;
    setGridNumber(range.length);
    double x = 0;
    for (size_t i = 0; i < _gridArray.size(); ++i) {
        auto& grid = *_gridArray[i];
        configureGrid(grid);
        // Counted from the start of the range, so every block starts with the same colour.
        const char* background = !coloration ? "#CCC9C9" : i % 2 == 0 ? "#CAD9E1" : "#D9E0E3";
        grid.setBackgroundColor(ZkConfigration::uiColorFromString(background));
        const int64_t col = static_cast<int64_t>(range.location) + static_cast<int64_t>(i);
        const int32_t w = widthOf(widths, col);
        grid.setFrame({x, 0, static_cast<double>(w), frame().height()});
        x += w;
        // The map's size is the bound, so its keys have to run from 0 without gaps to be reached.
        if (col < 0 || col >= static_cast<int64_t>(_colNameDic.size())) continue;
        auto it = _colNameDic.find(static_cast<int32_t>(col));
        if (it == _colNameDic.end()) continue;
        const std::string& key = it->second;
        // These two columns override the row's border colour; configureGrid puts it back at the
        // next load.
        if (key == "A股-名称" || key == "H股-H股溢价")
            grid.setBorderColor(ZkConfigration::uiColorFromString("#999999"));
        if (auto color = data.getColumnColorByName(key)) grid.setTextColor(*color);
        // A missing value becomes an empty text, which clears what a reused grid showed before.
        grid.setGridData_withRow_andCol(data.getColumnValueByName(key).value_or(""), inRow,
                                        static_cast<int32_t>(col));
        grid.setBorderStyle(i == 0 ? (first ? kFirstRowFirstGrid : kFirstGrid)
                                   : (first ? kFirstRowNextGrid : kNextGrid));
    }
}
