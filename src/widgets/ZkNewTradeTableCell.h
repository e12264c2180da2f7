#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markets/ZkGridButton.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/TableViewCell.h"
#include "trade/frame/ZkTradeTableCellData.h"

// One row of a trade query grid: draws its own grid lines and the texts of its grid cells, and
// places a grid button or a custom view in the cells that hold one. The owning table decides the
// values, the column widths, the font, the colours and the alignment; a button's press goes to
// the container (not retained). It paints no background of its own. Main thread only.
class ZkNewTradeTableCell : public pf::TableViewCell {
public:
    // A start index and a length into the values and the widths.
    struct Range {
        uint32_t location = 0;
        uint32_t length = 0;
    };
    static constexpr int32_t kAlignLeft = 0;
    static constexpr int32_t kAlignCenter = 1;
    static constexpr int32_t kAlignRight = 2;
    static constexpr double kButtonWidth = 60;
    static constexpr double kButtonHeight = 28;
    static constexpr double kButtonTop = 8;

    ZkNewTradeTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkNewTradeTableCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<ZkNewTradeTableCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZkNewTradeTableCell"; }

    // Shows the values of the range as this row: the range is cut to both lists, the former
    // row's buttons and views are taken out, buttons and views of this row are placed, and the
    // texts are drawn at the next pass.
    void loadDataFromArray_gridWidths_withRange_inRow_first(const ZkTradeTableRow& values,
                                                            const std::vector<int32_t>& widths,
                                                            Range range, int32_t inRow, bool first);
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    // The texts the row draws, so that the UI driver finds them as it finds labels.
    std::vector<std::string> accessibleTexts() const override;

    const ZkTradeTableRow& gridArray() const { return gridArray_; }
    const std::vector<uint32_t>& gridWidths() const { return gridWidths_; }
    const std::vector<std::shared_ptr<pf::View>>& innerViews() const { return innerViews_; }
    std::weak_ptr<ZkGridButtonContainer> container() const { return container_; }
    void setContainer(std::weak_ptr<ZkGridButtonContainer> c) { container_ = std::move(c); }
    int32_t gridTextAlignment() const { return gridTextAlignment_; }
    void setGridTextAlignment(int32_t alignment) { gridTextAlignment_ = alignment; }
    // Black when never set.
    pf::Color textColor() const { return textColor_.value_or(pf::Color::black()); }
    void setTextColor(const pf::Color& color) { textColor_ = color; }
    pf::Color borderColor() const { return borderColor_.value_or(pf::Color::black()); }
    void setBorderColor(const pf::Color& color) { borderColor_ = color; }
    // The system font of size 12 when never set.
    pf::Font gridFont() const;
    void setGridFont(const pf::Font& font) { gridFont_ = font; }
    bool first() const { return first_; }
    int32_t row() const { return row_; }

private:
    std::shared_ptr<ZkGridButton> makeButton(const ZkTradeTableCellData& data, bool enabled,
                                             double x, double width, int32_t col);
    // The text drawn in grid cell k; empty for buttons and views.
    std::string drawnText(size_t k) const;
    size_t shownCount() const { return std::min(gridArray_.size(), gridWidths_.size()); }

    ZkTradeTableRow gridArray_;
    std::vector<uint32_t> gridWidths_;
    std::vector<std::shared_ptr<pf::View>> innerViews_;
    std::weak_ptr<ZkGridButtonContainer> container_;
    int32_t gridTextAlignment_ = kAlignLeft;
    std::optional<pf::Color> textColor_;
    std::optional<pf::Color> borderColor_;
    std::optional<pf::Font> gridFont_;
    bool first_ = false;
    int32_t row_ = 0;
};
