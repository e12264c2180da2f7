#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markets/ZkTableGridView.h"
#include "platform/ui/TableViewCell.h"

class ZkStockTableDataModel;

// A table row cut into side-by-side grids, one per column of a range, each with its own width
// and borders. The grids are kept across reuse; a load adds or removes only the difference.
// Main thread only.
class ZkTradeTableCellEx : public pf::TableViewCell {
public:
    // The first column and the number of grids of a load.
    struct Range {
        uint32_t location = 0;
        uint32_t length = 0;
    };

    ZkTradeTableCellEx(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkTradeTableCellEx> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZkTradeTableCellEx"; }

    void setGridNumber(size_t count);
    void loadDataFromArray_gridWidths_withRange_inRow_first(const std::vector<ZkGridData>& data,
                                                            const std::vector<int32_t>& widths,
                                                            Range range, int32_t inRow, bool first);

    std::weak_ptr<ZkGridButtonContainer> container() const { return _container; }
    void setContainer(std::weak_ptr<ZkGridButtonContainer> c) { _container = std::move(c); }
    std::optional<pf::Color> textColor() const { return _textColor; }
    void setTextColor(std::optional<pf::Color> c) { _textColor = c; }
    std::optional<pf::Color> borderColor() const { return _borderColor; }
    void setBorderColor(std::optional<pf::Color> c) { _borderColor = c; }
    int32_t gridTextAlignment() const { return _gridTextAlignment; }
    void setGridTextAlignment(int32_t a) { _gridTextAlignment = a; }
    pf::Font gridFont() const;
    void setGridFont(std::optional<pf::Font> font) { _gridFont = std::move(font); }

    const std::vector<std::shared_ptr<ZkTableGridView>>& gridArray() const { return _gridArray; }

protected:
    // Hands a grid the row's alignment, colours, container and font.
    void configureGrid(ZkTableGridView& grid) const;
    static int32_t widthOf(const std::vector<int32_t>& widths, int64_t col);

    std::vector<std::shared_ptr<ZkTableGridView>> _gridArray;
    std::weak_ptr<ZkGridButtonContainer> _container;
    int32_t _gridTextAlignment = 0;
    std::optional<pf::Color> _textColor;
    std::optional<pf::Color> _borderColor;
    std::optional<pf::Font> _gridFont;
};

// A row of the A/H comparison grid: fills its grids from a stock row model by the grid's column
// descriptors and colours them by block.
class ZkAHTableCell : public ZkTradeTableCellEx {
public:
    using ColNameDic = std::map<int32_t, std::string>;

    ZkAHTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
        : ZkTradeTableCellEx(style, std::move(reuseIdentifier)) {}
    static std::shared_ptr<ZkAHTableCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<ZkAHTableCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZkAHTableCell"; }

    void loadData_gridWidths_withRange_inRow_first_coloration(const ZkStockTableDataModel& data,
                                                              const std::vector<int32_t>& widths,
                                                              Range range, int32_t inRow,
                                                              bool first, bool coloration);

    const ColNameDic& colNameDic() const { return _colNameDic; }
    void setColNameDic(ColNameDic dic) { _colNameDic = std::move(dic); }

private:
    ColNameDic _colNameDic;
};
