/*
 * Fills one grid with content and draws its borders. setGridData_withRow_andCol chooses between
 * the label and _customView and hides the label while a button or custom view takes its place.
 * Buttons are kept in _customView too, so dropCustomView clears either kind before other content
 * comes in. The frame has to be set before the content: setFrame stretches whatever _customView
 * holds over the full grid, while showButton gives a button a smaller frame of its own. drawRect
 * reads _borderStyle and _borderColor, whose setters ask for a redraw only on a change.
 */
#include "markets/ZkTableGridView.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "trade/frame/ZkTradeTableCellData.h"

ZkTableGridView::ZkTableGridView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    _textLabel = std::make_shared<pf::Label>(pf::Rect{2, 0, frame.width() - 4, frame.height()});
    _textLabel->setBackgroundColor(pf::Color::clear());
    _textLabel->setFont(ZkConfigration::systemFontOfSize(12));
    addSubview(_textLabel);
}

std::shared_ptr<ZkTableGridView> ZkTableGridView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTableGridView>(frame);
}

// A custom view comes from its cell record and may have been added to another grid since; the
// superview check keeps this grid from pulling it out of there.
void ZkTableGridView::dropCustomView() {
    if (_customView && _customView->superview().get() == this) _customView->removeFromSuperview();
    _customView.reset();
}

void ZkTableGridView::showButton(const ZkTradeTableCellData& data, bool enabled, int32_t row,
                                 int32_t col) {
    dropCustomView();
    auto button = ZkGridButton::onBlue();
    button->setFrame({2, 8, 60, 28});
    button->setEnabled(enabled);
    button->setRow(row);
    button->setCol(col);
    if (enabled) {
        // The grid holds the button, so a strong capture would keep both alive for good.
        // shared_from_this needs a grid owned by a shared_ptr, as initWithFrame makes it.
        std::weak_ptr<ZkTableGridView> weak =
            std::static_pointer_cast<ZkTableGridView>(shared_from_this());
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                auto grid = weak.lock();
                // Looked up at the press, so a container set after the button was made still gets
                // it; with the grid or the container gone the press does nothing.
                auto container = grid ? grid->_container.lock() : nullptr;
                if (auto* pressed = dynamic_cast<ZkGridButton*>(&sender); pressed && container)
                    container->gridButtonPress(*pressed);
            },
            pf::ControlEventTouchUpInside);
    }
    _customView = button;
    addSubview(button);
    _textLabel->setHidden(true);
    button->setTitle_forState(data.title(), pf::ControlStateNormal);
}

void ZkTableGridView::setGridData_withRow_andCol(const ZkGridData& data, int32_t row, int32_t col) {
    if (const auto* text = std::get_if<std::string>(&data)) {
        dropCustomView();
        _textLabel->setHidden(false);
        _textLabel->setText(*text);
        return;
    }
    const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(data);
    if (!cell) {
        dropCustomView();
        _textLabel->setHidden(false);
        _textLabel->setText("");
        return;
    }
    switch (cell->type()) {
        case ZkTradeTableCellData::kTypeCustomView: {
            _textLabel->setHidden(true);
            auto view = cell->customView();
            // The same view shown again is not taken out first. A null view drops the old one and
            // leaves the grid blank, label hidden.
            if (_customView != view) dropCustomView();
            if (view) {
                addSubview(view);
                view->setFrame({0, 0, frame().width(), frame().height()});
            }
            _customView = view;
            return;
        }
        case ZkTradeTableCellData::kTypeDisabledButton:
            showButton(*cell, false, row, col);
            return;
        case ZkTradeTableCellData::kTypeButton:
            showButton(*cell, true, row, col);
            return;
        default:
            dropCustomView();
            _textLabel->setHidden(false);
            _textLabel->setText(cell->title());
            return;
    }
}

void ZkTableGridView::setFrame(const pf::Rect& rect) {
    // Compared before the base call replaces the old frame; a move without a change of size needs
    // no redraw.
    const bool resized = rect.width() != frame().width() || rect.height() != frame().height();
    pf::View::setFrame(rect);
    const double w = rect.width();
    const double h = rect.height();
    if (_textLabel) _textLabel->setFrame({2, 0, w - 4, h});
    if (_customView) _customView->setFrame({0, 0, w, h});
    // Drawn anew whenever its size changes.
    if (resized) setNeedsDisplay();
}

void ZkTableGridView::drawRect(pf::Graphics& g, const pf::Rect&) {
    // Whole sizes keep the lines half a unit inside the edge. At 80.7 by 44 the right border runs
    // at x 79.5 and the bottom one at y 43.5; the side lines end at y 43, where the bottom line's
    // strip begins.
    const double w = std::trunc(frame().width());
    const double h = std::trunc(frame().height());
    g.setStrokeColor(borderColor());
    g.beginPath();
    if (_borderStyle & kBorderTop) {
        g.moveTo({0, 0.5});
        g.addLineTo({w, 0.5});
    }
    if (_borderStyle & kBorderLeft) {
        g.moveTo({0.5, 0});
        g.addLineTo({0.5, h - 1});
    }
    if (_borderStyle & kBorderBottom) {
        g.moveTo({0, h - 0.5});
        g.addLineTo({w, h - 0.5});
    }
    if (_borderStyle & kBorderRight) {
        g.moveTo({w - 0.5, 0});
        g.addLineTo({w - 0.5, h - 1});
    }
    g.strokePath();
}

void ZkTableGridView::setTextColor(const std::optional<pf::Color>& color) {
    _textColor = color;
    if (color) _textLabel->setTextColor(*color);
}

void ZkTableGridView::setBorderColor(const std::optional<pf::Color>& color) {
    if (_borderColor == color) return;
    _borderColor = color;
    setNeedsDisplay();
}

void ZkTableGridView::setBorderStyle(int32_t style) {
    // A reused grid of the same size redraws when its borders change.
    if (_borderStyle == style) return;
    _borderStyle = style;
    setNeedsDisplay();
}

void ZkTableGridView::setTextAlignment(int32_t alignment) {
    // 1 centres and 2 aligns right; 0, the row's default, and other numbers align left.
    _textLabel->setTextAlignment(alignment == 1   ? pf::TextAlignment::Center
                                 : alignment == 2 ? pf::TextAlignment::Right
                                                  : pf::TextAlignment::Left);
}

void ZkTableGridView::setFont(const pf::Font& font) {
    _textLabel->setFont(font);
}
