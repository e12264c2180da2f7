#pragma once

#include <cstdint>
#include <memory>

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"

// A grid's button that knows the row and the column of the grid it sits in, so that the one
// receiver of every grid button's press can tell which was pressed.
class ZkGridButton : public pf::Button {
public:
    ZkGridButton() : pf::Button(pf::ButtonType::Custom) {}
    static std::shared_ptr<ZkGridButton> button() { return std::make_shared<ZkGridButton>(); }
    // The grids' action button (撤单, …): a white title on the blue "btn_b1", bold, since white
    // reads on that blue only as large text.
    static std::shared_ptr<ZkGridButton> onBlue() {
        auto made = button();
        made->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_b1"),
                                          pf::ControlStateNormal);
        made->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
        made->titleLabel()->setFont(pf::Font::boldSystemFontOfSize(14));
        return made;
    }
    std::string className() const override { return "ZkGridButton"; }

    int32_t row() const { return _row; }
    void setRow(int32_t row) { _row = row; }
    int32_t col() const { return _col; }
    void setCol(int32_t col) { _col = col; }

private:
    int32_t _row = 0;
    int32_t _col = 0;
};

// The receiver of grid button presses (the trade frame's grid table, the A/H grid's rows).
class ZkGridButtonContainer {
public:
    virtual ~ZkGridButtonContainer() = default;
    virtual void gridButtonPress(ZkGridButton& sender) = 0;
};
