#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "markets/ZkGridButton.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkTradeTableCellData;

// A grid's content: a text, or a cell record (a button, a disabled button, a view of its own or,
// for any other type, its title as text).
using ZkGridData = std::variant<std::string, std::shared_ptr<ZkTradeTableCellData>>;

// One grid of a row cut into side-by-side grids: a text, a button or a custom view, and the
// borders the row asks for. Main thread only.
class ZkTableGridView : public pf::View {
public:
    // The border bits.
    static constexpr int32_t kBorderTop = 1;
    static constexpr int32_t kBorderLeft = 2;
    static constexpr int32_t kBorderBottom = 4;
    static constexpr int32_t kBorderRight = 8;

    explicit ZkTableGridView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableGridView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTableGridView"; }

    // Shows the content; a button gets the row and the column.
    void setGridData_withRow_andCol(const ZkGridData& data, int32_t row, int32_t col);
    void setFrame(const pf::Rect& frame) override;
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    // Not retained.
    std::weak_ptr<ZkGridButtonContainer> container() const { return _container; }
    void setContainer(std::weak_ptr<ZkGridButtonContainer> container) {
        _container = std::move(container);
    }
    pf::Color textColor() const { return _textColor.value_or(pf::Color::black()); }
    void setTextColor(const std::optional<pf::Color>& color);
    pf::Color borderColor() const { return _borderColor.value_or(pf::Color::black()); }
    void setBorderColor(const std::optional<pf::Color>& color);
    int32_t borderStyle() const { return _borderStyle; }
    void setBorderStyle(int32_t style);
    void setTextAlignment(int32_t alignment);
    void setFont(const pf::Font& font);

    const std::shared_ptr<pf::Label>& textLabel() const { return _textLabel; }
    const std::shared_ptr<pf::View>& customView() const { return _customView; }

private:
    void dropCustomView();
    void showButton(const ZkTradeTableCellData& data, bool enabled, int32_t row, int32_t col);

    std::shared_ptr<pf::Label> _textLabel;
    std::shared_ptr<pf::View> _customView;
    std::weak_ptr<ZkGridButtonContainer> _container;
    std::optional<pf::Color> _textColor;
    std::optional<pf::Color> _borderColor;
    int32_t _borderStyle = 0;
};
